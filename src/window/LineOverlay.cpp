/*
 * Paints a line's marks over its other children. The setters store state and schedule a repaint,
 * and an event filter on the parent keeps the overlay's geometry and stacking current.
 */
#include "window/LineOverlay.h"

#include <QEvent>
#include <QPainter>

#include <algorithm>

namespace qw {

LineOverlay::LineOverlay(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    parent->installEventFilter(this);
    followParent();
}

void LineOverlay::setSelected(bool selected)
{
    if (selected_ == selected)
        return;
    selected_ = selected;
    update();
}

void LineOverlay::setDropPosition(DropPosition position, int titleHeight)
{
    dropPosition_ = position;
    titleHeight_ = titleHeight;
    update();
}

bool LineOverlay::eventFilter(QObject *watched, QEvent *event)
{
    // A child added later stacks above its siblings, so without another raise it would cover the
    // marks.
    if (watched == parent() && (event->type() == QEvent::Resize || event->type() == QEvent::ChildAdded))
        followParent();
    return QWidget::eventFilter(watched, event);
}

void LineOverlay::followParent()
{
    setGeometry(parentWidget()->rect());
    raise();
}

void LineOverlay::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QColor accent = palette().highlight().color();
    accent.setAlphaF(0.5);
    if (selected_) {
        painter.setPen(QPen(accent, selectionFrameWidth));
        // Half the pen's width falls outside the rectangle drawn: at width 2, an inset of 1 keeps
        // the whole frame inside the widget.
        const int inset = selectionFrameWidth / 2;
        painter.drawRect(rect().adjusted(inset, inset, -inset, -inset));
    }
    if (dropPosition_ != DropPosition::none) {
        // A closed line ends with its title row: its "below" line is that row's last pixel row.
        const int y = dropPosition_ == DropPosition::above ? dropLineOffset : std::min(titleHeight_, height() - 1);
        // For "below" with a title height of 24, an overlay 24 high gets y 23, one 80 high gets
        // 24.
        painter.fillRect(QRect(0, y, width(), 1), accent);
    }
}

} // namespace qw

#include "moc_LineOverlay.cpp"
