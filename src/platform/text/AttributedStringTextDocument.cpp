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
#include <unordered_map>

namespace qw {

namespace {

constexpr int runAttributesProperty = QTextFormat::UserProperty + 0x5157;
constexpr int paragraphStyleProperty = runAttributesProperty + 1;
constexpr int separatorProperty = runAttributesProperty + 2;
constexpr int separatorAttributesProperty = runAttributesProperty + 3;
// Qt's format collection hashes a property of a type it does not know by the type's name alone: the formats
// of runs that differ only in their kept attributes (every item placeholder carries its own item's id)
// would share one bucket, and each format looked up, for each run loaded or marked, be compared with all of
// them. The attributes' hash, an int, which Qt hashes by its value, keeps them apart.
constexpr int runAttributesHashProperty = runAttributesProperty + 4;

constexpr double pointsPerPixel = 72.0 / 96.0;

const std::array<const char *, 6> qtHeldKeys{
    TextAttributeKey::font,      TextAttributeKey::foregroundColor, TextAttributeKey::backgroundColor,
    TextAttributeKey::link,      TextAttributeKey::underline,       TextAttributeKey::strikethrough,
};

bool isBlockSeparator(QChar character)
{
    return character == u'\n' || character == u'\r' || character == QChar(0x2029) || character == QChar(0x0085);
}

// The format's properties that Qt itself reads: what the attributes show.
QTextCharFormat qtHeldFormat(const TextAttributes &attributes)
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
    // A transparent background shows nothing, and Qt's ODF writer would write it as black.
    if (const std::optional<Color> color = attributes.backgroundColor(); color && color->alpha() > 0)
        format.setBackground(color->toQColor());
    if (const std::optional<QString> link = attributes.link()) {
        format.setAnchor(true);
        format.setAnchorHref(*link);
    }
    if (attributes.integerValue(TextAttributeKey::underline).value_or(0) != 0)
        format.setFontUnderline(true);
    if (attributes.integerValue(TextAttributeKey::strikethrough).value_or(0) != 0)
        format.setFontStrikeOut(true);
    return format;
}

QTextCharFormat charFormat(const TextAttributes &attributes)
{
    QTextCharFormat format = qtHeldFormat(attributes);
    TextAttributes kept = attributes;
    kept.remove(TextAttributeKey::paragraphStyle);
    format.setProperty(runAttributesHashProperty, int(qHash(kept)));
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
    const TextAttributes expected = qtHeldAttributes(qtHeldFormat(kept));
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

// Where the paragraph separators of a text stand: one vectorised search per kind of separator through the
// whole text, instead of a look at every character.
class SeparatorFinder
{
public:
    explicit SeparatorFinder(const QString &text) : text_(text) { next_.fill(-1); }

    // The first separator at or after `from`, or the text's length when none follows.
    qsizetype next(qsizetype from)
    {
        qsizetype nearest = text_.size();
        for (size_t kind = 0; kind < separators.size(); ++kind) {
            if (next_[kind] < from) {
                const qsizetype found = text_.indexOf(QChar(separators[kind]), from);
                next_[kind] = found < 0 ? text_.size() : found;
            }
            nearest = std::min(nearest, next_[kind]);
        }
        return nearest;
    }

private:
    static constexpr std::array<char16_t, 4> separators{u'\n', u'\r', u'\u2029', u'\u0085'};
    const QString &text_;
    std::array<qsizetype, separators.size()> next_;
};

// Writes a text into an empty document paragraph by paragraph. Consecutive paragraphs whose blocks get the
// same format are written together, one insert per run of attributes: the document then splits the text
// into blocks itself, as it does for plain text, instead of taking cursor operations for every paragraph.
class TextDocumentWriter
{
public:
    TextDocumentWriter(const QString &text, std::vector<std::pair<TextRange, TextAttributes>> runs,
                       QTextDocument &document)
        : text_(text), runs_(std::move(runs)), runFormats_(runs_.size()), cursor_(&document)
    {
    }

    // The paragraph [start, end) whose content ends where its separator begins, at `separator`.
    void writeParagraph(int start, int separator, int end)
    {
        startBlock(start, {styleAt(start), QStringView(text_).mid(separator, end - separator), runHolding(separator)});
        if (splitsWithTheTextBefore(start, separator, end))
            return;
        insertUpTo(separator);
        cursor_.insertBlock();
        written_ = end;
    }

    void writeLastParagraph(int start)
    {
        startBlock(start, {styleAt(start), {}, runs_.size()});
        insertUpTo(int(text_.size()));
    }

private:
    // What a block's format is made of: its paragraph style, and the separator that ended it with the run
    // holding that separator (none for the last block).
    struct BlockKey
    {
        std::optional<ParagraphStyle> style;
        QStringView separator;
        size_t separatorRun = 0;
        bool operator==(const BlockKey &other) const
        {
            return separatorRun == other.separatorRun && separator == other.separator && style == other.style;
        }
    };

    // Gives the paragraph starting at `start` its block format, unless the block it falls in has it already.
    void startBlock(int start, BlockKey key)
    {
        if (blockKey_ && *blockKey_ == key)
            return;
        insertUpTo(start);
        if (!styleFormat_ || styleFormat_->first != key.style)
            styleFormat_.emplace(key.style, blockFormat(key.style));
        QTextBlockFormat format = styleFormat_->second;
        if (!key.separator.isEmpty()) {
            TextAttributes separatorAttributes = runs_[key.separatorRun].second;
            separatorAttributes.remove(TextAttributeKey::paragraphStyle);
            format.setProperty(separatorProperty, key.separator.toString());
            format.setProperty(separatorAttributesProperty, QVariant::fromValue(separatorAttributes));
        }
        cursor_.setBlockFormat(format);
        blockKey_ = std::move(key);
    }

    // Whether the separator [separator, end), inserted with the text before it, ends its block as a block of
    // its own would: the document splits text there into two blocks, and gives the separator its run's
    // format, which must be the format of the character before it, as a block inserted there gets.
    bool splitsWithTheTextBefore(int start, int separator, int end)
    {
        if (separator > start)
            formatBefore_ = runHolding(separator - 1);
        const QChar character = text_[separator];
        const bool pairOrLoneReturn = end - separator == 2 || end == text_.size() || text_[end] != u'\n';
        const bool documentSplits = character == u'\n' || character == QChar::ParagraphSeparator
                                    || (character == u'\r' && pairOrLoneReturn);
        const size_t run = runHolding(separator);
        return documentSplits && formatBefore_ == run && runs_[run].first.end() >= end;
    }

    // Inserts the text not written yet up to `end`, one insert per run.
    void insertUpTo(int end)
    {
        while (written_ < end) {
            const size_t run = runHolding(written_);
            const int pieceEnd = std::min(end, runs_[run].first.end());
            if (!runFormats_[run])
                runFormats_[run] = charFormat(runs_[run].second);
            // The document copies what it is given: a piece refers to the text instead of being a copy first.
            const QString piece = QString::fromRawData(text_.constData() + written_, pieceEnd - written_);
            cursor_.insertText(piece, *runFormats_[run]);
            written_ = pieceEnd;
        }
    }

    std::optional<ParagraphStyle> styleAt(int position)
    {
        const size_t run = runHolding(position);
        return run < runs_.size() ? runs_[run].second.paragraphStyle() : std::nullopt;
    }

    // The run holding position, or the number of runs past the end. The positions asked for move forward
    // through the text, a step back at most: the search goes on from the run last found.
    size_t runHolding(int position)
    {
        while (lastRun_ > 0 && (lastRun_ == runs_.size() || runs_[lastRun_].first.location > position))
            --lastRun_;
        while (lastRun_ < runs_.size() && runs_[lastRun_].first.end() <= position)
            ++lastRun_;
        return lastRun_;
    }

    const QString &text_;
    const std::vector<std::pair<TextRange, TextAttributes>> runs_;
    std::vector<std::optional<QTextCharFormat>> runFormats_;
    QTextCursor cursor_;
    // The text before this position is in the document.
    int written_ = 0;
    size_t lastRun_ = 0;
    // The run whose format the last character written, or about to be, has; none for the format a document
    // starts with (a separator inserted as a block takes the format of the character before it).
    std::optional<size_t> formatBefore_;
    // What the format of the document's last block is made of.
    std::optional<BlockKey> blockKey_;
    // The block format of the paragraph style last met.
    std::optional<std::pair<std::optional<ParagraphStyle>, QTextBlockFormat>> styleFormat_;
};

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
    TextDocumentWriter writer(text_, runs(), document);
    SeparatorFinder separatorFinder(text_);
    int position = 0;
    while (true) {
        const int separator = int(separatorFinder.next(position));
        if (separator == length()) {
            writer.writeLastParagraph(position);
            return;
        }
        int end = separator + 1;
        // With single separators the line feed of a CR LF pair ends a block of its own.
        if (separators == BlockSeparators::paired && text_[separator] == u'\r' && end < length() && text_[end] == u'\n')
            ++end;
        writer.writeParagraph(position, separator, end);
        position = end;
    }
}

AttributedString AttributedString::fromTextDocument(const QTextDocument &document, const AttributesAdjustment &adjust)
{
    // A long text has a few formats used by many fragments: each format's attributes are read (and adjusted)
    // once per paragraph style, and the fragments that use it share them.
    // Keyed by the character format's index and the block format's index.
    std::unordered_map<qint64, TextAttributes> attributesOfFormat;
    std::unordered_map<int, std::optional<ParagraphStyle>> styleOfBlockFormat;
    const auto finished = [&adjust](TextAttributes attributes, const std::optional<ParagraphStyle> &style) {
        if (style)
            attributes.set(TextAttributeKey::paragraphStyle, *style);
        return adjust ? adjust(std::move(attributes)) : attributes;
    };
    const auto attributesOf = [&](const QTextCharFormat &format, int charFormatIndex, int blockFormatIndex,
                                  const std::optional<ParagraphStyle> &style) -> const TextAttributes & {
        const auto [entry, added] = attributesOfFormat.try_emplace((qint64(charFormatIndex) << 32) | quint32(blockFormatIndex));
        if (added)
            entry->second = finished(keptAttributesOf(format, runAttributesProperty), style);
        return entry->second;
    };

    AttributedString result;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextBlockFormat format = block.blockFormat();
        const int blockFormatIndex = block.blockFormatIndex();
        auto styleEntry = styleOfBlockFormat.find(blockFormatIndex);
        if (styleEntry == styleOfBlockFormat.end())
            styleEntry = styleOfBlockFormat.emplace(blockFormatIndex, keptParagraphStyleOf(format)).first;
        const std::optional<ParagraphStyle> &style = styleEntry->second;
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextFragment piece = fragment.fragment();
            result.append(AttributedString(
                piece.text(), attributesOf(piece.charFormat(), piece.charFormatIndex(), blockFormatIndex, style)));
        }
        if (!block.next().isValid())
            continue;
        const QString separator = format.property(separatorProperty).toString();
        const bool validSeparator = separator == QLatin1String("\r\n")
                                    || (separator.size() == 1 && isBlockSeparator(separator[0]));
        const QString separatorText = validSeparator ? separator : QStringLiteral("\n");
        if (format.hasProperty(separatorAttributesProperty))
            result.append(AttributedString(
                separatorText, finished(format.property(separatorAttributesProperty).value<TextAttributes>(), style)));
        else
            result.append(AttributedString(
                separatorText, attributesOf(block.charFormat(), block.charFormatIndex(), blockFormatIndex, style)));
    }
    return result;
}

} // namespace qw
