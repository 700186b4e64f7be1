#pragma once

#include <QRectF>

#include <optional>

namespace qw {

// Where a file reference sits in its text. Unlike the other items it is inline: its placeholder character
// gets a cell as large as exclusionRect (the view with 10 points free on either side and 3 below), and
// the view is moved onto that cell after each layout. A moved or fitted frame only stays on screen.
class FileReferencePlacement
{
public:
    static constexpr double sideRoom = 10.0;
    static constexpr double roomBelow = 3.0;
    static constexpr double visibleRoom = 20.0;

    static QRectF exclusionRect(const QRectF &frame);
    // x and y at least 0, x at most visibleRoom points left of `rightLimit` (the screen's right edge).
    static QRectF clampedFrame(const QRectF &proposed, double rightLimit);
    // The frame moved so that its exclusion rectangle starts at the anchor cell's origin; none when the
    // two already agree to the whole point (or while the view is dragged, which the caller checks). The
    // size stays: the cell is measured from the view, and after the view's size changed the text measures
    // it again, so a cell of the old size must not shrink the view back.
    static std::optional<QRectF> frameOnAnchor(const QRectF &frame, const QRectF &anchor);
};

} // namespace qw
