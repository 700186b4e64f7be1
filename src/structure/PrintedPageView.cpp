#include "structure/PrintedPageView.h"

#include "model/Page.h"
#include "structure/PrintedParagraphView.h"

#include <QVBoxLayout>

namespace qw {

PrintedPageView::PrintedPageView(Page *page, const PrintedViewContext &context, QWidget *parent)
    : PrintedPageFrame(context, false, parent)
{
    setUpPage(page);
    body()->setSpacing(6);
    for (Paragraph *paragraph : page->sortedParagraphs()) {
        auto *view = new PrintedParagraphView(paragraph, paragraphSetup());
        body()->addWidget(view, 0, Qt::AlignLeft | Qt::AlignTop);
        paragraphViews_.append(view);
    }
}

} // namespace qw

#include "moc_PrintedPageView.cpp"
