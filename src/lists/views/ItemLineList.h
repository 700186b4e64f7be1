#pragma once

#include "lists/views/ItemLine.h"
#include "window/LazyLineStack.h"

#include <QWidget>

namespace qw {

class ListOfParagraphItemsObject;

// The item lines of a list page, one per item of the list in document order. In its page's scroll area
// only the lines in or near view are made (see LazyLineStack); a line is kept for as long as its item
// stays in the list and near the view, and new items get their places in the order.
class ItemLineList : public QWidget
{
    Q_OBJECT

public:
    ItemLineList(ListOfParagraphItemsObject &list, ListLineEnv env, int spacing, QWidget *parent = nullptr);

    // How many lines the list makes before it stands in its page's scroll area.
    static constexpr int linesBeforePlacing = 40;

    // Reads the items again and the content of every line made.
    void reload();
    // The lines made, in order.
    QList<ItemLine *> lines() const;

private:
    ListOfParagraphItemsObject &list_;
    ListLineEnv env_;
    LazyLineStack *lines_;
};

} // namespace qw
