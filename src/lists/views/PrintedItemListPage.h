#pragma once

#include "lists/views/ItemListKind.h"
#include "print/PrintedView.h"
#include "print/PrintedViewFactory.h"
#include "window/GeneratedPageFrame.h"

namespace qw {

class ItemLineList;
class ListOfParagraphItemsObject;
class ListPageHeaderLine;

// The printed form of an item list page: the whole list as one view as tall as it needs, inside the page
// border: the header line (its buttons printed invisible, "TOC" as link text), the title, a gap of 20
// points and the item lines without spacing. A change of the list lays it out again (heightChanged).
class PrintedItemListPage : public PrintedView
{
    Q_OBJECT

public:
    static constexpr int titleGap = GeneratedPageFrame::printedTitleGap;

    PrintedItemListPage(ListOfParagraphItemsObject &list, const PrintedViewContext &context, QWidget *parent = nullptr);

    int layoutForWidth(int width) override;
    QRectF lineRectAt(double y) const override;

    const ItemListKind &kind() const { return kind_; }
    QLabel *title() const { return frame_.title(); }
    ItemLineList *lineList() const { return lines_; }
    ListPageHeaderLine *headerLine() const { return header_; }

private:
    void listDidChange();

    ItemListKind kind_;
    ListPageHeaderLine *header_;
    GeneratedPageFrame frame_;
    ItemLineList *lines_;
};

} // namespace qw
