/*
 * Pure arithmetic on widths and shares, with one piece of state: Drag remembers how much of the
 * current drag is already in the share.
 */
#include "structure/ParagraphNoteRowLayout.h"

#include <algorithm>
#include <cmath>

namespace qw {

ParagraphNoteRowLayout::Columns ParagraphNoteRowLayout::columns(double availableWidth, double noteShare, QSizeF textSize,
                                                                QSizeF noteSize)
{
    const double width = std::max(0.0, availableWidth);
    const double share = std::clamp(noteShare, 0.0, 1.0);
    Columns columns;
    columns.textWidth = (1.0 - share) * width;
    // The separator comes out of the note's part: a width of 400 at share 0.25 gives 300 for the
    // text and 90 for the note.
    columns.noteWidth = std::max(0.0, share * width - separatorWidth);
    columns.height = std::max(textSize.height(), noteSize.height());
    return columns;
}

double ParagraphNoteRowLayout::laidOutShare(double noteShare, bool printingAllExpanded)
{
    return printingAllExpanded && noteShare == 0.0 ? printedHiddenNoteShare : noteShare;
}

double ParagraphNoteRowLayout::shareAfterDrag(double availableWidth, double noteShare, double delta)
{
    // Written as a negation so that a NaN width is turned away too.
    if (!(availableWidth > 0.0) || !std::isfinite(delta))
        return noteShare;
    const double noteWidth = std::max(0.0, noteShare * availableWidth - delta);
    return std::clamp(noteWidth / availableWidth, 0.0, 1.0);
}

double ParagraphNoteRowLayout::Drag::changed(double translation, double availableWidth, double noteShare)
{
    // Translations of 5 and then 12 apply 5 and then 7; ended() must reset the sum before the next
    // drag.
    const double delta = translation - appliedTranslation_;
    appliedTranslation_ = translation;
    return shareAfterDrag(availableWidth, noteShare, delta);
}

} // namespace qw
