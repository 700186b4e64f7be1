#pragma once

#include "lists/views/ItemLine.h"
#include "window/KeyedChildList.h"

#include <QWidget>

class QVBoxLayout;

namespace qw {

class ListOfParagraphItemsObject;

// The item lines of a list page, one per item of the list in document order. A line is kept for as long
// as its item stays in the list, and new items get their lines at their place in the order.
class ItemLineList : public QWidget
{
    Q_OBJECT

public:
    ItemLineList(ListOfParagraphItemsObject &list, ListLineEnv env, int spacing, QWidget *parent = nullptr);

    // Reads the items again and every line's content.
    void reload();
    QList<ItemLine *> lines() const;

private:
    ListOfParagraphItemsObject &list_;
    ListLineEnv env_;
    QVBoxLayout *column_;
    KeyedChildList<ItemLine> lines_;
    QList<DisplayableID> order_;
};

} // namespace qw
