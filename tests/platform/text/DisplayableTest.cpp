/*
 * Checks how a DisplayableID, a UUID paired with a DisplayableType, is written as JSON and read
 * back, and how EmptyDisplayable behaves when new. Reading goes through fromJson, which gives an
 * empty optional for text it refuses, so the tests separate a refused text from one that is
 * accepted with the type none. The transformer is held to the same JSON, but reports failure as an
 * invalid QVariant. The cases share one constant UUID and keep no other state, so they can run in
 * any order.
 */
#include "platform/text/DisplayableID.h"
#include "platform/text/DisplayableIDTransformer.h"
#include "platform/text/EmptyDisplayable.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace qw;

namespace {

const QUuid pageUuid(QStringLiteral("{3f2504e0-4f89-11d3-9a0c-0305e82c3301}"));

std::optional<DisplayableID> decode(const char *json)
{
    return DisplayableID::fromJson(QByteArray(json));
}

} // namespace

TEST(DisplayableID, JsonFormIsCompactWithAnUpperCaseUuid)
{
    // The constant is written in lower case with braces, yet the JSON must carry it in upper case
    // without them, in a fixed key order and with no spaces. Reading is looser: spaces, swapped
    // keys, a lower-case UUID and an unknown key still give the same identity.
    const DisplayableID page(pageUuid, DisplayableType::page);
    EXPECT_EQ(page.toJson(), QByteArray(R"({"id":"3F2504E0-4F89-11D3-9A0C-0305E82C3301","type":1})"));
    EXPECT_EQ(DisplayableID::fromJson(page.toJson()), page);
    EXPECT_EQ(decode(" { \"type\" : 1 ,\n \"id\" : \"3f2504e0-4f89-11d3-9a0c-0305e82c3301\", \"extra\": [] } "), page);
}

TEST(DisplayableID, TypesOutsideTheKnownRangeReadAsNone)
{
    const struct
    {
        // Raw JSON text, spliced in before the closing brace, so numbers that fit no integer type,
        // such as 1e300, reach the parser as written.
        const char *type;
        DisplayableType expected;
    } cases[] = {{"12", DisplayableType::none},   {"13", DisplayableType::none},
                 {"99", DisplayableType::none},   {"-1", DisplayableType::none},
                 {"1e300", DisplayableType::none}, {"3", DisplayableType::section},
                 {"0", DisplayableType::paragraph}, {"11", DisplayableType::listOfSearchResults}};
    for (const auto &testCase : cases) {
        const QByteArray json =
            QByteArray(R"({"id":"3F2504E0-4F89-11D3-9A0C-0305E82C3301","type":)") + testCase.type + '}';
        const auto id = DisplayableID::fromJson(json);
        // An unknown number must still give an identity, and the next line dereferences it, so an
        // empty optional has to end the test here.
        ASSERT_TRUE(id) << testCase.type;
        EXPECT_EQ(id->type(), testCase.expected) << testCase.type;
    }
}

TEST(DisplayableID, MalformedJsonFailsToDecode)
{
    const char *cases[] = {
        "",
        "{}",
        "[]",
        "null",
        R"({"id":"3F2504E0-4F89-11D3-9A0C-0305E82C3301"})",
        R"({"type":1})",
        R"({"id":"abc","type":1})",
        R"({"id":"{3F2504E0-4F89-11D3-9A0C-0305E82C3301}","type":1})",
        R"({"id":"3F2504E04F8911D39A0C0305E82C3301","type":1})",
        R"({"id":"3F2504E0-4F89-11D3-9A0C-0305E82C330G","type":1})",
        R"({"id":42,"type":1})",
        R"({"id":"3F2504E0-4F89-11D3-9A0C-0305E82C3301","type":"1"})",
        R"({"id":"3F2504E0-4F89-11D3-9A0C-0305E82C3301","type":1.5})",
        R"({"id":"3F2504E0-4F89-11D3-9A0C-0305E82C3301","type":null})",
        R"({"id":"3F2504E0-4F89-11D3-9A0C-0305E82C3301","type":1)",
    };
    for (const char *json : cases)
        EXPECT_FALSE(decode(json)) << json;
    // Long leading padding must not change the outcome for an object without fields.
    EXPECT_FALSE(DisplayableID::fromJson(QByteArray(100'000, ' ') + "{}"));
}

TEST(DisplayableID, EqualityAndHashingUseBothFields)
{
    const DisplayableID section(pageUuid, DisplayableType::section);
    const DisplayableID page(pageUuid, DisplayableType::page);
    EXPECT_NE(section, page);
    EXPECT_EQ(page, DisplayableID(pageUuid, DisplayableType::page));
    EXPECT_EQ(qHash(page), qHash(DisplayableID(pageUuid, DisplayableType::page)));
    // Section and page share a UUID and differ in type, so both stay; the repeated page collapses,
    // leaving 2.
    EXPECT_EQ(QSet<DisplayableID>({section, page, page}).size(), 2);
    EXPECT_EQ(displayableTypeFromRawValue(12), DisplayableType::none);
    // The raw conversion gives nothing for 13, whereas the JSON reader turns the same number into
    // none.
    EXPECT_FALSE(displayableTypeFromRawValue(13));
}

TEST(DisplayableID, TransformerStoresTheJson)
{
    const DisplayableID page(pageUuid, DisplayableType::page);
    EXPECT_EQ(DisplayableIDTransformer::encode(page), page.toJson());
    const DisplayableIDTransformer transformer;
    EXPECT_FALSE(transformer.reverseTransformedValue(QByteArray(R"({"id":"abc","type":1})")).isValid());
    EXPECT_FALSE(transformer.reverseTransformedValue(QByteArray(R"({"id":"3F2504E0-4F89-11D3-9A0C-0305E82C3301"})"))
                     .isValid());
}

TEST(EmptyDisplayable, FreshIdentityOfKindNoneAndNoNeighbours)
{
    EmptyDisplayable first;
    EmptyDisplayable second;
    EXPECT_NE(first.id().id(), second.id().id());
    EXPECT_FALSE(first.id().id().isNull());
    EXPECT_EQ(first.id().type(), DisplayableType::none);
    EXPECT_EQ(first.number(), 0);
    EXPECT_EQ(first.pageNumber(), 0);
    EXPECT_EQ(first.nextDisplayable(nullptr), nullptr);
    EXPECT_EQ(first.previousDisplayable(nullptr), nullptr);

    int changes = 0;
    QObject context;
    Displayable &displayable = first;
    displayable.onObjectDidChange(&context, [&] { ++changes; });
    emit first.objectDidChange();
    // The count is read right after the emit, so the callback must have run before the signal call
    // returns.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(qobject_cast<Displayable *>(&first), &first);
}
