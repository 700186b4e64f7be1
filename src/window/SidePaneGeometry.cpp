/*
 * Works out the side pane's width and the page area's share during and after a separator drag, and
 * tells whether a measured size has changed enough to report.
 */
#include "window/SidePaneGeometry.h"

#include <algorithm>
#include <cmath>

namespace qw::sidepanegeometry {

namespace {

double clampedShare(double share)
{
    // A NaN fails the comparison and becomes 0.
    return share > 0 ? std::min(1.0, share) : 0.0;
}

bool measured(double windowWidth)
{
    return std::isfinite(windowWidth) && windowWidth > 0;
}

} // namespace

double sidePaneWidth(double share, double windowWidth)
{
    return std::max(0.0, (1.0 - share) * windowWidth - separatorWidth);
}

double shareWhileDragging(double share, double contentWidth, double movement, double windowWidth)
{
    if (!measured(windowWidth))
        return share;
    return clampedShare(std::max(0.0, contentWidth - movement) / windowWidth);
}

double shareAfterDragging(double share, double contentWidth, double neededWidth, double windowWidth)
{
    // With W 1000, C 700 and M 200, the pane has 295, more than it needs, so the share becomes 795
    // / 1000 = 0.795, for which sidePaneWidth() gives 200.
    if (!measured(windowWidth) || !(windowWidth - separatorWidth - contentWidth > neededWidth))
        return share;
    return clampedShare((windowWidth - neededWidth - separatorWidth) / windowWidth);
}

bool contentSizeChanged(QSizeF before, QSizeF measuredSize)
{
    return std::abs(measuredSize.width() - before.width()) > contentSizeTolerance
           || std::abs(measuredSize.height() - before.height()) > contentSizeTolerance;
}

} // namespace qw::sidepanegeometry
