#pragma once

#include "lists/views/ItemListKind.h"
#include "lists/views/ListLineEnv.h"
#include "print/PrintedRows.h"
#include "print/PrintedView.h"
#include "print/PrintedViewFactory.h"
#include "window/GeneratedPageFrame.h"

namespace qw {

class ListOfParagraphItemsObject;
class ListPageHeaderLine;

// The printed form of an item list page: the whole list as one view as tall as it needs, inside the page
// border: the header line (its buttons printed invisible, "TOC" as link text), the title, a gap of 20
// points and the item lines without spacing, painted rows laid out as the list page's ItemLine lays its
// line out. A change of the list lays it out again (heightChanged); a printed page ends between lines.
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
    PrintedRows *rows() const { return rows_; }
    ListPageHeaderLine *headerLine() const { return header_; }

private:
    void listDidChange();
    void makeRows();

    ListOfParagraphItemsObject &list_;
    ListLineEnv env_;
    ItemListKind kind_;
    ListPageHeaderLine *header_;
    GeneratedPageFrame frame_;
    PrintedRows *rows_;
};

} // namespace qw
