#include "toc/views/TOCView.h"

#include "app/FocusedValueRegistry.h"
#include "model/settings/DocumentDefaults.h"
#include "toc/views/TOCPageHeaderLine.h"
#include "toc/views/TOCSectionColumn.h"
#include "window/ContentViewState.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace qw {

int generatedPageTopGap(double pageBorderWidth)
{
    return std::max(0, qRound(pageBorderWidth - 10));
}

TOCView::TOCView(TableOfContentObject &tocObject, ViewEnv env, QWidget *parent)
    : RefreshingView(std::move(env), parent)
    , tocObject_(tocObject)
    , state_(new TOCViewState(this))
    , pageColumn_(new QVBoxLayout(this))
    , header_(new TOCPageHeaderLine(this->env().document, this->env(), this))
    , title_(new QLabel(QStringLiteral("Table of Contents"), this))
    , scrollArea_(new QScrollArea(this))
{
    state_->setUp(this->env().document, &tocObject_);

    auto outline = std::make_shared<OutlineContext>();
    outline->env = this->env();
    outline->document = this->env().document;
    QPointer<TOCView> weak(this);
    outline->selectionChanged = [weak] {
        if (weak)
            weak->publishSelections();
    };
    sections_ = new TOCSectionColumn(TOCLineEnv{outline, state_},
                                     style()->layoutSpacing(QSizePolicy::DefaultType, QSizePolicy::DefaultType, Qt::Vertical),
                                     nullptr, sectionLineBatch);

    pageColumn_->setSpacing(0);
    pageColumn_->addWidget(header_);
    pageColumn_->addSpacing(10);
    pageColumn_->addWidget(title_, 0, Qt::AlignLeft);
    pageColumn_->addSpacing(10);
    pageColumn_->addWidget(scrollArea_, 1);
    title_->setTextFormat(Qt::PlainText);
    scrollArea_->setWidgetResizable(true);
    scrollArea_->setFrameShape(QFrame::NoFrame);
    scrollArea_->setWidget(sections_);
    scrollArea_->viewport()->setAutoFillBackground(false);
    sections_->setAutoFillBackground(false);

    QScrollBar *scrollBar = scrollArea_->verticalScrollBar();
    connect(scrollBar, &QScrollBar::rangeChanged, this, &TOCView::makeLinesNearTheFold);
    connect(scrollBar, &QScrollBar::valueChanged, this, &TOCView::makeLinesNearTheFold);

    observe(&tocObject_, &TableOfContentObject::objectWillChange);
    observe(state_, &TOCViewState::objectWillChange);
    observe(this->env().contentViewState.data(), &ContentViewState::objectWillChange);
    publishSelections();
    refreshNow();
}

void TOCView::refresh()
{
    OutlineContext outline;
    outline.env = env();
    outline.document = env().document.data();
    const double border = outline.defaults().pageBorderWidth();
    const int margin = std::max(0, qRound(border));
    pageColumn_->setContentsMargins(margin, generatedPageTopGap(border), margin, 0);
    title_->setFont(scaledTitleFont(outline.defaults().tocTitleFont(), env().scaleFactor()).toQFont());
    header_->refresh(env().document);
    sections_->refresh();
}

// A long document's sections get their lines as the reader comes within a screen of the last line made,
// so the page opens without building thousands of lines nobody sees yet.
void TOCView::makeLinesNearTheFold()
{
    const QScrollBar *scrollBar = scrollArea_->verticalScrollBar();
    const int screen = scrollArea_->viewport()->height();
    if (moreLinesPending_ || !sections_->hasSectionsWithoutLines() || scrollBar->value() + screen < scrollBar->maximum())
        return;
    moreLinesPending_ = true;
    QTimer::singleShot(0, this, [this] {
        moreLinesPending_ = false;
        sections_->makeMoreSectionLines(sectionLineBatch);
    });
}

void TOCView::publishSelections()
{
    FocusedValues values;
    values.selectedChapters = state_->selectedChapters;
    values.selectedPages = state_->selectedPages;
    FocusedValueRegistry::shared().publish(this, values);
}

void TOCView::willDisappear()
{
    state_->storeViewState();
}

} // namespace qw
