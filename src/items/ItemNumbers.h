#pragma once

#include <QString>

namespace qw {

class Chapter;
class ParagraphItem;

// The numbers and short legend that captions, legend lines and item lists show for a paragraph item of any
// kind. Numbers count the items of one kind in document order (ItemLists): through the whole document, or
// within each chapter when the document's paragraphItemCountPerChapter setting is on. 0 means no number.
class ItemNumbers
{
public:
    // The chapter of the page that holds the root of the item's paragraph; null when a link is missing.
    static Chapter *chapter(const ParagraphItem *item);
    // That page's page number; 0 without a page.
    static qint64 pageNumber(const ParagraphItem *item);
    // The 1-based position among the document's items of the kind; 0 when the item is in no open document
    // or cannot be placed.
    static qint64 numberInDocument(const ParagraphItem *item);
    // Per chapter when the document's settings row says so (0 for an item in no chapter), else the number in
    // the document.
    static qint64 number(const ParagraphItem *item);

    // The legend for one-line lists: up to 50 user-perceived characters whole, longer ones cut to 47 and
    // "..."; then carriage returns and line feeds each become a space.
    static QString shortLegend(const ParagraphItem *item);
    static QString shortLegend(const QString &legend);
};

} // namespace qw
