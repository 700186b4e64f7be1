/*
 * Checks a keyed archive that is encoded to CBOR and decoded again, with nested archives, lists
 * and typed values. One sample archive serves the round trip, the typed readers and the size
 * limit. Decoding gives nothing for damaged, foreign or too deeply nested input, and the readers
 * likewise give nothing for a missing key or another type.
 */
#include "platform/archive/KeyedArchive.h"

#include <QCborArray>
#include <QCborMap>

#include <gtest/gtest.h>

using namespace qw;

namespace {

KeyedArchive tableArchive()
{
    KeyedArchive attributes;
    attributes.setValue(QStringLiteral("legend"), QStringLiteral("Results"));
    attributes.setValue(QStringLiteral("characterIndex"), 42);
    attributes.setValue(QStringLiteral("relativeWidth"), 0.33);
    attributes.setValue(QStringLiteral("textFlow"), true);
    // The length is given because the bytes end in a zero, which must survive the round trip.
    attributes.setValue(QStringLiteral("thumbnail"), QByteArray("\x89PNG\0", 5));
    // The 250 milliseconds make a date stored in whole seconds fail the comparison.
    attributes.setValue(QStringLiteral("created"), QDateTime(QDate(2024, 5, 1), QTime(12, 30, 15, 250), Qt::UTC));
    // The uuid is random, so the round trip compares it with the source archive's instead of a
    // constant.
    attributes.setValue(QStringLiteral("uuid"), QUuid::createUuid());
    attributes.setValue(QStringLiteral("frameValue"), QRectF(50, 50, 200, 150));

    QList<KeyedArchive> rows;
    for (int row = 0; row < 2; ++row) {
        KeyedArchive cells;
        // A list may mix types: text, an integer and a real in one row.
        cells.setValue(QStringLiteral("values"), QList<ArchiveValue>{QStringLiteral("a"), 1, 2.5});
        cells.setValue(QStringLiteral("rowIndex"), row);
        rows.append(cells);
    }
    KeyedArchive archive;
    archive.setValue(QStringLiteral("attributeValues"), attributes);
    archive.setArchiveList(QStringLiteral("rows"), rows);
    KeyedArchive identity;
    identity.setValue(QStringLiteral("entityName"), QStringLiteral("DataTable"));
    archive.setValue(QStringLiteral("identityValues"), identity);
    return archive;
}

// Wraps an empty map depth times, so depth 25 gives 26 maps inside one another.
QCborValue nestedMaps(int depth)
{
    QCborValue value = QCborMap{};
    for (int i = 0; i < depth; ++i)
        value = QCborMap{{QStringLiteral("x"), value}};
    return value;
}

} // namespace

TEST(KeyedArchive, EveryAllowedTypeRoundTrips)
{
    const KeyedArchive archive = tableArchive();
    const std::optional<KeyedArchive> decoded = KeyedArchive::decode(archive.encoded());
    // Stops the test here on failure, because the optional is dereferenced below.
    ASSERT_TRUE(decoded);
    EXPECT_EQ(*decoded, archive);

    const KeyedArchive attributes = *decoded->archive(QStringLiteral("attributeValues"));
    EXPECT_EQ(attributes.string(QStringLiteral("legend")), QStringLiteral("Results"));
    EXPECT_EQ(attributes.integer(QStringLiteral("characterIndex")), 42);
    EXPECT_EQ(attributes.real(QStringLiteral("relativeWidth")), 0.33);
    EXPECT_EQ(attributes.boolean(QStringLiteral("textFlow")), true);
    EXPECT_EQ(attributes.bytes(QStringLiteral("thumbnail")), QByteArray("\x89PNG\0", 5));
    EXPECT_EQ(attributes.date(QStringLiteral("created")),
              QDateTime(QDate(2024, 5, 1), QTime(12, 30, 15, 250), Qt::UTC));
    EXPECT_EQ(attributes.rect(QStringLiteral("frameValue")), QRectF(50, 50, 200, 150));
    EXPECT_EQ(attributes.uuid(QStringLiteral("uuid")), archive.archive(QStringLiteral("attributeValues"))->uuid(QStringLiteral("uuid")));

    const auto rows = decoded->archiveList(QStringLiteral("rows"));
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 2);
    EXPECT_EQ(rows->at(1).integer(QStringLiteral("rowIndex")), 1);
    EXPECT_EQ(rows->at(0).list(QStringLiteral("values"))->at(2).toReal(), 2.5);
}

