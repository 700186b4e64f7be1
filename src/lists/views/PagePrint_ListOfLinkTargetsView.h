#pragma once

#include "lists/ListOfLinkTargetsObject.h"
#include "print/PrintedView.h"
#include "print/PrintedViewFactory.h"
#include "window/GeneratedPageFrame.h"

namespace qw {

class LinkTargetHeaderLine;

// The printed list of anchors: the header line, the title, a gap of 20 points and every anchor line in
// one column as tall as it needs; nothing is selected and nothing can be edited.
class PagePrint_ListOfLinkTargetsView : public PrintedView
{
    Q_OBJECT

public:
    static constexpr int titleGap = GeneratedPageFrame::printedTitleGap;

    PagePrint_ListOfLinkTargetsView(ListOfLinkTargetsObject &list, const PrintedViewContext &context, QWidget *parent = nullptr);

    int layoutForWidth(int width) override;
    QRectF lineRectAt(double y) const override;

    QList<LinkTargetHeaderLine *> lines() const { return lines_; }

private:
    QList<LinkTargetHeaderLine *> lines_;
};

} // namespace qw
