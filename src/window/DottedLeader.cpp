/*
 * Strokes a dashed line into an outline and fills that, so the dots reach the painter as one path
 * and its pen stays untouched.
 */
#include "window/DottedLeader.h"

#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>

namespace qw {

void paintDottedLeader(QPainter &painter, double left, double right, double y, const QColor &color)
{
    if (right <= left)
        return;
    QPainterPath line;
    line.moveTo(left, y);
    line.lineTo(right, y);
    QPainterPathStroker stroker;
    stroker.setWidth(1.0);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    stroker.setMiterLimit(1.0);
    // Lengths count in stroke widths, here 1, so the pattern repeats every 1 + 10 = 11 points.
    stroker.setDashPattern(QList<qreal>{1.0, 10.0});
    stroker.setDashOffset(1.0);
    painter.fillPath(stroker.createStroke(line), color);
}

} // namespace qw
