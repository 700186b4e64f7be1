#include "text/ItemViewTabOrder.h"

#include <QWidget>

namespace qw {

void ItemViewTabOrder::placeAfterText(QWidget &itemView)
{
    if (text_.window() != itemView.window())
        return;
    // Everything up to where the view before went is the text's part already, and that widget takes the
    // focus (or is the text).
    QWidget *last = placedAfter_ ? placedAfter_.data() : &text_;
    for (QWidget *next = last->nextInFocusChain(); next != &text_ && text_.isAncestorOf(next) && !itemView.isAncestorOf(next);
         next = next->nextInFocusChain()) {
        if (next->focusPolicy() != Qt::NoFocus)
            last = next;
    }
    QWidget::setTabOrder(last, &itemView);
    placedAfter_ = last;
}

} // namespace qw
