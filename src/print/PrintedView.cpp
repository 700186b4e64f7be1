/*
 * Gives printed views two shared helpers: finding the row that holds a height, and fitting a
 * view's single layout to a width.
 */
#include "print/PrintedView.h"

#include <QLayout>

#include <algorithm>

namespace qw {

QRectF PrintedView::rowHolding(const std::vector<QRectF> &rowsByTop, double y)
{
    // With row tops 0, 20 and 40, a y of 25 finds the row at 40 and steps back to the one at 20.
    const auto after = std::upper_bound(rowsByTop.cbegin(), rowsByTop.cend(), y,
                                        [](double value, const QRectF &row) { return value < row.top(); });
    if (after == rowsByTop.cbegin())
        return {};
    const QRectF &row = *std::prev(after);
    return y < row.bottom() ? row : QRectF();
}

int PrintedView::fitLayoutToWidth(int width)
{
    setFixedWidth(width);
    layout()->invalidate();
    layout()->activate();
    int needed = layout()->totalHeightForWidth(width);
    // A negative result means the layout has no height-for-width, so its size hint decides.
    if (needed < 0)
        needed = layout()->totalSizeHint().height();
    const int height = std::max(1, needed);
    setFixedHeight(height);
    layout()->activate();
    layout()->setGeometry(rect());
    return height;
}

} // namespace qw

#include "moc_PrintedView.cpp"
