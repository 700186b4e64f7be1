/*
 * Places paragraph items in reading order by giving each a tuple that compares from the outermost
 * container down to the character index. Building a key climbs from the item to its paragraph, the
 * root paragraph and the page, then asks for the paragraph's position in a walk of that page. The
 * walk is done once per page and kept in the instance, so later keys on the same page need only a
 * lookup.
 */
#include "items/DocumentOrder.h"

#include "model/Chapter.h"
#include "model/Page.h"
#include "model/Paragraph.h"
#include "model/ParagraphItem.h"
#include "model/Section.h"

#include <cmath>
#include <limits>

namespace qw {

namespace {

// Sort numbers come from the store; one that is not a number must still compare consistently.
double orderable(double sortNumber)
{
    // NaN compares false with every number, so it would seem equal to all of them and break the
    // ordering that std::stable_sort relies on.
    return std::isnan(sortNumber) ? std::numeric_limits<double>::infinity() : sortNumber;
}

constexpr double missingLevel = std::numeric_limits<double>::infinity();

} // namespace

Paragraph *DocumentOrder::rootParagraph(const Paragraph *paragraph)
{
    return paragraph ? paragraph->rootParagraph() : nullptr;
}

qint64 DocumentOrder::preorderPosition(Page *page, const Paragraph *paragraph)
{
    auto found = preorder_.find(page);
    if (found == preorder_.end()) {
        QHash<const Paragraph *, qint64> positions;
        // Depth first, children in sort order; a paragraph met twice (a damaged tree) keeps its first place.
        std::vector<Paragraph *> pending;
        const QList<Paragraph *> roots = page->sortedParagraphs();
        // Pushed in reverse, so the first root is popped first. For roots A and B, where A has the
        // child A1, the order is A (0), A1 (1), B (2).
        for (auto it = roots.crbegin(); it != roots.crend(); ++it)
            pending.push_back(*it);
        while (!pending.empty()) {
            Paragraph *next = pending.back();
            pending.pop_back();
            // This also ends the walk when a paragraph turns up among its own descendants.
            if (positions.contains(next))
                continue;
            positions.insert(next, positions.size());
            const QList<Paragraph *> children = next->sortedChildren();
            for (auto it = children.crbegin(); it != children.crend(); ++it)
                pending.push_back(*it);
        }
        found = preorder_.insert(page, positions);
    }
    // A paragraph the walk did not reach sorts after those it did.
    return found->value(paragraph, std::numeric_limits<qint64>::max());
}

std::optional<DocumentOrder::Key> DocumentOrder::key(const ParagraphItem *item)
{
    Paragraph *paragraph = item ? item->owningParagraph() : nullptr;
    Paragraph *root = paragraph ? rootParagraph(paragraph) : nullptr;
    Page *page = root ? root->page() : nullptr;
    if (!page)
        return std::nullopt;
    Chapter *chapter = page->chapter();
    Section *section = chapter ? chapter->section() : nullptr;
    // The row key after each sort number breaks ties: without it, the pages of two chapters with
    // equal sort numbers would interleave.
    return Key{section ? orderable(section->sectionSortNumber()) : missingLevel,
               section ? section->objectID().key() : 0,
               chapter ? orderable(chapter->chapterSortNumber()) : missingLevel,
               chapter ? chapter->objectID().key() : 0,
               orderable(page->pageSortNumber()),
               page->objectID().key(),
               preorderPosition(page, paragraph),
               item->paragraph() ? 0 : 1,
               item->characterIndex()};
}

bool DocumentOrder::keyLess(const std::optional<Key> &a, const std::optional<Key> &b)
{
    // The comparison built into std::optional would put an empty key first. Here a missing key
    // comes last, and two missing keys are equal, as neither is less.
    if (!a || !b)
        return a.has_value() && !b.has_value();
    return *a < *b;
}

bool DocumentOrder::precedes(const ParagraphItem *a, const ParagraphItem *b)
{
    return keyLess(key(a), key(b));
}

bool DocumentOrder::paragraphItemPrecedes(const ParagraphItem *a, const ParagraphItem *b)
{
    DocumentOrder order;
    return order.precedes(a, b);
}

} // namespace qw
