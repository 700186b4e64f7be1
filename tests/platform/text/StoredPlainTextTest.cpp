// The search's shortcut reader of stored rich text: the same string as a full decode, and nothing for bytes
// in any other form, however damaged.

#include "platform/text/AttributedStringValueTransformer.h"
#include "platform/text/Color.h"
#include "platform/text/ColorValueTransformer.h"
#include "platform/text/StoredPlainText.h"
#include "platform/text/TextValueCoding.h"

#include <QCborArray>
#include <QCborMap>
#include <QCborStreamWriter>

#include <gtest/gtest.h>

using namespace qw;

namespace {

QByteArray stored(const AttributedString &text)
{
    return AttributedStringValueTransformer::encode(text).value_or(QByteArray());
}

AttributedString styled(const QString &string)
{
    // Ranges are {start, length}. For "abc" the link covers 0, the underline 1 to 2 and the colour
    // 2, so two attributes overlap on the last character. Three is the least length at which these
    // ranges all fit, so shorter strings stay bare.
    AttributedString text(string);
    if (string.size() >= 3) {
        text.addAttribute(TextAttributeKey::underline, qint64(1), {1, 2});
        text.addAttribute(TextAttributeKey::link, QStringLiteral("https://example.org"), {0, 1});
        text.addAttribute(TextAttributeKey::foregroundColor, Color(0.5, 0.25, 1.0, 1.0), {2, int(string.size()) - 2});
    }
    return text;
}

// An envelope written field by field, with the payload's string given as raw bytes; the payload is the
// compact form's array, or the first format's map.
QByteArray envelopeWithRawString(const QByteArray &utf8, qint64 format = TextValueCoding::compactTextFormat)
{
    // Any number other than the first format's gives the array, so compactTextFormat + 1 yields
    // bytes that differ from a readable envelope in the format number alone.
    const bool firstFormat = format == TextValueCoding::formatVersion;
    QByteArray bytes;
    QCborStreamWriter writer(&bytes);
    writer.startMap(3);
    writer.append(QLatin1StringView("format"));
    writer.append(format);
    writer.append(QLatin1StringView("type"));
    writer.append(QLatin1StringView(TextValueCoding::TypeName::attributedString));
    writer.append(QLatin1StringView("value"));
    firstFormat ? writer.startMap(3) : writer.startArray(3);
    if (firstFormat)
        writer.append(QLatin1StringView("string"));
    // QCborStreamWriter does not check these bytes for valid UTF-8, which is how a malformed
    // string gets into an otherwise well-formed envelope.
    writer.appendTextString(utf8.constData(), utf8.size());
    if (firstFormat)
        writer.append(QLatin1StringView("attributes"));
    writer.startArray(0);
    writer.endArray();
    if (firstFormat)
        writer.append(QLatin1StringView("runs"));
    // Containers opened with a count have no closing byte, so this empty array, the single byte
    // 0x80, also ends the whole envelope. The nesting case relies on that when it chops one byte.
    writer.startArray(0); // the runs, last
    writer.endArray();
    firstFormat ? writer.endMap() : writer.endArray();
    writer.endMap();
    return bytes;
}

QByteArray sealedText(const QCborValue &payload, int format)
{
    return TextValueCoding::seal(QLatin1StringView(TextValueCoding::TypeName::attributedString), payload, format);
}

TEST(StoredPlainTextTest, ReadsTheSameStringAsAFullDecode)
{
    // CBOR keeps a text length below 24 in the head byte, enough for the empty string, "plain" and
    // the 23 bytes of the item text. The accented text takes one length byte, and 70000 (0x11170)
    // is past the 65535 that two bytes hold.
    const QStringList strings = {
        QString(),
        QStringLiteral("plain"),
        QStringLiteral("Café, Straße and 😀 with\nline breaks\u2029"),
        QStringLiteral("an item \uFFFC in the text"),
        QString(70000, QLatin1Char('x')), // a length that takes four bytes
    };
    for (const QString &string : strings) {
        const AttributedString text = styled(string);
        const QByteArray bytes = stored(text);
        ASSERT_FALSE(bytes.isEmpty());
        const std::optional<AttributedString> decoded = AttributedStringValueTransformer::decode(bytes);
        ASSERT_TRUE(decoded) << string.left(40).toStdString();
        EXPECT_EQ(storedPlainText(bytes), decoded->string()) << string.left(40).toStdString();
        EXPECT_EQ(storedPlainText(bytes), string);
    }
    // A byte-order mark that begins the text is one of its characters: positions must not shift.
    const QString withMark = QStringLiteral("\uFEFFmarked");
    EXPECT_EQ(storedPlainText(stored(AttributedString(withMark))), withMark);
}

TEST(StoredPlainTextTest, EveryOtherFormGivesNothing)
{
    const QByteArray good = stored(styled(QStringLiteral("some text")));
    const QCborArray payload = TextValueCoding::encode(styled(QStringLiteral("abc"))).toArray();
    const QCborMap stringLast{{QStringLiteral("attributes"), QCborArray{}},
                              {QStringLiteral("runs"), QCborArray{}},
                              {QStringLiteral("string"), QStringLiteral("abc")}};
    const QCborMap extraEntry{{QStringLiteral("format"), TextValueCoding::compactTextFormat},
                              {QStringLiteral("type"), QLatin1StringView(TextValueCoding::TypeName::attributedString)},
                              {QStringLiteral("value"), payload},
                              {QStringLiteral("more"), 1}};
    QByteArray deep = QCborValue(QCborArray{}).toCbor();
    for (int level = 0; level < 40; ++level)
        deep.prepend(char(0x81)); // an array of one item around the previous
    // One item is swapped for another, so the payload's count of 3 still holds and the depth alone
    // sets the bytes apart: 40 arrays of one item around an empty one.
    QByteArray deeplyNested = envelopeWithRawString("abc");
    deeplyNested.chop(1);                     // the empty "runs" array
    deeplyNested += deep;

    struct Case
    {
        const char *name;
        QByteArray bytes;
    };
    // In the malformed strings, 0xC3 opens a two-byte character that '(' cannot continue, and ED
    // A0 80 spells U+D800. The first hex input is a map head claiming 2^63 - 1 entries with
    // nothing behind it. The two mixed pairs show that the format number and the payload's shape
    // must agree.
    const QList<Case> cases = {
        {"empty", {}},
        {"not CBOR", "plain text"},
        {"another type", ColorValueTransformer::encode(Color(1, 0, 0, 1)).value_or(QByteArray())},
        {"a later format", envelopeWithRawString("abc", TextValueCoding::compactTextFormat + 1)},
        {"invalid UTF-8", envelopeWithRawString("ab\xC3(")},
        {"UTF-8 of a lone surrogate", envelopeWithRawString("\xED\xA0\x80")},
        {"the string not first", sealedText(QCborArray{QCborArray{}, QStringLiteral("abc"), QCborArray{}},
                                            TextValueCoding::compactTextFormat)},
        {"the string not first, first format", sealedText(stringLast, TextValueCoding::formatVersion)},
        {"a first-format payload in the compact format", sealedText(stringLast, TextValueCoding::compactTextFormat)},
        {"a compact payload in the first format", sealedText(payload, TextValueCoding::formatVersion)},
        {"an extra envelope entry", QCborValue(extraEntry).toCbor()},
        {"a trailing byte", good + char(0)},
        {"nesting beyond the bound", deeplyNested},
        {"a count beyond the input", QByteArray::fromHex("bb7fffffffffffffff")},
        {"an indefinite map", QByteArray::fromHex("bf6666")},
    };
    // nullopt is not the same as an empty string: an empty stored text reads as QString(), so
    // returning that for bad bytes would pass damage off as an empty text.
    for (const Case &each : cases)
        EXPECT_EQ(storedPlainText(each.bytes), std::nullopt) << each.name;
    // Without these two, the cases built with envelopeWithRawString would also pass if the helper
    // never wrote a readable envelope.
    EXPECT_TRUE(storedPlainText(envelopeWithRawString("abc"))) << "the hand-made envelope itself reads";
    EXPECT_TRUE(storedPlainText(envelopeWithRawString("abc", TextValueCoding::formatVersion))) << "first format";

    // Each proper prefix has to fail, including those cut after the string's last byte, so the
    // reader must follow the bytes to their end before it gives the string out.
    for (qsizetype length = 0; length < good.size(); ++length)
        EXPECT_EQ(storedPlainText(good.left(length)), std::nullopt) << "cut after " << length << " bytes";
}

} // namespace
