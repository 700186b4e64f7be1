#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace qw {


// The keyboard's order through columns of lines made as they come into view (LazyLineStack), and through
// the other scopes that follow the screen (KeyboardOrderScope, as a page's column of paragraphs). Qt puts
// a widget into the window's focus chain when it joins the window, so a line made as the page scrolls, or
// a paragraph's text made when it is opened, would come last, and a line not made yet could not be
// reached at all. Here Tab and Shift+Tab go through the lines in their order on screen instead, made or not:
// - Within a line: its own parts that Tab reaches, in their order on screen (siblingScreenOrder), each
//   before the parts inside it (a table in a text), then the column nested in it, if any (a line shows its
//   header above its lines below).
// - From a line to the next or previous one; a line not made yet is made when the focus comes to it.
// - Out of the outermost scope to what follows or precedes it in the window's focus order, and into a
//   scope from outside it at its first place (Tab) or its last (Shift+Tab).
// - Ctrl+Tab and Ctrl+Shift+Tab out of a text or a grid, where Tab types a tab or goes from cell to cell,
//   to the place Tab reaches next or previously from it.
// The scopes themselves ask these moves of it; watchFocus() follows the focus coming in from outside
// and the keys that leave a text or a grid.
class LazyLineStackFocus : public QObject
{
    Q_OBJECT

public:
    // Starts following the focus into the columns and the keys that leave a text or a grid, once for the
    // application.
    static void watchFocus();

    // The place Tab (`forward`) or Shift+Tab reaches next in `line` after `from`, a widget in it holding
    // the focus; from the line's start or end when `from` is null. Null when the line holds no such place
    // there.
    static QWidget *stopIn(QWidget *line, const QWidget *from, bool forward);
    // Whether the keyboard reaches anything in `line` (lines below it not made yet left aside).
    static bool holdsStop(QWidget *line);
    // Gives `stop` the focus as Tab or Shift+Tab does, and scrolls it into view.
    static void focusStop(QWidget *stop, bool forward);
    // Moves the focus out of `scope` (an outermost scope, or a part outside any scope) to the next place
    // before or after it in the window's focus order; from a scope round to its other end when nothing
    // else takes the focus.
    static bool leave(QWidget *scope, bool forward);
    // Tab or Shift+Tab went past the first or last place of `scope` (a KeyboardOrderScope): the focus
    // goes on in the scope around it, or out of the outermost one.
    static bool moveOnPast(QWidget *scope, bool forward);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit LazyLineStackFocus(QObject *parent) : QObject(parent) {}

    // The focus came into `scope` (a KeyboardOrderScope) from outside it, at `reached`: it goes on to the
    // scope's first or last place.
    static bool enter(QWidget *scope, QWidget *reached, bool forward);
    // Ctrl+Tab (`forward`) or Ctrl+Shift+Tab pressed in `focus`: the focus moves on from the text or grid
    // around it that keeps Tab for itself. False when there is none.
    static bool leaveTabKeeper(QWidget *focus, bool forward);

    // Where Tab or Shift+Tab was last pressed, until the focus moves; and the widget that lost it last.
    QPointer<QWidget> tabPressedIn_;
    QPointer<QWidget> lostFocus_;
};

} // namespace qw
