#pragma once

#include "structure/PrintedPageFrame.h"

namespace qw {

// The printed form of a page: the page frame with the page's top-level paragraphs, 6 points apart, each
// with everything below it (every level open when the whole document prints).
class PrintedPageView : public PrintedPageFrame
{
    Q_OBJECT

public:
    PrintedPageView(Page *page, const PrintedViewContext &context, QWidget *parent = nullptr);

};

} // namespace qw
