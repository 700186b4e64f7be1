/*
 * Routes Tab and Shift+Tab through the column's stops: Qt's focus hook passes the focused widget
 * to moveFocusOn(), which takes the next stop inside or moves on past the column.
 */
#include "window/ScreenOrderColumn.h"

#include "window/LazyLineStackFocus.h"

#include <QApplication>

namespace qw {

ScreenOrderColumn::ScreenOrderColumn(QWidget *parent) : QWidget(parent)
{
    LazyLineStackFocus::watchFocus();
}

QWidget *ScreenOrderColumn::edgeStop(bool forward)
{
    return LazyLineStackFocus::stopIn(this, nullptr, forward);
}

bool ScreenOrderColumn::focusNextPrevChild(bool next)
{
    return moveFocusOn(QApplication::focusWidget(), next);
}

bool ScreenOrderColumn::moveFocusOn(QWidget *from, bool next)
{
    // The qualified base call matters: this class's own focusNextPrevChild() would come straight
    // back here.
    if (!from || !isAncestorOf(from))
        return QWidget::focusNextPrevChild(next);
    if (QWidget *stop = LazyLineStackFocus::stopIn(this, from, next)) {
        LazyLineStackFocus::focusStop(stop, next);
        return true;
    }
    return LazyLineStackFocus::moveOnPast(this, next);
}

} // namespace qw

#include "moc_ScreenOrderColumn.cpp"
