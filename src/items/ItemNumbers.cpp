/*
 * Derives the number, chapter and page of an item from its position in the document, and shortens
 * legends for display. Numbers are not stored on the item: they are read from ItemLists at each
 * call, so they follow the current order. Where an item cannot be placed, the numbers are 0 and
 * the chapter is null.
 */
#include "items/ItemNumbers.h"

#include "items/DocumentOrder.h"
#include "items/ItemLists.h"
#include "model/Chapter.h"
#include "model/OwningDocument.h"
#include "model/Page.h"
#include "model/Paragraph.h"
#include "model/ParagraphItem.h"
#include "model/settings/DocumentDefaults.h"

#include <QTextBoundaryFinder>

namespace qw {

namespace {

// A legend of 50 characters stays whole; one of 51 keeps 47 and gets three dots, which makes 50
// again.
constexpr int shortLegendLength = 50;
constexpr int shortLegendKept = 47;

Page *pageOf(const ParagraphItem *item)
{
    Paragraph *paragraph = item ? item->owningParagraph() : nullptr;
    Paragraph *root = paragraph ? DocumentOrder::rootParagraph(paragraph) : nullptr;
    return root ? root->page() : nullptr;
}

} // namespace

Chapter *ItemNumbers::chapter(const ParagraphItem *item)
{
    Page *page = pageOf(item);
    return page ? page->chapter() : nullptr;
}

qint64 ItemNumbers::pageNumber(const ParagraphItem *item)
{
    Page *page = pageOf(item);
    return page ? page->pageNumber() : 0;
}

qint64 ItemNumbers::numberInDocument(const ParagraphItem *item)
{
    if (!item || !item->context() || !item->owningDocument())
        return 0;
    return ItemLists::of(item->context())->placeInDocument(item);
}

qint64 ItemNumbers::number(const ParagraphItem *item)
{
    OwningDocument *document = item ? item->owningDocument() : nullptr;
    DocumentDefaults *defaults = document ? document->documentDefaults() : nullptr;
    // Numbering restarts in each chapter only when the document has properties and asks for it;
    // otherwise the place in the whole document counts.
    if (defaults && defaults->documentProperties() && defaults->paragraphItemCountPerChapter()) {
        const Chapter *itemChapter = chapter(item);
        // With numbering per chapter, an item outside any chapter gets 0 and does not fall back to
        // its document number.
        if (!itemChapter || !item->context())
            return 0;
        return ItemLists::of(item->context())->placeInChapter(itemChapter, item);
    }
    return numberInDocument(item);
}

QString ItemNumbers::shortLegend(const ParagraphItem *item)
{
    return shortLegend(item ? item->legend() : QString());
}

// Counts graphemes rather than code units, so the cut cannot split a surrogate pair or part a
// letter from its combining marks. The position after the 47th is remembered in passing and used
// only if a 51st turns up, which also ends the scan of a long legend early.
QString ItemNumbers::shortLegend(const QString &legend)
{
    QString result = legend;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, legend);
    int count = 0;
    qsizetype cut = -1;
    while (graphemes.toNextBoundary() != -1) {
        ++count;
        if (count == shortLegendKept)
            cut = graphemes.position();
        if (count > shortLegendLength) {
            result = legend.left(cut) + QStringLiteral("...");
            break;
        }
    }
    // Done after the cut, so line breaks are counted as they stand in the legend. Each character
    // is replaced singly: "\r\n" becomes two spaces.
    result.replace(QLatin1Char('\r'), QLatin1Char(' '));
    result.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return result;
}

} // namespace qw
