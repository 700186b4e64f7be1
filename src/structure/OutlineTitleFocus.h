#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace qw {

class OutlineTitleField;

// The one outline title that holds the keyboard and alone stands on a tint: the title field that has the
// focus (being edited or only shown), or that had it when a menu took it, since the menu's commands act
// on that title. It keeps it until the focus goes to anything but a menu; going elsewhere in its own
// window also ends its editing, while another window (a dialog, another document) leaves the editing for
// the focus to come back to.
class OutlineTitleFocus : public QObject
{
    Q_OBJECT

public:
    // The application's, following the application's focus. Made on first use, after the application.
    static OutlineTitleFocus &shared();

    OutlineTitleField *holder() const { return holder_; }
    // Called by a title field as it is destroyed, while it still is one: the focus change its base
    // destructor sends must not find it as the holder.
    static void titleGoes(const OutlineTitleField *title);

private:
    explicit OutlineTitleFocus(QObject *parent);

    void focusMoved(QWidget *now);
    // The title field that `widget` is, or whose editor it is; null for any other widget.
    static OutlineTitleField *titleOf(QWidget *widget);

    QPointer<OutlineTitleField> holder_;
};

} // namespace qw
