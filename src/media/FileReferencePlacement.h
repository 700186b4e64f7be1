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
    static QRectF exclusionRect(const QRectF &frame);
    // x and y at least 0, x at most 20 points left of `rightLimit` (the screen's right edge).
    static QRectF clampedFrame(const QRectF &proposed, double rightLimit);
    // The frame whose exclusion rectangle lies on `anchor`; none when the two already agree to the whole
    // point (or while the view is dragged, which the caller checks).
    static std::optional<QRectF> frameOnAnchor(const QRectF &frame, const QRectF &anchor);
    // The right edge of the primary screen, 1000 without one.
    static double screenRightLimit();
};

} // namespace qw
