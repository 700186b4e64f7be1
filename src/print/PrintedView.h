#pragma once

#include <QList>
#include <QRectF>
#include <QWidget>

#include <optional>
#include <vector>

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

    // The line of text (or row of a list) that holds `y`, in this view's coordinates; a null rectangle
    // where none does. A page that would end inside it ends above it.
    virtual QRectF lineRectAt(double y) const
    {
        Q_UNUSED(y);
        return {};
    }

    // The frames of the items (figures, tables, movies ...) in this view, in its coordinates. A page that
    // would end across one ends above it, unless that leaves the page too empty.
    virtual QList<QRectF> itemFrames() const { return {}; }

    // False while the view still waits for content (an image that is loading); the run waits for it.
    virtual bool isReadyToPrint() const { return true; }

protected:
    // Of rows that do not overlap, sorted by their top, the last that starts at or above y when it reaches
    // below y; a null rectangle where none does. The usual answer of lineRectAt.
    static QRectF rowHolding(const std::vector<QRectF> &rowsByTop, double y);

    // For views that are one layout: fixes the width, lays the layout out at it, fixes the height it needs
    // (at least 1) and places the parts in their room (a view that is not shown gets no resize events).
    // Returns the height.
    int fitLayoutToWidth(int width);

signals:
    void heightChanged(int height);
};

} // namespace qw
