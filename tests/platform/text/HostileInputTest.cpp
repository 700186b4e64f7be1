// Decoders of stored rich-text values take untrusted bytes: each case must give nothing, never crash.

#include "platform/text/AttributedStringValueTransformer.h"
#include "platform/text/CborReader.h"
#include "platform/text/ColorValueTransformer.h"
#include "platform/text/FontValueTransformer.h"
#include "platform/text/GeometryValueTransformer.h"
#include "platform/text/ParagraphStyleValueTransformer.h"
#include "platform/text/StringAttributesValueTransformer.h"
#include "platform/text/TextValueCoding.h"

#include <QCborArray>
#include <QCborMap>

#include <gtest/gtest.h>

using namespace qw;

namespace {

// Wraps a payload in the envelope that the decoders open first, so that a refusal can come from
// the payload and not from a missing envelope. The format label is independent of the payload's
// layout, which lets a test pair the two wrongly.
QByteArray sealed(const char *type, const QCborValue &payload, int format = TextValueCoding::formatVersion)
{
    return TextValueCoding::seal(QString::fromLatin1(type), payload, format);
}

// Builds depth + 1 arrays, the innermost empty: nested(0) is [] and nested(2) is [[[]]].
QCborValue nested(int depth)
{
    QCborValue value = QCborArray{};
    for (int i = 0; i < depth; ++i)
        value = QCborArray{value};
    return value;
}

// Starts from the real encoder's output, so a case that alters one key differs from a valid font
// in that key alone.
QCborMap fontPayload()
{
    return TextValueCoding::encode(Font::systemFont(10)).toMap();
}

// The parts of a stored text, "abcd" with "bc" underlined, to break one at a time and seal in either format.
struct TextParts
{
    QCborValue string = QStringLiteral("abcd");
    // Set 0 is empty and set 1 underlines; the runs refer to them by these positions.
    QCborValue sets = QCborArray{QCborMap{}, QCborMap{{QStringLiteral("underline"), 1}}};
    // Pairs of length and set index: one character with set 0, two with set 1, one with set 0. The
    // lengths add up to the four characters of the string.
    QCborValue runs = QCborArray{1, 0, 2, 1, 1, 0};
    // Compact format only; both or neither.
    std::optional<QCborValue> styles;
    // Pairs of length and style index, laid out like the runs, except that index -1 means no
    // paragraph style.
    std::optional<QCborValue> styleRuns;

    // The first format names its fields in a map and ignores the styles. Any other format number
    // gives the positional array, of three fields or, with styles and style runs, five. Setting
    // only one of the two gives four fields, which one case uses as a broken payload.
    QCborValue payload(int format) const
    {
        if (format == TextValueCoding::formatVersion)
            return QCborMap{{QStringLiteral("string"), string}, {QStringLiteral("attributes"), sets}, {QStringLiteral("runs"), runs}};
        QCborArray fields{string, sets, runs};
        if (styles)
            fields.append(*styles);
        if (styleRuns)
            fields.append(*styleRuns);
        return fields;
    }
};

// Replaces the sets but keeps the default runs, so a broken value in set 1 lies on "bc" while the
// rest stays valid.
TextParts withSets(const QCborArray &sets)
{
    TextParts parts;
    parts.sets = sets;
    return parts;
}

// Keeps the default string and its two sets, so the lengths given must add up to 4 and the indexes
// must be 0 or 1 for the payload to be valid.
TextParts withRuns(const QCborArray &runs)
{
    TextParts parts;
    parts.runs = runs;
    return parts;
}

TextParts withStyles(const QCborArray &styles, const QCborArray &styleRuns)
{
    TextParts parts;
    parts.styles = styles;
    parts.styleRuns = styleRuns;
    return parts;
}

// The format is used twice, for the payload's layout and for the envelope's label, so the two
// agree here. A mismatch has to be built by calling sealed directly.
std::optional<AttributedString> decodedText(const TextParts &parts, int format)
{
    return AttributedStringValueTransformer::decode(sealed("AttributedString", parts.payload(format), format));
}

// Works on its own copy of the map. Inserting replaces a key that exists, such as "size", and adds
// one that does not, such as "colour", so one helper makes both kinds of broken payload.
QCborMap with(QCborMap map, const char *key, const QCborValue &value)
{
    map.insert(QString::fromLatin1(key), value);
    return map;
}

// False means that all six decoders refused the bytes, so a payload is also held against the
// decoders of the other types. Evaluation stops at the first decoder that reads.
bool anyDecoderReads(const QByteArray &data)
{
    return ColorValueTransformer::decode(data) || FontValueTransformer::decode(data)
           || ParagraphStyleValueTransformer::decode(data) || GeometryValueTransformer::decode(data)
           || AttributedStringValueTransformer::decode(data) || StringAttributesValueTransformer::decode(data);
}

} // namespace

