#pragma once

#include <QSet>

#include <optional>

namespace qw {

class Chapter;
class LinkTarget;
class Page;
class Paragraph;
class Section;
class TableCell;
class TableHeaderCell;

// What the user is working on, as the menu commands see it: the model objects that the focused view
// and the views around it publish (see FocusedValueRegistry). A null pointer or an empty optional is
// absent; an empty selection set is present (the view has a selection list, with nothing in it).
struct FocusedValues
{
    Section *focusedSection = nullptr;
    Chapter *focusedChapter = nullptr;
    Page *focusedPage = nullptr;
    Paragraph *focusedParagraph = nullptr;
    LinkTarget *focusedLinkTarget = nullptr;
    TableCell *focusedTableCell = nullptr;
    TableHeaderCell *focusedTableHeaderCell = nullptr;
    std::optional<QSet<Chapter *>> selectedChapters;
    std::optional<QSet<Page *>> selectedPages;
    std::optional<QSet<Paragraph *>> selectedParagraphs;

    // Takes from `outer` each value that this lacks.
    void fillFrom(const FocusedValues &outer);
    bool isEmpty() const;

    bool operator==(const FocusedValues &) const = default;
};

} // namespace qw
