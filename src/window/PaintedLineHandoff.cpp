/*
 * Switches a line between painted and widget-backed by changing its mouse tracking and focus
 * policy, and delivers its pointer events to a target widget as translated copies. forwardPress
 * records the target, forward delivers to it until no button is down, and both go through sendTo.
 * While sendTo runs it keeps a flag raised, by which forward recognises an event that came back.
 */
#include "window/PaintedLineHandoff.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QMouseEvent>
#include <QWidget>

#include <utility>

namespace qw {

void PaintedLineHandoff::paintUntilNeeded()
{
    line_->setMouseTracking(true);
    line_->setFocusPolicy(Qt::TabFocus);
}

void PaintedLineHandoff::widgetsMade(std::initializer_list<QWidget *> inOrder)
{
    // The focus policy doubles as the mark of a painted line: a second call finds NoFocus and
    // leaves the tab order alone.
    if (line_->focusPolicy() != Qt::NoFocus) {
        // The widgets come next to the line in the keyboard's order, as if made with it.
        QWidget *previous = line_;
        for (QWidget *widget : inOrder) {
            if (!widget)
                continue;
            QWidget::setTabOrder(previous, widget);
            previous = widget;
        }
    }
    line_->setMouseTracking(false);
    line_->setFocusPolicy(Qt::NoFocus);
    line_->unsetCursor();
}

void PaintedLineHandoff::passFocus(const QFocusEvent &event, QWidget *first, QWidget *last)
{
    const Qt::FocusReason reason = event.reason();
    if (reason == Qt::BacktabFocusReason && last)
        last->setFocus(reason);
    else if (first)
        first->setFocus(reason);
}

void PaintedLineHandoff::forwardPress(QWidget *target, QMouseEvent *press)
{
    target_ = target;
    forward(press);
}

bool PaintedLineHandoff::forward(QMouseEvent *event)
{
    if (!target_)
        return false;
    // Sending a returned event to the target again would loop endlessly, so it is only marked
    // ignored.
    if (delivering_) {
        event->ignore();
        return true;
    }
    sendTo(target_, event, event->position());
    // A release carries the buttons still down: with left and right pressed, releasing left keeps
    // the target and releasing right clears it.
    if (event->buttons() == Qt::NoButton)
        target_.clear();
    return true;
}

void PaintedLineHandoff::sendTo(QWidget *target, QEvent *event, const QPointF &position)
{
    const QPointF inTarget = target->mapFrom(line_, position);
    // The earlier value is put back at the end, not false, so the guard stays up when one delivery
    // runs inside another.
    const bool wasDelivering = std::exchange(delivering_, true);
    if (event->type() == QEvent::ContextMenu) {
        const auto *menu = static_cast<QContextMenuEvent *>(event);
        QContextMenuEvent forwarded(menu->reason(), inTarget.toPoint(), menu->globalPos(), menu->modifiers());
        QApplication::sendEvent(target, &forwarded);
    } else {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        QMouseEvent forwarded(mouse->type(), inTarget, mouse->scenePosition(), mouse->globalPosition(), mouse->button(),
                              mouse->buttons(), mouse->modifiers(), mouse->pointingDevice());
        QApplication::sendEvent(target, &forwarded);
    }
    delivering_ = wasDelivering;
}

} // namespace qw
