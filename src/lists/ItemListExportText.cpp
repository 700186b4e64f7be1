/*
 * Turns a list of paragraph items into attributed text, run by run. attributedList prepares the
 * fonts and styles once, writes the heading, then adds a line per item from three parts: the
 * location, the legend and the trailer with the page number. Plain items become a single run,
 * while file references go through appendFileReferenceLine because their parts differ in
 * attributes.
 */
#include "lists/ItemListExportText.h"

#include "items/FileReferenceFile.h"
#include "items/ItemNumbers.h"
#include "lists/ListOfParagraphItemsObject.h"
#include "model/Chapter.h"
#include "model/FileReference.h"
#include "model/Page.h"
#include "model/Paragraph.h"
#include "model/Section.h"
#include "model/settings/DocumentDefaults.h"
#include "model/settings/DocumentDefaultsOf.h"

#include <QUrl>

namespace qw {

namespace {

const QString carriageReturn = QStringLiteral("\r");

QString title(ParagraphItemKind kind)
{
    switch (kind) {
    case ParagraphItemKind::table:
        return QStringLiteral("List of Tables");
    case ParagraphItemKind::figure:
        return QStringLiteral("List of Figures");
    case ParagraphItemKind::movie:
        return QStringLiteral("List of Movies");
    case ParagraphItemKind::pdfObject:
        return QStringLiteral("List of PDFs");
    case ParagraphItemKind::fileReference:
        return QStringLiteral("List of File References");
    }
    // Reached only by a value outside the five kinds; the heading is then a bare carriage return.
    return {};
}

QString trailer(const ParagraphItem *item)
{
    // The tab carries the page number to the single tab stop that entryStyle sets.
    return QStringLiteral("  ...  \t") + QString::number(ItemNumbers::pageNumber(item)) + carriageReturn;
}

QString locationOf(ParagraphItem *item)
{
    return ItemListExportText::location(item->owningParagraph(), ItemNumbers::number(item)) + QStringLiteral(" - ");
}

// The file name linked to the file, ": ", then the legend in the legend font.
void appendFileReferenceLine(FileReference *reference, const TextAttributes &entry, const TextAttributes &legend,
                             AttributedString &text)
{
    text.append(AttributedString(locationOf(reference), entry));
    // Without a file name the ": " is left out too, so the legend follows the " - " directly.
    const QString name = FileReferenceFile::fileName(reference);
    if (!name.isEmpty()) {
        // The link goes on a copy of the entry attributes, so the ": " and the trailer stay
        // unlinked. A name without a path is written as plain text.
        TextAttributes nameAttributes = entry;
        if (!reference->filePath().isEmpty())
            nameAttributes.set(QString::fromLatin1(TextAttributeKey::link),
                               QUrl::fromLocalFile(reference->filePath()).toString(QUrl::FullyEncoded));
        text.append(AttributedString(name, nameAttributes));
        text.append(AttributedString(QStringLiteral(": "), entry));
    }
    text.append(AttributedString(ItemNumbers::shortLegend(reference), legend));
    text.append(AttributedString(trailer(reference), entry));
}

} // namespace

Font ItemListExportText::entryFont(const DocumentDefaults &defaults)
{
    return defaults.tocTitleFont().withSize(defaults.paragraphTitleFont().pointSize()).lighter();
}

ParagraphStyle ItemListExportText::entryStyle(const ParagraphStyle &paragraphStyle)
{
    // Everything but the tab stops is kept; the given ones are replaced, not added to.
    ParagraphStyle style = paragraphStyle;
    style.tabStops = {TabStop{TextAlignment::left, tabStopLocation}};
    return style;
}

QString ItemListExportText::location(const Paragraph *paragraph, qint64 number)
{
    // The page is asked of the root paragraph, so a nested paragraph gets the location of its
    // outermost one. Each step tolerates null, and a break zeroes only what lies beyond it: item 7
    // in chapter 3 of section 2 reads "2.3.7", without the section "0.3.7", and without a page
    // "0.0.7".
    const Paragraph *root = paragraph ? paragraph->rootParagraph() : nullptr;
    const Page *page = root ? root->page() : nullptr;
    const Chapter *chapter = page ? page->chapter() : nullptr;
    const Section *section = chapter ? chapter->section() : nullptr;
    return QString::number(section ? section->number() : 0) + u'.' + QString::number(chapter ? chapter->number() : 0) +
           u'.' + QString::number(number);
}

AttributedString ItemListExportText::attributedList(const ListOfParagraphItemsObject &list,
                                                    const ParagraphStyle &paragraphStyle)
{
    OwningDocument *document = list.document();
    if (!document)
        return {};
    const DocumentDefaults &defaults = documentDefaultsOf(document);
    const ParagraphStyle style = entryStyle(paragraphStyle);
    const TextAttributes entry = TextAttributes::withFontAndStyle(entryFont(defaults), style);
    const TextAttributes legend = TextAttributes::withFontAndStyle(defaults.legendTextFont(), style);

    AttributedString text(title(list.kind()) + carriageReturn,
                          TextAttributes::withFontAndStyle(defaults.tocTitleFont(), paragraphStyle));
    for (ParagraphItem *item : list.items()) {
        // The cast, not the list's kind, decides how a line is built.
        if (auto *reference = dynamic_cast<FileReference *>(item))
            appendFileReferenceLine(reference, entry, legend, text);
        else
            text.append(AttributedString(locationOf(item) + ItemNumbers::shortLegend(item) + trailer(item), entry));
    }
    text.append(AttributedString(carriageReturn));
    return text;
}

} // namespace qw
