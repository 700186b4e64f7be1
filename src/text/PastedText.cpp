#include "text/PastedText.h"

#include "platform/ClipboardFormats.h"
#include "platform/Error.h"
#include "platform/text/RtfReader.h"
#include "platform/text/AttributedString.h"
#include "text/TextScaling.h"

#include <QHash>
#include <QLocale>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <deque>
#include <vector>

namespace qw {

namespace {

// Characters Qt uses for objects and frame borders; inserted as text they would shift every position after
// them or stand for nothing.
bool isStructureCharacter(QChar character)
{
    return character == QChar::ObjectReplacementCharacter || character == QChar(0xFDD0) || character == QChar(0xFDD1);
}

TextAttributes withoutObjectKeys(TextAttributes attributes)
{
    for (const char *key : {PlaceholderKey::paragraphItem, PlaceholderKey::linkTarget, PlaceholderKey::link,
                            TextAttributeKey::attachment})
        attributes.remove(QLatin1String(key));
    return attributes;
}

// Rich text may name a transparent background (a word processor's HTML does for every paragraph): it is
// no background, and the text keeps none.
TextAttributes withoutTransparentBackground(TextAttributes attributes)
{
    if (const std::optional<Color> background = attributes.backgroundColor(); background && background->alpha() == 0)
        attributes.remove(QLatin1String(TextAttributeKey::backgroundColor));
    return attributes;
}

// What the pasted text says about a run of characters wins; the rest (all of it for plain text) comes from the format
// the text would be typed with. The result is what the document can store, and nothing more.
QTextCharFormat pastedCharFormat(const QTextCharFormat &typing, const QTextCharFormat &pasted)
{
    QTextCharFormat merged = typing;
    merged.merge(pasted);
    return AttributedString::charFormatFor(
        withoutTransparentBackground(withoutObjectKeys(AttributedString::attributesOf(merged))));
}

// A run's format with the font size it names (a size at scale 1.0) brought to the zoom the text is shown at.
QTextCharFormat atShownScale(QTextCharFormat pasted, double scaleFactor)
{
    if (scaleFactor == 1.0)
        return pasted;
    if (pasted.hasProperty(QTextFormat::FontPointSize))
        pasted.setFontPointSize(pasted.fontPointSize() * scaleFactor);
    if (pasted.hasProperty(QTextFormat::FontPixelSize))
        pasted.setProperty(QTextFormat::FontPixelSize, qRound(pasted.intProperty(QTextFormat::FontPixelSize) * scaleFactor));
    return pasted;
}

// Where pasted rich text is parsed. Qt would otherwise read the local files that style sheets and images of
// the text name (a device file could hang the program); pasted text may name none.
class PasteParsingDocument : public QTextDocument
{
protected:
    QVariant loadResource(int type, const QUrl &name) override
    {
        Q_UNUSED(type);
        Q_UNUSED(name);
        return {};
    }
};

// The elements that hold no text of their own and close themselves.
bool isVoidHtmlElement(QStringView name)
{
    static const QStringList names = {
        QStringLiteral("area"), QStringLiteral("base"), QStringLiteral("br"), QStringLiteral("col"),
        QStringLiteral("embed"), QStringLiteral("hr"), QStringLiteral("img"), QStringLiteral("input"),
        QStringLiteral("link"), QStringLiteral("meta"), QStringLiteral("param"), QStringLiteral("source"),
        QStringLiteral("track"), QStringLiteral("wbr"),
    };
    return names.contains(name);
}

// Elements that a following one of the same name closes when their end tag is left out.
bool closesItsSibling(QStringView name)
{
    return name == u"p" || name == u"li" || name == u"dt" || name == u"dd" || name == u"option";
}

// Elements whose start closes a paragraph whose end tag is left out.
bool closesAParagraph(QStringView name)
{
    static const QStringList names = {
        QStringLiteral("address"), QStringLiteral("blockquote"), QStringLiteral("dd"), QStringLiteral("div"),
        QStringLiteral("dl"), QStringLiteral("dt"), QStringLiteral("h1"), QStringLiteral("h2"),
        QStringLiteral("h3"), QStringLiteral("h4"), QStringLiteral("h5"), QStringLiteral("h6"),
        QStringLiteral("li"), QStringLiteral("ol"), QStringLiteral("p"), QStringLiteral("pre"),
        QStringLiteral("ul"),
    };
    return names.contains(name);
}

// The elements of a table's structure, which are left out, and its cells, which become blocks.
bool isTableStructure(QStringView name)
{
    return name == u"table" || name == u"tbody" || name == u"thead" || name == u"tfoot" || name == u"tr"
           || name == u"colgroup";
}

bool isTableCell(QStringView name)
{
    return name == u"td" || name == u"th" || name == u"caption";
}

// The open elements while HTML is scanned, innermost last, with a count per name so that an end tag of an
// element that is not open costs nothing to find out.
class OpenHtmlElements
{
public:
    qsizetype depth() const { return qsizetype(names_.size()); }

