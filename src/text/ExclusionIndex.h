#pragma once

#include <QList>
#include <QRectF>

#include <algorithm>
#include <vector>

namespace qw {

// The exclusion rectangles of a text, sorted by their tops, so that a row of the layout finds the few that
// meet it without looking at every one: a text holding many items (each keeping a rectangle free) would
// otherwise look at all of them for each of its rows, and skip below them one at a time.
class ExclusionIndex
{
public:
    ExclusionIndex() = default;
    explicit ExclusionIndex(const QList<QRectF> &rects);

    // Calls `visit` with every rectangle of some width that meets the span top..bottom (its top above
    // `bottom`, its bottom below `top`), in no particular order.
    template<typename Visit>
    void forEachMeeting(qreal top, qreal bottom, Visit visit) const
    {
        const auto end = std::lower_bound(byTop_.begin(), byTop_.end(), bottom,
                                          [](const QRectF &rect, qreal limit) { return rect.top() < limit; });
        // Up from the last rectangle that starts above the span's bottom, until none above reaches into it.
        for (size_t index = size_t(end - byTop_.begin()); index > 0 && lowestBottomSoFar_[index - 1] > top;) {
            const QRectF &rect = byTop_[--index];
            if (rect.bottom() > top)
                visit(rect);
        }
    }

private:
    std::vector<QRectF> byTop_;
    // The lowest bottom of byTop_[0 .. i], for each i.
    std::vector<qreal> lowestBottomSoFar_;
};

} // namespace qw
