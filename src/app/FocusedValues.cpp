/*
 * Merges one set of focused values into another without overwriting what is already there, and
 * tells whether a set holds anything.
 */
#include "app/FocusedValues.h"

namespace qw {

namespace {

template<typename Pointer>
void fill(Pointer *&value, Pointer *outer)
{
    if (!value)
        value = outer;
}

// Presence decides, not content: an empty selection set here stays empty even when the outer one
// holds two pages.
template<typename Set>
void fill(std::optional<Set> &value, const std::optional<Set> &outer)
{
    if (!value)
        value = outer;
}

} // namespace

void FocusedValues::fillFrom(const FocusedValues &outer)
{
    fill(focusedSection, outer.focusedSection);
    fill(focusedChapter, outer.focusedChapter);
    fill(focusedPage, outer.focusedPage);
    fill(focusedParagraph, outer.focusedParagraph);
    fill(focusedLinkTarget, outer.focusedLinkTarget);
    fill(focusedTableCell, outer.focusedTableCell);
    fill(focusedTableHeaderCell, outer.focusedTableHeaderCell);
    fill(selectedChapters, outer.selectedChapters);
    fill(selectedPages, outer.selectedPages);
    fill(selectedParagraphs, outer.selectedParagraphs);
}

bool FocusedValues::isEmpty() const
{
    // A present but empty selection differs from the default, so publishing it does not count as a
    // withdrawal.
    return *this == FocusedValues{};
}

} // namespace qw