// These bytes go to the reader without an envelope. Some of them are well-formed CBOR, such as
// null, NaN, an integer map key or an unknown tag, and are refused because the reader accepts only
// part of the standard.
TEST(HostileInput, MalformedCborIsRefusedByTheReader)
{
    const struct
    {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"empty", QByteArray()},
        {"truncated map", QByteArray::fromHex("a3")},
        {"huge array count", QByteArray::fromHex("9bffffffffffffffff00")},
        {"huge map count", QByteArray::fromHex("bb00000000ffffffff")},
        {"array count beyond the input", QByteArray::fromHex("9a0010000001")},
        {"huge text length", QByteArray::fromHex("7bffffffffffffff0041")},
        {"text length beyond the input", QByteArray::fromHex("7a00100000414141")},
        {"huge bytes length", QByteArray::fromHex("5b7fffffffffffffff")},
        {"invalid UTF-8", QByteArray::fromHex("62c328")},
        {"null", QByteArray::fromHex("f6")},
        {"undefined", QByteArray::fromHex("f7")},
        {"simple value", QByteArray::fromHex("f0")},
        {"NaN", QByteArray::fromHex("f97e00")},
        {"infinity", QByteArray::fromHex("fb7ff0000000000000")},
        {"integer beyond 64-bit signed", QByteArray::fromHex("1bffffffffffffffff")},
        {"negative beyond 64-bit signed", QByteArray::fromHex("3bffffffffffffffff")},
        {"trailing bytes", QByteArray::fromHex("0000")},
        {"integer map key", QByteArray::fromHex("a10101")},
        {"duplicate map key", QByteArray::fromHex("a2616101616102")},
        {"unknown tag", QByteArray::fromHex("d8ff01")},
        {"tag in tag", QByteArray::fromHex("d825d82550000000000000000000000000000000000")},
        {"short UUID", QByteArray::fromHex("d8254100")},
        {"bad date", QByteArray::fromHex("c0636e6f77")},
        {"unterminated indefinite array", QByteArray::fromHex("9f0101")},
        {"break outside a container", QByteArray::fromHex("ff")},
        {"too deep", nested(40).toCbor()},
    };
    for (const auto &testCase : cases)
        EXPECT_FALSE(readCbor(testCase.bytes)) << testCase.name;

    // The counterpart to the refusals: 21 levels of arrays are read while the 41 levels above are
    // not, and indefinite lengths are accepted once they are properly ended.
    EXPECT_TRUE(readCbor(nested(20).toCbor()));
    EXPECT_TRUE(readCbor(QByteArray::fromHex("9f01ff")));           // indefinite array
    EXPECT_TRUE(readCbor(QByteArray::fromHex("7f61616162ff")));     // chunked text
    // CBOR stores a negative number as -1 - n, so n = 2^63 - 1 gives exactly the smallest qint64.
    // This is the last value accepted before the "negative beyond 64-bit signed" case.
    EXPECT_EQ(readCbor(QByteArray::fromHex("3b7fffffffffffffff"))->toInteger(), std::numeric_limits<qint64>::min());
}

