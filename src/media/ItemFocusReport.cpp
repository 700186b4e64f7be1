#include "media/ItemFocusReport.h"

#include "window/ParagraphItemViewState.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>

namespace qw {

ItemFocusReport::ItemFocusReport(QWidget *content, ParagraphItemViewState *state, QObject *parent)
    : QObject(parent), content_(content), state_(state)
{
    // A popup menu takes the keyboard without a focus change of the application (the content only hears a
    // focus-out), so the application's focus changes tell what the user focused, not the content's events.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { focusChanged(now); });
}

bool ItemFocusReport::isMenu(const QWidget *widget)
{
    return qobject_cast<const QMenuBar *>(widget) || qobject_cast<const QMenu *>(widget);
}

void ItemFocusReport::focusChanged(QWidget *now)
{
    if (!state_ || !content_)
        return;
    if (now == content_)
        state_->reportFocus(true);
    else if (!isMenu(now))
        state_->reportFocus(false);
}

} // namespace qw
