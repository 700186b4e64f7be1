#pragma once

#include "print/PrintedView.h"
#include "print/PrintedViewFactory.h"
#include "toc/TableOfContentObject.h"
#include "toc/views/TOCViewState.h"
#include "window/GeneratedPageFrame.h"

#include <vector>

namespace qw {

class TOCPageHeaderLine;
class TOCSectionColumn;

// The printed table of contents: the page's header line, title and lines in one column as tall as it
// needs (no scrolling), 20 points between the title and the first section line and no spacing between
// lines. It opens the levels the printing window showed, or every level when the whole document prints.
class PagePrint_TOCView : public PrintedView
{
    Q_OBJECT

public:
    static constexpr int titleGap = 20;

    PagePrint_TOCView(TableOfContentObject &tocObject, const PrintedViewContext &context, QWidget *parent = nullptr);

    int layoutForWidth(int width) override;
    QRectF lineRectAt(double y) const override;

    TOCViewState *viewState() const { return state_; }
    TOCSectionColumn *sections() const { return sections_; }
    QLabel *title() const { return frame_.title(); }

private:
    // The shown title rows in this view's coordinates, by ascending top.
    std::vector<QRectF> shownTitleRows() const;

    TOCViewState *state_;
    SharedOutlineContext outline_;
    TOCPageHeaderLine *header_;
    GeneratedPageFrame frame_;
    TOCSectionColumn *sections_ = nullptr;
    // The title rows as they were when the view had the height `titleRowsHeight_`: a page ends between
    // them once per PDF page, and the contents of a large document have tens of thousands of lines.
    mutable std::vector<QRectF> titleRows_;
    mutable int titleRowsHeight_ = -1;
};

} // namespace qw
