/*
 * Tests the transformers that turn text, colour, font, style, geometry and id values into bytes
 * and back, partly through the registry's common interface and partly through the static encode
 * and decode functions. A value goes in as a QVariant and comes out as optional bytes; the way
 * back gives a QVariant that is invalid when nothing could be read. Standard output counts as part
 * of the behaviour and is captured, since two text decoders report bytes of another type there
 * while the other captured calls must print nothing.
 */
#include "platform/text/AttributedStringValueTransformer.h"
#include "platform/text/ColorValueTransformer.h"
#include "platform/text/DisplayableIDTransformer.h"
#include "platform/text/FontValueTransformer.h"
#include "platform/text/GeometryValueTransformer.h"
#include "platform/text/ParagraphStyleValueTransformer.h"
#include "platform/text/StringAttributesValueTransformer.h"
#include "platform/text/TextValueCoding.h"
#include "platform/text/ValueTransformerRegistry.h"

#include <QCborMap>

#include <gtest/gtest.h>

using namespace qw;

namespace {

const ValueTransformer &transformer(const char *name)
{
    const ValueTransformer *found = ValueTransformerRegistry::standard().find(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return *found;
}

AttributedString textWithAttachments()
{
    // The attachment ids are new on every call, so two calls give unequal texts; a test has to
    // build one and compare against that same value.
    AttributedString text(QStringLiteral("Figure ") + QChar(0xFFFC) + QStringLiteral(", anchor ") + QChar(0xFFFC)
                          + QStringLiteral(", link ") + QChar(0xFFFC) + QStringLiteral(", file ") + QChar(0xFFFC)
                          + QStringLiteral(", image ") + QChar(0xFFFC));
    text.addAttribute(TextAttributeKey::font, Font::systemFont(10), text.wholeRange());
    text.addAttribute(TextAttributeKey::scaled, false, text.wholeRange());
    text.addAttribute(TextAttributeKey::paragraphStyle, ParagraphStyle::defaultStyle(), text.wholeRange());
    // Counted from the pieces above: "Figure " is 7 long, so the first placeholder is at 7, and ",
    // anchor " adds 9, so the next is at 7 + 1 + 9 = 17. The loop below checks each index, so an
    // edit to the wording shows up there.
    const int placeholders[] = {7, 17, 25, 33, 42};
    // The file's contents hold a zero byte, so their length of 11 is given; without it the array
    // would end after "hello".
    const TextAttachment attachments[] = {
        TextAttachment::paragraphItem(QUuid::createUuid()),
        TextAttachment::linkTarget(QUuid::createUuid()),
        TextAttachment::link(QUuid::createUuid()),
        TextAttachment::fileWithContents(QStringLiteral("notes.txt"), QByteArray("hello\0world", 11)),
        TextAttachment::imageAtPath(QStringLiteral("Resources/figure.png"), QRectF(0, -2, 40, 30)),
    };
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(text.string().at(placeholders[i]), QChar(0xFFFC));
        text.addAttribute(TextAttributeKey::attachment, attachments[i], {placeholders[i], 1});
    }
    text.addAttribute(QStringLiteral("ParagraphItem"), DisplayableID::uuidString(attachments[0].objectId()), {7, 1});
    return text;
}

template<typename T>
void expectRoundTrip(const char *name, const T &value)
{
    const ValueTransformer &coder = transformer(name);
    const std::optional<QByteArray> data = coder.transformedValue(QVariant::fromValue(value));
    ASSERT_TRUE(data) << name;
    const QVariant back = coder.reverseTransformedValue(*data);
    // The type is checked before the value because value<T>() on a variant of another type can
    // fall back to a default-built T, and that would equal the empty AttributedString() tested
    // below. ASSERT leaves just this function, so the caller's remaining round trips still run.
    ASSERT_EQ(back.metaType(), QMetaType::fromType<T>()) << name;
    EXPECT_EQ(back.value<T>(), value) << name;
}

} // namespace

TEST(ValueTransformers, RegistryHoldsTheSevenByName)
{
    // QStringList compares in order, so this also fixes the order in which the registry lists its
    // names.
    const QStringList names = ValueTransformerRegistry::standard().names();
    EXPECT_EQ(names, (QStringList{"fontTransformerName", "paragraphStyleTransformerName", "colorTransformerName",
                                  "attributedStringTransformerName", "nsvalueTransformerName",
                                  "stringAttributesTransformerName", "displayableIDTransformerName"}));
    EXPECT_EQ(ValueTransformerRegistry::standard().find(u"nope"), nullptr);
    for (const QString &name : names)
        EXPECT_TRUE(ValueTransformerRegistry::standard().find(name)->allowsReverseTransformation());
}