TEST(HostileInput, ReaderLimitsCountAndSize)
{
    CborLimits limits;
    // The container counts as an item too. Eleven numbers and their array make 12 and are refused;
    // after two removals, nine numbers and the array make exactly 10, which is still allowed.
    limits.maxItems = 10;
    QCborArray eleven;
    for (int i = 0; i < 11; ++i)
        eleven.append(i);
    EXPECT_FALSE(readCbor(QCborValue(eleven).toCbor(), limits));
    eleven.removeLast();
    eleven.removeLast();
    EXPECT_TRUE(readCbor(QCborValue(eleven).toCbor(), limits)); // the array and nine numbers
    // The text takes one head byte and six characters, 7 bytes against a limit of 4, although it
    // is a single item.
    limits.maxBytes = 4;
    EXPECT_FALSE(readCbor(QCborValue(QStringLiteral("longer")).toCbor(), limits));
}

TEST(HostileInput, WellFormedButWrongPayloadsGiveNothing)
{
    // Each payload is sound CBOR in a valid envelope, so the refusal must come from the checks on
    // its contents: exact counts, exact number types, value ranges and known keys. Integers in a
    // colour are refused even where their values lie between 0 and 1, and an unknown key is
    // refused, not skipped.
    const struct
    {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"color with three components", sealed("Color", QCborArray{0.1, 0.2, 0.3})},
        {"color above one", sealed("Color", QCborArray{0.1, 0.2, 2.0, 1.0})},
        {"color as integers", sealed("Color", QCborArray{0, 0, 0, 1})},
        {"font without size", sealed("Font", [] { auto m = fontPayload(); m.remove(QStringLiteral("size")); return m; }())},
        {"font with zero size", sealed("Font", with(fontPayload(), "size", 0.0))},
        {"font with odd weight", sealed("Font", with(fontPayload(), "weight", 450))},
        {"font with extra key", sealed("Font", with(fontPayload(), "colour", 1))},
        {"font with text size", sealed("Font", with(fontPayload(), "size", QStringLiteral("10")))},
        {"style as array", sealed("ParagraphStyle", QCborArray{})},
        {"style with bad alignment",
         sealed("ParagraphStyle", with(TextValueCoding::encode(ParagraphStyle()).toMap(), "alignment", 5))},
        {"style with huge indent",
         sealed("ParagraphStyle", with(TextValueCoding::encode(ParagraphStyle()).toMap(), "headIndent", 1e300))},
        {"geometry of two kinds",
         sealed("GeometryValue", QCborMap{{QStringLiteral("point"), QCborArray{1.0, 2.0}},
                                          {QStringLiteral("size"), QCborArray{1.0, 2.0}}})},
        {"geometry point of three", sealed("GeometryValue", QCborMap{{QStringLiteral("point"), QCborArray{1.0, 2.0, 3.0}}})},
        {"placeholder without UUID",
         sealed("TextAttributes", QCborMap{{QStringLiteral("attachment"),
                                            QCborArray{QStringLiteral("attachment"),
                                                       QCborMap{{QStringLiteral("kind"), 2}}}}})},
        {"file attachment with an object id",
         sealed("TextAttributes",
                QCborMap{{QStringLiteral("attachment"),
                          QCborArray{QStringLiteral("attachment"),
                                     QCborMap{{QStringLiteral("kind"), 0},
                                              {QStringLiteral("objectId"), QCborValue(QUuid::createUuid())}}}}})},
        {"empty attribute key", sealed("TextAttributes", QCborMap{{QString(), true}})},
        {"deeply nested payload", sealed("TextAttributes", QCborMap{{QStringLiteral("x"), nested(40)}})},
    };
    // Keeps whatever the decoders print out of the test output. GoogleTest allows one capture of
    // stdout at a time, so it must be ended before another starts; EXPECT checks do not leave the
    // function, so the matching call below is reached.
    testing::internal::CaptureStdout();
    for (const auto &testCase : cases)
        EXPECT_FALSE(anyDecoderReads(testCase.bytes)) << testCase.name;
    testing::internal::GetCapturedStdout();
}

