#include "text/ExclusionIndex.h"

#include <cmath>

namespace qw {

ExclusionIndex::ExclusionIndex(const QList<QRectF> &rects)
{
    // A rectangle without width, or whose top or bottom is not a number, meets no span.
    for (const QRectF &rect : rects)
        if (rect.width() > 0.0 && !std::isnan(rect.top()) && !std::isnan(rect.bottom()))
            byTop_.push_back(rect);
    std::stable_sort(byTop_.begin(), byTop_.end(), [](const QRectF &a, const QRectF &b) { return a.top() < b.top(); });
    lowestBottomSoFar_.reserve(byTop_.size());
    for (const QRectF &rect : byTop_)
        lowestBottomSoFar_.push_back(lowestBottomSoFar_.empty() ? rect.bottom()
                                                                : std::max(lowestBottomSoFar_.back(), rect.bottom()));
}

} // namespace qw
