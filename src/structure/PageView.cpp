/*
 * Shows a page as a fixed top part above a scrolling column of paragraph views. The constructor
 * builds the frame; refresh() then brings titles, widths and paragraph views up to date, and
 * scrolling, resizing and the observed objects lead back to it. It matches the views to the page's
 * paragraphs before it sets widths and lets the views near the visible part build their content.
 * The selection is held in state_: the paragraph views reach it through the binding in setup_, and
 * writing it also publishes it.
 */
#include "structure/PageView.h"

#include "app/FocusedValueRegistry.h"
#include "model/Page.h"
#include "model/settings/DocumentDefaults.h"
#include "structure/PageTitleField.h"
#include "structure/PageViewPageHeaderLine.h"
#include "structure/ParagraphView.h"
#include "window/PageViewState.h"
#include "window/ScreenOrderColumn.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>

namespace qw {

PageView::PageView(Page *page, ViewEnv env, QWidget *parent)
    : RefreshingView(env, parent), page_(page), context_(page->context()), state_(std::make_unique<PageViewState>())
{
    scrollArea_ = new QScrollArea(this);
    // Tab passes the scroll area itself, which shows no focus; a click on the page still lets keys scroll it.
    scrollArea_->setFocusPolicy(Qt::ClickFocus);
    // The setup is shared and can outlive this view, so its binding holds the view weakly: once
    // the view is gone, reading gives an empty set and writing does nothing.
    QPointer<PageView> weak(this);
    setup_ = ParagraphViewSetup::forWindow(
        this->env(),
        Binding<QSet<Paragraph *>>([weak] { return weak ? weak->selectedParagraphs() : QSet<Paragraph *>(); },
                                   [weak](QSet<Paragraph *> selection) {
                                       if (weak)
                                           weak->setSelectedParagraphs(selection);
                                   }),
        scrollArea_);
    // New top-level views start with their content deferred; buildParagraphsNearView() releases
    // them as they come near the visible part.
    setup_->deferTopLevelContent = true;
    setup_->selectionState = state_.get();

    // pageBorderWidth() reads setup_, so the setup must be made before this line.
    const double border = pageBorderWidth();
    const bool editable = !(this->env().document && this->env().document->isReadOnly());
    header_ = new PageViewPageHeaderLine(this->env(), false, this);
    titleLabel_ = new QLabel(tr("Page - "), this);
    title_ = new PageTitleField(page, editable, this);
    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(3);
    titleRow->addWidget(titleLabel_);
    titleRow->addWidget(title_, 1);

    outer_ = new QVBoxLayout(this);
    outer_->setSpacing(0);
    outer_->setContentsMargins(0, 0, 0, 0);
    auto *top = new QVBoxLayout;
    top->setSpacing(0);
    // The header line stands up to 10 points higher than the side border: a border of 50 gives 40
    // above, one of 6 gives 0.
    top->setContentsMargins(qRound(border), qRound(std::max(0.0, border - 10)), qRound(border), 0);
    top->addWidget(header_);
    top->addSpacing(10);
    top->addLayout(titleRow);
    top->addSpacing(10);
    outer_->addLayout(top);

    // The scroll area spans the page area, so its scroll bar stands in the right border; the column keeps
    // the border on its left.
    scrollArea_->setFrameShape(QFrame::NoFrame);
    scrollArea_->setWidgetResizable(true);
    scrollArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scrollArea_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scrollArea_->viewport()->setAutoFillBackground(false);
    // Tab goes through the paragraphs' titles and texts in their order on screen.
    column_ = new ScreenOrderColumn;
    column_->setAutoFillBackground(false);
    auto *columnLayout = new QVBoxLayout(column_);
    columnLayout->setContentsMargins(qRound(border), 0, 0, qRound(border));
    columnLayout->setSpacing(0);
    paragraphLayout_ = new QVBoxLayout;
    paragraphLayout_->setContentsMargins(0, 0, 0, 0);
    paragraphLayout_->setSpacing(6);
    columnLayout->addLayout(paragraphLayout_);
    columnLayout->addStretch(1);
    scrollArea_->setWidget(column_);
    // The page's paper shows through (setWidget gives the widget a background of its own).
    column_->setAutoFillBackground(false);
    outer_->addWidget(scrollArea_, 1);
    paragraphs_ = std::make_unique<KeyedChildList<ParagraphView>>(paragraphLayout_);
    connect(scrollArea_->verticalScrollBar(), &QScrollBar::valueChanged, this, &PageView::scheduleRefresh);

    FocusedValues values;
    values.selectedParagraphs = QSet<Paragraph *>();
    FocusedValueRegistry::shared().publish(this, values);
    observe(page);
    observe(state_.get(), &PageViewState::objectDidChange);
    // The title row follows the zoom; the paragraph views follow it themselves.
    observe<WindowGeometry>(this->env().contentViewState.data(), &WindowGeometry::scaleFactorChanged);
    refreshNow();
}

PageView::~PageView()
{
    // Both steps must happen here. willDisappear() finds the views through the paragraph layout,
    // which goes with the scroll area. Left to the base destructor, the scroll area would be
    // deleted only after state_ and the other members are gone.
    willDisappear();
    // The paragraph views report to the page's selection up to their end.
    delete scrollArea_;
}

Page *PageView::page() const
{
    // The context is tested first, because page_ is a bare pointer that may be followed only while
    // the store is open.
    return context_ && !page_->isDeleted() ? page_ : nullptr;
}

double PageView::pageBorderWidth() const
{
    return std::max(0.0, setup_->defaults().pageBorderWidth());
}

double PageView::columnWidth() const
{
    // A page area of 600 with borders of 50 gives 500; one of 100 would leave 0 and gets the
    // minimum of 20.
    const double pageWidth = env().contentViewState ? env().contentViewState->contentSize().width() : width();
    return std::max(minimumColumnWidth, pageWidth - 2 * pageBorderWidth());
}

QSet<Paragraph *> PageView::selectedParagraphs() const
{
    QSet<Paragraph *> live;
    if (!context_)
        return live;
    // Deleted paragraphs are left out but stay in state_ until refresh() sees the two sizes differ
    // and writes the shorter set back.
    for (Paragraph *paragraph : state_->selectedParagraphs()) {
        if (!paragraph->isDeleted())
            live.insert(paragraph);
    }
    return live;
}

void PageView::setSelectedParagraphs(const QSet<Paragraph *> &selection)
{
    // The state is set first, since publishSelection() reads the selection back from it, without
    // deleted paragraphs.
    state_->setSelectedParagraphs(selection);
    publishSelection();
}

void PageView::publishSelection()
{
    FocusedValues values;
    values.selectedParagraphs = selectedParagraphs();
    FocusedValueRegistry::shared().publish(this, values);
}

void PageView::refresh()
{
    Page *shown = page();
    // With the store closed nothing is touched. A page deleted while its store is open goes on as
    // null, so the header is refreshed for no page and the paragraph list is reconciled to an
    // empty one.
    if (!shown && !context_)
        return;
    if (!state_->isInitialized) {
        if (state_->page() != shown)
            state_->setPage(shown);
        state_->isInitialized = true;
    }
    header_->refresh(shown);
    const QFont titleFont = PageTitleField::titleFont(setup_->defaults(), setup_->currentScaleFactor());
    title_->refresh(titleFont);
    titleLabel_->setFont(titleFont);
    // The left border belongs to the column and the right one does not: an area of 600 with
    // borders of 50 gives 550, and the remaining 50 hold the scroll bar.
    column_->setMinimumWidth(qRound(pageBorderWidth() + columnWidth()));

    paragraphs_->reconcileObjects(shown ? shown->sortedParagraphs() : QList<Paragraph *>(), [this](Paragraph *paragraph) {
        auto *view = new ParagraphView(paragraph, setup_, nullptr, column_);
        view->setFixedWidth(qRound(columnWidth()));
        return view;
    });
    // Views kept from an earlier refresh still have the width of that time, so they follow a
    // changed window or border here.
    const int width = qRound(columnWidth());
    for (ParagraphView *view : paragraphViews()) {
        if (view->width() != width)
            view->setFixedWidth(width);
    }
    buildParagraphsNearView();
    // A selection that lost a deleted paragraph is published without it.
    if (selectedParagraphs().size() != state_->selectedParagraphs().size())
        setSelectedParagraphs(selectedParagraphs());
}

void PageView::buildParagraphsNearView()
{
    // Before the first layout the viewport can have no height. A limit of 0 would stop the loop at
    // once; with a height of 1 the first paragraph is still released.
    const int viewportHeight = std::max(scrollArea_->viewport()->height(), 1);
    // Scrolled to 400 with 600 visible, the limit is 400 + 3 * 600 = 2200: paragraphs that start
    // above it are released.
    const int limit = scrollArea_->verticalScrollBar()->value() + (1 + builtAheadViewports) * viewportHeight;
    int y = 0;
    for (ParagraphView *view : paragraphViews()) {
        if (y >= limit)
            break;
        view->setContentDeferred(false);
        // The height is asked after the release, so content built by then counts at its real size.
        // An open paragraph still unbuilt counts as 150, with the spacing of 6 as 156: at the top
        // of a page with 600 visible, twelve of them start above the limit of 1800. Views farther
        // down are left as they are, and none is deferred again.
        y += view->isContentBuilt() || !view->isOpen() ? view->sizeHint().height() : unbuiltParagraphHeight;
        y += paragraphLayout_->spacing();
    }
}

void PageView::resizeEvent(QResizeEvent *event)
{
    RefreshingView::resizeEvent(event);
    // The width sets the columns and the height sets how far down paragraphs are built; refresh()
    // works out both.
    scheduleRefresh();
}

QList<ParagraphView *> PageView::paragraphViews() const
{
    QList<ParagraphView *> views;
    // Walking the layout gives the views in their order on screen; an item that holds no paragraph
    // view is passed over.
    for (int index = 0; index < paragraphLayout_->count(); ++index) {
        if (auto *view = qobject_cast<ParagraphView *>(paragraphLayout_->itemAt(index)->widget()))
            views.append(view);
    }
    return views;
}

ParagraphView *PageView::paragraphView(const QUuid &uuid) const
{
    for (ParagraphView *view : paragraphViews()) {
        if (ParagraphView *found = view->findView(uuid))
            return found;
    }
    return nullptr;
}

void PageView::willDisappear()
{
    for (ParagraphView *view : paragraphViews())
        view->willDisappear();
}

} // namespace qw

#include "moc_PageView.cpp"
