#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QUuid>

#include <optional>

namespace qw {

// The JSON form of the view-state records a window keeps. A map from UUID to Bool is one array that
// alternates the UUID (36 characters, upper case) and the flag, pairs in no particular order (written in
// the order of the UUIDs): ["0F1E…", true, "9A2B…", false]. A record is the UTF-8 bytes of a compact JSON object.
//
// Records come from documents, which are untrusted: the readers are strict and reject the whole
// value (nothing instead of a partial map) for anything but the exact form.
namespace viewstatejson {

// A record larger than this is refused unread; a window's records are a few kilobytes.
inline constexpr qsizetype maximumRecordBytes = 16 * 1024 * 1024;

QJsonValue encodeFlagMap(const QHash<QUuid, bool> &flags);
// An array of even length with a UUID string (either case) at every even index and a Bool at every
// odd one; a later duplicate key wins.
std::optional<QHash<QUuid, bool>> decodeFlagMap(const QJsonValue &value);

QByteArray encodeRecord(const QJsonObject &record);
// A JSON object, at most maximumRecordBytes long.
std::optional<QJsonObject> decodeRecord(const QByteArray &bytes);

// "sidePaneDisplayStatus": the map itself as a top-level array.
QByteArray encodeFlagMapDocument(const QHash<QUuid, bool> &flags);
std::optional<QHash<QUuid, bool>> decodeFlagMapDocument(const QByteArray &bytes);

// The records of a window's view states as the document keeps them between openings: one array that
// alternates the UUID and the record's JSON text, ["0F1E…", "{\"relativeNoteWidth\":0.4}", …]. The whole
// value is at most maximumRecordBytes long; each record is checked by its own reader when it is used.
QByteArray encodeRecordMapDocument(const QHash<QUuid, QByteArray> &records);
std::optional<QHash<QUuid, QByteArray>> decodeRecordMapDocument(const QByteArray &bytes);
// Whether two sets of records hold the same: the same keys, each with the same record, its maps' pairs in
// whatever order (the encoders above write them in the order of their UUIDs; a record of an earlier
// version holds them in the order of a hash, which changes from run to run).
bool sameRecords(const QHash<QUuid, QByteArray> &first, const QHash<QUuid, QByteArray> &second);

// A record of two flag maps under two required keys, as the section and chapter views keep them.
struct TwoFlagMaps
{
    QHash<QUuid, bool> first;
    QHash<QUuid, bool> second;
};
QByteArray encodeTwoFlagMaps(const QString &firstKey, const QString &secondKey, const TwoFlagMaps &maps);
std::optional<TwoFlagMaps> decodeTwoFlagMaps(const QString &firstKey, const QString &secondKey, const QByteArray &bytes);

} // namespace viewstatejson
} // namespace qw
