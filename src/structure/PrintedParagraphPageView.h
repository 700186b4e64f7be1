#pragma once

#include "structure/PrintedPageFrame.h"

namespace qw {

// The printed form of a paragraph shown as a page: the page frame of the page that holds it, then the
// paragraph with everything below it between two "..." lines.
class PrintedParagraphPageView : public PrintedPageFrame
{
    Q_OBJECT

public:
    PrintedParagraphPageView(Paragraph *paragraph, const PrintedViewContext &context, QWidget *parent = nullptr);

};

} // namespace qw