    void open(const QString &name)
    {
        if (closesAParagraph(name) && !names_.empty() && names_.back() == u"p")
            popOne();
        if (closesItsSibling(name) && !names_.empty() && names_.back() == name)
            popOne();
        names_.push_back(name);
        ++counts_[name];
    }

    // Closes the innermost open element of that name and those inside it, as parsers do.
    void close(const QString &name)
    {
        if (counts_.value(name) == 0)
            return;
        while (!names_.empty()) {
            const bool found = names_.back() == name;
            popOne();
            if (found)
                return;
        }
    }

private:
    void popOne()
    {
        --counts_[names_.back()];
        names_.pop_back();
    }

    std::vector<QString> names_;
    QHash<QString, int> counts_;
};

QString withParagraphBreaks(QString plain)
{
    plain.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    plain.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return plain;
}

// A range of spreadsheet cells comes as an HTML table beside its tab-separated text: paragraph text takes
// the cells as lines of tab-separated values, in the style it is typed with.
bool isSpreadsheetRange(const QMimeData &data, const QString &html)
{
    return ClipboardFormats::offersText(data) && html.contains(QLatin1String("<table"), Qt::CaseInsensitive);
}

Error pastedTextTooLongError()
{
    return customErrorWithDomain(
        quirewrightErrorDomain, 25,
        QStringLiteral("The text could not be pasted, because it is longer than %1 characters. Paste it in smaller parts.")
            .arg(QLocale().toString(PastedText::maximumTextLength)));
}

Error nothingToPasteError()
{
    return customErrorWithDomain(quirewrightErrorDomain, 25,
                                 QStringLiteral("The clipboard holds no text that can be pasted into the text."));
}

Error pastedMarkupTooLargeError()
{
    return customErrorWithDomain(
        quirewrightErrorDomain, 25,
        QStringLiteral("The text could not be pasted, because its formatting is longer than %1 characters, nested deeper "
                       "than %2 elements or makes more than %3 paragraphs, and the clipboard holds no plain text beside "
                       "it. Paste it in smaller parts.")
            .arg(QLocale().toString(PastedText::maximumHtmlLength), QLocale().toString(PastedText::maximumHtmlDepth),
                 QLocale().toString(PastedText::maximumHtmlParagraphs)));
}

// Writes pasted paragraphs at a cursor: the first continues the cursor's paragraph, each further one
// begins a new paragraph. Every run takes the format the text is typed with, overridden by what the pasted
// text says of it.
class PastedParagraphWriter
{
public:
    PastedParagraphWriter(QTextCursor &cursor, double scaleFactor)
        : cursor_(cursor), typing_(cursor.charFormat()), scaleFactor_(scaleFactor)
    {
    }

    void beginParagraph()
    {
        if (!firstParagraph_)
            cursor_.insertBlock();
        firstParagraph_ = false;
    }

    void writeRun(QString text, const QTextCharFormat &format)
    {
        text.removeIf(isStructureCharacter);
        if (!text.isEmpty() && !format.isImageFormat())
            cursor_.insertText(text, insertedFormat(format));
    }

private:
    // Pasted text uses a few formats over and over; each is worked out once.
    QTextCharFormat insertedFormat(const QTextCharFormat &pasted)
    {
        const auto known = std::find_if(formats_.begin(), formats_.end(),
                                         [&pasted](const auto &entry) { return entry.first == pasted; });
        if (known != formats_.end())
            return known->second;
        QTextCharFormat inserted = pastedCharFormat(typing_, atShownScale(pasted, scaleFactor_));
        if (formats_.size() == maximumKnownFormats)
            formats_.pop_front();
        formats_.push_back({pasted, inserted});
        return inserted;
    }

