#pragma once

#include <QByteArray>
#include <QCborValue>
#include <QDateTime>
#include <QList>
#include <QRectF>
#include <QString>
#include <QUuid>

#include <optional>

namespace qw {

class KeyedArchive;

// One value of a keyed archive, of an allowed type only: text, integer, floating-point number, Boolean,
// bytes, date and time, UUID, rectangle, a list of values or a nested archive.
class ArchiveValue
{
public:
    enum class Type { string, integer, real, boolean, bytes, date, uuid, rect, list, archive };

    ArchiveValue(const QString &value);
    ArchiveValue(const char *value) : ArchiveValue(QString::fromUtf8(value)) {}
    ArchiveValue(qint64 value);
    ArchiveValue(int value) : ArchiveValue(qint64(value)) {}
    // Numbers that are not finite are stored as 0.
    ArchiveValue(double value);
    ArchiveValue(bool value);
    ArchiveValue(const QByteArray &value);
    // An invalid date is stored as the start of the epoch.
    ArchiveValue(const QDateTime &value);
    ArchiveValue(const QUuid &value);
    // Coordinates that are not finite are stored as 0.
    ArchiveValue(const QRectF &value);
    ArchiveValue(const QList<ArchiveValue> &values);
    ArchiveValue(const KeyedArchive &archive);

    Type type() const;

    // Each gives the value when it is of that type, else nothing.
    std::optional<QString> toString() const;
    std::optional<qint64> toInteger() const;
    std::optional<double> toReal() const;
    std::optional<bool> toBool() const;
    std::optional<QByteArray> toBytes() const;
    std::optional<QDateTime> toDate() const;
    std::optional<QUuid> toUuid() const;
    std::optional<QRectF> toRect() const;
    std::optional<QList<ArchiveValue>> toList() const;
    std::optional<KeyedArchive> toArchive() const;

    QCborValue toCbor() const { return value_; }
    // The value when the CBOR item is of an allowed type all the way down, else nothing.
    static std::optional<ArchiveValue> fromCbor(const QCborValue &value, int depth = 0);

    friend bool operator==(const ArchiveValue &a, const ArchiveValue &b) { return a.value_ == b.value_; }

    // The CBOR tag that marks a rectangle: an array of four numbers x, y, width, height.
    static constexpr quint64 rectTag = 0x7177'0001;
    static constexpr int maxDepth = 32;

private:
    friend class KeyedArchive;
    explicit ArchiveValue(QCborValue value) : value_(std::move(value)) {}

    QCborValue value_;
};

} // namespace qw
