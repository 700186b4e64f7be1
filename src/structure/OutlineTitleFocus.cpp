#include "structure/OutlineTitleFocus.h"

#include "structure/OutlineTitleField.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>

#include <utility>

namespace qw {

namespace {

QPointer<OutlineTitleFocus> &sharedOutlineTitleFocus()
{
    static QPointer<OutlineTitleFocus> focus;
    return focus;
}

} // namespace

OutlineTitleFocus &OutlineTitleFocus::shared()
{
    // Parented to the application so it goes before the application does.
    QPointer<OutlineTitleFocus> &focus = sharedOutlineTitleFocus();
    if (!focus)
        focus = new OutlineTitleFocus(QCoreApplication::instance());
    return *focus;
}

OutlineTitleFocus::OutlineTitleFocus(QObject *parent) : QObject(parent)
{
    if (auto *application = qobject_cast<QApplication *>(QCoreApplication::instance()))
        connect(application, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { focusMoved(now); });
}

OutlineTitleField *OutlineTitleFocus::titleOf(QWidget *widget)
{
    if (!widget)
        return nullptr;
    if (auto *title = qobject_cast<OutlineTitleField *>(widget))
        return title;
    auto *title = qobject_cast<OutlineTitleField *>(widget->parentWidget());
    return title && title->editor() == widget ? title : nullptr;
}

void OutlineTitleFocus::titleGoes(const OutlineTitleField *title)
{
    OutlineTitleFocus *focus = sharedOutlineTitleFocus();
    if (focus && focus->holder_ == title)
        focus->holder_ = nullptr;
}

void OutlineTitleFocus::focusMoved(QWidget *now)
{
    // A menu, from the menu bar, the keyboard or a context menu, acts on the title it was opened from.
    if (qobject_cast<QMenuBar *>(now) || qobject_cast<QMenu *>(now))
        return;
    // No focus at all: the application went to the background while its window kept the holder as its
    // focus, unless the focus was cleared.
    QWidget *focus = now;
    if (!focus && holder_)
        focus = holder_->window()->focusWidget();
    OutlineTitleField *title = titleOf(focus);
    if (title == holder_)
        return;
    const QPointer<OutlineTitleField> previous = std::exchange(holder_, title);
    if (previous)
        previous->keyboardLeft(now);
    if (title)
        title->showTint();
}

} // namespace qw

#include "moc_OutlineTitleFocus.cpp"
