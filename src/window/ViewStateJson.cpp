#include "window/ViewStateJson.h"

#include "platform/text/DisplayableID.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

namespace qw::viewstatejson {

QJsonValue encodeFlagMap(const QHash<QUuid, bool> &flags)
{
    QJsonArray array;
    for (auto entry = flags.cbegin(); entry != flags.cend(); ++entry) {
        array.append(DisplayableID::uuidString(entry.key()));
        array.append(entry.value());
    }
    return array;
}

std::optional<QHash<QUuid, bool>> decodeFlagMap(const QJsonValue &value)
{
    if (!value.isArray())
        return std::nullopt;
    const QJsonArray array = value.toArray();
    if (array.size() % 2 != 0)
        return std::nullopt;
    QHash<QUuid, bool> flags;
    flags.reserve(array.size() / 2);
    for (qsizetype index = 0; index < array.size(); index += 2) {
        const QJsonValue key = array.at(index);
        const QJsonValue flag = array.at(index + 1);
        if (!key.isString() || !flag.isBool())
            return std::nullopt;
        const std::optional<QUuid> uuid = DisplayableID::parseUuidString(key.toString());
        if (!uuid)
            return std::nullopt;
        flags.insert(*uuid, flag.toBool());
    }
    return flags;
}

QByteArray encodeRecord(const QJsonObject &record)
{
    return QJsonDocument(record).toJson(QJsonDocument::Compact);
}

std::optional<QJsonObject> decodeRecord(const QByteArray &bytes)
{
    if (bytes.size() > maximumRecordBytes)
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

QByteArray encodeFlagMapDocument(const QHash<QUuid, bool> &flags)
{
    return QJsonDocument(encodeFlagMap(flags).toArray()).toJson(QJsonDocument::Compact);
}

std::optional<QHash<QUuid, bool>> decodeFlagMapDocument(const QByteArray &bytes)
{
    if (bytes.size() > maximumRecordBytes)
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    return decodeFlagMap(document.array());
}

QByteArray encodeRecordMapDocument(const QHash<QUuid, QByteArray> &records)
{
    QJsonArray array;
    for (auto entry = records.cbegin(); entry != records.cend(); ++entry) {
        array.append(DisplayableID::uuidString(entry.key()));
        array.append(QString::fromUtf8(entry.value()));
    }
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

std::optional<QHash<QUuid, QByteArray>> decodeRecordMapDocument(const QByteArray &bytes)
{
    if (bytes.size() > maximumRecordBytes)
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    const QJsonArray array = document.array();
    if (array.size() % 2 != 0)
        return std::nullopt;
    QHash<QUuid, QByteArray> records;
    records.reserve(array.size() / 2);
    for (qsizetype index = 0; index < array.size(); index += 2) {
        const QJsonValue key = array.at(index);
        const QJsonValue record = array.at(index + 1);
        if (!key.isString() || !record.isString())
            return std::nullopt;
        const std::optional<QUuid> uuid = DisplayableID::parseUuidString(key.toString());
        if (!uuid)
            return std::nullopt;
        records.insert(*uuid, record.toString().toUtf8());
    }
    return records;
}

QByteArray encodeTwoFlagMaps(const QString &firstKey, const QString &secondKey, const TwoFlagMaps &maps)
{
    QJsonObject record;
    record.insert(firstKey, encodeFlagMap(maps.first));
    record.insert(secondKey, encodeFlagMap(maps.second));
    return encodeRecord(record);
}

std::optional<TwoFlagMaps> decodeTwoFlagMaps(const QString &firstKey, const QString &secondKey, const QByteArray &bytes)
{
    const std::optional<QJsonObject> record = decodeRecord(bytes);
    if (!record || !record->contains(firstKey) || !record->contains(secondKey))
        return std::nullopt;
    std::optional<QHash<QUuid, bool>> first = decodeFlagMap(record->value(firstKey));
    std::optional<QHash<QUuid, bool>> second = decodeFlagMap(record->value(secondKey));
    if (!first || !second)
        return std::nullopt;
    return TwoFlagMaps{std::move(*first), std::move(*second)};
}

} // namespace qw::viewstatejson
