#pragma once

#include <QObject>
#include <QPointF>
#include <QSizeF>

class QWidget;

namespace qw {

// A drag on a widget, recognised as the item views need it: it begins once the pointer has moved
// dragThreshold points with the left button held, and reports its translation in global coordinates, so
// a view that moves with the pointer does not change what it reports. A press released before that is a
// click. Installed as an event filter, so a whole view (a figure, a file reference) or a small handle can
// be the thing dragged while its children keep their own clicks. A drag never leaves the window it began
// in: a pointer beyond the window's edge counts as on the edge, so an item let go over another window or
// the desktop stays where a drag inside its window could have put it, on its own page.
class DragGesture : public QObject
{
    Q_OBJECT

public:
    static constexpr double dragThreshold = 5.0;

    // Watches `target` and the children it has now.
    explicit DragGesture(QWidget *target);

    // The recognition, for widgets that forward their own events and for tests.
    void press(QPointF globalPosition);
    void moveTo(QPointF globalPosition);
    void release();

signals:
    void dragChanged(QSizeF translation);
    void dragEnded();
    void clicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The global position moved into the watched widget's window.
    QPointF withinWindow(QPointF globalPosition) const;

    bool pressed_ = false;
    bool dragging_ = false;
    QPointF start_;
};

} // namespace qw
