#pragma once

#include "structure/ParagraphViewSetup.h"
#include "window/RefreshingView.h"

#include <QSizeF>

#include <memory>

class QHBoxLayout;
class QLabel;
class QScrollArea;
class QSpacerItem;

namespace qw {

class ObjectContext;
class Page;
class PageTitleField;
class PageViewPageHeaderLine;
class ParagraphView;

// One paragraph shown as a page of its own: the header line and the editable title of the page that
// holds it (the page of its outermost paragraph), then, in a scroll area, the paragraph with everything
// below it between two "..." lines. Nothing is selectable here. The view scrolls to a place in the
// paragraph when the window asks for it (ContentViewState's relativeScrollViewPosition, set when a search
// hit or an anchor is revealed) and resets the request; without one, it brings the paragraph's top into
// view shortly after it first appears, unless a search hit or an anchor in the text has been brought into
// sight by then or the user has scrolled, clicked or typed in the page's scroll area.
class ParagraphPageView : public RefreshingView
{
    Q_OBJECT

public:
    static constexpr int scrollToTopDelayMilliseconds = 1500;

    ParagraphPageView(Paragraph *paragraph, ViewEnv env, QWidget *parent = nullptr);
    ~ParagraphPageView() override;

    Paragraph *paragraph() const;
    // The page of the paragraph's outermost paragraph; null when that lies on no page.
    Page *holdingPage() const;
    PageViewPageHeaderLine *headerLine() const { return header_; }
    PageTitleField *titleField() const { return title_; }
    QScrollArea *scrollArea() const { return scrollArea_; }
    ParagraphView *paragraphView() const { return paragraphView_; }

    // Lines the point at relative height `position` of the paragraph view up with the same relative
    // height of the visible area.
    void scrollToRelativePosition(double position);

    void willDisappear() override;

protected:
    void refresh() override;
    void showEvent(QShowEvent *event) override;
    // Keeps the column's height once its layouts have settled after a resize.
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool event(QEvent *event) override;

private:
    // What the column's height was measured with: its width and the sizes its text and side note published.
    struct ColumnMeasure
    {
        int width = 0;
        QSizeF textSize;
        QSizeF noteSize;
        bool operator==(const ColumnMeasure &) const = default;
    };

    void forgetHeightOfAnotherMeasure(int columnWidth);
    void keepColumnHeight(int columnHeight);
    // After the work already waiting: the column is resized in steps (a text row, then each layout above
    // it takes its new size in an event of its own), and a height from the middle of them, sized for a
    // text measured before, is not one the column had.
    void keepColumnHeightOnceSettled();
    void actOnScrollRequest();
    // Refreshes after every announcement of the paragraphs above this one and of `page`, the page that
    // holds them now, in place of those followed before.
    void followHoldingChain(Page *page);

    Paragraph *paragraph_;
    // The paragraph's store: once it is closed the paragraph is gone and nothing may read it.
    QPointer<ObjectContext> context_;
    std::shared_ptr<ParagraphViewSetup> setup_;
    PageViewPageHeaderLine *header_;
    PageTitleField *title_;
    QScrollArea *scrollArea_;
    QWidget *column_;
    QLabel *dotsAbove_;
    QLabel *dotsBelow_;
    // The row of the column and of the strut that keeps the page as high as the column has been since its
    // last measure.
    QHBoxLayout *columnRow_;
    QSpacerItem *heightKeeper_;
    ParagraphView *paragraphView_;
    // A move of the paragraph, of one above it or of the outermost one to another page (a drag, an undo)
    // gives the paragraph another page; each of them announces only itself. The chain changes with such
    // a move, so it is followed afresh at each refresh.
    QList<Displayable *> followedChain_;
    QList<QMetaObject::Connection> chainConnections_;
    int keptColumnHeight_ = 0;
    bool keepingColumnHeight_ = false;
    ColumnMeasure keptHeightMeasure_;
    double lastScrollRequest_ = 0;
    bool appeared_ = false;
};

} // namespace qw
