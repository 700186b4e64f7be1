#include "text/PastedText.h"

#include "platform/text/AttributedString.h"
#include "text/TextScaling.h"

#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include <algorithm>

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

// What the pasted text says about a run of characters wins; the rest (all of it for plain text) comes from the format
// the text would be typed with. The result is what the document can store, and nothing more.
QTextCharFormat pastedCharFormat(const QTextCharFormat &typing, const QTextCharFormat &pasted)
{
    QTextCharFormat merged = typing;
    merged.merge(pasted);
    return AttributedString::charFormatFor(withoutObjectKeys(AttributedString::attributesOf(merged)));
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

bool holdsTable(const QTextDocument &document)
{
    const QList<QTextFrame *> frames = document.rootFrame()->childFrames();
    return std::any_of(frames.begin(), frames.end(), [](QTextFrame *frame) { return qobject_cast<QTextTable *>(frame); });
}

QString pastedPlainText(const QMimeData &data)
{
    QString plain = data.text();
    plain.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    plain.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return plain;
}

void readPastedData(const QMimeData &data, QTextDocument &scratch)
{
    if (data.hasHtml()) {
        const QString html = data.html();
        if (html.size() <= PastedText::maximumHtmlLength) {
            scratch.setHtml(html);
            // A range of spreadsheet cells comes as a table beside its tab-separated text: paragraph text
            // takes the cells as lines of tab-separated values, in the style it is typed with.
            if (!holdsTable(scratch) || !data.hasText())
                return;
        }
    }
    scratch.setPlainText(pastedPlainText(data));
}

} // namespace

bool PastedText::canInsert(const QMimeData &data)
{
    return data.hasText() || data.hasHtml();
}

bool PastedText::holdsText(const QMimeData &data)
{
    if (!pastedPlainText(data).trimmed().isEmpty())
        return true;
    if (!data.hasHtml())
        return false;
    const QString html = data.html();
    if (html.size() > maximumHtmlLength)
        return true;
    // Markup that only refers to an image (as a browser puts beside the image it copies) holds no text.
    PasteParsingDocument scratch;
    scratch.setHtml(html);
    QString text = scratch.toPlainText();
    text.removeIf(isStructureCharacter);
    return !text.trimmed().isEmpty();
}

void PastedText::insert(const QMimeData &data, QTextCursor &cursor)
{
    PasteParsingDocument scratch;
    readPastedData(data, scratch);
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    const QTextCharFormat typing = cursor.charFormat();
    bool firstParagraph = true;
    for (QTextBlock block = scratch.begin(); block.isValid(); block = block.next()) {
        bool onlyStructure = block.length() > 1;
        QList<std::pair<QString, QTextCharFormat>> runs;
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextFragment run = fragment.fragment();
            QString text = run.text();
            text.removeIf(isStructureCharacter);
            onlyStructure = onlyStructure && text.isEmpty();
            if (!text.isEmpty() && !run.charFormat().isImageFormat())
                runs.append({text, pastedCharFormat(typing, run.charFormat())});
        }
        // The borders of a table or frame stand in blocks of their own, which hold no paragraph.
        if (onlyStructure)
            continue;
        if (!firstParagraph)
            cursor.insertBlock();
        firstParagraph = false;
        for (const auto &[text, format] : std::as_const(runs))
            cursor.insertText(text, format);
    }
    cursor.endEditBlock();
}

} // namespace qw
