#include "structure/ParagraphPageView.h"

#include "model/Page.h"
#include "model/settings/DocumentDefaults.h"
#include "structure/PageTitleField.h"
#include "structure/PageViewPageHeaderLine.h"
#include "structure/ParagraphView.h"
#include "window/ParagraphViewState.h"
#include "window/ScreenOrderColumn.h"

#include <QCoreApplication>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpacerItem>
#include <QTimer>
#include <QVBoxLayout>

namespace qw {

ParagraphPageView::ParagraphPageView(Paragraph *paragraph, ViewEnv env, QWidget *parent)
    : RefreshingView(env, parent), paragraph_(paragraph), context_(paragraph->context())
{
    scrollArea_ = new QScrollArea(this);
    // Tab passes the scroll area itself, which shows no focus; a click on the page still lets keys scroll it.
    scrollArea_->setFocusPolicy(Qt::ClickFocus);
    setup_ = ParagraphViewSetup::forWindow(this->env(), Binding<QSet<Paragraph *>>::constant({}), scrollArea_);
    const double border = std::max(0.0, setup_->defaults().pageBorderWidth());
    const bool editable = !(this->env().document && this->env().document->isReadOnly());
    header_ = new PageViewPageHeaderLine(this->env(), true, this);
    title_ = new PageTitleField(holdingPage(), editable, this);

    auto *outer = new QVBoxLayout(this);
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *top = new QVBoxLayout;
    top->setSpacing(0);
    top->setContentsMargins(qRound(border), qRound(std::max(0.0, border - 10)), qRound(border), 0);
    top->addWidget(header_);
    top->addSpacing(10);
    top->addWidget(title_);
    top->addSpacing(10);
    outer->addLayout(top);

    scrollArea_->setFrameShape(QFrame::NoFrame);
    scrollArea_->setWidgetResizable(true);
    scrollArea_->viewport()->setAutoFillBackground(false);
    auto *content = new QWidget;
    auto *contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(qRound(border), 0, 0, qRound(border));
    // Tab goes through the paragraph's titles and texts in their order on screen.
    column_ = new ScreenOrderColumn(content);
    auto *columnLayout = new QVBoxLayout(column_);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    columnLayout->setSpacing(3);
    dotsAbove_ = new QLabel(tr("..."), column_);
    dotsBelow_ = new QLabel(tr("..."), column_);
    paragraphView_ = new ParagraphView(paragraph, setup_, nullptr, column_);
    columnLayout->addWidget(dotsAbove_, 0, Qt::AlignHCenter);
    columnLayout->addWidget(paragraphView_);
    columnLayout->addWidget(dotsBelow_, 0, Qt::AlignHCenter);
    columnLayout->addStretch(1);
    // The column stands beside a strut as high as the column has been since its text's last measure
    // (keepColumnHeight): the strut keeps the page from shrinking, while the column's own minimum still
    // grows with the paragraph (a minimum set on the column would replace its layout's and hold a long
    // paragraph to the height it had when it was first measured).
    columnRow_ = new QHBoxLayout;
    columnRow_->setContentsMargins(0, 0, 0, 0);
    columnRow_->setSpacing(0);
    columnRow_->addWidget(column_, 0, Qt::AlignTop);
    heightKeeper_ = new QSpacerItem(0, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
    columnRow_->addItem(heightKeeper_);
    columnRow_->addStretch(1);
    contentLayout->addLayout(columnRow_);
    column_->installEventFilter(this);
    // The rest of the visible area below the column, so a short paragraph stays at the top.
    contentLayout->addStretch(1);
    scrollArea_->setWidget(content);
    // The page's paper shows through (setWidget gives the widget a background of its own).
    content->setAutoFillBackground(false);
    outer->addWidget(scrollArea_, 1);

    observe(paragraph);
    observe(paragraphView_->viewState(), &ParagraphViewState::objectDidChange);
    // The side note's measured size bounds the column as the text's does.
    observe(paragraphView_->noteViewState(), &ParagraphViewState::objectDidChange);
    if (this->env().contentViewState)
        observe(this->env().contentViewState.data(), &ContentViewState::objectDidChange);
    refreshNow();
}

ParagraphPageView::~ParagraphPageView()
{
    willDisappear();
    delete scrollArea_;
}

Paragraph *ParagraphPageView::paragraph() const
{
    return context_ && !paragraph_->isDeleted() ? paragraph_ : nullptr;
}

Page *ParagraphPageView::holdingPage() const
{
    const Paragraph *root = paragraph() ? paragraph_->rootParagraph() : nullptr;
    Page *page = root ? root->page() : nullptr;
    return page && !page->isDeleted() ? page : nullptr;
}

void ParagraphPageView::refresh()
{
    if (!paragraph())
        return;
    Page *page = holdingPage();
    followHoldingChain(page);
    header_->refresh(page);
    title_->setPage(page);
    const QFont titleFont = PageTitleField::titleFont(setup_->defaults(), setup_->currentScaleFactor());
    title_->refresh(titleFont);
    dotsAbove_->setFont(titleFont);
    dotsBelow_->setFont(titleFont);
    const double border = std::max(0.0, setup_->defaults().pageBorderWidth());
    const double pageWidth = env().contentViewState ? env().contentViewState->contentSize().width() : width();
    const int columnWidth = qRound(std::max(20.0, pageWidth - 2 * border));
    column_->setFixedWidth(columnWidth);
    paragraphView_->setFixedWidth(columnWidth);
    forgetHeightOfAnotherMeasure(columnWidth);
    actOnScrollRequest();
}

void ParagraphPageView::followHoldingChain(Page *page)
{
    QList<Displayable *> chain;
    for (Paragraph *above = paragraph_->parent(); above; above = above->parent())
        chain.append(above);
    if (page)
        chain.append(page);
    if (chain == followedChain_)
        return;
    for (const QMetaObject::Connection &connection : std::as_const(chainConnections_))
        disconnect(connection);
    chainConnections_.clear();
    followedChain_ = chain;
    for (Displayable *each : std::as_const(chain))
        chainConnections_.append(each->onObjectDidChange(this, [this] { scheduleRefresh(); }));
}

void ParagraphPageView::forgetHeightOfAnotherMeasure(int columnWidth)
{
    // A height from another width, or from before the text published its size, is forgotten: a new editor
    // first lays a long text out at its default width, far narrower than the column and so far taller, and
    // a lazily laid-out text publishes an estimate before its exact height. The column still has its old
    // height here (its layout follows this refresh): the strut takes the height of its next resize.
    const ColumnMeasure measure{columnWidth, paragraphView_->viewState()->textViewSize(),
                                paragraphView_->noteViewState()->textViewSize()};
    if (measure == keptHeightMeasure_)
        return;
    keptHeightMeasure_ = measure;
    keptColumnHeight_ = 0;
    heightKeeper_->changeSize(0, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
    columnRow_->invalidate();
}

void ParagraphPageView::keepColumnHeight(int columnHeight)
{
    // The column never shrinks below a height it had since its last measure, so closing a level does not
    // make the page jump.
    if (columnHeight <= keptColumnHeight_)
        return;
    keptColumnHeight_ = columnHeight;
    heightKeeper_->changeSize(0, keptColumnHeight_, QSizePolicy::Fixed, QSizePolicy::Minimum);
    columnRow_->invalidate();
}

namespace {

const QEvent::Type columnSettledEvent = QEvent::Type(QEvent::registerEventType());

// Lays out, innermost first, every widget below `widget` whose layout waits for its layout request, so that
// the widget's size hint reflects the sizes its content has now.
void settleLayoutsBelow(QWidget *widget)
{
    for (QObject *child : widget->children()) {
        auto *childWidget = qobject_cast<QWidget *>(child);
        if (childWidget && !childWidget->isWindow())
            settleLayoutsBelow(childWidget);
    }
    if (QLayout *layout = widget->layout())
        layout->activate();
}

} // namespace

bool ParagraphPageView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == column_ && event->type() == QEvent::Resize)
        keepColumnHeightOnceSettled();
    return RefreshingView::eventFilter(watched, event);
}

void ParagraphPageView::keepColumnHeightOnceSettled()
{
    if (std::exchange(keepingColumnHeight_, true))
        return;
    // Events of a lower priority come after those of the usual priority waiting now: the view refreshes and
    // the layout requests that the resize set going.
    QCoreApplication::postEvent(this, new QEvent(columnSettledEvent), Qt::LowEventPriority);
}

bool ParagraphPageView::event(QEvent *event)
{
    if (event->type() != columnSettledEvent)
        return RefreshingView::event(event);
    keepingColumnHeight_ = false;
    // A layout request may still be on its way up from a text row that took a new height; the column's
    // height can then be one sized for the row's former height, which the column is about to lose.
    settleLayoutsBelow(column_);
    keepColumnHeight(std::min(column_->height(), column_->sizeHint().height()));
    return true;
}

void ParagraphPageView::showEvent(QShowEvent *event)
{
    RefreshingView::showEvent(event);
    if (appeared_)
        return;
    appeared_ = true;
    const ContentViewState *window = env().contentViewState;
    if (!window || window->relativeScrollViewPosition() == 0.0) {
        QTimer::singleShot(scrollToTopDelayMilliseconds, this, [this, movesAtAppearance = setup_->userMoveCount()] {
            // A search hit or an anchor brought into sight meanwhile stays in sight, and so does the place
            // the user scrolled to, clicked or typed at.
            const bool placeRevealed = setup_->placeReveal && setup_->placeReveal->hasRevealedAPlace();
            if (!placeRevealed && setup_->userMoveCount() == movesAtAppearance)
                scrollToRelativePosition(0);
        });
    }
    lastScrollRequest_ = window ? window->relativeScrollViewPosition() : 0.0;
}

void ParagraphPageView::actOnScrollRequest()
{
    ContentViewState *window = env().contentViewState;
    if (!window || !appeared_)
        return;
    const double request = window->relativeScrollViewPosition();
    if (request == lastScrollRequest_)
        return;
    if (request != 0.0)
        scrollToRelativePosition(request);
    window->setRelativeScrollViewPosition(0);
    lastScrollRequest_ = 0;
}

void ParagraphPageView::scrollToRelativePosition(double position)
{
    QWidget *content = scrollArea_->widget();
    content->layout()->activate();
    const int top = paragraphView_->mapTo(content, QPoint(0, 0)).y();
    const double y = top + position * paragraphView_->height() - position * scrollArea_->viewport()->height();
    scrollArea_->verticalScrollBar()->setValue(qRound(y));
    scrollArea_->horizontalScrollBar()->setValue(0);
}

void ParagraphPageView::willDisappear()
{
    paragraphView_->willDisappear();
}

} // namespace qw

#include "moc_ParagraphPageView.cpp"
