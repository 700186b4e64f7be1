#pragma once

#include "structure/PrintedPageFrame.h"

namespace qw {

class ParagraphView;

// The printed form of a paragraph shown as a page: the page frame of the page that holds it, then the
// paragraph with everything below it between two "..." lines.
class PrintedParagraphPageView : public PrintedPageFrame
{
    Q_OBJECT

public:
    PrintedParagraphPageView(Paragraph *paragraph, const PrintedViewContext &context, QWidget *parent = nullptr);
    ~PrintedParagraphPageView() override;

    ParagraphView *paragraphView() const { return paragraphView_; }

private:
    ParagraphView *paragraphView_;
};

} // namespace qw
