#include "toc/views/PagePrint_TOCView.h"

#include "model/settings/DocumentDefaults.h"
#include "structure/OutlineLine.h"
#include "toc/views/SectionHeaderLine.h"
#include "toc/views/TOCPageHeaderLine.h"
#include "toc/views/TOCSectionColumn.h"

#include <algorithm>

namespace qw {

namespace {

SharedOutlineContext printedTOCContext(const PrintedViewContext &context)
{
    auto outline = std::make_shared<OutlineContext>();
    outline->env.print.printing = true;
    outline->env.print.contentScaleFactor = context.scaleFactor;
    outline->document = context.document;
    outline->allLevelsOpen = context.printingWholeDocument;
    outline->printScale = context.scaleFactor;
    return outline;
}

} // namespace

PagePrint_TOCView::PagePrint_TOCView(TableOfContentObject &tocObject, const PrintedViewContext &context, QWidget *parent)
    : PrintedView(parent)
    , state_(new TOCViewState(this))
    , outline_(printedTOCContext(context))
    , header_(new TOCPageHeaderLine(context.document, outline_->env, this))
    , frame_(this, header_, QStringLiteral("Table of Contents"))
{
    state_->setUpForPrint(&tocObject, context.windowViewsStates);
    sections_ = new TOCSectionColumn(TOCLineEnv{outline_, state_}, 0, this);
    frame_.fit(outline_->defaults().pageBorderWidth(), outline_->defaults().tocTitleFont(), context.scaleFactor);
    frame_.addPart(sections_, titleGap);
    // The lines refresh after the current event; the print run lays the view out at once.
    for (OutlineLine *line : sections_->findChildren<OutlineLine *>())
        line->refreshNow();
}

int PagePrint_TOCView::layoutForWidth(int width)
{
    // Lines opened by a refresh make their own children, which refresh in turn: settle them all.
    for (int round = 0; round < 8; ++round) {
        bool pending = false;
        for (OutlineLine *line : sections_->findChildren<OutlineLine *>()) {
            if (line->isRefreshPending()) {
                line->refreshNow();
                pending = true;
            }
        }
        if (!pending)
            break;
    }
    return fitLayoutToWidth(width);
}

QRectF PagePrint_TOCView::lineRectAt(double y) const
{
    // A page ends between title rows.
    if (titleRowsHeight_ != height()) {
        titleRows_ = shownTitleRows();
        titleRowsHeight_ = height();
    }
    return rowHolding(titleRows_, y);
}

std::vector<QRectF> PagePrint_TOCView::shownTitleRows() const
{
    std::vector<QRectF> rows;
    for (const OutlineLine *line : sections_->findChildren<OutlineLine *>()) {
        const QWidget *row = line->row()->headerWidget();
        if (!row->isHidden())
            rows.emplace_back(QRect(row->mapTo(this, QPoint()), row->size()));
    }
    std::sort(rows.begin(), rows.end(), [](const QRectF &a, const QRectF &b) { return a.top() < b.top(); });
    return rows;
}

} // namespace qw
