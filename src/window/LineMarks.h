#pragma once

#include "window/LineOverlay.h"

namespace qw {

// The selection frame and drop indicator of one line, on an overlay made the first time there is something
// to show: most lines of a long outline are never selected nor dropped on.
class LineMarks
{
public:
    explicit LineMarks(QWidget *line) : line_(line) {}

    bool isSelected() const { return overlay_ && overlay_->isSelected(); }
    void setSelected(bool selected);
    DropPosition dropPosition() const { return overlay_ ? overlay_->dropPosition() : DropPosition::none; }
    // `titleHeight` places the "below" line.
    void setDropPosition(DropPosition position, int titleHeight);
    // Null until the line was first selected or showed a drop position. A child of the line.
    LineOverlay *overlay() const { return overlay_; }

private:
    LineOverlay *ensureOverlay();

    QWidget *line_;
    LineOverlay *overlay_ = nullptr;
};

} // namespace qw
