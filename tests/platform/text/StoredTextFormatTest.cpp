// The stored form of rich text: texts written by earlier versions still read as they were written, and the
// compact form gives back every text equal while storing each paragraph style once.

#include "StoredTextSamples.h"

#include "platform/text/AttributedStringValueTransformer.h"
#include "platform/text/StoredPlainText.h"
#include "platform/text/TextValueCoding.h"

#include <QCborArray>
#include <QCborMap>
#include <QCryptographicHash>
#include <QFile>

#include <gtest/gtest.h>

#include <limits>

using namespace qw;
using namespace storedtextsamples;

namespace {

QByteArray fixture(const char *name)
{
    QFile file(QStringLiteral(QW_TEXT_FIXTURES "/") + QString::fromLatin1(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

QByteArray storedBytes(const AttributedString &text)
{
    return AttributedStringValueTransformer::encode(text).value_or(QByteArray());
}

// The fields of a compact stored text: string, attribute sets, runs, and paragraph styles with their runs.
QCborArray payloadOf(const QByteArray &bytes)
{
    const std::optional<TextValueCoding::Envelope> envelope = TextValueCoding::open(bytes);
    EXPECT_TRUE(envelope);
    return envelope ? envelope->value.toArray() : QCborArray();
}

// Text with a style over its first paragraph only, and a second paragraph without any.
AttributedString partlyStyled()
{
    AttributedString text(QStringLiteral("styled\nplain"));
    text.addAttribute(TextAttributeKey::paragraphStyle, bodyStyle(), {0, 7});
    text.addAttribute(TextAttributeKey::underline, qint64(1), {3, 6});
    return text;
}

// Two paragraphs with the same font in different styles, and a style that keeps no tab stops at all.
AttributedString twoStyles()
{
    ParagraphStyle noTabs;
    noTabs.alignment = TextAlignment::justified;
    AttributedString text(QStringLiteral("first\nsecond"), TextAttributes::withFontAndStyle(Font::systemFont(10), noTabs));
    text.addAttribute(TextAttributeKey::paragraphStyle, headingStyle(), {6, 6});
    return text;
}

} // namespace

TEST(StoredTextFormat, TextsOfTheFirstFormatReadAsTheyWereWritten)
{
    const struct
    {
        const char *file;
        AttributedString text;
    } cases[] = {
        {"empty-text.format1.cbor", AttributedString()},
        {"plain-text.format1.cbor", AttributedString(QStringLiteral("plain text"))},
        {"typical-paragraph.format1.cbor", typicalParagraph()},
        {"rich-text.format1.cbor", richText()},
    };
    for (const auto &each : cases) {
        const QByteArray bytes = fixture(each.file);
        ASSERT_EQ(TextValueCoding::open(bytes)->format, TextValueCoding::formatVersion) << each.file;
        EXPECT_EQ(AttributedStringValueTransformer::decode(bytes), each.text) << each.file;
        EXPECT_EQ(storedPlainText(bytes), each.text.string()) << each.file;
        // Written again, it takes the compact form and still reads the same.
        const QByteArray rewritten = storedBytes(each.text);
        EXPECT_EQ(TextValueCoding::open(rewritten)->format, TextValueCoding::compactTextFormat) << each.file;
        EXPECT_EQ(AttributedStringValueTransformer::decode(rewritten), each.text) << each.file;
        EXPECT_EQ(storedPlainText(rewritten), each.text.string()) << each.file;
    }
}

TEST(StoredTextFormat, CompactFormGivesEveryTextBackEqual)
{
    AttributedString heavy(QStringLiteral("big"), TextAttributes::withFontAndStyle(
                                                      Font(QStringLiteral("DejaVu Sans"), 96, FontWeight::black, true),
                                                      cellStyle()));
    heavy.addAttribute(TextAttributeKey::foregroundColor, Color(0.1, 0.2, 0.3, 0.4), {1, 1});
    const struct
    {
        const char *name;
        AttributedString text;
    } cases[] = {
        {"empty", AttributedString()},
        {"no attributes", AttributedString(QStringLiteral("plain"))},
        {"typical paragraph", typicalParagraph()},
        {"rich text", richText()},
        {"style over part of the text", partlyStyled()},
        {"two styles, one without tab stops", twoStyles()},
        {"heavy italic font, translucent colour, table cell", heavy},
    };
    for (const auto &each : cases) {
        const QByteArray bytes = storedBytes(each.text);
        EXPECT_EQ(AttributedStringValueTransformer::decode(bytes), each.text) << each.name;
        // Read straight from the bytes, without a CBOR tree of the characters.
        EXPECT_EQ(TextValueCoding::openCompactText(bytes), each.text) << each.name;
        EXPECT_EQ(storedPlainText(bytes), each.text.string()) << each.name;
    }
}

TEST(StoredTextFormat, ParagraphStyleIsStoredOnceAndDefaultsAreLeftOut)
{
    const QCborArray payload = payloadOf(storedBytes(typicalParagraph()));
    ASSERT_EQ(payload.size(), 5);
    EXPECT_EQ(payload.at(3).toArray(), (QCborArray{QCborMap{{QStringLiteral("lineHeightMultiple"), 1.3}}}));
    EXPECT_EQ(payload.at(4).toArray(), (QCborArray{typicalParagraph().length(), 0}));
    // Plain, bold and italic: the system font at 10 points with only what differs from regular and upright.
    EXPECT_EQ(payload.at(1).toArray(),
              (QCborArray{QCborMap{{QStringLiteral("font"), QCborArray{QString(), 10.0}}},
                          QCborMap{{QStringLiteral("font"), QCborArray{QString(), 10.0, 700}}},
                          QCborMap{{QStringLiteral("font"), QCborArray{QString(), 10.0, 400, true}}}}));
    // One style over ten paragraphs of the text is still stored once.
    AttributedString tenParagraphs;
    for (int paragraph = 0; paragraph < 10; ++paragraph)
        tenParagraphs.append(typicalParagraph());
    EXPECT_EQ(payloadOf(storedBytes(tenParagraphs)).at(3).toArray().size(), 1);
    EXPECT_EQ(payloadOf(storedBytes(AttributedString(QStringLiteral("plain")))).size(), 3) << "no styles, no style fields";
}

// Sets and styles that come back in other combinations are each stored once, in the order first met.
TEST(StoredTextFormat, SetsAndStylesMetAgainInOtherCombinationsKeepTheirFirstIndex)
{
    const TextAttributes regular = TextAttributes::withFontAndStyle(Font::systemFont(10), bodyStyle());
    AttributedString text(QStringLiteral("ab\n"), regular);
    text.addAttribute(TextAttributeKey::font, Font::systemFont(10, FontWeight::bold), {1, 1});
    AttributedString heading(QStringLiteral("cd\n"), regular);
    heading.addAttribute(TextAttributeKey::font, Font::systemFont(10, FontWeight::bold), {1, 1});
    heading.setParagraphStyle(headingStyle());
    text.append(heading);
    // Built apart from the runs above: equal sets that share nothing with them.
    text.append(AttributedString(QStringLiteral("e"), TextAttributes::withFontAndStyle(Font::systemFont(10), bodyStyle())));
    text.append(AttributedString(QStringLiteral("f"), TextAttributes::withFontAndStyle(Font::systemFont(12), bodyStyle())));

    const QByteArray stored = storedBytes(text);
    const QCborArray payload = payloadOf(stored);
    ASSERT_EQ(payload.size(), 5);
    EXPECT_EQ(payload.at(1).toArray().size(), 3);
    EXPECT_EQ(payload.at(2).toArray(), (QCborArray{1, 0, 1, 1, 2, 0, 1, 1, 2, 0, 1, 2}));
    EXPECT_EQ(payload.at(3).toArray().size(), 2);
    EXPECT_EQ(payload.at(4).toArray(), (QCborArray{3, 0, 3, 1, 2, 0}));
    EXPECT_EQ(AttributedStringValueTransformer::decode(stored), text);
}

namespace {

// A long text of many links: each link is a set of its own, met again further on, over paragraphs that take
// turns between two styles, one of them built with a negative zero that equals the plain zero.
AttributedString manyLinks()
{
    const TextAttributes regular = TextAttributes::withFontAndStyle(Font::systemFont(10), bodyStyle());
    ParagraphStyle signedZero = bodyStyle();
    signedZero.headIndent = -0.0;
    AttributedString text;
    for (int paragraph = 0; paragraph < 40; ++paragraph) {
        AttributedString line(QStringLiteral("see one, two, three and four.\n"), regular);
        for (int link = 0; link < 4; ++link) {
            const int target = paragraph * 4 + link - (link == 3 ? 6 : 0);
            line.addAttribute(TextAttributeKey::link, QStringLiteral("https://example.org/%1").arg(target),
                              {4 + link * 5, 3});
        }
        if (paragraph % 2)
            line.setParagraphStyle(paragraph % 4 == 1 ? signedZero : headingStyle());
        text.append(line);
    }
    return text;
}

} // namespace

// Finding sets and styles met before by their hash stores the very bytes that comparing them with each
// entry stored: the texts of this table keep the digests they had then.
TEST(StoredTextFormat, StoredBytesStayTheSameForEveryKindOfText)
{
    const TextAttributes regular = TextAttributes::withFontAndStyle(Font::systemFont(10), bodyStyle());
    AttributedString metAgain(QStringLiteral("ab\n"), regular);
    metAgain.addAttribute(TextAttributeKey::font, Font::systemFont(10, FontWeight::bold), {1, 1});
    metAgain.append(AttributedString(QStringLiteral("e"), TextAttributes::withFontAndStyle(Font::systemFont(10), bodyStyle())));
    metAgain.append(AttributedString(QStringLiteral("f"), TextAttributes::withFontAndStyle(Font::systemFont(12), bodyStyle())));
    const struct
    {
        const char *name;
        AttributedString text;
        const char *sha256;
    } cases[] = {
        {"plain", AttributedString(QStringLiteral("plain")),
         "16927e7426c236357726afdac44b201dfd347a7511284735cbc8d0055bfefcb8"},
        {"partly styled", partlyStyled(),
         "6920cabbdf6373acaddc9a15769ad5cd69459d3c521ff0790955a34c64c6f0ca"},
        {"two styles", twoStyles(),
         "24621cf5da660d88d906c3a57321add945c7acea49a93e0e176ae481e1b73a5f"},
        {"equal sets built apart", metAgain,
         "06aeac7a7bbd152b60d1ddfa64c9e34e95658c9780b015a0cc7e795839a88b76"},
        {"many links", manyLinks(),
         "0be4f2dab6672db76e87d8cde159dcc713420c816ed599d65507eaced4dd7714"},
    };
    for (const auto &testCase : cases) {
        const QByteArray stored = storedBytes(testCase.text);
        EXPECT_EQ(QCryptographicHash::hash(stored, QCryptographicHash::Sha256).toHex().toStdString(), testCase.sha256)
            << testCase.name;
        EXPECT_EQ(AttributedStringValueTransformer::decode(stored), testCase.text) << testCase.name;
    }
    EXPECT_EQ(payloadOf(storedBytes(manyLinks())).at(1).toArray().size(), 1 + 40 * 3 + 1) << "one set per distinct link";
}

// A length no decoder takes back must not leave the whole text unreadable.
TEST(StoredTextFormat, LengthsBeyondWhatIsReadAreStoredAtTheirBound)
{
    ParagraphStyle odd = bodyStyle();
    odd.headIndent = std::numeric_limits<double>::quiet_NaN();
    odd.tailIndent = 1e300;
    odd.tabStops.append({TextAlignment::left, -std::numeric_limits<double>::infinity()});
    const AttributedString text(QStringLiteral("odd"), TextAttributes::withFontAndStyle(Font::systemFont(1e9), odd));

    const std::optional<AttributedString> back = AttributedStringValueTransformer::decode(storedBytes(text));
    ASSERT_TRUE(back);
    const ParagraphStyle style = *back->attributesAt(0).paragraphStyle();
    EXPECT_EQ(style.headIndent, 0.0);
    EXPECT_EQ(style.tailIndent, TextValueCoding::maxLength);
    EXPECT_EQ(style.tabStops.last().location, 0.0);
    EXPECT_EQ(back->attributesAt(0).font()->pointSize(), TextValueCoding::maxLength);
}

TEST(StoredTextFormat, NumbersTakeTheSmallestExactWidth)
{
    const QByteArray bytes = storedBytes(typicalParagraph());
    // 10 points is a half-precision number (0xF9 0x49 0x00); 1.3 needs all of a double.
    EXPECT_TRUE(bytes.contains(QByteArray::fromHex("f94900")));
    EXPECT_TRUE(bytes.contains(QByteArray::fromHex("fb3ff4cccccccccccd")));
}
