/*
 * Turns a press, the moves after it and the release into signals, with pressX_ holding a value
 * only while the left button's drag is under way. Every translation counts from the press, not
 * from the previous move, so a receiver adds it to the width it had at the press.
 */
#include "window/DividerStrip.h"

#include "window/DocumentBackground.h"

#include <QMouseEvent>
#include <QPainter>

namespace qw {

DividerStrip::DividerStrip(ViewEnv env, double minimumDragDistance, QWidget *parent)
    : QWidget(parent), env_(std::move(env)), minimumDragDistance_(minimumDragDistance)
{
}

void DividerStrip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    DocumentBackground::paint(painter, rect(), env_.contentViewState, mapTo(window(), QPoint()));
    painter.fillRect(QRect(width() / 2, 0, 1, height()), dividerColor());
}

void DividerStrip::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    pressX_ = event->globalPosition().x();
    dragging_ = false;
    event->accept();
}

void DividerStrip::mouseMoveEvent(QMouseEvent *event)
{
    if (!pressX_)
        return QWidget::mouseMoveEvent(event);
    // Global coordinates keep the measure steady when the strip itself moves under the pointer
    // during the drag.
    const double translation = event->globalPosition().x() - *pressX_;
    // The threshold counts only until it is first reached: with 5, a move to 3 is silent, 6
    // reports 6, and going back to 2 still reports 2.
    if (!dragging_ && std::abs(translation) < minimumDragDistance_)
        return;
    dragging_ = true;
    emit dragTranslated(translation);
}

void DividerStrip::mouseReleaseEvent(QMouseEvent *event)
{
    if (!pressX_ || event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    // Both members are reset before the signal, so a slot finds the strip idle.
    const bool dragged = std::exchange(dragging_, false);
    pressX_.reset();
    event->accept();
    emit released(dragged);
}

} // namespace qw

#include "moc_DividerStrip.cpp"
