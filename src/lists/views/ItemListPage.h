#pragma once

#include "lists/views/ItemListKind.h"
#include "window/GeneratedPageFrame.h"
#include "window/RefreshingView.h"

class QLabel;
class QScrollArea;

namespace qw {

class ItemLineList;
class ListOfParagraphItemsObject;
class ListPageHeaderLine;

// The page of one of the five item lists (tables, figures, movies, PDFs, file references): inside the
// page border, the header line, the list's title in the table-of-contents title font and one line per
// item in document order, in a list area that scrolls (the list of PDFs too). It only shows; the links
// of its header and lines do the rest. Follows the list's changes and the window's scale factor.
class ItemListPage : public RefreshingView
{
    Q_OBJECT

public:
    ItemListPage(ListOfParagraphItemsObject &list, ViewEnv env, QWidget *parent = nullptr);

    const ItemListKind &kind() const { return kind_; }
    ListPageHeaderLine *headerLine() const { return header_; }
    QLabel *title() const { return frame_.title(); }
    QScrollArea *listArea() const { return scrollArea_; }
    ItemLineList *lineList() const { return lines_; }

protected:
    void refresh() override;

private:
    ListOfParagraphItemsObject &list_;
    ItemListKind kind_;
    ListPageHeaderLine *header_;
    GeneratedPageFrame frame_;
    ItemLineList *lines_ = nullptr;
    QScrollArea *scrollArea_ = nullptr;
};

} // namespace qw
