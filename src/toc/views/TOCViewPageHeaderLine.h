#pragma once

#include "model/Page.h"
#include "toc/views/TOCOutlineLine.h"

namespace qw {

// The line of a page in the table of contents: arrow, title, leader and page number; open, it lists the
// page's top-level paragraphs. Ctrl-click on the arrow adds the page to the selection of pages or takes
// it out; a plain click empties a non-empty selection, else opens or closes the page. Dragging the line
// moves the page; dropping a page on it puts that page above or below this one.
class TOCViewPageHeaderLine : public TOCOutlineLine
{
    Q_OBJECT

public:
    TOCViewPageHeaderLine(Page *page, TOCLineEnv env, Binding<bool> open, QWidget *parent = nullptr);

    Page *page() const { return page_; }
    static QString helpText();
    // The line's context menu: "Show Higher Level", enabled while the page's chapter is hidden.
    QMenu *makeContextMenu(QWidget *parent) override;

protected:
    void refreshLine() override;
    OutlineTapActions tapRule() override;

private:
    Page *page_;
};

} // namespace qw
