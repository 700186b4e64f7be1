#include "window/PaneSeparator.h"

#include "window/DocumentBackground.h"
#include "window/SidePaneGeometry.h"

#include <QMouseEvent>
#include <QPainter>

namespace qw {

PaneSeparator::PaneSeparator(ViewEnv env, QWidget *parent) : QWidget(parent), env_(std::move(env))
{
    setFixedWidth(int(sidepanegeometry::separatorWidth));
    setCursor(Qt::SplitHCursor);
    setToolTip(QStringLiteral("Drag to share the width between the side pane and the page"));
}

void PaneSeparator::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    DocumentBackground::paint(painter, rect(), env_.contentViewState, mapTo(window(), QPoint()));
    QColor line = palette().mid().color();
    painter.fillRect(QRect(width() / 2, 0, 1, height()), line);
}

void PaneSeparator::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    dragging_ = true;
    lastGlobalX_ = event->globalPosition().x();
}

void PaneSeparator::mouseMoveEvent(QMouseEvent *event)
{
    if (!dragging_)
        return QWidget::mouseMoveEvent(event);
    const double x = event->globalPosition().x();
    const double movement = x - lastGlobalX_;
    lastGlobalX_ = x;
    if (movement != 0)
        emit dragged(movement);
}

void PaneSeparator::mouseReleaseEvent(QMouseEvent *event)
{
    if (!dragging_ || event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    dragging_ = false;
    emit dragEnded();
}

} // namespace qw
