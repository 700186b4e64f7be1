#include "structure/PrintedPageView.h"

#include "model/Page.h"
#include "structure/ParagraphView.h"
#include "window/ParagraphViewState.h"

#include <QVBoxLayout>

namespace qw {

PrintedPageView::PrintedPageView(Page *page, const PrintedViewContext &context, QWidget *parent)
    : PrintedPageFrame(context, false, parent), pageState_(std::make_unique<ParagraphViewState>())
{
    setUpPage(page);
    body()->setSpacing(6);
    for (Paragraph *paragraph : page->sortedParagraphs()) {
        auto *view = new ParagraphView(paragraph, paragraphSetup(), pageState_.get());
        body()->addWidget(view, 0, Qt::AlignLeft | Qt::AlignTop);
        paragraphViews_.append(view);
    }
}

PrintedPageView::~PrintedPageView()
{
    // The paragraph views hang below the page's state up to their end.
    qDeleteAll(paragraphViews_);
}

} // namespace qw
