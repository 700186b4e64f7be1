/*
 * Keeps a dictionary as a bare CBOR map and wraps its items as ArchiveValue only when they are
 * read. Values go in through setValue, already restricted by their type, or through fromCborMap,
 * which checks a whole decoded tree; checked() then adopts the map as it is. The typed readers all
 * go through value() and the matching ArchiveValue reader. Encoding writes the map directly, and
 * decode reverses it through readCbor and fromCborMap.
 */
#include "platform/archive/KeyedArchive.h"

#include <QCborArray>

namespace qw {

QStringList KeyedArchive::keys() const
{
    QStringList keys;
    // Each key is text: setValue takes nothing else, and fromCborMap refuses maps with other keys.
    for (const QCborValue &key : map_.keys())
        keys.append(key.toString());
    return keys;
}

bool KeyedArchive::contains(const QString &key) const
{
    return map_.contains(key);
}

void KeyedArchive::remove(const QString &key)
{
    map_.remove(key);
}

// Setting a key that is already present replaces its value.
void KeyedArchive::setValue(const QString &key, const ArchiveValue &value)
{
    map_.insert(key, value.toCbor());
}

std::optional<ArchiveValue> KeyedArchive::value(const QString &key) const
{
    // A lookup of a missing key in the map gives an undefined item, which must not be wrapped:
    // ArchiveValue::type() would report it as a rectangle.
    if (!map_.contains(key))
        return std::nullopt;
    // Every value in the map was checked when it was set or decoded.
    return ArchiveValue(map_.value(key));
}

std::optional<ArchiveValue::Type> KeyedArchive::typeOf(const QString &key) const
{
    const std::optional<ArchiveValue> found = value(key);
    return found ? std::optional(found->type()) : std::nullopt;
}

namespace {

// Joins the two ways of getting nothing, a missing key and a value of another type. Callers that
// must tell them apart can use contains or typeOf.
template<typename T>
std::optional<T> typed(const std::optional<ArchiveValue> &value, std::optional<T> (ArchiveValue::*read)() const)
{
    return value ? ((*value).*read)() : std::nullopt;
}

} // namespace

std::optional<QString> KeyedArchive::string(const QString &key) const
{
    return typed(value(key), &ArchiveValue::toString);
}

std::optional<qint64> KeyedArchive::integer(const QString &key) const
{
    return typed(value(key), &ArchiveValue::toInteger);
}

std::optional<double> KeyedArchive::real(const QString &key) const
{
    return typed(value(key), &ArchiveValue::toReal);
}

std::optional<bool> KeyedArchive::boolean(const QString &key) const
{
    return typed(value(key), &ArchiveValue::toBool);
}

std::optional<QByteArray> KeyedArchive::bytes(const QString &key) const
{
    return typed(value(key), &ArchiveValue::toBytes);
}

std::optional<QDateTime> KeyedArchive::date(const QString &key) const
{
    return typed(value(key), &ArchiveValue::toDate);
}

std::optional<QUuid> KeyedArchive::uuid(const QString &key) const
{
    return typed(value(key), &ArchiveValue::toUuid);
}

std::optional<QRectF> KeyedArchive::rect(const QString &key) const
{
    return typed(value(key), &ArchiveValue::toRect);
}

std::optional<QList<ArchiveValue>> KeyedArchive::list(const QString &key) const
{
    return typed(value(key), &ArchiveValue::toList);
}

std::optional<KeyedArchive> KeyedArchive::archive(const QString &key) const
{
    return typed(value(key), &ArchiveValue::toArchive);
}

// All or nothing: a single element that is not an archive discards the whole list, so callers
// never get a shortened one. An empty list is still a result, distinct from nothing.
std::optional<QList<KeyedArchive>> KeyedArchive::archiveList(const QString &key) const
{
    const std::optional<QList<ArchiveValue>> values = list(key);
    if (!values)
        return std::nullopt;
    QList<KeyedArchive> archives;
    for (const ArchiveValue &element : *values) {
        std::optional<KeyedArchive> archive = element.toArchive();
        if (!archive)
            return std::nullopt;
        archives.append(std::move(*archive));
    }
    return archives;
}

void KeyedArchive::setArchiveList(const QString &key, const QList<KeyedArchive> &archives)
{
    QList<ArchiveValue> values;
    for (const KeyedArchive &archive : archives)
        values.append(ArchiveValue(archive));
    setValue(key, ArchiveValue(values));
}

QByteArray KeyedArchive::encoded() const
{
    return QCborValue(map_).toCbor();
}

// The depth limit is the same constant that fromCborMap applies, and rectTag is listed because
// rectangles are stored under that tag.
CborLimits KeyedArchive::defaultLimits()
{
    CborLimits limits;
    limits.maxDepth = ArchiveValue::maxDepth;
    limits.extraTags = {QCborTag(ArchiveValue::rectTag)};
    return limits;
}

std::optional<KeyedArchive> KeyedArchive::decode(const QByteArray &data, const CborLimits &limits)
{
    const std::optional<QCborValue> root = readCbor(data, limits);
    if (!root || !root->isMap())
        return std::nullopt;
    // Starts at depth 0. The limit of ArchiveValue::maxDepth holds here whatever limits the caller
    // passed for reading.
    return fromCborMap(root->toMap());
}

// The root map is at depth 0 and its values at depth 1, so at most 32 maps and lists can sit
// inside one another.
std::optional<KeyedArchive> KeyedArchive::fromCborMap(const QCborMap &map, int depth)
{
    if (depth >= ArchiveValue::maxDepth)
        return std::nullopt;
    for (auto entry = map.constBegin(); entry != map.constEnd(); ++entry) {
        // Only the success of fromCbor matters; its result is dropped, because the map is adopted
        // whole once every entry has passed.
        if (!entry.key().isString() || !ArchiveValue::fromCbor(entry.value(), depth + 1))
            return std::nullopt;
    }
    return checked(map);
}

// Performs no check itself. Call it only with a map that passed fromCborMap or came out of an
// existing ArchiveValue, as the readers depend on that.
KeyedArchive KeyedArchive::checked(const QCborMap &map)
{
    KeyedArchive archive;
    archive.map_ = map;
    return archive;
}

} // namespace qw
