/*
 * Turns hashes keyed by UUID, and JSON objects that hold them, into compact JSON bytes and back,
 * and compares such records by what they hold. Writers go through encodeUuidPairs, which sorts the
 * pairs. Byte readers go through parseBoundedJson, which checks length and syntax, and those that
 * read maps then go through decodeUuidPairs, which checks the shape; a failure at either step
 * comes back as an empty optional. The functions share no state, so they can be called in any
 * order. Comparison rebuilds both values in the writers' order first, so a different pair order
 * does not count as a difference.
 */
#include "window/ViewStateJson.h"

#include "platform/text/DisplayableID.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

#include <algorithm>

namespace qw::viewstatejson {

namespace {

// A UUID-keyed map as one array alternating the UUID string and the value `toJson` makes of it, in the
// order of the UUID strings: equal maps give equal bytes, whatever order their hash holds them in.
template<typename Value, typename ToJson>
QJsonArray encodeUuidPairs(const QHash<QUuid, Value> &map, ToJson toJson)
{
    // The pairs point into the map instead of copying its values, so the map must stay unchanged
    // until the array is filled.
    QList<std::pair<QString, const Value *>> pairs;
    pairs.reserve(map.size());
    for (auto entry = map.cbegin(); entry != map.cend(); ++entry)
        pairs.append({DisplayableID::uuidString(entry.key()), &entry.value()});
    std::sort(pairs.begin(), pairs.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QJsonArray array;
    for (const auto &[uuid, value] : pairs) {
        array.append(uuid);
        array.append(toJson(*value));
    }
    return array;
}

// The reverse of encodeUuidPairs: nothing unless the array has even length, a UUID string at every
// even index and, at every odd one, a value `fromJson` accepts.
template<typename Value, typename FromJson>
std::optional<QHash<QUuid, Value>> decodeUuidPairs(const QJsonValue &value, FromJson fromJson)
{
    if (!value.isArray())
        return std::nullopt;
    const QJsonArray array = value.toArray();
    // An odd length is refused here, which keeps index + 1 inside the array in the loop below.
    if (array.size() % 2 != 0)
        return std::nullopt;
    QHash<QUuid, Value> map;
    // Half the array length is an upper bound: the same UUID written once in upper and once in
    // lower case ends as one entry.
    map.reserve(array.size() / 2);
    for (qsizetype index = 0; index < array.size(); index += 2) {
        const QJsonValue key = array.at(index);
        if (!key.isString())
            return std::nullopt;
        const std::optional<QUuid> uuid = DisplayableID::parseUuidString(key.toString());
        std::optional<Value> entry = fromJson(array.at(index + 1));
        if (!uuid || !entry)
            return std::nullopt;
        map.insert(*uuid, std::move(*entry));
    }
    return map;
}

// The JSON document in `bytes`, when they are at most maximumRecordBytes long and parse cleanly.
std::optional<QJsonDocument> parseBoundedJson(const QByteArray &bytes)
{
    // The length is tested before parsing, so an oversized record costs no parse. Exactly 16 *
    // 1024 * 1024 = 16777216 bytes still pass.
    if (bytes.size() > maximumRecordBytes)
        return std::nullopt;
    QJsonParseError error;
    QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        return std::nullopt;
    return document;
}

QByteArray compactJson(const QJsonArray &array)
{
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

// The value with each map's pairs in the order encodeUuidPairs gives them, so that two values that hold the
// same compare equal. An array that alternates UUID strings and values is such a map: nothing else in a
// record has that form.
QJsonValue canonicalJson(const QJsonValue &value)
{
    if (value.isObject()) {
        // The object is a copy, and assigning through its iterator changes that copy while the
        // caller's value stays as it was.
        QJsonObject object = value.toObject();
        for (auto entry = object.begin(); entry != object.end(); ++entry)
            *entry = canonicalJson(*entry);
        return object;
    }
    if (!value.isArray())
        return value;
    // This callback accepts whatever it gets, so the decoding below fails only on the shape: an
    // odd length or a key that is no UUID string.
    const auto canonicalEntry = [](const QJsonValue &entry) -> std::optional<QJsonValue> { return canonicalJson(entry); };
    // For example [B, 1, A, 2] becomes [A, 2, B, 1], and an empty array comes back empty. Nested
    // maps are ordered too, because each value passes through canonicalJson on the way in.
    if (const std::optional<QHash<QUuid, QJsonValue>> map = decodeUuidPairs<QJsonValue>(value, canonicalEntry))
        return encodeUuidPairs(*map, [](const QJsonValue &entry) { return entry; });
    QJsonArray array = value.toArray();
    for (auto entry = array.begin(); entry != array.end(); ++entry)
        *entry = canonicalJson(*entry);
    return array;
}

std::optional<QJsonValue> parsedRecord(const QByteArray &bytes)
{
    const std::optional<QJsonDocument> document = parseBoundedJson(bytes);
    if (!document)
        return std::nullopt;
    return document->isArray() ? QJsonValue(document->array()) : QJsonValue(document->object());
}

bool sameRecord(const QByteArray &first, const QByteArray &second)
{
    // Equal bytes settle it without a parse. This is also the one way for two records that do not
    // parse to count as the same.
    if (first == second)
        return true;
    const std::optional<QJsonValue> firstValue = parsedRecord(first);
    const std::optional<QJsonValue> secondValue = parsedRecord(second);
    return firstValue && secondValue && canonicalJson(*firstValue) == canonicalJson(*secondValue);
}

} // namespace

QJsonValue encodeFlagMap(const QHash<QUuid, bool> &flags)
{
    return encodeUuidPairs(flags, [](bool flag) { return QJsonValue(flag); });
}

std::optional<QHash<QUuid, bool>> decodeFlagMap(const QJsonValue &value)
{
    return decodeUuidPairs<bool>(value, [](const QJsonValue &flag) -> std::optional<bool> {
        // A number or the string "true" is refused here; toBool alone would quietly turn either
        // into false.
        if (!flag.isBool())
            return std::nullopt;
        return flag.toBool();
    });
}

QByteArray encodeRecord(const QJsonObject &record)
{
    return QJsonDocument(record).toJson(QJsonDocument::Compact);
}

std::optional<QJsonObject> decodeRecord(const QByteArray &bytes)
{
    const std::optional<QJsonDocument> document = parseBoundedJson(bytes);
    if (!document || !document->isObject())
        return std::nullopt;
    return document->object();
}

QByteArray encodeFlagMapDocument(const QHash<QUuid, bool> &flags)
{
    return compactJson(encodeFlagMap(flags).toArray());
}

std::optional<QHash<QUuid, bool>> decodeFlagMapDocument(const QByteArray &bytes)
{
    const std::optional<QJsonDocument> document = parseBoundedJson(bytes);
    if (!document || !document->isArray())
        return std::nullopt;
    return decodeFlagMap(document->array());
}

QByteArray encodeRecordMapDocument(const QHash<QUuid, QByteArray> &records)
{
    // Each record goes in as a JSON string, not as nested JSON, so its quotes are escaped. It must
    // be valid UTF-8 to come back byte for byte.
    return compactJson(encodeUuidPairs(records, [](const QByteArray &record) { return QJsonValue(QString::fromUtf8(record)); }));
}

std::optional<QHash<QUuid, QByteArray>> decodeRecordMapDocument(const QByteArray &bytes)
{
    const std::optional<QJsonDocument> document = parseBoundedJson(bytes);
    if (!document || !document->isArray())
        return std::nullopt;
    return decodeUuidPairs<QByteArray>(document->array(), [](const QJsonValue &record) -> std::optional<QByteArray> {
        if (!record.isString())
            return std::nullopt;
        return record.toString().toUtf8();
    });
}

bool sameRecords(const QHash<QUuid, QByteArray> &first, const QHash<QUuid, QByteArray> &second)
{
    // With equal sizes, finding each key of the first hash in the second proves that the key sets
    // are equal, so the second needs no pass of its own.
    if (first.size() != second.size())
        return false;
    for (auto record = first.cbegin(); record != first.cend(); ++record) {
        const auto other = second.constFind(record.key());
        if (other == second.cend() || !sameRecord(record.value(), other.value()))
            return false;
    }
    return true;
}

QByteArray encodeTwoFlagMaps(const QString &firstKey, const QString &secondKey, const TwoFlagMaps &maps)
{
    QJsonObject record;
    record.insert(firstKey, encodeFlagMap(maps.first));
    // The two keys must differ, or this insert would replace the first map.
    record.insert(secondKey, encodeFlagMap(maps.second));
    return encodeRecord(record);
}

std::optional<TwoFlagMaps> decodeTwoFlagMaps(const QString &firstKey, const QString &secondKey, const QByteArray &bytes)
{
    const std::optional<QJsonObject> record = decodeRecord(bytes);
    // Both keys must be present and both maps must decode, while further keys in the record are
    // ignored.
    if (!record || !record->contains(firstKey) || !record->contains(secondKey))
        return std::nullopt;
    std::optional<QHash<QUuid, bool>> first = decodeFlagMap(record->value(firstKey));
    std::optional<QHash<QUuid, bool>> second = decodeFlagMap(record->value(secondKey));
    if (!first || !second)
        return std::nullopt;
    return TwoFlagMaps{std::move(*first), std::move(*second)};
}

} // namespace qw::viewstatejson
