/*
 * Keeps the frame of one item in a printed text and moves the item's view to match. The frame is
 * in the text's coordinates, and the view's origin is added only when the geometry is applied, so
 * either can be set first. A view proposes a size through updateFrame(), which places it by the
 * item's kind and by the flow and alignment of the view state, stores it and reports a change to
 * the text.
 */
#include "structure/PrintedItemHost.h"

#include "text/FileReferencePlacement.h"
#include "text/ParagraphItemPlacement.h"
#include "window/ParagraphItemViewState.h"

#include <QGuiApplication>
#include <QWidget>

namespace qw {

// The column is kept by reference: it must outlive the host, and later changes to its widths are
// seen here. The kind is copied, so standsInline() still answers once the item is gone.
PrintedItemHost::PrintedItemHost(ParagraphItem &item, const Column &column, std::function<void()> frameChanged)
    : item_(&item)
    , kind_(item.kind())
    , itemContext_(item.context())
    , column_(column)
    , frameChanged_(std::move(frameChanged))
{
}

PrintedItemHost::~PrintedItemHost()
{
    // The weak pointer reads null if the view's parent has deleted it already, and the delete then
    // does nothing.
    delete view_.data();
}

ParagraphItem *PrintedItemHost::item() const
{
    // The store is tested first, because item_ must not be read after its context is gone.
    return itemContext_ && !item_->isDeleted() ? item_ : nullptr;
}

bool PrintedItemHost::textFlows() const
{
    return viewState_ && viewState_->textFlow();
}

bool PrintedItemHost::leftAligned() const
{
    // Until a view state is set, an item counts as left aligned and, by textFlows(), as one the
    // text does not flow beside.
    return !viewState_ || viewState_->leftAligned();
}

void PrintedItemHost::setView(QWidget *view)
{
    view_ = view;
    applyFrame();
}

void PrintedItemHost::setViewOrigin(const QPoint &origin)
{
    viewOrigin_ = origin;
    applyFrame();
}

void PrintedItemHost::setFrame(const QRectF &frame)
{
    // As in the window: an item placed beyond its column's edge is printed at the edge.
    frame_ = standsInline() ? frame : ParagraphItemPlacement::frameInColumn(frame, column_.laidOutWidth);
    applyFrame();
}

void PrintedItemHost::applyFrame()
{
    if (view_)
        view_->setGeometry(frame_.toRect().translated(viewOrigin_));
}

QRectF PrintedItemHost::exclusionRect() const
{
    if (standsInline())
        return FileReferencePlacement::exclusionRect(frame_);
    return ParagraphItemPlacement::exclusionRect(frame_, column_.itemFrameWidth, textFlows());
}

QRectF PrintedItemHost::updateFrame(const QRectF &proposed)
{
    // A printed item is never dragged: a proposed frame is placed as the editor places a frame that is not.
    std::optional<QRectF> flowBounds;
    // Only the left and right edges matter here, so the bounds have no height.
    if (textFlows())
        flowBounds = QRectF(0, 0, column_.laidOutWidth, 0);
    const QRectF placed = standsInline()
        ? FileReferencePlacement::clampedFrame(proposed, screenRight())
        : ParagraphItemPlacement::frameInColumn(
              ParagraphItemPlacement::placedFrame(proposed, flowBounds, leftAligned(), column_.itemFrameWidth),
              column_.laidOutWidth);
    // Compared before setFrame() overwrites the old frame. The callback runs only for a real
    // change and after the new frame is stored, so a text that places its items again reads the
    // new one and an unchanged proposal ends the exchange.
    const bool changed = placed != frame_;
    setFrame(placed);
    if (changed && frameChanged_)
        frameChanged_();
    return placed;
}

std::optional<double> PrintedItemHost::roomForView() const
{
    // Before the text has been laid out there is no width to measure room in.
    if (column_.laidOutWidth <= 0)
        return std::nullopt;
    return ParagraphItemPlacement::roomInText(column_.laidOutWidth, frame_, textFlows(), column_.itemFrameWidth);
}

double PrintedItemHost::screenRight() const
{
    return ParagraphItemPlacement::screenRight(view_ && view_->screen() ? view_->screen()
                                                                        : QGuiApplication::primaryScreen());
}

ContentViewState *PrintedItemHost::contentViewState() const
{
    return item() ? column_.window : nullptr;
}

ParagraphItemViewState *PrintedItemHost::viewState() const
{
    return viewState_;
}

void PrintedItemHost::setViewState(ParagraphItemViewState *state)
{
    viewState_ = state;
    // The state is stored before the host is set, and the test ends the exchange if setHost()
    // calls back into this method.
    if (state && state->host() != this)
        state->setHost(this);
}

} // namespace qw

#include "moc_PrintedItemHost.cpp"
