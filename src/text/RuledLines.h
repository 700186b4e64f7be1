#pragma once

#include <QLineF>
#include <QList>
#include <QRectF>

#include <functional>
#include <vector>

namespace qw {

// The ruled lines under text lines: one horizontal segment per line position y from startX to endX,
// interrupted where exclusion rectangles lie. A rectangle interrupts a line when y lies within its top and
// bottom edges (edges included); overlapping rectangles merge, touching ones stay apart, and only gaps
// longer than 0 are drawn.
std::vector<QLineF> ruledLineSegments(const std::vector<double> &lineYs, double startX, double endX,
                                      QList<QRectF> exclusions);

// Where a printed page may end so that it cuts neither an item nor a line of text. An item straddling the
// proposed bottom moves the bottom to the item's top, unless the page would then be filled less than
// minimumFill (a fraction of the proposed page); then a line straddling the bottom moves it to the line's
// top, and on to the top of the line that top cuts in turn (in a text beside it), within minimumFill.
// lineRectAt answers the lines at a y coordinate, all the texts' lines there united (a null rectangle when
// there is none).
double adjustedPageBottom(double top, double proposedBottom, double minimumFill, const QList<QRectF> &itemFrames,
                          const std::function<QRectF(double y)> &lineRectAt);

// The clip with which a printed text draws its lines in the `area` of a sheet it shows (both in the text's
// coordinates). A line ending a fraction of a point beyond a sheet's edge, as page breaks at whole points
// leave them, reaches into the next sheet as well: drawn on both, clipped away on one, it was twice in the
// PDF's text (what search and copying read). A line reaching less than `sliver` into the area is left to
// the sheet beside it.
QRectF printedLinesClip(const QRectF &area, double sliver = 2.0);

} // namespace qw
