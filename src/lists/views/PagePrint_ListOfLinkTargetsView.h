#pragma once

#include "lists/ListOfLinkTargetsObject.h"
#include "print/PrintedRows.h"
#include "print/PrintedView.h"
#include "print/PrintedViewFactory.h"
#include "window/GeneratedPageFrame.h"

#include <QPointer>

namespace qw {

class AnchorLineRow;
class LinkTargetHeaderLine;

// The printed list of anchors: the header line, the title, a gap of 20 points and every anchor line in
// one column as tall as it needs; nothing is selected and nothing can be edited. The lines are painted
// rows: at each width every anchor's line of the list page (LinkTargetHeaderLine, made for printing) is
// laid out in turn with one hidden row of widgets, its parts are read off as texts and the line goes
// again, so the rows stand where the list page's lines stand and no line's widgets are kept.
class PagePrint_ListOfLinkTargetsView : public PrintedView
{
    Q_OBJECT

public:
    static constexpr int titleGap = GeneratedPageFrame::printedTitleGap;

    PagePrint_ListOfLinkTargetsView(ListOfLinkTargetsObject &list, const PrintedViewContext &context, QWidget *parent = nullptr);

    int layoutForWidth(int width) override;
    QRectF lineRectAt(double y) const override;

    PrintedRows *rows() const { return rows_; }
    // The row of an anchor's line laid out at `width`, its top at 0.
    static PrintedRow rowOf(LinkTargetHeaderLine &line, int width);

private:
    void makeRows(int width);

    QPointer<ListOfLinkTargetsObject> list_;
    PrintedViewContext context_;
    PrintedRows *rows_;
    AnchorLineRow *lineMeasure_;
    int rowsWidth_ = -1;
};

} // namespace qw