TEST(HostileInput, TextPayloadsThatBreakTheRulesGiveNothingInEitherFormat)
{
    // These two hold a value of the wrong CBOR type in place of the text or the runs array, which
    // the array-taking helpers cannot express.
    TextParts notText;
    notText.string = 4;
    TextParts mapRuns;
    mapRuns.runs = QCborMap{};
    // Each case breaks one rule against "abcd". Lengths 1 + 4 overshoot and 1 alone falls short.
    // In {0,0,4,1} the sum is right, but a run is empty. In {1,0,3,0} the sum is right too, but
    // two neighbours name the same set and should have been one run. Four sets for three runs
    // leave at least one set unused.
    const struct
    {
        const char *name;
        TextParts parts;
    } cases[] = {
        {"runs longer than the text", withRuns({1, 0, 4, 1})},
        {"runs shorter than the text", withRuns({1, 0})},
        {"run of length zero", withRuns({0, 0, 4, 1})},
        {"run index out of range", withRuns({1, 0, 3, 7})},
        {"negative run index", withRuns({1, 0, 3, -1})},
        {"odd runs array", withRuns({4})},
        {"equal neighbouring runs", withRuns({1, 0, 3, 0})},
        {"runs as a map", mapRuns},
        {"more sets than runs", withSets({QCborMap{}, QCborMap{}, QCborMap{}, QCborMap{}})},
        {"font key holding text", withSets({QCborMap{}, QCborMap{{QStringLiteral("font"), QStringLiteral("Helvetica")}}})},
        {"unknown value type",
         withSets({QCborMap{}, QCborMap{{QStringLiteral("x"), QCborArray{QStringLiteral("widget"), 1}}}})},
        {"link key holding a number", withSets({QCborMap{}, QCborMap{{QStringLiteral("link"), 1}}})},
        {"string that is not text", notText},
    };
    testing::internal::CaptureStdout();
    for (const auto &testCase : cases) {
        // The rules on string, sets and runs belong to both layouts, so the same parts are sealed
        // once as a map and once as an array.
        for (int format : {TextValueCoding::formatVersion, TextValueCoding::compactTextFormat})
            EXPECT_FALSE(decodedText(testCase.parts, format)) << testCase.name << ", format " << format;
    }
    // The payload has the compact layout and valid parts, so only the unknown format number can
    // cause the refusal.
    EXPECT_FALSE(decodedText(TextParts(), TextValueCoding::compactTextFormat + 1)) << "a later format";
    // Here the label says compact while the payload is the first format's map: the reader must go
    // by the label and not adapt to the layout it finds.
    EXPECT_FALSE(AttributedStringValueTransformer::decode(
        sealed("AttributedString", TextParts().payload(TextValueCoding::formatVersion), TextValueCoding::compactTextFormat)))
        << "a first-format payload in the compact format";
    testing::internal::GetCapturedStdout();
    // The same parts left whole must read in both formats; without this, the refusals above could
    // come from a mistake in the test's own payload.
    for (int format : {TextValueCoding::formatVersion, TextValueCoding::compactTextFormat})
        EXPECT_TRUE(decodedText(TextParts(), format)) << "the unbroken payload, format " << format;
}