    static constexpr qsizetype maximumKnownFormats = 16;
    std::deque<std::pair<QTextCharFormat, QTextCharFormat>> formats_;
    QTextCursor &cursor_;
    const QTextCharFormat typing_;
    const double scaleFactor_;
    bool firstParagraph_ = true;
};

void writeParsedParagraphs(const QTextDocument &parsed, PastedParagraphWriter &writer)
{
    for (QTextBlock block = parsed.begin(); block.isValid(); block = block.next()) {
        // The borders of a table or frame stand in blocks of their own, which hold no paragraph.
        bool onlyStructure = block.length() > 1;
        for (auto fragment = block.begin(); onlyStructure && !fragment.atEnd(); ++fragment) {
            const QString text = fragment.fragment().text();
            onlyStructure = std::all_of(text.begin(), text.end(), isStructureCharacter);
        }
        if (onlyStructure)
            continue;
        writer.beginParagraph();
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment)
            writer.writeRun(fragment.fragment().text(), fragment.fragment().charFormat());
    }
}

void writeRtfParagraphs(const QList<RtfReader::Paragraph> &paragraphs, PastedParagraphWriter &writer)
{
    for (const RtfReader::Paragraph &paragraph : paragraphs) {
        writer.beginParagraph();
        for (const RtfReader::Run &run : paragraph)
            writer.writeRun(run.text, run.format);
    }
}

// What a paste found on the clipboard to insert, chosen before anything changes: rich text (HTML, else
// RTF) when it can be read, else plain text.
struct PastedContent
{
    std::optional<QString> html;
    std::optional<QList<RtfReader::Paragraph>> rtf;
    QString plain;
    bool markupRefused = false;
};

// The RTF of the clipboard as paragraphs; nothing when it offers none that reads within the limits (then
// `refused` tells whether it offered some that is too large).
std::optional<QList<RtfReader::Paragraph>> pastedRtf(ClipboardFormats &formats, bool &refused)
{
    for (const QString &type : RtfReader::mimeTypes) {
        const QByteArray rtf = formats.bytes(type);
        if (!RtfReader::looksLikeRtf(rtf))
            continue;
        RtfReader::Limits limits;
        limits.maximumParagraphs = PastedText::maximumHtmlParagraphs;
        std::optional<QList<RtfReader::Paragraph>> paragraphs =
            rtf.size() <= PastedText::maximumHtmlLength ? RtfReader::readParagraphs(rtf, limits) : std::nullopt;
        refused = !paragraphs;
        if (paragraphs && paragraphs->isEmpty())
            return std::nullopt;
        return paragraphs;
    }
    return std::nullopt;
}

PastedContent pastedContent(const QMimeData &data, ClipboardFormats &formats)
{
    PastedContent content;
    const QString markup = formats.html();
    if (isSpreadsheetRange(data, markup)) {
        content.plain = formats.text();
        return content;
    }
    if (!markup.isEmpty()) {
        if (markup.size() <= PastedText::maximumHtmlLength)
            content.html = PastedText::flattenedHtml(markup);
        if (content.html)
            return content;
        content.markupRefused = true;
    }
    bool rtfRefused = false;
    content.rtf = pastedRtf(formats, rtfRefused);
    content.markupRefused = content.markupRefused || rtfRefused;
    if (!content.rtf)
        content.plain = formats.text();
    return content;
}

} // namespace

bool PastedText::canInsert(const QMimeData &data)
{
    return ClipboardFormats::offersText(data) || data.hasHtml()
           || std::any_of(RtfReader::mimeTypes.begin(), RtfReader::mimeTypes.end(),
                          [&data](const QString &type) { return data.hasFormat(type); });
}

