#pragma once

#include <QWidget>

namespace qw {

// Where a dragged structure element would land relative to a title line.
enum class DropPosition { none = 0, above = 1, below = 2 };

// The marks an outline line draws over itself: the selection frame (2 points, the highlight colour at 50 %)
// and the drop indicator (a 1-point line 3 points below the top of the title row, or along its bottom).
// A child that covers its parent, ignores the mouse and follows the parent's size.
class LineOverlay : public QWidget
{
    Q_OBJECT

public:
    static constexpr int selectionFrameWidth = 2;
    static constexpr int dropLineOffset = 3;

    explicit LineOverlay(QWidget *parent);

    bool isSelected() const { return selected_; }
    void setSelected(bool selected);
    DropPosition dropPosition() const { return dropPosition_; }
    // `titleHeight` places the "below" line.
    void setDropPosition(DropPosition position, int titleHeight);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void followParent();

    bool selected_ = false;
    DropPosition dropPosition_ = DropPosition::none;
    int titleHeight_ = 0;
};

} // namespace qw
