/*
 * Paints a dotted line at the height of a title's baseline. The leader is an event filter on that
 * title, whose changes trigger a repaint that asks dotsY() afresh.
 */
#include "structure/OutlineLeader.h"

#include "structure/TitleBaseline.h"

#include <QEvent>
#include <QPainter>

namespace qw {

OutlineLeader::OutlineLeader(QWidget *parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setMinimumWidth(0);
}

void OutlineLeader::followBaselineOf(QWidget *title)
{
    if (title_ == title)
        return;
    // A title deleted meanwhile reads as null through the QPointer.
    if (title_)
        title_->removeEventFilter(this);
    title_ = title;
    if (title_)
        title_->installEventFilter(this);
    update();
}

double OutlineLeader::dotsY() const
{
    return title_ ? titleBaselineIn(*this, *title_) : height();
}

// The title can move or change its font without the leader changing its own geometry.
bool OutlineLeader::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == title_ && (event->type() == QEvent::Move || event->type() == QEvent::Resize ||
                              event->type() == QEvent::FontChange))
        update();
    return QWidget::eventFilter(watched, event);
}

void OutlineLeader::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen dots(palette().windowText().color(), 1, Qt::CustomDashLine, Qt::RoundCap, Qt::RoundJoin);
    // Dash lengths count in pen widths, here 1: a dash of 1 and a gap of 10 repeat every 11 units.
    // The offset of 1 skips the first dash, so the next starts at x = 10.
    dots.setDashPattern({1, 10});
    dots.setDashOffset(1);
    painter.setPen(dots);
    const double y = dotsY();
    painter.drawLine(QPointF(0, y), QPointF(width(), y));
}

} // namespace qw

#include "moc_OutlineLeader.cpp"
