#pragma once

#include "print/PrintedRows.h"
#include "print/PrintedView.h"
#include "print/PrintedViewFactory.h"
#include "structure/OutlineLineHelpers.h"
#include "toc/TableOfContentObject.h"
#include "toc/views/TOCViewState.h"
#include "window/GeneratedPageFrame.h"

namespace qw {

class DynamicPagesLines;
class TOCPageHeaderLine;

// The printed table of contents: the page's header line, title and lines in one column as tall as it
// needs (no scrolling), 20 points between the title and the first section line and no spacing between
// lines. It opens the levels the printing window showed, or every level when the whole document prints.
// The outline's lines are painted rows laid out as the window's line widgets lay them out (a large
// document's contents have tens of thousands of lines); the list-page lines that close it stay widgets.
class PagePrint_TOCView : public PrintedView
{
    Q_OBJECT

public:
    static constexpr int titleGap = 20;

    PagePrint_TOCView(TableOfContentObject &tocObject, const PrintedViewContext &context, QWidget *parent = nullptr);

    int layoutForWidth(int width) override;
    QRectF lineRectAt(double y) const override;

    TOCViewState *viewState() const { return state_; }
    PrintedRows *rows() const { return rows_; }
    DynamicPagesLines *listPageLines() const { return listPageLines_; }
    QLabel *title() const { return frame_.title(); }

private:
    void makeRows();

    TOCViewState *state_;
    SharedOutlineContext outline_;
    TOCPageHeaderLine *header_;
    GeneratedPageFrame frame_;
    PrintedRows *rows_;
    DynamicPagesLines *listPageLines_;
};

} // namespace qw
