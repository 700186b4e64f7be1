// Conversion between AttributedString and QTextDocument.
//
// Qt's formats hold what they can (fonts, colours, links, underline, strikethrough, paragraph layout); every
// run also keeps its full attributes as a format property, and every block its paragraph style and the
// separator that ended it. Reading back starts from the kept values and takes over a Qt-held value only where
// it differs from what the kept value would have produced, so edits made in the document win and untouched
// text comes back equal. Paragraph styles live on blocks: each paragraph comes back with one style, the one
// of its first character.

#include "platform/text/AttributedString.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <array>

namespace qw {

namespace {

constexpr int runAttributesProperty = QTextFormat::UserProperty + 0x5157;
constexpr int paragraphStyleProperty = runAttributesProperty + 1;
constexpr int separatorProperty = runAttributesProperty + 2;
constexpr int separatorAttributesProperty = runAttributesProperty + 3;

constexpr double pointsPerPixel = 72.0 / 96.0;

const std::array<const char *, 6> qtHeldKeys{
    TextAttributeKey::font,      TextAttributeKey::foregroundColor, TextAttributeKey::backgroundColor,
    TextAttributeKey::link,      TextAttributeKey::underline,       TextAttributeKey::strikethrough,
};

bool isBlockSeparator(QChar character)
{
    return character == u'\n' || character == u'\r' || character == QChar(0x2029) || character == QChar(0x0085);
}

QTextCharFormat charFormat(const TextAttributes &attributes)
{
    QTextCharFormat format;
    if (const std::optional<Font> font = attributes.font()) {
        if (!font->isSystemFont())
            format.setFontFamilies(QStringList{font->family()});
        format.setFontPointSize(font->pointSize() * pointsPerPixel);
        format.setFontWeight(int(font->weight()));
        format.setFontItalic(font->isItalic());
    }
    if (const std::optional<Color> color = attributes.foregroundColor())
        format.setForeground(color->toQColor());
    if (const std::optional<Color> color = attributes.backgroundColor())
        format.setBackground(color->toQColor());
    if (const std::optional<QString> link = attributes.link()) {
        format.setAnchor(true);
        format.setAnchorHref(*link);
    }
    if (attributes.integerValue(TextAttributeKey::underline).value_or(0) != 0)
        format.setFontUnderline(true);
    if (attributes.integerValue(TextAttributeKey::strikethrough).value_or(0) != 0)
        format.setFontStrikeOut(true);
    TextAttributes kept = attributes;
    kept.remove(TextAttributeKey::paragraphStyle);
    format.setProperty(runAttributesProperty, QVariant::fromValue(kept));
    return format;
}

// The attributes that Qt's own properties of a format express.
TextAttributes qtHeldAttributes(const QTextCharFormat &format)
{
    TextAttributes attributes;
    if (format.hasProperty(QTextFormat::FontPointSize) || format.hasProperty(QTextFormat::FontFamilies)) {
        const QStringList families = format.fontFamilies().toStringList();
        const double size = format.hasProperty(QTextFormat::FontPointSize)
                                ? format.fontPointSize() / pointsPerPixel
                                : 0.0;
        const int weight = std::clamp((format.fontWeight() + 50) / 100 * 100, 100, 900);
        attributes.set(TextAttributeKey::font,
                       Font(families.value(0), size, *Font::weightFromRawValue(weight), format.fontItalic()));
    }
    if (format.hasProperty(QTextFormat::ForegroundBrush))
        attributes.set(TextAttributeKey::foregroundColor, Color::fromQColor(format.foreground().color()));
    if (format.hasProperty(QTextFormat::BackgroundBrush))
        attributes.set(TextAttributeKey::backgroundColor, Color::fromQColor(format.background().color()));
    if (format.isAnchor() && !format.anchorHref().isEmpty())
        attributes.set(TextAttributeKey::link, format.anchorHref());
    if (format.fontUnderline())
        attributes.set(TextAttributeKey::underline, qint64(1));
    if (format.fontStrikeOut())
        attributes.set(TextAttributeKey::strikethrough, qint64(1));
    return attributes;
}

TextAttributes keptAttributesOf(const QTextCharFormat &format, int keptProperty)
{
    const TextAttributes kept = format.property(keptProperty).value<TextAttributes>();
    const TextAttributes shown = qtHeldAttributes(format);
    const TextAttributes expected = qtHeldAttributes(charFormat(kept));
    TextAttributes result = kept;
    for (const char *key : qtHeldKeys) {
        const TextAttributeValue *now = shown.value(key);
        const TextAttributeValue *before = expected.value(key);
        const bool changed = (now == nullptr) != (before == nullptr) || (now && *now != *before);
        if (!changed)
            continue;
        if (now)
            result.set(key, *now);
        else
            result.remove(key);
    }
    return result;
}

Qt::Alignment qtAlignment(TextAlignment alignment)
{
    switch (alignment) {
    case TextAlignment::left: return Qt::AlignLeft | Qt::AlignAbsolute;
    case TextAlignment::right: return Qt::AlignRight | Qt::AlignAbsolute;
    case TextAlignment::center: return Qt::AlignHCenter;
    case TextAlignment::justified: return Qt::AlignJustify;
    case TextAlignment::natural: break;
    }
    return Qt::AlignLeft;
}

TextAlignment alignmentOf(Qt::Alignment alignment)
{
    if (alignment & Qt::AlignJustify)
        return TextAlignment::justified;
    if (alignment & Qt::AlignHCenter)
        return TextAlignment::center;
    if (alignment & Qt::AlignRight)
        return TextAlignment::right;
    return alignment & Qt::AlignAbsolute ? TextAlignment::left : TextAlignment::natural;
}

QTextOption::TabType tabType(TextAlignment alignment)
{
    switch (alignment) {
    case TextAlignment::right: return QTextOption::RightTab;
    case TextAlignment::center: return QTextOption::CenterTab;
    default: return QTextOption::LeftTab;
    }
}

TextAlignment tabAlignment(QTextOption::TabType type)
{
    switch (type) {
    case QTextOption::RightTab: return TextAlignment::right;
    case QTextOption::CenterTab: return TextAlignment::center;
    default: return TextAlignment::left;
    }
}

QTextBlockFormat blockFormat(const std::optional<ParagraphStyle> &style)
{
    QTextBlockFormat format;
    if (!style)
        return format;
    format.setAlignment(qtAlignment(style->alignment));
    format.setLeftMargin(style->headIndent);
    format.setTextIndent(style->firstLineHeadIndent - style->headIndent);
    format.setRightMargin(style->tailIndent <= 0.0 ? -style->tailIndent : 0.0);
    format.setTopMargin(style->paragraphSpacingBefore);
    format.setBottomMargin(style->paragraphSpacing);
    if (style->lineHeightMultiple > 0.0)
        format.setLineHeight(style->lineHeightMultiple * 100.0, QTextBlockFormat::ProportionalHeight);
    else if (style->lineSpacing > 0.0)
        format.setLineHeight(style->lineSpacing, QTextBlockFormat::LineDistanceHeight);
    QList<QTextOption::Tab> tabs;
    for (const TabStop &stop : style->tabStops)
        tabs.append(QTextOption::Tab(stop.location, tabType(stop.alignment)));
    format.setTabPositions(tabs);
    format.setProperty(paragraphStyleProperty, QVariant::fromValue(*style));
    return format;
}

// The paragraph style that Qt's own properties of a block format express.
ParagraphStyle qtHeldStyle(const QTextBlockFormat &format)
{
    ParagraphStyle style;
    style.alignment = alignmentOf(format.alignment());
    style.headIndent = format.leftMargin();
    style.firstLineHeadIndent = format.leftMargin() + format.textIndent();
    style.tailIndent = -format.rightMargin();
    style.paragraphSpacingBefore = format.topMargin();
    style.paragraphSpacing = format.bottomMargin();
    if (format.lineHeightType() == QTextBlockFormat::ProportionalHeight)
        style.lineHeightMultiple = format.lineHeight() / 100.0;
    if (format.lineHeightType() == QTextBlockFormat::LineDistanceHeight)
        style.lineSpacing = format.lineHeight();
    for (const QTextOption::Tab &tab : format.tabPositions())
        style.tabStops.append({tabAlignment(tab.type), tab.position});
    return style;
}

template<typename Field>
void takeChanged(ParagraphStyle &result, const ParagraphStyle &shown, const ParagraphStyle &expected, Field field)
{
    if (!(shown.*field == expected.*field))
        result.*field = shown.*field;
}

std::optional<ParagraphStyle> keptParagraphStyleOf(const QTextBlockFormat &format)
{
    const QVariant keptValue = format.property(paragraphStyleProperty);
    const ParagraphStyle shown = qtHeldStyle(format);
    if (!keptValue.isValid()) {
        if (shown == qtHeldStyle(QTextBlockFormat()))
            return std::nullopt;
        return shown;
    }
    const ParagraphStyle kept = keptValue.value<ParagraphStyle>();
    const ParagraphStyle expected = qtHeldStyle(blockFormat(kept));
    ParagraphStyle result = kept;
    takeChanged(result, shown, expected, &ParagraphStyle::alignment);
    takeChanged(result, shown, expected, &ParagraphStyle::headIndent);
    takeChanged(result, shown, expected, &ParagraphStyle::firstLineHeadIndent);
    takeChanged(result, shown, expected, &ParagraphStyle::tailIndent);
    takeChanged(result, shown, expected, &ParagraphStyle::paragraphSpacingBefore);
    takeChanged(result, shown, expected, &ParagraphStyle::paragraphSpacing);
    takeChanged(result, shown, expected, &ParagraphStyle::lineHeightMultiple);
    takeChanged(result, shown, expected, &ParagraphStyle::lineSpacing);
    takeChanged(result, shown, expected, &ParagraphStyle::tabStops);
    return result;
}

} // namespace

TextAttributes AttributedString::attributesOf(const QTextCharFormat &format)
{
    return keptAttributesOf(format, runAttributesProperty);
}

QTextCharFormat AttributedString::charFormatFor(const TextAttributes &attributes)
{
    return charFormat(attributes);
}

std::optional<ParagraphStyle> AttributedString::paragraphStyleOf(const QTextBlockFormat &format)
{
    return keptParagraphStyleOf(format);
}

void AttributedString::writeTo(QTextDocument &document, BlockSeparators separators) const
{
    document.clear();
    QTextCursor cursor(&document);
    int position = 0;
    bool firstParagraph = true;
    // A long text has thousands of paragraphs of a few styles and runs: each run's format, and the format of
    // the style last met, is built once (building a format costs far more than comparing styles).
    const std::vector<std::pair<TextRange, TextAttributes>> textRuns = runs();
    std::vector<std::optional<QTextCharFormat>> runFormats(textRuns.size());
    size_t firstRunOfParagraph = 0;
    std::optional<std::pair<std::optional<ParagraphStyle>, QTextBlockFormat>> lastBlockFormat;
    const auto blockFormatOf = [&lastBlockFormat](const std::optional<ParagraphStyle> &style) {
        if (!lastBlockFormat || lastBlockFormat->first != style)
            lastBlockFormat.emplace(style, blockFormat(style));
        return lastBlockFormat->second;
    };
    while (true) {
        TextRange paragraph = paragraphRange(position);
        if (separators == BlockSeparators::single) {
            const bool startsOnLineFeedOfPair =
                position > 0 && position < length() && text_[position] == u'\n' && text_[position - 1] == u'\r';
            if (startsOnLineFeedOfPair)
                paragraph = {position, 1};
            else if (paragraph.length >= 2 && text_[paragraph.end() - 1] == u'\n' && text_[paragraph.end() - 2] == u'\r')
                paragraph.length -= 1;
        }
        int contentEnd = paragraph.end();
        while (contentEnd > paragraph.location && isBlockSeparator(text_[contentEnd - 1]))
            --contentEnd;
        const std::optional<ParagraphStyle> style = attributesAt(paragraph.location).paragraphStyle();
        if (firstParagraph)
            cursor.setBlockFormat(blockFormatOf(style));
        // The runs stand in text order: those ending before this paragraph are behind for good.
        while (firstRunOfParagraph < textRuns.size() && textRuns[firstRunOfParagraph].first.end() <= paragraph.location)
            ++firstRunOfParagraph;
        for (size_t run = firstRunOfParagraph; run < textRuns.size() && textRuns[run].first.location < contentEnd; ++run) {
            const TextRange piece = textRuns[run].first.intersected({paragraph.location, contentEnd - paragraph.location});
            if (piece.isEmpty())
                continue;
            if (!runFormats[run])
                runFormats[run] = charFormat(textRuns[run].second);
            cursor.insertText(text_.mid(piece.location, piece.length), *runFormats[run]);
        }
        if (contentEnd == paragraph.end())
            break;
        // Start the next block, remembering which separator ended this one and its attributes.
        QTextBlockFormat ended = cursor.blockFormat();
        ended.setProperty(separatorProperty, text_.mid(contentEnd, paragraph.end() - contentEnd));
        TextAttributes separatorAttributes = attributesAt(contentEnd);
        separatorAttributes.remove(TextAttributeKey::paragraphStyle);
        ended.setProperty(separatorAttributesProperty, QVariant::fromValue(separatorAttributes));
        cursor.setBlockFormat(ended);
        position = paragraph.end();
        cursor.insertBlock(blockFormatOf(attributesAt(position).paragraphStyle()));
        firstParagraph = false;
    }
}

AttributedString AttributedString::fromTextDocument(const QTextDocument &document)
{
    AttributedString result;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextBlockFormat format = block.blockFormat();
        const std::optional<ParagraphStyle> style = keptParagraphStyleOf(format);
        AttributedString paragraph;
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextFragment piece = fragment.fragment();
            paragraph.append(AttributedString(piece.text(), keptAttributesOf(piece.charFormat(), runAttributesProperty)));
        }
        if (block.next().isValid()) {
            const QString separator = format.property(separatorProperty).toString();
            const TextAttributes separatorAttributes =
                format.hasProperty(separatorAttributesProperty)
                    ? format.property(separatorAttributesProperty).value<TextAttributes>()
                    : keptAttributesOf(block.charFormat(), runAttributesProperty);
            const bool validSeparator = separator == QLatin1String("\r\n")
                                        || (separator.size() == 1 && isBlockSeparator(separator[0]));
            paragraph.append(AttributedString(validSeparator ? separator : QStringLiteral("\n"),
                                              separatorAttributes));
        }
        if (style)
            paragraph.setParagraphStyle(*style);
        result.append(paragraph);
    }
    return result;
}

} // namespace qw
