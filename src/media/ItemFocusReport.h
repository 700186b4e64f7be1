#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace qw {

class ParagraphItemViewState;

// Reports an item view's state as the focused item (ParagraphItemViewState::reportFocus) while the view's
// content holds the keyboard focus. A menu that takes the keyboard while it is worked (a popup menu, the
// menu bar opened from its key) leaves the item focused, so the window's menu entries for the focused item
// act on it; the item stops being focused once the focus goes anywhere else, or nowhere (the window no
// longer active).
class ItemFocusReport : public QObject
{
public:
    ItemFocusReport(QWidget *content, ParagraphItemViewState *state, QObject *parent);

    // A menu bar or a menu: it has the keyboard only while the user works it, and takes no item's focus.
    static bool isMenu(const QWidget *widget);

private:
    void focusChanged(QWidget *now);

    QPointer<QWidget> content_;
    QPointer<ParagraphItemViewState> state_;
};

} // namespace qw
