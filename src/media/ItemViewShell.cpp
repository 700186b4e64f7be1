#include "media/ItemViewShell.h"

#include "media/ItemDrag.h"
#include "model/OwningDocument.h"
#include "model/ParagraphItem.h"
#include "model/settings/DocumentDefaults.h"
#include "platform/MainQueue.h"
#include "platform/UndoManager.h"
#include "platform/store/ObjectContext.h"
#include "platform/store/TypingBurst.h"
#include "window/ContentViewState.h"
#include "window/ParagraphItemHost.h"
#include "window/ParagraphItemViewState.h"

#include <QPointer>

#include <algorithm>
#include <cmath>

namespace qw {

namespace {

// What a view writes into its item as it settles (its first frame, the size its picture fits, a size
// following the zoom) follows from the change that built or changed the view: it joins that change's
// undo step and is never a step of its own, which Undo would take for the user's action.
UndoManager *settlingUndoManager(const ParagraphItem *item)
{
    ObjectContext *context = item ? item->context() : nullptr;
    return context ? context->undoManager() : nullptr;
}

} // namespace

ItemViewShell::ItemViewShell(ParagraphItem *item, ParagraphItemViewState *state, double smallWidthThreshold,
                             QString largeHelpText, QObject *parent)
    : QObject(parent), item_(item), state_(state), smallWidthThreshold_(smallWidthThreshold),
      largeHelpText_(std::move(largeHelpText)),
      resizing_(new TypingBurst(this, item ? ItemDrag::resizeActionName(item->kind()) : QString()))
{
    const OwningDocument *document = item ? item->owningDocument() : nullptr;
    if (DocumentDefaults *settings = document ? document->documentDefaults() : nullptr)
        connect(settings, &DocumentDefaults::settingsChanged, this, &ItemViewShell::documentSettingsChanged);
}

ParagraphItem *ItemViewShell::item() const
{
    return item_ && !item_->isDeleted() ? item_ : nullptr;
}

QSizeF ItemViewShell::boundedSize(QSizeF size)
{
    const auto bounded = [](double side) { return std::isfinite(side) ? std::max(side, minimumShownSize) : minimumShownSize; };
    return {bounded(size.width()), bounded(size.height())};
}

bool ItemViewShell::sameShownSize(QSizeF one, QSizeF other)
{
    return std::fabs(one.width() - other.width()) < 0.5 && std::fabs(one.height() - other.height()) < 0.5;
}

void ItemViewShell::setUpViewState(const ContentViewState *window)
{
    if (state_->isInitialized)
        return;
    const UndoFollowUpScope settling(settlingUndoManager(item()));
    // The window's scale at once: a stale 1.0 here would store the zoomed size back divided by the zoom.
    if (window && window->scaleFactor() > 0)
        scaleFactor_ = window->scaleFactor();
    if (!state_->paragraphItem() && item()) {
        ParagraphItem *shown = item();
        state_->setParagraphItem(shown);
        state_->loadItemProperties();
        const QPointF origin = shown->origin();
        const QSizeF stored = shown->size();
        state_->setObjectSize(boundedSize(stored * scaleFactor_));
        if (ParagraphItemHost *host = state_->host()) {
            const QRectF applied = host->updateFrame(QRectF(origin, stored));
            if (applied.topLeft() != origin)
                shown->setOrigin(applied.topLeft());
        }
        // The frame was applied (or will be by the first layout): the text must flow around it anew.
        state_->setItemFrame(state_->itemFrame());
    }
    state_->isInitialized = true;
}

void ItemViewShell::followScaleFactor(ContentViewState *window)
{
    if (!window)
        return;
    connect(window, &WindowGeometry::scaleFactorChanged, this, [this, window] { scaleFactorChanged(window->scaleFactor()); });
}

void ItemViewShell::scaleFactorChanged(double scale)
{
    if (scale == scaleFactor_ || !(scale > 0))
        return;
    scaleFactor_ = scale;
    const ParagraphItem *shown = item();
    const UndoFollowUpScope settling(settlingUndoManager(shown));
    const QSizeF stored = shown ? shown->size() : ParagraphItem::defaultSize;
    state_->setObjectSize(boundedSize(stored * scale));
    emit scaleFactorDidChange(scale);
}

QString ItemViewShell::helpText() const
{
    if (state_->objectSize().width() <= smallWidthThreshold_) {
        const ParagraphItem *shown = item();
        return shown ? shown->legend() : QString();
    }
    return largeHelpText_;
}

void ItemViewShell::itemRectsChanged(std::optional<QSizeF> itemSize, std::optional<QSizeF> objectSize,
                                     std::optional<QSizeF> legendSize)
{
    const UndoFollowUpScope settling(settlingUndoManager(item()));
    // Sizes that differ by rounding only are not written: opening a document must not edit it.
    if (objectSize && !sameShownSize(*objectSize, state_->objectSize()))
        state_->setObjectSize(boundedSize(*objectSize));
    if (legendSize)
        state_->legendSize = *legendSize;
    if (itemSize) {
        const QRectF frame = state_->itemFrame();
        // Without a host this only marks the exclusion paths stale.
        state_->setItemFrame(QRectF(frame.topLeft(), *itemSize));
        // The text flows around the item as it is laid out now: a legend shown or hidden (by its command,
        // an undo or a redo alike) makes the item taller or shorter. A drag asks for that when it ends.
        if (state_->host() && !sameShownSize(frame.size(), *itemSize) && !state_->isBeingMoved())
            state_->requestExclusionPathUpdate();
    }
}

bool ItemViewShell::fitToRoom(double besideContent)
{
    const QSizeF before = state_->shownSize();
    const ParagraphItemHost *host = state_->host();
    const std::optional<double> room = host ? host->roomForView() : std::nullopt;
    std::optional<double> limit;
    if (room)
        limit = std::max(minimumShownSize, *room - besideContent);
    state_->setShownWidthLimit(limit);
    return !sameShownSize(before, state_->shownSize());
}

void ItemViewShell::pinchChanged(double scale, double heightToWidth)
{
    if (!(scale > 0) || !(magnification_ > 0))
        return;
    // A pinch resizes what the user sees: an item narrowed to its column grows or shrinks from there.
    const double start = pinching_ ? state_->objectSize().width() : state_->shownSize().width();
    const double width = start * scale / magnification_;
    ItemDrag::changePlacementInBurst(*resizing_, item(), [&] {
        state_->setObjectSize(boundedSize(QSizeF(width, width * heightToWidth)));
    });
    magnification_ = scale;
    pinching_ = true;
}

void ItemViewShell::pinchEnded()
{
    resetPinch();
    resizing_->end();
}

void ItemViewShell::wheelResized(double scale, double heightToWidth)
{
    pinchChanged(scale, heightToWidth);
    resetPinch();
}

void ItemViewShell::wheelResizingEnded()
{
    resizing_->end();
}

void ItemViewShell::resetPinch()
{
    magnification_ = 1.0;
    pinching_ = false;
    state_->requestExclusionPathUpdate();
}

} // namespace qw

#include "moc_ItemViewShell.cpp"
