#include "toc/views/PagePrint_TOCView.h"

#include "model/settings/DocumentDefaults.h"
#include "structure/OutlineLine.h"
#include "toc/views/SectionHeaderLine.h"
#include "toc/views/TOCPageHeaderLine.h"
#include "toc/views/TOCSectionColumn.h"
#include "toc/views/TOCView.h"

#include <QLabel>
#include <QVBoxLayout>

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
    , column_(new QVBoxLayout(this))
    , header_(nullptr)
    , title_(new QLabel(QStringLiteral("Table of Contents"), this))
    , sections_(nullptr)
{
    state_->setUpForPrint(&tocObject, context.windowViewsStates);
    const SharedOutlineContext outline = printedTOCContext(context);
    header_ = new TOCPageHeaderLine(context.document, outline->env, this);
    sections_ = new TOCSectionColumn(TOCLineEnv{outline, state_}, 0, this);

    const double border = outline->defaults().pageBorderWidth();
    const int margin = std::max(0, qRound(border));
    column_->setContentsMargins(margin, generatedPageTopGap(border), margin, 0);
    column_->setSpacing(0);
    column_->addWidget(header_);
    column_->addSpacing(10);
    title_->setTextFormat(Qt::PlainText);
    title_->setFont(scaledTitleFont(outline->defaults().tocTitleFont(), context.scaleFactor).toQFont());
    column_->addWidget(title_, 0, Qt::AlignLeft);
    column_->addSpacing(titleGap);
    column_->addWidget(sections_);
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

std::optional<int> PagePrint_TOCView::lineBreakAtOrAbove(int y) const
{
    // A page may end below any whole title row.
    std::optional<int> lastBottom;
    for (const OutlineLine *line : sections_->findChildren<OutlineLine *>()) {
        const QWidget *row = line->row()->headerWidget();
        if (row->isHidden())
            continue;
        const int bottom = row->mapTo(this, QPoint(0, row->height())).y();
        if (bottom <= y && (!lastBottom || bottom > *lastBottom))
            lastBottom = bottom;
    }
    return lastBottom;
}

} // namespace qw
