#pragma once

#include "platform/text/DisplayableType.h"

#include <QByteArray>
#include <QHash>
#include <QMetaType>
#include <QString>
#include <QUuid>

#include <optional>

namespace qw {

// Names anything the page area can show: the UUID of the object and the kind of object it belongs to.
// Equal when both agree; a section and a page never compare equal, even with equal UUIDs.
class DisplayableID
{
public:
    DisplayableID() = default;
    DisplayableID(const QUuid &id, DisplayableType type) : id_(id), type_(type) {}

    const QUuid &id() const { return id_; }
    DisplayableType type() const { return type_; }

    // The JSON form {"id":"<UUID, 36 upper-case characters>","type":<raw value>}, compact.
    QByteArray toJson() const;
    // Reads the JSON form: an object with a UUID string "id" (36 characters, either case) and an integer
    // "type" (any integer outside 0…12 reads as none). Nothing for anything else. Other members are ignored.
    static std::optional<DisplayableID> fromJson(const QByteArray &json);

    // The 36-character upper-case form of a UUID, and the strict reader of that form (either case).
    static QString uuidString(const QUuid &id);
    static std::optional<QUuid> parseUuidString(QStringView text);

    friend bool operator==(const DisplayableID &, const DisplayableID &) = default;

private:
    QUuid id_;
    DisplayableType type_ = DisplayableType::none;
};

// Hashes the UUID and then the kind's raw value.
size_t qHash(const DisplayableID &key, size_t seed = 0) noexcept;

} // namespace qw

template<>
struct std::hash<qw::DisplayableID>
{
    size_t operator()(const qw::DisplayableID &key) const noexcept { return qw::qHash(key); }
};

Q_DECLARE_METATYPE(qw::DisplayableID)
