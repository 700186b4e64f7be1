#include "text/ParagraphItemHostingController.h"

#include "app/QuirewrightDocument.h"
#include "text/ParagraphTextController.h"
#include "window/ParagraphItemViewState.h"
#include "window/ParagraphViewState.h"
#include "window/WindowContentViewState.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace qw {

ParagraphItemHostingController::ParagraphItemHostingController(ParagraphItem *item, ParagraphTextController *text,
                                                               QObject *parent)
    : QObject(parent), item_(item), itemContext_(item ? item->context() : nullptr), text_(text)
{
    if (item)
        itemId_ = item->id();
}

ParagraphItemHostingController::~ParagraphItemHostingController()
{
    delete view_.data();
}

ParagraphItem *ParagraphItemHostingController::item() const
{
    return item_ && itemContext_ && !item_->isDeleted() ? item_ : nullptr;
}

void ParagraphItemHostingController::setView(QWidget *view)
{
    if (view_ == view)
        return;
    delete view_.data();
    view_ = view;
    applyFrame();
}

void ParagraphItemHostingController::setMinExclusionPathRect(const QRectF &rect)
{
    minExclusionPathRect_ = rect;
    applyFrame();
}

void ParagraphItemHostingController::applyFrame()
{
    if (view_)
        view_->setGeometry(minExclusionPathRect_.toRect());
}

double ParagraphItemHostingController::itemFrameWidth() const
{
    return text_ ? text_->placedItemFrameWidth() : 0.0;
}

QRectF ParagraphItemHostingController::exclusionRect() const
{
    const QRectF frame = minExclusionPathRect_;
    const double width = itemFrameWidth();
    const double top = std::max(0.0, frame.y() - std::max(width, 0.0));
    const double height = frame.height() + std::max(minimumBandMargin, 2 * width);
    if (viewState_ && viewState_->textFlow()) {
        return {std::max(0.0, frame.x() - std::max(width, minimumSideMargin)), top,
                frame.width() + std::max(2 * minimumSideMargin, 2 * width), height};
    }
    return {0.0, top, bandWidth, height};
}

QRectF ParagraphItemHostingController::updateFrame(const QRectF &proposed)
{
    QRectF placed = proposed;
    const QWidget *superview = view_ ? view_->parentWidget() : nullptr;
    if (viewState_ && viewState_->isBeingMoved()) {
        if (viewState_->textFlow() && superview) {
            const QRectF bounds = superview->rect();
            const double toLeft = proposed.x() - bounds.left();
            const double toRight = bounds.right() - proposed.x() - proposed.width();
            // A tie counts as the right edge.
            const bool nearerLeft = toRight > toLeft;
            if (viewState_->leftAligned() != nearerLeft)
                viewState_->setLeftAligned(nearerLeft);
        }
    } else {
        placed.moveLeft(std::max(0.0, placed.x()));
        placed.moveTop(std::max(0.0, placed.y()));
        const double right = screenRight();
        if (placed.x() + visibleWidth > right)
            placed.moveLeft(right - visibleWidth);
        if (viewState_ && viewState_->textFlow() && superview) {
            const QRectF bounds = superview->rect();
            const double margin = 2 * itemFrameWidth();
            if (viewState_->leftAligned())
                placed.moveLeft(bounds.left() + margin);
            else
                placed.moveLeft(std::max(0.0, bounds.right() - placed.width() - margin));
        }
    }
    setMinExclusionPathRect(placed);
    return placed;
}

double ParagraphItemHostingController::textWidth() const
{
    return text_ ? text_->textColumnWidth() : 0.0;
}

double ParagraphItemHostingController::screenRight() const
{
    const QScreen *screen = view_ && view_->screen() ? view_->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->geometry().x() + screen->geometry().width() : screenFallbackRight;
}

void ParagraphItemHostingController::alignToAnchorLine(const QRectF &glyphRect, const QRectF &lineRect)
{
    alignExclusionTop(glyphRect.bottom() + anchorLineFactor * lineRect.height());
}

void ParagraphItemHostingController::alignExclusionTop(double top)
{
    if (!viewState_ || viewState_->isBeingMoved())
        return;
    const QRectF exclusion = exclusionRect();
    if (std::abs(top - exclusion.y()) <= realignmentThreshold)
        return;
    minExclusionPathRect_.moveTop(top + (minExclusionPathRect_.y() - exclusion.y()));
    applyFrame();
    if (ParagraphViewState *text = paragraphViewState())
        text->setUpdateExclusionPaths(true);
}

void ParagraphItemHostingController::repositionAnchor()
{
    if (text_ && item())
        text_->repositionItemAnchor(item());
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
    viewState_ = state;
    if (state && state->host() != this)
        state->setHost(this);
}

} // namespace qw

#include "moc_ParagraphItemHostingController.cpp"