TEST(KeyedArchive, TypedReadersRefuseOtherTypes)
{
    const KeyedArchive attributes = *tableArchive().archive(QStringLiteral("attributeValues"));
    EXPECT_FALSE(attributes.integer(QStringLiteral("legend")));
    // The stored 42 is an integer, and real() refuses it instead of converting it to 42.0.
    EXPECT_FALSE(attributes.real(QStringLiteral("characterIndex")));
    EXPECT_FALSE(attributes.string(QStringLiteral("missing")));
    EXPECT_FALSE(attributes.rect(QStringLiteral("uuid")));
    EXPECT_FALSE(attributes.archive(QStringLiteral("legend")));
    // A single archive is not taken for a list of one.
    EXPECT_FALSE(tableArchive().archiveList(QStringLiteral("identityValues")));
    EXPECT_EQ(attributes.typeOf(QStringLiteral("frameValue")), ArchiveValue::Type::rect);
    EXPECT_EQ(attributes.typeOf(QStringLiteral("created")), ArchiveValue::Type::date);
}

TEST(KeyedArchive, HostileInputGivesNothing)
{
    QCborArray longList;
    // Each row pairs a name for the failure message with bytes to refuse. The rows range from no
    // input at all, through valid CBOR of a wrong shape, to a count far beyond the data and an
    // encoding cut short by 3 bytes.
    const struct
    {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"empty", QByteArray()},
        {"not CBOR", QByteArray("{\"attributeValues\":{}}")},
        {"array at the root", QCborValue(QCborArray{1, 2}).toCbor()},
        {"text at the root", QCborValue(QStringLiteral("x")).toCbor()},
        {"null value", QByteArray::fromHex("a16161f6")},
        {"integer key", QByteArray::fromHex("a10101")},
        {"huge map count", QByteArray::fromHex("bbffffffffffffffff")},
        {"truncated", tableArchive().encoded().chopped(3)},
        {"rect of three numbers",
         QCborValue(QCborMap{{QStringLiteral("r"), QCborValue(QCborTag(ArchiveValue::rectTag), QCborArray{1.0, 2.0, 3.0})}})
             .toCbor()},
        {"rect of text",
         QCborValue(QCborMap{{QStringLiteral("r"), QCborValue(QCborTag(ArchiveValue::rectTag), QStringLiteral("x"))}})
             .toCbor()},
        {"other tag", QCborValue(QCborMap{{QStringLiteral("r"), QCborValue(QCborTag(99), 1)}}).toCbor()},
        {"too deep", nestedMaps(40).toCbor()},
    };
    for (const auto &testCase : cases)
        EXPECT_FALSE(KeyedArchive::decode(testCase.bytes)) << testCase.name;
    // The depth limit lies between the two: 25 wrappings pass where 40 fail, so ordinary nesting
    // is not refused along with the excess.
    EXPECT_TRUE(KeyedArchive::decode(nestedMaps(25).toCbor()));
}

TEST(KeyedArchive, LimitsAreTheCallers)
{
    // The defaults are copied and one field is lowered, so the byte limit is what refuses the
    // sample; an empty archive fits in 16 bytes.
    CborLimits limits = KeyedArchive::defaultLimits();
    limits.maxBytes = 16;
    EXPECT_FALSE(KeyedArchive::decode(tableArchive().encoded(), limits));
    EXPECT_TRUE(KeyedArchive::decode(KeyedArchive().encoded(), limits));
}
