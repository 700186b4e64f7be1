/*
 * Builds its whole content once, in the constructor: the frame from the root paragraph's page,
 * then the body from top to bottom.
 */
#include "structure/PrintedParagraphPageView.h"

#include "model/Page.h"
#include "structure/PrintedParagraphsView.h"

#include <QLabel>
#include <QVBoxLayout>

namespace qw {

PrintedParagraphPageView::PrintedParagraphPageView(Paragraph *paragraph, const PrintedViewContext &context, QWidget *parent)
    : PrintedPageFrame(context, true, parent)
{
    const Paragraph *root = paragraph->rootParagraph();
    Page *page = root ? root->page() : nullptr;
    // A missing root, a root without a page and a deleted page all reach the frame as null.
    setUpPage(page && !page->isDeleted() ? page : nullptr);
    body()->setSpacing(6);
    auto *above = new QLabel(tr("..."));
    auto *below = new QLabel(tr("..."));
    above->setFont(titleFont());
    below->setFont(titleFont());
    body()->addWidget(above, 0, Qt::AlignHCenter);
    // The layout's spacing of 6 adds to this 10, so 16 separates the dots from the paragraph.
    body()->addSpacing(10);
    body()->addWidget(makeParagraphsView({paragraph}), 0, Qt::AlignLeft | Qt::AlignTop);
    body()->addSpacing(10);
    body()->addWidget(below, 0, Qt::AlignHCenter);
}

} // namespace qw

#include "moc_PrintedParagraphPageView.cpp"
