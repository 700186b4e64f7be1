/*
 * Keeps an item's stored rectangle apart from the place where its view is shown. Drags and resizes
 * come in through updateFrame and layout passes through alignToAnchorLine; both end in
 * setMinExclusionPathRect, which stores the rectangle and has applyFrame turn it into widget
 * geometry. The shown frame is derived from the stored rectangle and the column's current width at
 * each call, so showing it never alters what is stored. Text, view and state are held through
 * guarded pointers that turn null by themselves, so methods test them first and fall back to zero,
 * null or nothing.
 */
#include "text/ParagraphItemHostingController.h"

#include "app/QuirewrightDocument.h"
#include "text/ParagraphItemPlacement.h"
#include "text/ParagraphTextController.h"
#include "text/ParagraphTextEdit.h"
#include "text/ParagraphItemHosting.h"
#include "text/ParagraphTextMetrics.h"
#include "text/TypingUndo.h"
#include "window/ParagraphItemViewState.h"
#include "window/ParagraphViewState.h"
#include "window/WindowContentViewState.h"

#include <QGuiApplication>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace qw {

ParagraphItemHostingController::ParagraphItemHostingController(ParagraphItem *item, ParagraphTextController *text,
                                                               QObject *parent)
    : QObject(parent), item_(item), itemContext_(item ? item->context() : nullptr), text_(text)
{
    // Copied now, because the id must still be known once the item can no longer be read.
    if (item)
        itemId_ = item->id();
}

ParagraphItemHostingController::~ParagraphItemHostingController()
{
    // The viewport may have deleted the view as its child already; the guarded pointer is then
    // null and the delete does nothing.
    delete view_.data();
}

ParagraphItem *ParagraphItemHostingController::item() const
{
    // The context is tested before isDeleted() because item_ is a plain pointer that dangles once
    // the context is gone.
    return item_ && itemContext_ && !item_->isDeleted() ? item_ : nullptr;
}

void ParagraphItemHostingController::setView(QWidget *view)
{
    // Without this test, setting the same view again would delete it and then keep it.
    if (view_ == view)
        return;
    delete view_.data();
    view_ = view;
    // The view should have its parent by now: column width and scroll offset are both read from
    // it.
    applyFrame();
}

double ParagraphItemHostingController::columnWidth() const
{
    const QWidget *text = view_ ? view_->parentWidget() : nullptr;
    return text ? text->width() : 0.0;
}

QRectF ParagraphItemHostingController::frame() const
{
    return ParagraphItemPlacement::frameInColumn(minExclusionPathRect_, columnWidth());
}

void ParagraphItemHostingController::setMinExclusionPathRect(const QRectF &rect)
{
    minExclusionPathRect_ = rect;
    applyFrame();
}

void ParagraphItemHostingController::applyFrame()
{
    if (!view_)
        return;
    // The frame is in the text; the view stands in the editor's viewport, whose scrolling moves it along
    // with the text. Placed while the text is scrolled, it must stand where that text is then shown, or it
    // lands the scrolled distance away from its place once the editor grows and scrolls back.
    const ParagraphTextEdit *editor = text_ ? text_->view() : nullptr;
    const QPointF scrolled = editor && view_->parentWidget() == editor->viewport() ? editor->contentOffset() : QPointF();
    // A frame at y 500 in a text scrolled by 120 puts the widget at y 380. toRect rounds to whole
    // pixels, while the stored rectangle keeps its fractions.
    view_->setGeometry(frame().translated(-scrolled).toRect());
}

double ParagraphItemHostingController::itemFrameWidth() const
{
    return text_ ? ParagraphItemPlacement::placedFrameWidth(text_->owningDocument()) : 0.0;
}

QRectF ParagraphItemHostingController::exclusionRect() const
{
    // Without a state the item counts as not flowed beside.
    return ParagraphItemPlacement::exclusionRect(frame(), itemFrameWidth(),
                                                 viewState_ && viewState_->textFlow());
}

