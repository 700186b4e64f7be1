#pragma once

#include "structure/PrintedPageFrame.h"

namespace qw {

class ParagraphView;
class ParagraphViewState;

// The printed form of a page: the page frame with the page's top-level paragraphs, 6 points apart, each
// with everything below it (every level open when the whole document prints). The paragraphs' views hang
// below a view state of the printed page's own.
class PrintedPageView : public PrintedPageFrame
{
    Q_OBJECT

public:
    PrintedPageView(Page *page, const PrintedViewContext &context, QWidget *parent = nullptr);
    ~PrintedPageView() override;

    QList<ParagraphView *> paragraphViews() const { return paragraphViews_; }

private:
    std::unique_ptr<ParagraphViewState> pageState_;
    QList<ParagraphView *> paragraphViews_;
};

} // namespace qw
