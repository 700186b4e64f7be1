#pragma once

#include "print/PrintedView.h"
#include "print/PrintedViewFactory.h"
#include "structure/OutlineLineHelpers.h"

namespace qw {

class ChapterView;
class OutlinePage;
class SectionView;

// The printed form of a section or chapter page: the page's own view made for printing (no scrolling,
// every level open when the whole document prints), laid out at the page width. Its header bar and
// title are widgets, its outline painted rows (OutlinePage::printedRows); both draw text as text, so a
// PDF keeps the outline selectable. A printed page ends between rows. The classes below name the two
// kinds.
class OutlinePrintView : public PrintedView
{
    Q_OBJECT

public:
    // The context of a printed outline: printing at the run's scale, with the print copy's settings.
    static OutlineContext printContext(const PrintedViewContext &context);

    OutlinePage *page() const { return page_; }
    int layoutForWidth(int width) override;
    QRectF lineRectAt(double y) const override;

protected:
    OutlinePrintView(QWidget *parent = nullptr);
    void setPage(OutlinePage *page);

private:
    OutlinePage *page_ = nullptr;
};

class PagePrint_ChapterView : public OutlinePrintView
{
    Q_OBJECT

public:
    PagePrint_ChapterView(Chapter *chapter, const PrintedViewContext &context, QWidget *parent = nullptr);
    ChapterView *chapterView() const;
};

class PagePrint_SectionView : public OutlinePrintView
{
    Q_OBJECT

public:
    PagePrint_SectionView(Section *section, const PrintedViewContext &context, QWidget *parent = nullptr);
    SectionView *sectionView() const;
};

} // namespace qw
