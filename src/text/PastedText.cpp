#include "text/PastedText.h"

#include "platform/ClipboardFormats.h"
#include "platform/Error.h"
#include "platform/text/RtfReader.h"
#include "platform/text/AttributedString.h"
#include "text/PastedHtml.h"
#include "text/TextScaling.h"

#include <QLocale>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <deque>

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

QString withParagraphBreaks(QString plain)
{
    plain.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    plain.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return plain;
}

// A range of spreadsheet cells comes as HTML that holds one table alone, beside its tab-separated text:
// paragraph text takes the cells as lines of tab-separated values, in the style it is typed with. A
// document selection that holds a table among its paragraphs is rich text.
bool isSpreadsheetRange(const QMimeData &data, const QString &html)
{
    return ClipboardFormats::offersText(data) && PastedHtml::isTableAlone(html);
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
    PastedParagraphWriter(QTextCursor &cursor, const QTextCharFormat &typing, double scaleFactor)
        : cursor_(cursor), typing_(typing), scaleFactor_(scaleFactor)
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
        if (format.isImageFormat()) {
            picturesLeftOut_ = true;
            return;
        }
        text.removeIf(isStructureCharacter);
        text.replace(PastedHtml::cellSeparator, u'\t');
        if (!text.isEmpty())
            cursor_.insertText(text, insertedFormat(format));
    }

    bool picturesLeftOut() const { return picturesLeftOut_; }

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
    bool picturesLeftOut_ = false;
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
    std::optional<RtfReader::FormattedText> rtf;
    QString plain;
    bool markupRefused = false;
};

// The RTF of the clipboard as paragraphs; nothing when it offers none that reads within the limits (then
// `refused` tells whether it offered some that is too large).
std::optional<RtfReader::FormattedText> pastedRtf(ClipboardFormats &formats, bool &refused)
{
    for (const QString &type : RtfReader::mimeTypes) {
        const QByteArray rtf = formats.bytes(type);
        if (!RtfReader::looksLikeRtf(rtf))
            continue;
        RtfReader::Limits limits;
        limits.maximumParagraphs = PastedText::maximumHtmlParagraphs;
        std::optional<RtfReader::FormattedText> text =
            rtf.size() <= PastedText::maximumHtmlLength ? RtfReader::readParagraphs(rtf, limits) : std::nullopt;
        refused = !text;
        if (text && text->paragraphs.isEmpty())
            return std::nullopt;
        return text;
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
            content.html = PastedHtml::flattened(markup);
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

bool PastedText::holdsText(const QMimeData &data)
{
    ClipboardFormats formats(data);
    if (!formats.text().trimmed().isEmpty())
        return true;
    bool rtfRefused = false;
    if (const std::optional<RtfReader::FormattedText> rtf = pastedRtf(formats, rtfRefused)) {
        for (const RtfReader::Paragraph &paragraph : rtf->paragraphs)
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
    const std::optional<QString> flat = PastedHtml::flattened(html);
    if (!flat)
        return true;
    PasteParsingDocument scratch;
    scratch.setHtml(*flat);
    QString text = scratch.toPlainText();
    text.removeIf(isStructureCharacter);
    return !text.trimmed().isEmpty();
}

Result<PastedText::Insertion> PastedText::insert(const QMimeData &data, QTextCursor &cursor, double scaleFactor)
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
    // The format the text would be typed with, taken while the selection is there, as typing takes it: a
    // selection of the whole text leaves nothing to take it from.
    const QTextCharFormat typing = cursor.charFormat();
    cursor.removeSelectedText();
    PastedParagraphWriter writer(cursor, typing, scaleFactor);
    if (content.rtf)
        writeRtfParagraphs(content.rtf->paragraphs, writer);
    else
        writeParsedParagraphs(scratch, writer);
    cursor.endEditBlock();
    return Insertion{writer.picturesLeftOut() || (content.rtf && content.rtf->picturesLeftOut)};
}

Alert PastedText::picturesLeftOutAlert()
{
    return Alert{Alert::Style::Informational, QStringLiteral("The text was pasted without its pictures."),
                 QStringLiteral("Pictures inside pasted text are left out. Copy each picture by itself and paste it "
                                "to make it a figure.")};
}

} // namespace qw
