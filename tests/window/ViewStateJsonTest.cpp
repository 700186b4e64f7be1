/*
 * Checks the JSON form in which view states are kept: an array alternating UUID keys with values,
 * which are flags in one kind of map and record texts in the other. Decoding must undo encoding,
 * must give nothing at all when a single entry is off, and equal maps must encode to equal bytes.
 * Two flag maps can also share one object under two named keys. Such records are compared by what
 * they hold, not by their bytes. The tests share only two constant UUIDs.
 */
#include "window/SectionViewState.h"
#include "window/ViewStateJson.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace qw;

namespace {

// This UUID has letters among its digits, so upper-case and lower-case spellings of it differ; the
// one below has digits only and looks the same in both.
const QUuid first = QUuid::fromString(QStringLiteral("{0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0}"));
const QUuid second = QUuid::fromString(QStringLiteral("{11111111-2222-3333-4444-555555555555}"));

TEST(ViewStateJson, FlagMapsRoundTripInThePlatformEncodersForm)
{
    const QHash<QUuid, bool> flags{{first, true}, {second, false}};
    const QByteArray bytes = viewstatejson::encodeFlagMapDocument(flags);
    // The key is written in upper case without braces, and the flag follows the comma with no
    // space between.
    EXPECT_TRUE(bytes.contains("\"0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0\",true")) << bytes.toStdString();
    EXPECT_EQ(viewstatejson::decodeFlagMapDocument(bytes), flags);
    // Lower-case keys from another writer read the same; a later duplicate wins.
    EXPECT_EQ(viewstatejson::decodeFlagMapDocument(
                  R"(["0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0",false,"0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0",true])"),
              (QHash<QUuid, bool>{{first, true}}));
    // An empty array is a valid map without entries, unlike the empty bytes rejected in the next
    // test.
    EXPECT_EQ(viewstatejson::decodeFlagMapDocument("[]"), (QHash<QUuid, bool>{}));
}

TEST(ViewStateJson, AnythingButTheExactFormIsRejectedWhole)
{
    // The last row starts with a valid pair and has null where the second key belongs: the pair
    // already read must not come back as a partial map.
    const char *rejected[] = {
        "",                                                      // not JSON
        "{}",                                                    // an object, not the array
        R"(["0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0"])",           // odd length
        R"(["0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0",1])",         // a number for a flag
        R"(["0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0","true"])",    // a string for a flag
        R"([true,"0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0"])",      // pairs swapped
        R"(["{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}",true])",    // braces
        R"(["0F1E2D3C4B5A69788796A5B4C3D2E1F0",true])",          // no dashes
        R"(["11111111-2222-3333-4444-555555555555",true,null,false])",
    };
    for (const char *bytes : rejected)
        EXPECT_EQ(viewstatejson::decodeFlagMapDocument(bytes), std::nullopt) << bytes;
    EXPECT_EQ(viewstatejson::decodeFlagMapDocument(QByteArray(viewstatejson::maximumRecordBytes + 1, ' ')), std::nullopt);
}

TEST(ViewStateJson, RecordMapsRoundTripAndRejectAnythingElse)
{
    // The values are JSON texts carried as strings, so their quotation marks are escaped in the
    // array and must come back byte for byte.
    const QHash<QUuid, QByteArray> records{{first, R"({"relativeNoteWidth":0.4})"}, {second, "{}"}};
    EXPECT_EQ(viewstatejson::decodeRecordMapDocument(viewstatejson::encodeRecordMapDocument(records)), records);
    const char *rejected[] = {
        R"(["0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0",{}])",  // a record that is not text
        R"(["0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0"])",     // odd length
        R"(["not a uuid","{}"])",
        R"({"0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0":"{}"})", // an object, not the array
    };
    for (const char *bytes : rejected)
        EXPECT_EQ(viewstatejson::decodeRecordMapDocument(bytes), std::nullopt) << bytes;
    EXPECT_EQ(viewstatejson::decodeRecordMapDocument(QByteArray(viewstatejson::maximumRecordBytes + 1, ' ')), std::nullopt);
}

// A hash holds the same keys in another order from run to run, and even within a run when it grew
// differently: what is written must not follow it.
TEST(ViewStateJson, EqualMapsAreWrittenAlikeInTheOrderOfTheirKeys)
{
    QHash<QUuid, bool> grown;
    QHash<QUuid, bool> reserved;
    // Room for 4096 entries gives this hash far more buckets than the one that grows from empty,
    // so the same keys are likely to be iterated in another order.
    reserved.reserve(4096);
    QList<QUuid> keys;
    for (int index = 0; index < 24; ++index)
        keys.append(QUuid::createUuid());
    // Both hashes give a key the flag of its own index, but are filled from opposite ends: at
    // index 0 one takes key 0 with true, the other key 23 with false.
    for (qsizetype index = 0; index < keys.size(); ++index) {
        grown.insert(keys[index], index % 2 == 0);
        reserved.insert(keys[keys.size() - 1 - index], (keys.size() - 1 - index) % 2 == 0);
    }
    // The comparison of bytes below means something only if both hashes hold the same pairs.
    ASSERT_EQ(grown, reserved);
    const QByteArray bytes = viewstatejson::encodeFlagMapDocument(grown);
    EXPECT_EQ(viewstatejson::encodeFlagMapDocument(reserved), bytes);
    QStringList written;
    // Keys are strings and flags are booleans, so picking the strings leaves the keys in the order
    // they were written.
    for (const QJsonValue &entry : QJsonDocument::fromJson(bytes).array()) {
        if (entry.isString())
            written.append(entry.toString());
    }
    QStringList sorted = written;
    sorted.sort();
    EXPECT_EQ(written, sorted);

    // Record maps follow the same rule; with one value for all keys, only the order could make the
    // bytes differ.
    QHash<QUuid, QByteArray> records;
    QHash<QUuid, QByteArray> reservedRecords;
    reservedRecords.reserve(4096);
    for (const QUuid &key : keys)
        records.insert(key, "{}");
    for (auto key = keys.crbegin(); key != keys.crend(); ++key)
        reservedRecords.insert(*key, "{}");
    EXPECT_EQ(viewstatejson::encodeRecordMapDocument(reservedRecords), viewstatejson::encodeRecordMapDocument(records));
}

// Records an earlier version wrote hold their maps' pairs in a hash's order: the same records in another
// order are the same; a flag, a key or a record more or less is not.
TEST(ViewStateJson, RecordsAreComparedByWhatTheyHold)
{
    const QString a = QStringLiteral("chapterDisplayStatus"), b = QStringLiteral("pagesDisplayStatus");
    const QByteArray record = viewstatejson::encodeTwoFlagMaps(a, b, {{{first, true}, {second, false}}, {{second, true}}});
    // Holds the same two maps with the object's keys swapped, the chapter pairs swapped and the
    // UUID with letters in lower case.
    const QByteArray reordered = R"({"pagesDisplayStatus":["11111111-2222-3333-4444-555555555555",true],)"
                                 R"("chapterDisplayStatus":["11111111-2222-3333-4444-555555555555",false,)"
                                 R"("0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0",true]})";
    const QHash<QUuid, QByteArray> records{{first, record}, {second, R"({"relativeNoteWidth":0.4})"}};
    // The space after the colon changes the bytes of the second record but not its JSON value.
    EXPECT_TRUE(viewstatejson::sameRecords(records, {{second, R"({"relativeNoteWidth": 0.4})"}, {first, reordered}}));

    // The text contains false once, as the second UUID's chapter flag, so this changes exactly one
    // flag.
    QByteArray otherFlag = reordered;
    otherFlag.replace("false", "true");
    // In turn: another flag, another number, a record less, a record more, the same count under a
    // different key, and bytes that do not parse.
    const QHash<QUuid, QByteArray> differing[] = {
        {{first, otherFlag}, {second, R"({"relativeNoteWidth":0.4})"}},
        {{first, record}, {second, R"({"relativeNoteWidth":0.5})"}},
        {{first, record}},
        {{first, record}, {second, R"({"relativeNoteWidth":0.4})"}, {QUuid::createUuid(), "{}"}},
        {{first, record}, {QUuid::createUuid(), R"({"relativeNoteWidth":0.4})"}},
        {{first, "not JSON"}, {second, R"({"relativeNoteWidth":0.4})"}},
    };
    for (const QHash<QUuid, QByteArray> &other : differing) {
        // Compared both ways round, because walking the keys of one map alone would miss a key
        // that only the other has.
        EXPECT_FALSE(viewstatejson::sameRecords(records, other)) << viewstatejson::encodeRecordMapDocument(other).toStdString();
        EXPECT_FALSE(viewstatejson::sameRecords(other, records)) << viewstatejson::encodeRecordMapDocument(other).toStdString();
    }
    // Bytes that are no JSON are the same only as the same bytes.
    EXPECT_TRUE(viewstatejson::sameRecords({{first, "not JSON"}}, {{first, "not JSON"}}));
}

TEST(ViewStateJson, TwoMapRecordsNeedBothKeys)
{
    const QString a = QStringLiteral("chapterDisplayStatus"), b = QStringLiteral("pagesDisplayStatus");
    // The empty second map must still be written under its key, since decoding fails when either
    // key is absent.
    const QByteArray record = viewstatejson::encodeTwoFlagMaps(a, b, {{{first, true}}, {}});
    std::optional<viewstatejson::TwoFlagMaps> decoded = viewstatejson::decodeTwoFlagMaps(a, b, record);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->first, (QHash<QUuid, bool>{{first, true}}));
    EXPECT_TRUE(decoded->second.isEmpty());
    // In turn: the second key absent, an object where its array belongs, and an array in place of
    // the outer object. A good first map is not returned alone.
    EXPECT_EQ(viewstatejson::decodeTwoFlagMaps(a, b, R"({"chapterDisplayStatus":[]})"), std::nullopt);
    EXPECT_EQ(viewstatejson::decodeTwoFlagMaps(a, b, R"({"chapterDisplayStatus":[],"pagesDisplayStatus":{}})"), std::nullopt);
    EXPECT_EQ(viewstatejson::decodeTwoFlagMaps(a, b, R"([])"), std::nullopt);
}

} // namespace
