#pragma once

#include "window/PageHeaderLine.h"

#include <QPointer>

class QPushButton;

namespace qw {

class Displayable;
class OwningDocument;

// The header line of a generated list page (the item lists and the search page): the window's header
// line with a "TOC" link that shows the table of contents, and the list's page number followed by the
// document's last page number in parentheses, "23 (25)". Its fonts follow the print scale while printing.
class ListPageHeaderLine : public PageHeaderLine
{
    Q_OBJECT

public:
    // `document` is the document the numbers are read from: the window's, or the print copy.
    ListPageHeaderLine(Displayable &list, OwningDocument *document, ViewEnv env, QWidget *parent = nullptr);

    QPushButton *tocLink() const { return tocLink_; }
    // Reads the page numbers again.
    void refreshPageNumber();

private:
    Displayable &list_;
    QPointer<OwningDocument> document_;
    QPushButton *tocLink_;
};

} // namespace qw
