#pragma once

#include <QWidget>

#include <optional>

namespace qw {

// The printed form of one displayed object (a page, a chapter, the table of contents, a list page ...):
// a widget that lays itself out at the width it is given and paints in vector form (text drawn as text),
// so the PDF keeps it selectable and searchable. The print content view gives it its width with
// layoutForWidth and reads the height it needs; a view whose height changes later (an image arrived)
// emits heightChanged. GUI thread only.
class PrintedView : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;

    // Lays the content out at `width` and gives the height it needs, never below 1. The print content
    // view calls it once per width. Text laid out here is painted right after: keeping its shaped glyphs
    // (QTextLayout::setCacheEnabled on each block's layout) spares shaping it a second time to paint.
    virtual int layoutForWidth(int width) = 0;

    // Where a page may end at or above `y` without cutting a line of text in two: the bottom of the
    // last whole line at or above `y`, in this view's coordinates; nothing when the view knows none.
    virtual std::optional<int> lineBreakAtOrAbove(int y) const
    {
        Q_UNUSED(y);
        return std::nullopt;
    }

    // False while the view still waits for content (an image that is loading); the run waits for it.
    virtual bool isReadyToPrint() const { return true; }

protected:
    // For views that are one layout: fixes the width, lays the layout out at it, fixes the height it needs
    // (at least 1) and places the parts in their room (a view that is not shown gets no resize events).
    // Returns the height.
    int fitLayoutToWidth(int width);

signals:
    void heightChanged(int height);
    void becameReadyToPrint();
};

} // namespace qw
