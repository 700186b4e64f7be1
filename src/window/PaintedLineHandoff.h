#pragma once

#include <QPointer>
#include <QPointF>

#include <initializer_list>

class QEvent;
class QFocusEvent;
class QMouseEvent;
class QWidget;

namespace qw {

// How a line of a long list that paints its parts (so the list keeps one widget per line) hands the
// keyboard and the pointer over to its real widgets, made only when they are needed:
// - While painted, the line itself is reached by Tab and follows the pointer for its cursors.
// - Once the widgets are made, they come next to the line in the keyboard's order and the line gives
//   both up; a focus that reached the line goes on to its first widget, or its last on Shift-Tab.
// - A press on a painted part goes on to the widget made for it, and so do the moves and the release
//   that follow, which still come to the line that took the press.
class PaintedLineHandoff
{
public:
    explicit PaintedLineHandoff(QWidget *line) : line_(line) {}

    // The line paints its parts from now on.
    void paintUntilNeeded();
    // The line's widgets were made; `inOrder` holds those Tab reaches, in the keyboard's order (a null
    // one stands for a part the line lacks).
    void widgetsMade(std::initializer_list<QWidget *> inOrder);
    // Moves a focus that reached the line (from its focusInEvent, once its widgets are made) on to
    // `first`, or to `last` on Shift-Tab.
    static void passFocus(const QFocusEvent &event, QWidget *first, QWidget *last);

    // Hands `press` to `target`, made for it, and the pointer events that follow until every button is up.
    void forwardPress(QWidget *target, QMouseEvent *press);
    // Hands a mouse event that follows a forwarded press to its target: false when no press is being
    // forwarded (the line handles the event itself). An event the target lets go on to its parents
    // reaches the line again: it then goes on from there, ignored.
    bool forward(QMouseEvent *event);
    // Hands one pointer event (a mouse or context menu event on the line, at `position` in it) to
    // `target`, where it lands at the same point on screen.
    void sendTo(QWidget *target, QEvent *event, const QPointF &position);

private:
    QWidget *line_;
    QPointer<QWidget> target_;
    bool delivering_ = false;
};

} // namespace qw
