/*
 * Finds the baseline of vertically centred text and converts it between widgets by way of their
 * window, so both widgets must share one.
 */
#include "structure/TitleBaseline.h"

#include <QFontMetricsF>
#include <QRectF>
#include <QWidget>

namespace qw {

double centredTextBaseline(const QRectF &box, const QFont &font)
{
    const QFontMetricsF metrics(font);
    // Example: a box 20 high with its top at 0, ascent 9 and descent 3 gives (20 - 12) / 2 + 9 =
    // 13.
    return box.top() + (box.height() - metrics.height()) / 2 + metrics.ascent();
}

double titleBaselineIn(const QWidget &other, const QWidget &title)
{
    const double baseline = centredTextBaseline(QRectF(title.contentsRect()), title.font());
    const QPointF inWindow = title.mapTo(title.window(), QPointF(0, baseline));
    return other.mapFrom(other.window(), inWindow).y();
}

} // namespace qw
