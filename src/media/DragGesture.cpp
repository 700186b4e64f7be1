/*
 * Turns left button mouse events into either a drag or a click. press() notes the start, moveTo()
 * begins the drag at the threshold and reports the whole way from the start, and release() ends
 * the drag or emits the click. eventFilter() feeds these three, and pressed_ makes them ignore
 * moves and releases that follow no press.
 */
#include "media/DragGesture.h"

#include <QLineF>
#include <QMouseEvent>
#include <QWidget>

#include <algorithm>

namespace qw {

DragGesture::DragGesture(QWidget *target) : QObject(target)
{
    target->installEventFilter(this);
}

void DragGesture::press(QPointF globalPosition)
{
    pressed_ = true;
    dragging_ = false;
    start_ = globalPosition;
}

void DragGesture::moveTo(QPointF globalPosition)
{
    if (!pressed_)
        return;
    // From (100, 100) to (103, 104) is exactly 5, which begins the drag and reports (3, 4). Once
    // begun, it goes on even when the pointer comes back near the start.
    if (!dragging_ && QLineF(start_, globalPosition).length() < dragThreshold)
        return;
    dragging_ = true;
    const QPointF moved = globalPosition - start_;
    emit dragChanged(QSizeF(moved.x(), moved.y()));
}

void DragGesture::release()
{
    if (!pressed_)
        return;
    // Both flags are cleared before a signal goes out, so a slot finds the gesture finished.
    pressed_ = false;
    if (dragging_) {
        dragging_ = false;
        emit dragEnded();
    } else {
        emit clicked();
    }
}

QPointF DragGesture::withinWindow(QPointF globalPosition) const
{
    // The cast relies on the constructor making the target the parent. In a window from x 100 to
    // 900, a pointer at 950 counts as 900.
    const QRectF window = static_cast<const QWidget *>(parent())->window()->geometry();
    return {std::clamp(globalPosition.x(), window.left(), window.right()),
            std::clamp(globalPosition.y(), window.top(), window.bottom())};
}

bool DragGesture::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton)
            press(mouse->globalPosition());
        break;
    }
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (pressed_ && (mouse->buttons() & Qt::LeftButton)) {
            moveTo(withinWindow(mouse->globalPosition()));
            if (dragging_)
                return true; // a drag is the view's, not a text selection in a child
        }
        break;
    }
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton) {
            // Read first, because release() clears dragging_. The release that ends a drag is
            // consumed; that of a click goes on to the widget.
            const bool wasDragging = dragging_;
            release();
            if (wasDragging)
                return true;
        }
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace qw

#include "moc_DragGesture.cpp"
