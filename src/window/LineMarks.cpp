/*
 * Forwards a line's marks to its overlay; clearing a mark never creates one.
 */
#include "window/LineMarks.h"

namespace qw {

void LineMarks::setSelected(bool selected)
{
    if (selected != isSelected())
        ensureOverlay()->setSelected(selected);
}

void LineMarks::setDropPosition(DropPosition position, int titleHeight)
{
    if (position != DropPosition::none || overlay_)
        ensureOverlay()->setDropPosition(position, titleHeight);
}

LineOverlay *LineMarks::ensureOverlay()
{
    if (!overlay_) {
        overlay_ = new LineOverlay(line_);
        // Qt keeps a child added to an already visible parent hidden until it is shown.
        overlay_->show();
    }
    return overlay_;
}

} // namespace qw