TEST(ValueTransformers, EveryValueComesBackEqual)
{
    expectRoundTrip(ValueTransformerName::color, Color(0.1, 0.2, 0.3, 0.4));
    expectRoundTrip(ValueTransformerName::font, Font(QStringLiteral("DejaVu Serif"), 11.5, FontWeight::heavy, true));
    expectRoundTrip(ValueTransformerName::font, Font::systemFont(15, FontWeight::semibold));
    // The style grows as the test goes on: one table block for the first round trip, two for the
    // second, and the same style is later nested in the attribute set.
    ParagraphStyle style = ParagraphStyle::defaultStyle();
    style.alignment = TextAlignment::justified;
    style.tailIndent = -12;
    style.tabStops.append({TextAlignment::right, 400});
    style.textBlocks.append(TextTableBlock{TextTable{QUuid::createUuid(), 3, TextTableLayout::automatic, 0, {}}, 2, 1, 1,
                                           2, 1, 2, std::nullopt});
    expectRoundTrip(ValueTransformerName::paragraphStyle, style);
    // A table that states its columns' widths keeps them.
    style.textBlocks.append(TextTableBlock{TextTable{QUuid::createUuid(), 2, TextTableLayout::fixed, 300, {100, 50.5}}, 0,
                                           1, 1, 1, 1, 2, std::nullopt});
    expectRoundTrip(ValueTransformerName::paragraphStyle, style);
    expectRoundTrip(ValueTransformerName::geometryValue, GeometryValue(QRectF(50, 50, 200, 150)));
    expectRoundTrip(ValueTransformerName::geometryValue, GeometryValue(QPointF(-3.5, 7)));
    expectRoundTrip(ValueTransformerName::geometryValue, GeometryValue(QSizeF(200, 150)));
    expectRoundTrip(ValueTransformerName::attributedString, textWithAttachments());
    expectRoundTrip(ValueTransformerName::attributedString, AttributedString());
    // A byte-order mark at the start of a text is a character like any other and must survive.
    AttributedString startingWithByteOrderMark(QChar(0xFEFF) + QStringLiteral("text"));
    startingWithByteOrderMark.addAttribute(TextAttributeKey::font, Font::systemFont(10),
                                           startingWithByteOrderMark.wholeRange());
    expectRoundTrip(ValueTransformerName::attributedString, startingWithByteOrderMark);
    TextAttributes attributes;
    attributes.set(TextAttributeKey::paragraphStyle, style);
    attributes.set(TextAttributeKey::font, Font::systemFont(10));
    attributes.set(QStringLiteral("ratio"), 0.5);
    expectRoundTrip(ValueTransformerName::stringAttributes, attributes);
    expectRoundTrip(ValueTransformerName::displayableID, DisplayableID(QUuid::createUuid(), DisplayableType::page));
}

TEST(ValueTransformers, NothingAndWrongKindsGiveNothingSilently)
{
    for (const QString &name : ValueTransformerRegistry::standard().names()) {
        const ValueTransformer &coder = *ValueTransformerRegistry::standard().find(name);
        // GoogleTest allows one stdout capture at a time, so each pass closes its own before the
        // next one opens.
        testing::internal::CaptureStdout();
        EXPECT_FALSE(coder.transformedValue(QVariant())) << qPrintable(name);
        EXPECT_FALSE(coder.transformedValue(QStringLiteral("a string"))) << qPrintable(name);
        EXPECT_FALSE(coder.reverseTransformedValue(QVariant()).isValid()) << qPrintable(name);
        EXPECT_FALSE(coder.reverseTransformedValue(QStringLiteral("not data")).isValid()) << qPrintable(name);
        EXPECT_FALSE(coder.reverseTransformedValue(QByteArray()).isValid()) << qPrintable(name);
        // Garbage is met in silence even by the transformers for attributed strings and string
        // attributes, whose static decoders print a line in the next test when given a stored
        // colour.
        EXPECT_FALSE(coder.reverseTransformedValue(QByteArray("garbage bytes")).isValid()) << qPrintable(name);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << qPrintable(name);
    }
    // These are valid variants that another transformer accepts, so the refusal has to rest on the
    // held type.
    EXPECT_FALSE(transformer(ValueTransformerName::font).transformedValue(QVariant::fromValue(Color())));
    EXPECT_FALSE(transformer(ValueTransformerName::color).transformedValue(QVariant::fromValue(Font())));
}

TEST(ValueTransformers, StoredValuesOfAnotherTypeGiveNothingAndTheTwoTextDecodersSaySo)
{
    // A well-formed stored value, so its type is what keeps the other decoders from reading it.
    const QByteArray color = *ColorValueTransformer::encode(Color::system(SystemColor::red));
    testing::internal::CaptureStdout();
    EXPECT_FALSE(FontValueTransformer::decode(color));
    EXPECT_FALSE(GeometryValueTransformer::decode(color));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    testing::internal::CaptureStdout();
    EXPECT_FALSE(AttributedStringValueTransformer::decode(color));
    EXPECT_FALSE(StringAttributesValueTransformer::decode(color));
    // arg() replaces every %1 at once, so one call puts the same length into both messages. The
    // comparison also fixes the order of the two lines and the final newline.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              QStringLiteral("Secure decoding of an attributed string failed. Data length: %1\n"
                             "Secure decoding of string attributes failed. Data length: %1\n")
                  .arg(color.size())
                  .toStdString());
}

TEST(ValueTransformers, AnotherFormatVersionIsNotRead)
{
    // A real encoded Color sits under the three envelope keys, with 2 as the format number; a
    // readable payload does not make up for a number the colour decoder does not take.
    const QByteArray future = QCborValue(QCborMap{{QStringLiteral("format"), 2},
                                                  {QStringLiteral("type"), QStringLiteral("Color")},
                                                  {QStringLiteral("value"), TextValueCoding::encode(Color())}})
                                  .toCbor();
    EXPECT_FALSE(ColorValueTransformer::decode(future));
}