QRectF ParagraphItemHostingController::updateFrame(const QRectF &proposed)
{
    QRectF placed = proposed;
    const QWidget *superview = view_ ? view_->parentWidget() : nullptr;
    if (viewState_ && viewState_->isBeingMoved()) {
        if (viewState_->textFlow() && superview) {
            const QRectF bounds = superview->rect();
            // In a column 600 wide, an item 200 wide at x 100 has 100 to its left and 300 to its
            // right, so it becomes left-aligned; at x 200 both are 200 and it becomes
            // right-aligned.
            const double toLeft = proposed.x() - bounds.left();
            const double toRight = bounds.right() - proposed.x() - proposed.width();
            // A tie counts as the right edge.
            const bool nearerLeft = toRight > toLeft;
            if (viewState_->leftAligned() != nearerLeft)
                viewState_->setLeftAligned(nearerLeft);
        }
        // The user sees the column while dragging: where the item is let go, it stays inside it.
        placed = ParagraphItemPlacement::frameInColumn(proposed, columnWidth());
    } else {
        // Stays empty when the text does not flow beside the item or the view has no parent.
        // Unlike the drag branch, this one does not apply frameInColumn; frame() does so when
        // showing.
        std::optional<QRectF> flowBounds;
        if (viewState_ && viewState_->textFlow() && superview)
            flowBounds = QRectF(superview->rect());
        placed = ParagraphItemPlacement::placedFrame(proposed, flowBounds, !viewState_ || viewState_->leftAligned(),
                                                     itemFrameWidth());
    }
    setMinExclusionPathRect(placed);
    return placed;
}

double ParagraphItemHostingController::textWidth() const
{
    return text_ ? text_->metrics().textColumnWidth() : 0.0;
}

std::optional<double> ParagraphItemHostingController::roomForView() const
{
    // The view stands in the editor's viewport, which cuts it at its edge.
    const QWidget *text = view_ ? view_->parentWidget() : nullptr;
    // A column without width yields no answer rather than a room of zero.
    if (!text || text->width() <= 0)
        return std::nullopt;
    return ParagraphItemPlacement::roomInText(text->width(), frame(), viewState_ && viewState_->textFlow(),
                                              itemFrameWidth());
}

double ParagraphItemHostingController::screenRight() const
{
    return ParagraphItemPlacement::screenRight(view_ && view_->screen() ? view_->screen()
                                                                        : QGuiApplication::primaryScreen());
}

void ParagraphItemHostingController::alignToAnchorLine(const QRectF &glyphRect, const QRectF &lineRect)
{
    alignExclusionTop(ParagraphItemPlacement::anchorTop(glyphRect, lineRect));
}

void ParagraphItemHostingController::alignExclusionTop(double top)
{
    // A layout during a drag would otherwise pull the view from under the pointer.
    if (!viewState_ || viewState_->isBeingMoved())
        return;
    // An empty result ends the cycle in which a move asks for new exclusion rectangles, these
    // cause a layout, and the layout aligns again.
    const std::optional<QRectF> moved =
        ParagraphItemPlacement::frameWithExclusionTop(minExclusionPathRect_, exclusionRect(), top);
    if (!moved)
        return;
    // Stored before the request, so that the rectangles gathered for it come from the new place.
    setMinExclusionPathRect(*moved);
    if (ParagraphViewState *text = paragraphViewState())
        text->requests().requestExclusionPathsUpdate();
}

void ParagraphItemHostingController::repositionAnchor()
{
    if (text_ && item())
        text_->itemHosting().repositionItemAnchor(*item());
}

std::function<void()> ParagraphItemHostingController::anchorFollower(ParagraphItemHost *host)
{
    auto *hosting = dynamic_cast<ParagraphItemHostingController *>(host);
    // The result is then an empty function, which callers must test before calling.
    if (!hosting)
        return {};
    // The function may outlive the host, so it holds a guarded pointer instead of this one.
    QPointer<ParagraphItemHostingController> guarded(hosting);
    return [guarded] {
        if (guarded)
            guarded->repositionAnchor();
    };
}

void ParagraphItemHostingController::itemDragBegan()
{
    if (text_)
        text_->typing().beginPlaceholderMove();
}

void ParagraphItemHostingController::itemDragEnded()
{
    // Depends on the text alone, so the move begun in itemDragBegan is closed even if the item was
    // deleted during the drag.
    if (text_)
        text_->typing().endPlaceholderMove();
}

ContentViewState *ParagraphItemHostingController::contentViewState() const
{
    if (!text_ || !item())
        return nullptr;
    return contentViewStateOf(dynamic_cast<QuirewrightDocument *>(text_->owningDocument()));
}

ParagraphViewState *ParagraphItemHostingController::paragraphViewState() const
{
    return text_ ? dynamic_cast<ParagraphViewState *>(text_->viewState()) : nullptr;
}

ParagraphItemViewState *ParagraphItemHostingController::viewState() const
{
    return viewState_;
}

void ParagraphItemHostingController::setViewState(ParagraphItemViewState *state)
{
    // Stored before setHost, so a call back from the state finds it in place; the host() test
    // keeps the two setters from calling each other endlessly. A null state clears only this side.
    viewState_ = state;
    if (state && state->host() != this)
        state->setHost(this);
}

} // namespace qw

#include "moc_ParagraphItemHostingController.cpp"
