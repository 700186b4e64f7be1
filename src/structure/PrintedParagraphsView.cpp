/*
 * Stacks printed paragraphs in one widget, paints them itself and keeps the stack in step with the
 * item views over it. The constructor builds a PrintedParagraph for each paragraph and lays them
 * out from their size hints; a resize repeats that layout. When an item view proposes a frame, its
 * paragraph is queued and a coalesced call places the queued items. Only if a paragraph then
 * reports a new size are the paragraphs measured, laid out and painted again.
 */
#include "structure/PrintedParagraphsView.h"

#include "structure/ParagraphViewSetup.h"
#include "structure/PrintedParagraph.h"

#include <QPaintEvent>
#include <QPainter>

namespace qw {

namespace {

// Recurses depth first and adds the paragraph before its subparagraphs, so the list runs in
// reading order.
void appendWithBelow(const PrintedParagraph &paragraph, QList<const PrintedParagraph *> &all)
{
    all.append(&paragraph);
    for (const std::unique_ptr<PrintedParagraph> &below : paragraph.subParagraphs())
        appendWithBelow(*below, all);
}

} // namespace

PrintedParagraphsView::PrintedParagraphsView(const QList<Paragraph *> &paragraphs,
                                             std::shared_ptr<const ParagraphViewSetup> setup, QWidget *parent)
    : QWidget(parent)
    , setup_(std::move(setup))
{
    PrintedParagraph::ItemViews itemViews;
    itemViews.parent = this;
    itemViews.framesChanged = [this](PrintedParagraph &paragraph) { placeItemsLater(paragraph); };
    paragraphs_.reserve(size_t(paragraphs.size()));
    for (Paragraph *paragraph : paragraphs)
        paragraphs_.push_back(std::make_unique<PrintedParagraph>(*paragraph, *setup_, itemViews));
    // The item views stand where their texts are before the view is first resized.
    layOut();
}

PrintedParagraphsView::~PrintedParagraphsView() = default;

QList<const PrintedParagraph *> PrintedParagraphsView::allParagraphs() const
{
    QList<const PrintedParagraph *> all;
    for (const std::unique_ptr<PrintedParagraph> &paragraph : paragraphs_)
        appendWithBelow(*paragraph, all);
    return all;
}

QSize PrintedParagraphsView::sizeHint() const
{
    QSize size(0, 0);
    for (const std::unique_ptr<PrintedParagraph> &paragraph : paragraphs_) {
        size.setWidth(std::max(size.width(), paragraph->sizeHint().width()));
        size.setHeight(size.height() + paragraph->sizeHint().height());
    }
    // The spacing stands only between paragraphs: three of them add 2 * 6 = 12. The guard keeps an
    // empty view at height 0, since size() - 1 would wrap around for an empty vector.
    if (!paragraphs_.empty())
        size.setHeight(size.height() + paragraphSpacing * int(paragraphs_.size() - 1));
    return size;
}

void PrintedParagraphsView::layOut()
{
    int top = 0;
    for (const std::unique_ptr<PrintedParagraph> &paragraph : paragraphs_) {
        const QSize hint = paragraph->sizeHint();
        paragraph->setGeometry(QRect(0, top, std::min(width(), hint.width()), hint.height()));
        top += hint.height() + paragraphSpacing;
    }
}

void PrintedParagraphsView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layOut();
}

void PrintedParagraphsView::placeItemsLater(PrintedParagraph &paragraph)
{
    // A view proposes its frame as it settles (a table measures its columns, a legend its text): the
    // items are placed again once per event, and the paragraphs take the texts' new sizes.
    if (!itemPlacementsPending_.contains(&paragraph))
        itemPlacementsPending_.append(&paragraph);
    placeItemsCall_.schedule();
    // The print run waits for a quiet moment: this is no such moment.
    setup_->sendDesignTick();
}

void PrintedParagraphsView::placeItems()
{
    setup_->sendDesignTick();
    bool resized = false;
    // The queue is emptied before the loop, so a frame proposed while items are placed starts a
    // new entry instead of changing the list being walked. placeItems() stands left of the ||, so
    // it runs for every queued paragraph even after one was resized.
    for (PrintedParagraph *paragraph : std::exchange(itemPlacementsPending_, {}))
        resized = paragraph->placeItems() || resized;
    if (!resized)
        return;
    for (const std::unique_ptr<PrintedParagraph> &paragraph : paragraphs_)
        paragraph->measureAgain();
    layOut();
    updateGeometry();
    update();
}

void PrintedParagraphsView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    for (const std::unique_ptr<PrintedParagraph> &paragraph : paragraphs_)
        paragraph->paint(painter, event->region(), palette());
}

} // namespace qw

#include "moc_PrintedParagraphsView.cpp"
