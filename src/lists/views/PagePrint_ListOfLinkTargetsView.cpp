/*
 * Lays out the list of anchors for print as painted rows instead of kept widgets. The constructor
 * sets up header, title and an empty row area; the rows come with the first layoutForWidth(),
 * because their heights depend on the width. makeRows() then builds one temporary line per anchor,
 * takes its picture through rowOf() and stacks the results.
 */
#include "lists/views/PagePrint_ListOfLinkTargetsView.h"

#include "lists/views/AnchorLineRow.h"
#include "lists/views/LinkTargetHeaderLine.h"
#include "lists/views/ListPageHeaderLine.h"
#include "model/settings/DocumentDefaults.h"
#include "model/settings/DocumentDefaultsOf.h"

#include <QLayout>

namespace qw {

PagePrint_ListOfLinkTargetsView::PagePrint_ListOfLinkTargetsView(ListOfLinkTargetsObject &list, const PrintedViewContext &context,
                                                                 QWidget *parent)
    : PrintedView(parent)
    , list_(&list)
    , context_(context)
    , rows_(new PrintedRows(this))
    , lineMeasure_(new AnchorLineRow(true, {}, this))
{
    lineMeasure_->hide();
    ViewEnv env;
    env.print.printing = true;
    env.print.contentScaleFactor = context.scaleFactor;
    auto *header = new ListPageHeaderLine(list, context.document, env, this);
    header->refreshPageNumber();
    GeneratedPageFrame frame(this, header, QStringLiteral("List of Anchors"));
    const DocumentDefaults &settings = documentDefaultsOf(context.document);
    frame.fit(settings.pageBorderWidth(), settings.tocTitleFont(), context.scaleFactor);
    frame.addPart(rows_, titleGap);
    frame.addStretch();
}

PrintedRow PagePrint_ListOfLinkTargetsView::rowOf(LinkTargetHeaderLine &line, int width)
{
    // The width is fixed before the size hint is asked for, so that the height belongs to this
    // width, and the picture is taken last, from the line at its final size.
    line.setFixedWidth(width);
    line.resize(width, line.sizeHint().height());
    return line.picture().row;
}

void PagePrint_ListOfLinkTargetsView::makeRows(int width)
{
    std::vector<PrintedRow> rows;
    double top = 0;
    const Binding<QSet<LinkTarget *>> nothingSelected = Binding<QSet<LinkTarget *>>::constant({});
    // A list that has been deleted leaves no rows and a total height of 0.
    if (list_) {
        for (LinkTarget *anchor : list_->linkTargets()) {
            LinkTargetHeaderLine line(anchor, context_.document, context_.scaleFactor, true, nothingSelected, nullptr,
                                      lineMeasure_);
            line.setPalette(palette());
            PrintedRow row = rowOf(line, width);
            // rowOf() gives a row with its top at 0, so it is moved below the one before: if the
            // first row ends at 20, the second starts there. The last bottom is the height of the
            // whole column.
            row.top = top;
            top = row.bottom();
            rows.push_back(std::move(row));
        }
    }
    rows_->setRows(std::move(rows), top);
    rowsWidth_ = width;
}

int PagePrint_ListOfLinkTargetsView::layoutForWidth(int width)
{
    // The rows' width: the view's less the page border.
    const QMargins margins = layout()->contentsMargins();
    // A width of 500 with side margins of 10 each leaves 480 for the rows. The result is at least
    // 1, so it differs from the initial rowsWidth_ of -1 and the first call makes the rows; later
    // calls make them again only at another width.
    const int rowsWidth = std::max(1, width - margins.left() - margins.right());
    if (rowsWidth != rowsWidth_)
        makeRows(rowsWidth);
    return fitLayoutToWidth(width);
}

QRectF PagePrint_ListOfLinkTargetsView::lineRectAt(double y) const
{
    // A page ends between anchor lines.
    return rows_->rowRectAt(y, *this);
}

} // namespace qw

#include "moc_PagePrint_ListOfLinkTargetsView.cpp"
