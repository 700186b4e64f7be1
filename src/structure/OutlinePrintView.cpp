/*
 * Hosts a chapter's or section's page in a margin-free column and sizes it for printing. The
 * subclass constructors build the page with printContext and pass it to setPage, which must happen
 * before layoutForWidth. That call settles the geometry which lineRectAt then reads.
 */
#include "structure/OutlinePrintView.h"

#include "structure/ChapterView.h"
#include "structure/SectionView.h"

#include <QLayout>
#include <QVBoxLayout>

namespace qw {

OutlineContext OutlinePrintView::printContext(const PrintedViewContext &context)
{
    OutlineContext outline;
    outline.env.print.printing = true;
    outline.env.print.contentScaleFactor = context.scaleFactor;
    outline.document = context.document;
    outline.printScale = context.scaleFactor;
    outline.windowViewsStates = context.windowViewsStates;
    // Both conditions must hold: printing the whole of a document that isOutlinePrintDocument
    // rejects leaves this false.
    outline.allLevelsOpen = context.printingWholeDocument && isOutlinePrintDocument(context.document);
    return outline;
}

OutlinePrintView::OutlinePrintView(QWidget *parent) : PrintedView(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
}

void OutlinePrintView::setPage(OutlinePage *page)
{
    page_ = page;
    layout()->addWidget(page);
}

int OutlinePrintView::layoutForWidth(int width)
{
    page_->refreshNow();
    setFixedWidth(width);
    layout()->activate();
    // The width is fixed first, so wrapped content is measured at the print width; an empty page
    // still gets height 1.
    const int height = std::max(1, layout()->hasHeightForWidth() ? layout()->heightForWidth(width) : sizeHint().height());
    resize(width, height);
    // The rows' place in this view answers lineRectAt before the first page is rendered: lay out every
    // nested layout now (a view that is not shown lays them out only when rendered).
    layout()->activate();
    // findChildren lists a parent before its descendants, so an outer layout sizes its widgets
    // before their own layouts run.
    for (QWidget *part : findChildren<QWidget *>()) {
        if (part->layout())
            part->layout()->activate();
    }
    return height;
}

QRectF OutlinePrintView::lineRectAt(double y) const
{
    // Without a page or painted rows the result is a null rectangle.
    const PrintedRows *rows = page_ ? page_->printedRows() : nullptr;
    return rows ? rows->rowRectAt(y, *this) : QRectF();
}

PagePrint_ChapterView::PagePrint_ChapterView(Chapter *chapter, const PrintedViewContext &context, QWidget *parent)
    : OutlinePrintView(parent)
{
    setPage(new ChapterView(chapter, printContext(context), this));
}

ChapterView *PagePrint_ChapterView::chapterView() const
{
    // The cast holds because the constructor set a ChapterView as the page.
    return static_cast<ChapterView *>(page());
}

PagePrint_SectionView::PagePrint_SectionView(Section *section, const PrintedViewContext &context, QWidget *parent)
    : OutlinePrintView(parent)
{
    setPage(new SectionView(section, printContext(context), this));
}

SectionView *PagePrint_SectionView::sectionView() const
{
    return static_cast<SectionView *>(page());
}

} // namespace qw

#include "moc_OutlinePrintView.cpp"
