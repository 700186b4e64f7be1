#pragma once

#include <QSizeF>

namespace qw {

// The arithmetic of the row side pane | separator | page area. W is the window width, C the page area's,
// M the width the side pane's content needs, r the page area's share of W. A width of 0 (a window not yet
// measured) never divides: the share stays as it was.
namespace sidepanegeometry {

inline constexpr double separatorWidth = 5.0;
// A page-area size change of at most this much in both directions is not reported.
inline constexpr double contentSizeTolerance = 3.0;

// max(0, (1 − r)·W − 5).
double sidePaneWidth(double share, double windowWidth);
// While the separator is dragged by `movement` (right is positive): max(0, C − movement) / W, at most 1.
double shareWhileDragging(double share, double contentWidth, double movement, double windowWidth);
// When the drag ends: a side pane wider than its content (W − 5 − C > M) springs back to M.
double shareAfterDragging(double share, double contentWidth, double neededWidth, double windowWidth);
// Whether a newly measured page area differs by more than the tolerance in width or height.
bool contentSizeChanged(QSizeF before, QSizeF measured);

} // namespace sidepanegeometry
} // namespace qw
