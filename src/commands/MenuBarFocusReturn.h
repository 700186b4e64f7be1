#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

class QMenuBar;

namespace qw {

// Hands the keyboard back to the field that had it when a menu of a menu bar is closed with Escape. Qt's
// menu bar then keeps the keyboard for moving between its menus, with no menu shown as current in this
// program's style, and it takes Tab for itself: the window seemed to ignore the keys.
class MenuBarFocusReturn : public QObject
{
    Q_OBJECT

public:
    // Follows the menus `menuBar` holds now; the follower belongs to the menu bar.
    static void watch(QMenuBar &menuBar);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit MenuBarFocusReturn(QMenuBar &menuBar);

    QMenuBar &menuBar_;
    // The widget that had the keyboard focus before the bar took it.
    QPointer<QWidget> focusBeforeMenus_;
};

} // namespace qw
