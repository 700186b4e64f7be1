#include "text/RuledLines.h"

#include <algorithm>

namespace qw {

std::vector<QLineF> ruledLineSegments(const std::vector<double> &lineYs, double startX, double endX,
                                      QList<QRectF> exclusions)
{
    std::stable_sort(exclusions.begin(), exclusions.end(),
                     [](const QRectF &a, const QRectF &b) { return a.top() < b.top(); });
    std::vector<QLineF> segments;
    const auto addGap = [&segments](double from, double to, double y) {
        if (to - from > 0.0)
            segments.emplace_back(from, y, to, y);
    };
    for (const double y : lineYs) {
        std::vector<std::pair<double, double>> extents;
        for (const QRectF &rect : std::as_const(exclusions)) {
            if (rect.top() > y)
                break;
            if (y <= rect.bottom())
                extents.emplace_back(rect.left(), rect.right());
        }
        std::stable_sort(extents.begin(), extents.end(),
                         [](const auto &a, const auto &b) { return a.first < b.first; });
        double x = startX;
        for (size_t index = 0; index < extents.size();) {
            auto [left, right] = extents[index++];
            while (index < extents.size() && extents[index].first < right)
                right = std::max(right, extents[index++].second);
            addGap(x, left, y);
            x = right;
        }
        addGap(x, endX, y);
    }
    return segments;
}

double adjustedPageBottom(double top, double proposedBottom, double minimumFill, const QList<QRectF> &itemFrames,
                          const std::function<QRectF(double y)> &lineRectAt)
{
    double bottom = proposedBottom;
    for (const QRectF &frame : itemFrames) {
        if (frame.top() < bottom && frame.bottom() > bottom)
            bottom = frame.top();
    }
    const double pageHeight = proposedBottom - top;
    if (pageHeight > 0.0 && (bottom - top) / pageHeight < minimumFill)
        bottom = proposedBottom;
    const QRectF cut = lineRectAt ? lineRectAt(bottom - 1.0) : QRectF();
    if (cut.isNull() || !(cut.top() < bottom && bottom < cut.bottom()))
        return bottom;
    // Texts side by side (a paragraph and its side note) keep lines of their own heights, so the top of the
    // line cut in one can cut a line beside it: the bottom moves up until it cuts none, as long as the page
    // stays filled enough; where it would not, the page ends above the first line it cut.
    const double lowest = top + pageHeight * minimumFill;
    double clean = cut.top();
    for (QRectF line = lineRectAt(clean - 1.0); !line.isNull() && line.top() < clean && clean < line.bottom();
         line = lineRectAt(clean - 1.0)) {
        if (line.top() < lowest)
            return cut.top();
        clean = line.top();
    }
    return clean;
}

QRectF printedLinesClip(const QRectF &area, double sliver)
{
    if (area.height() <= 2 * sliver)
        return area;
    return area.adjusted(0, sliver, 0, -sliver);
}

} // namespace qw
