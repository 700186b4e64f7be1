/*
 * Fills the shared frame: setUpPage() first, then the page's sorted paragraphs at the top left of
 * body(); `page` must not be null.
 */
#include "structure/PrintedPageView.h"

#include "model/Page.h"
#include "structure/PrintedParagraphsView.h"

#include <QVBoxLayout>

namespace qw {

PrintedPageView::PrintedPageView(Page *page, const PrintedViewContext &context, QWidget *parent)
    : PrintedPageFrame(context, false, parent)
{
    setUpPage(page);
    body()->addWidget(makeParagraphsView(page->sortedParagraphs()), 0, Qt::AlignLeft | Qt::AlignTop);
}

} // namespace qw

#include "moc_PrintedPageView.cpp"