TEST(HostileInput, CompactTextPayloadsThatBreakTheRulesGiveNothing)
{
    // One style with no fields set. It is valid in itself, as the last check of this test shows.
    const QCborArray oneStyle{QCborMap{}};
    // Puts a single key into set 1, which the default runs lay over "bc".
    const auto set = [](const char *key, const QCborValue &value) {
        return QCborArray{QCborMap{}, QCborMap{{QString::fromLatin1(key), value}}};
    };
    // Gives an array of four fields, a count that fits neither a text without styles nor one with
    // them.
    TextParts stylesOnly;
    stylesOnly.styles = oneStyle;
    // Style runs follow the rules of attribute runs. With one style, {2,0,2,1} names a style that
    // does not exist, {3,0} covers three of four characters, and {2,0,2,0} splits what should be
    // one run. Index -2 is refused because only -1 stands for no style. A compact font is a
    // positional array, so its field count is checked as well as each field's type and range.
    const struct
    {
        const char *name;
        TextParts parts;
    } cases[] = {
        {"styles without style runs", stylesOnly},
        {"style index out of range", withStyles(oneStyle, {2, 0, 2, 1})},
        {"style index below none", withStyles(oneStyle, {2, 0, 2, -2})},
        {"style runs short of the text", withStyles(oneStyle, {3, 0})},
        {"equal neighbouring style runs", withStyles(oneStyle, {2, 0, 2, 0})},
        {"more styles than style runs", withStyles({QCborMap{}, QCborMap{}}, {4, 0})},
        {"style with an unknown field", withStyles({QCborMap{{QStringLiteral("colour"), 1}}}, {4, 0})},
        {"style with a bad alignment", withStyles({QCborMap{{QStringLiteral("alignment"), 5}}}, {4, 0})},
        {"style with a huge indent", withStyles({QCborMap{{QStringLiteral("headIndent"), 1e300}}}, {4, 0})},
        {"style with tab stops as text", withStyles({QCborMap{{QStringLiteral("tabStops"), QStringLiteral("none")}}}, {4, 0})},
        {"style as an array", withStyles({QCborArray{}}, {4, 0})},
        {"paragraph style inside a set", withSets(set("paragraphStyle", 0))},
        {"font of one field", withSets(set("font", QCborArray{QString()}))},
        {"font of five fields", withSets(set("font", QCborArray{QString(), 10.0, 400, false, 1}))},
        {"font of size zero", withSets(set("font", QCborArray{QString(), 0.0}))},
        {"font of an odd weight", withSets(set("font", QCborArray{QString(), 10.0, 450}))},
        {"font slant as a number", withSets(set("font", QCborArray{QString(), 10.0, 400, 1}))},
        {"colour of two components", withSets(set("foregroundColor", QCborArray{0.5, 0.5}))},
        {"colour above one", withSets(set("backgroundColor", QCborArray{0.5, 0.5, 1.5}))},
        {"attachment of the first format",
         withSets(set("attachment", QCborArray{QStringLiteral("attachment"), QCborMap{{QStringLiteral("kind"), 0}}}))},
    };
    testing::internal::CaptureStdout();
    for (const auto &testCase : cases)
        EXPECT_FALSE(decodedText(testCase.parts, TextValueCoding::compactTextFormat)) << testCase.name;
    // Begins with the full five fields, {4, 0} laying the one style over the whole text, and adds
    // one more, so the surplus field is the only fault.
    QCborArray sixFieldPayload = withStyles(oneStyle, {4, 0}).payload(TextValueCoding::compactTextFormat).toArray();
    sixFieldPayload.append(QCborArray{});
    EXPECT_FALSE(AttributedStringValueTransformer::decode(
        sealed("AttributedString", sixFieldPayload, TextValueCoding::compactTextFormat)))
        << "six fields";
    testing::internal::GetCapturedStdout();
    // The last two characters carry index -1, so this also proves that text without a style is
    // accepted beside text with one.
    EXPECT_TRUE(decodedText(withStyles(oneStyle, {2, 0, 2, -1}), TextValueCoding::compactTextFormat))
        << "a style over part of the text";
}

