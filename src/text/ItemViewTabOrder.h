#pragma once

#include <QPointer>

class QWidget;

namespace qw {

// Tab reaches an item view right after the text it is placed in and the items placed in it before, not
// where the window's focus chain put a widget made later: at its end, after the paragraphs below. Each
// view goes after the last widget that takes the focus in the text's part of the chain.
//
// The views of one update pass are placed one after the other by one object: each walk goes on from where
// the view before went, as nothing else moves in that part of the chain meanwhile, so a pass walks the
// part once instead of once per view (which grows with every view placed).
class ItemViewTabOrder
{
public:
    explicit ItemViewTabOrder(QWidget &text) : text_(text) {}

    void placeAfterText(QWidget &itemView);

private:
    QWidget &text_;
    // Where the view placed last went after; the walk starts at the text while none was placed.
    QPointer<QWidget> placedAfter_;
};

} // namespace qw
