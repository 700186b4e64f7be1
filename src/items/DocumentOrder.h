#pragma once

#include <QHash>
#include <QList>

#include <algorithm>
#include <optional>
#include <tuple>

namespace qw {

class Page;
class Paragraph;
class ParagraphItem;

// The reading order of paragraph items, by which item lists and item numbers run: the page (its place in
// the outline of sections, chapters and pages, the order its page numbers follow), then the paragraph's
// place in a pre-order walk of the page's paragraph tree (a paragraph before its sub-paragraphs, which come
// before the next sibling), then items of the paragraph's text before those of its side note, then the
// character index. Numbers so read 1, 2, 3 down the page.
//
// It is a strict weak ordering: items without a paragraph, or whose root paragraph has no page, cannot be
// placed and all sort, as equals, after every placed item.
//
// One instance remembers the pre-order positions of the pages it has walked; use one per sort, not across
// changes of the document.
class DocumentOrder
{
public:
    // Sort numbers and row keys of section, chapter and page, the paragraph's pre-order position, note
    // (1) or text (0), character index. Sort numbers that are not numbers count as larger than all others.
    using Key = std::tuple<double, qint64, double, qint64, double, qint64, qint64, int, qint64>;

    // Nothing for an item that cannot be placed.
    std::optional<Key> key(const ParagraphItem *item);
    bool precedes(const ParagraphItem *a, const ParagraphItem *b);

    // Sorts items of any item class in document order, computing each key once. Returns how many of them
    // can be placed: those come first.
    template<typename T>
    qsizetype sort(QList<T *> &items)
    {
        std::vector<std::pair<std::optional<Key>, T *>> keyed;
        keyed.reserve(items.size());
        for (T *item : items)
            keyed.emplace_back(key(item), item);
        std::stable_sort(keyed.begin(), keyed.end(), [](const auto &a, const auto &b) { return keyLess(a.first, b.first); });
        for (qsizetype index = 0; index < items.size(); ++index)
            items[index] = keyed[size_t(index)].second;
        return std::count_if(keyed.cbegin(), keyed.cend(), [](const auto &entry) { return entry.first.has_value(); });
    }

    // The comparison of two items (true when a comes first), with a fresh instance.
    static bool paragraphItemPrecedes(const ParagraphItem *a, const ParagraphItem *b);

    // The top-level paragraph above a paragraph (the paragraph itself at the top).
    static Paragraph *rootParagraph(const Paragraph *paragraph);

private:
    static bool keyLess(const std::optional<Key> &a, const std::optional<Key> &b);
    qint64 preorderPosition(Page *page, const Paragraph *paragraph);

    QHash<const Page *, QHash<const Paragraph *, qint64>> preorder_;
};

} // namespace qw