TEST(HostileInput, TruncationsOfAValidValueGiveNothing)
{
    AttributedString text(QStringLiteral("Some ") + QChar(0xFFFC) + QStringLiteral(" text"));
    // "Some " is five characters long, so the replacement character that carries the attachment
    // sits at index 5.
    text.addAttribute(TextAttributeKey::attachment, TextAttachment::link(QUuid::createUuid()), {5, 1});
    text.setParagraphStyle(ParagraphStyle::defaultStyle());
    const QByteArray data = *AttributedStringValueTransformer::encode(text);
    testing::internal::CaptureStdout();
    // Tries each proper prefix, from no bytes to all but the last one. The full data is read after
    // the loop, which shows that the value itself was valid.
    for (qsizetype length = 0; length < data.size(); ++length)
        EXPECT_FALSE(AttributedStringValueTransformer::decode(data.left(length))) << length;
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(AttributedStringValueTransformer::decode(data), text);
}

// A stored text is read straight from its bytes when it has the writer's layout; whatever bytes that
// reading takes, the general reading must take too, and read equal.
TEST(HostileInput, TheDirectReadingOfATextAgreesWithTheGeneralReadingOnDamagedBytes)
{
    // A leading U+FEFF, two non-ASCII letters and a line break put characters of several lengths
    // in UTF-8 into the text. Ranges count UTF-16 units: U+FEFF is 0, "Größe " is 1 to 6 and the
    // replacement character is 7, while the underline at {1, 5} covers "Größe".
    AttributedString text(QChar(0xFEFF) + QStringLiteral("Größe ") + QChar(0xFFFC) + QStringLiteral(" ok\nnext"));
    text.addAttribute(TextAttributeKey::attachment, TextAttachment::link(QUuid::createUuid()), {7, 1});
    text.addAttribute(TextAttributeKey::underline, qint64(1), {1, 5});
    text.setParagraphStyle(ParagraphStyle::defaultStyle());
    const QByteArray data = *AttributedStringValueTransformer::encode(text);
    // The undamaged bytes must take the direct path; if they did not, the loop below would have
    // little to compare.
    ASSERT_EQ(TextValueCoding::openCompactText(data), text);
    // The general path in its two stages: open the envelope, then decode its value by its format.
    // The type is checked in between, because open accepts envelopes of other types as well.
    const auto generalReading = [](const QByteArray &bytes) -> std::optional<AttributedString> {
        const std::optional<TextValueCoding::Envelope> envelope = TextValueCoding::open(bytes);
        if (!envelope || envelope->type != QLatin1String(TextValueCoding::TypeName::attributedString))
            return std::nullopt;
        return TextValueCoding::decodeAttributedString(envelope->value, envelope->format);
    };
    int readDirectly = 0;
    for (qsizetype index = 0; index < data.size(); ++index) {
        // XOR with a nonzero mask changes the byte each time, from a single low bit (0x01) to all
        // eight (0xff).
        for (const char flip : {char(0x01), char(0x04), char(0x20), char(0x80), char(0xff)}) {
            QByteArray damaged = data;
            damaged[index] = char(damaged[index] ^ flip);
            const std::optional<AttributedString> direct = TextValueCoding::openCompactText(damaged);
            // The direct reading may refuse damaged bytes without further checks. Only when it
            // does give a text must the general reading give an equal one, so a refusal by the
            // general reading then fails the comparison.
            if (!direct)
                continue;
            ++readDirectly;
            EXPECT_EQ(direct, generalReading(damaged)) << "byte " << index << " flipped by " << int(quint8(flip));
        }
        EXPECT_FALSE(TextValueCoding::openCompactText(data.left(index))) << index;
    }
    // Guards against an empty proof: if each damaged copy had been refused, no comparison would
    // have been made.
    EXPECT_GT(readDirectly, 0);
}