std::optional<QString> PastedText::flattenedHtml(const QString &html)
{
    QString flat;
    flat.reserve(html.size());
    OpenHtmlElements elements;
    int blocks = 0;
    const qsizetype size = html.size();
    qsizetype at = 0;
    while (at < size) {
        const qsizetype tagStart = html.indexOf(u'<', at);
        if (tagStart < 0) {
            flat += QStringView(html).mid(at);
            break;
        }
        flat += QStringView(html).mid(at, tagStart - at);
        const bool comment = QStringView(html).mid(tagStart, 4) == u"<!--";
        const qsizetype tagEnd = comment ? html.indexOf(QStringLiteral("-->"), tagStart + 4) : html.indexOf(u'>', tagStart);
        if (tagEnd < 0) {
            flat += QStringView(html).mid(tagStart);
            break;
        }
        at = tagEnd + (comment ? 3 : 1);
        const QStringView tag = QStringView(html).mid(tagStart, at - tagStart);
        const bool closing = tag.size() > 1 && tag.at(1) == u'/';
        const qsizetype nameStart = closing ? 2 : 1;
        qsizetype nameEnd = nameStart;
        while (nameEnd < tag.size() && tag.at(nameEnd).isLetterOrNumber())
            ++nameEnd;
        const QString name = tag.mid(nameStart, nameEnd - nameStart).toString().toLower();
        if (comment || name.isEmpty()) {
            flat += tag;
            continue;
        }
        if (isTableStructure(name))
            continue;
        const QString element = isTableCell(name) ? QStringLiteral("div") : name;
        if (closing) {
            elements.close(element);
        } else if (!isVoidHtmlElement(element) && !tag.endsWith(u"/>")) {
            if (elements.depth() >= maximumHtmlDepth)
                return std::nullopt;
            if (closesAParagraph(element) && ++blocks > maximumHtmlParagraphs)
                return std::nullopt;
            elements.open(element);
        }
        flat += closing ? QStringView(u"</") : QStringView(u"<");
        flat += element;
        flat += tag.mid(nameEnd);
    }
    return flat;
}

bool PastedText::holdsText(const QMimeData &data)
{
    ClipboardFormats formats(data);
    if (!formats.text().trimmed().isEmpty())
        return true;
    bool rtfRefused = false;
    if (const std::optional<QList<RtfReader::Paragraph>> rtf = pastedRtf(formats, rtfRefused)) {
        for (const RtfReader::Paragraph &paragraph : *rtf)
            for (const RtfReader::Run &run : paragraph)
                if (!run.text.trimmed().isEmpty())
                    return true;
    }
    if (rtfRefused)
        return true;
    if (!data.hasHtml())
        return false;
    const QString html = data.html();
    if (html.size() > maximumHtmlLength)
        return true;
    // Markup too deep or too long to parse is not looked into (it is refused as text later). Markup that
    // only refers to an image (as a browser puts beside the image it copies) holds no text.
    const std::optional<QString> flat = flattenedHtml(html);
    if (!flat)
        return true;
    PasteParsingDocument scratch;
    scratch.setHtml(*flat);
    QString text = scratch.toPlainText();
    text.removeIf(isStructureCharacter);
    return !text.trimmed().isEmpty();
}

Status PastedText::insert(const QMimeData &data, QTextCursor &cursor, double scaleFactor)
{
    ClipboardFormats formats(data);
    const PastedContent content = pastedContent(data, formats);
    const QString plain = withParagraphBreaks(content.plain);
    if (!content.html && !content.rtf) {
        if (plain.size() > maximumTextLength)
            return pastedTextTooLongError();
        // Nothing to take: the paste says why it did nothing, and the selection stays.
        if (plain.isEmpty() && content.markupRefused)
            return pastedMarkupTooLargeError();
        if (plain.isEmpty())
            return formats.anyUnreadable() ? ClipboardFormats::unreadableError() : nothingToPasteError();
    }
    PasteParsingDocument scratch;
    if (content.html)
        scratch.setHtml(*content.html);
    else if (!content.rtf)
        scratch.setPlainText(plain);
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    PastedParagraphWriter writer(cursor, scaleFactor);
    if (content.rtf)
        writeRtfParagraphs(*content.rtf, writer);
    else
        writeParsedParagraphs(scratch, writer);
    cursor.endEditBlock();
    return {};
}

} // namespace qw
