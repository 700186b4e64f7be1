/*
 * Sets up and paints the handle; the mark given at construction picks both the cursor and the
 * drawing, and the drag gesture is a child object of the widget.
 */
#include "media/ItemHandle.h"

#include "media/DragGesture.h"

#include <QPainter>
#include <QPainterPath>

namespace qw {

ItemHandle::ItemHandle(Mark mark, const QString &helpText, QWidget *parent)
    : QWidget(parent), mark_(mark), gesture_(new DragGesture(this))
{
    setFixedSize(side, side);
    setToolTip(helpText);
    setCursor(mark == Mark::move ? Qt::OpenHandCursor : Qt::SizeFDiagCursor);
}

void ItemHandle::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(side / 2.0, side / 2.0);
    QPen pen(QColor(Qt::gray), 1.0, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // The centre is 7, so the box runs from 0.5 to 13.5. Insetting it by half the pen puts the
    // line from 1 to 13, and its outer edge spans exactly 13.
    painter.drawEllipse(QRectF(centre.x() - 6.5, centre.y() - 6.5, 13, 13).adjusted(0.5, 0.5, -0.5, -0.5));
    pen.setColor(QColor(0, 122, 255));
    painter.setPen(pen);
    const QRectF markBox(centre.x() - 2.5, centre.y() - 2.5, 5, 5);
    if (mark_ == Mark::move) {
        painter.drawEllipse(markBox);
    } else {
        // The path runs along the bottom and up the right side and stays open; the pen's miter
        // join keeps the corner sharp.
        QPainterPath corner(markBox.bottomLeft());
        corner.lineTo(markBox.bottomRight());
        corner.lineTo(markBox.topRight());
        painter.drawPath(corner);
    }
}

} // namespace qw

#include "moc_ItemHandle.cpp"
