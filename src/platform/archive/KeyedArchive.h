#pragma once

#include "platform/archive/ArchiveValue.h"
#include "platform/text/CborReader.h"

#include <QByteArray>
#include <QCborMap>
#include <QStringList>

#include <optional>

namespace qw {

// A dictionary from text keys to archive values, and its stored form for the clipboard and drag and drop:
// a CBOR map. Decoding is strict and bounded: a map at the root, only the allowed value types, a nesting
// depth of at most ArchiveValue::maxDepth, and the input's sizes and counts checked against what is left;
// anything else gives nothing.
class KeyedArchive
{
public:
    KeyedArchive() = default;

    bool isEmpty() const { return map_.isEmpty(); }
    QStringList keys() const;
    bool contains(const QString &key) const;
    void remove(const QString &key);

    void setValue(const QString &key, const ArchiveValue &value);
    std::optional<ArchiveValue> value(const QString &key) const;
    std::optional<ArchiveValue::Type> typeOf(const QString &key) const;

    // Typed readers: the value when the key holds one of that type, else nothing.
    std::optional<QString> string(const QString &key) const;
    std::optional<qint64> integer(const QString &key) const;
    std::optional<double> real(const QString &key) const;
    std::optional<bool> boolean(const QString &key) const;
    std::optional<QByteArray> bytes(const QString &key) const;
    std::optional<QDateTime> date(const QString &key) const;
    std::optional<QUuid> uuid(const QString &key) const;
    std::optional<QRectF> rect(const QString &key) const;
    std::optional<QList<ArchiveValue>> list(const QString &key) const;
    std::optional<KeyedArchive> archive(const QString &key) const;
    // A list whose every element is an archive (table rows and cells), else nothing.
    std::optional<QList<KeyedArchive>> archiveList(const QString &key) const;
    void setArchiveList(const QString &key, const QList<KeyedArchive> &archives);

    QByteArray encoded() const;
    static std::optional<KeyedArchive> decode(const QByteArray &data, const CborLimits &limits = defaultLimits());
    static CborLimits defaultLimits();

    QCborMap toCborMap() const { return map_; }
    static std::optional<KeyedArchive> fromCborMap(const QCborMap &map, int depth = 0);

    friend bool operator==(const KeyedArchive &a, const KeyedArchive &b) { return a.map_ == b.map_; }

private:
    friend class ArchiveValue;
    // An archive over a map whose values were already checked.
    static KeyedArchive checked(const QCborMap &map);

    QCborMap map_;
};

} // namespace qw
