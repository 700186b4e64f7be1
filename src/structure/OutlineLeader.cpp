#include "structure/OutlineLeader.h"

#include <QPainter>

namespace qw {

OutlineLeader::OutlineLeader(QWidget *parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setMinimumWidth(0);
}

void OutlineLeader::setDescent(double descent)
{
    if (descent_ == descent)
        return;
    descent_ = descent;
    update();
}

void OutlineLeader::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen dots(palette().windowText().color(), 1, Qt::CustomDashLine, Qt::RoundCap, Qt::RoundJoin);
    dots.setDashPattern({1, 10});
    dots.setDashOffset(1);
    painter.setPen(dots);
    const double y = height() - descent_;
    painter.drawLine(QPointF(0, y), QPointF(width(), y));
}

} // namespace qw