// One flipped bit in the UTF-8 of U+FFFC leaves a valid character that must not carry the placeholder's
// attachment: it would claim an item, anchor or link that the text does not show.
TEST(HostileInput, AnAttachmentOnAnyCharacterButTheReplacementCharacterIsDropped)
{
    const QUuid item = QUuid::createUuid();
    AttributedString text(QStringLiteral("a") + QChar(QChar::ObjectReplacementCharacter) + QStringLiteral("b"));
    text.addAttribute(TextAttributeKey::attachment, TextAttachment::paragraphItem(item), {1, 1});
    text.addAttribute(TextAttributeKey::underline, qint64(1), {0, 3});
    const QByteArray stored = *AttributedStringValueTransformer::encode(text);
    const QByteArray replacementUtf8("\xEF\xBF\xBC");
    const qsizetype at = stored.indexOf(replacementUtf8);
    // indexOf gives -1 when the character is not found, and the replacement below would then start
    // at a wrong place.
    ASSERT_GE(at, 0);
    const struct
    {
        const char *name;
        QByteArray bytes;
        // Each substitute is three bytes in UTF-8 and one UTF-16 unit, like the character it
        // replaces. The stored text length and the run lengths therefore still fit, and the value
        // stays readable.
        char16_t character;
    } flips[] = {{"U+BFFC", "\xEB\xBF\xBC", 0xBFFC}, {"U+FDFC", "\xEF\xB7\xBC", 0xFDFC}, {"U+FFFE", "\xEF\xBF\xBE", 0xFFFE}};
    for (const auto &flip : flips) {
        QByteArray damaged = stored;
        damaged.replace(at, replacementUtf8.size(), flip.bytes);
        const std::optional<AttributedString> read = AttributedStringValueTransformer::decode(damaged);
        ASSERT_TRUE(read) << flip.name;
        EXPECT_EQ(read->string().at(1), QChar(flip.character)) << flip.name;
        // Only the attachment is taken away: the text is still read, and the underline on the same
        // character stays.
        EXPECT_FALSE(read->attributesAt(1).contains(QString::fromLatin1(TextAttributeKey::attachment))) << flip.name;
        EXPECT_TRUE(read->attributesAt(1).contains(QString::fromLatin1(TextAttributeKey::underline))) << flip.name;
    }

    // An attachment run over several characters keeps it on the replacement character only, in both formats.
    const QCborMap attachment = TextValueCoding::encode(TextAttachment::paragraphItem(item)).toMap();
    TextParts spread;
    spread.string = QStringLiteral("x") + QChar(QChar::ObjectReplacementCharacter) + QStringLiteral("yz");
    // The first run lays the attachment over "x", the replacement character and "y"; "z" has the
    // empty set. After reading, only index 1 may keep it, hence the expected range {1, 1}.
    spread.runs = QCborArray{3, 1, 1, 0};
    for (int format : {TextValueCoding::formatVersion, TextValueCoding::compactTextFormat}) {
        // The first format pairs the value with its type name, while the compact format stores the
        // attachment map directly.
        const QCborValue value = format == TextValueCoding::formatVersion
                                     ? QCborValue(QCborArray{QStringLiteral("attachment"), attachment})
                                     : QCborValue(attachment);
        spread.sets = QCborArray{QCborMap{}, QCborMap{{QStringLiteral("attachment"), value}}};
        const std::optional<AttributedString> read = decodedText(spread, format);
        ASSERT_TRUE(read) << "format " << format;
        const std::vector<AttributedString::AttributeRun> runs = read->runsOf(QString::fromLatin1(TextAttributeKey::attachment));
        std::vector<TextRange> attached;
        // runsOf also returns the stretches without the attribute, so those with no value are left
        // out before comparing.
        for (const AttributedString::AttributeRun &run : runs)
            if (run.value)
                attached.push_back(run.range);
        EXPECT_EQ(attached, (std::vector<TextRange>{{1, 1}})) << "format " << format;
    }
}
