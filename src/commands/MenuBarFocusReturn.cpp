#include "commands/MenuBarFocusReturn.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

namespace qw {

void MenuBarFocusReturn::watch(QMenuBar &menuBar)
{
    auto *follower = new MenuBarFocusReturn(menuBar);
    for (const QAction *action : menuBar.actions()) {
        if (QMenu *menu = action->menu())
            menu->installEventFilter(follower);
    }
}

MenuBarFocusReturn::MenuBarFocusReturn(QMenuBar &menuBar) : QObject(&menuBar), menuBar_(menuBar)
{
    // The bar takes the keyboard when a menu is opened by its key (Alt+E), or when it is closed with Escape.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
        if (now == &menuBar_ && old && old != &menuBar_ && !qobject_cast<QMenu *>(old))
            focusBeforeMenus_ = old;
    });
}

bool MenuBarFocusReturn::eventFilter(QObject *, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->matches(QKeySequence::Cancel)) {
        // Once the menu has handled the key; losing the focus ends the bar's keyboard mode.
        QTimer::singleShot(0, this, [this] {
            if (focusBeforeMenus_ && menuBar_.hasFocus() && !QApplication::activePopupWidget())
                focusBeforeMenus_->setFocus(Qt::OtherFocusReason);
        });
    }
    return false;
}

} // namespace qw

#include "moc_MenuBarFocusReturn.cpp"
