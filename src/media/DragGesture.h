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
// be the thing dragged while its children keep their own clicks.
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
    bool pressed_ = false;
    bool dragging_ = false;
    QPointF start_;
};

} // namespace qw
