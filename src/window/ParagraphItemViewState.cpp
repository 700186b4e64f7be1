#include "window/ParagraphItemViewState.h"

#include "app/AppDelegate.h"
#include "app/QuirewrightState.h"
#include "platform/store/ObjectContext.h"
#include "window/ContentViewState.h"
#include "window/ParagraphViewState.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace qw {

namespace {

// The item view that has the keyboard focus, and the document it belongs to (when it has a window).
struct FocusedItem
{
    QPointer<ParagraphItemViewState> state;
    QPointer<QuirewrightDocument> document;
    bool inDocument = false;
};

FocusedItem &focusedItem()
{
    static FocusedItem focused;
    return focused;
}

void announceFocusedItemChange()
{
    AppDelegate *delegate = AppDelegate::shared();
    if (QuirewrightState *state = delegate ? delegate->quirewrightState() : nullptr)
        state->notifyChanged();
}

// Every item view state alive, so that an undo finds the view that shows an item now, also one built
// after the step it undoes.
std::vector<ParagraphItemViewState *> &liveStates()
{
    static std::vector<ParagraphItemViewState *> states;
    return states;
}

} // namespace

ParagraphItemViewState::ParagraphItemViewState(QObject *parent) : QObject(parent)
{
    liveStates().push_back(this);
}

ParagraphItemViewState::~ParagraphItemViewState()
{
    std::erase(liveStates(), this);
}

ParagraphItemViewState *ParagraphItemViewState::shownStateOf(const ParagraphItem *item)
{
    if (!item)
        return nullptr;
    for (ParagraphItemViewState *state : liveStates())
        if (state->paragraphItem() == item && state->host())
            return state;
    return nullptr;
}

ParagraphItem *ParagraphItemViewState::paragraphItem() const
{
    return item_ && !item_->isDeleted() ? item_ : nullptr;
}

ParagraphItemHost *ParagraphItemViewState::host() const
{
    return hostLifetime_ ? host_ : nullptr;
}

void ParagraphItemViewState::setHost(ParagraphItemHost *host)
{
    host_ = host;
    hostLifetime_ = host ? host->lifetime() : nullptr;
    // The host's own setViewState hands the host back here; the check ends that round trip.
    if (ParagraphItemHost *alive = this->host(); alive && alive->viewState() != this)
        alive->setViewState(this);
}

ParagraphViewState *ParagraphItemViewState::paragraphViewState() const
{
    ParagraphItemHost *alive = host();
    return alive ? alive->paragraphViewState() : nullptr;
}

QRectF ParagraphItemViewState::itemFrame() const
{
    ParagraphItemHost *alive = host();
    return alive ? alive->minExclusionPathRect() : unhostedFrame;
}

void ParagraphItemViewState::setItemFrame(const QRectF &frame)
{
    if (ParagraphItemHost *alive = host()) {
        // A frame whose corner is where the view already stands only records where the text placed it (its
        // line, the items above it), as every layout does again: view state, neither an edit nor a step of
        // the user's undo history (which Undo would take for the item's insertion). A move to a new place
        // is a step.
        const bool recordsPlacement = frame.topLeft() == alive->minExclusionPathRect().topLeft();
        const QRectF applied = alive->updateFrame(frame);
        if (ParagraphItem *item = paragraphItem(); item && item->origin() != applied.topLeft()) {
            std::optional<ObjectContext::BaselineScope> placement;
            if (recordsPlacement)
                placement.emplace(item->context());
            item->setOrigin(applied.topLeft());
        }
    }
    exclusionPathsRequireUpdate_ = true;
}

void ParagraphItemViewState::setObjectSize(const QSizeF &size)
{
    objectSize_ = size;
    storeItemSize();
    emit objectDidChange();
}

void ParagraphItemViewState::storeItemSize()
{
    ParagraphItem *item = paragraphItem();
    ParagraphItemHost *alive = host();
    const ContentViewState *window = alive ? alive->contentViewState() : nullptr;
    if (!item || !window)
        return;
    const double scale = window->scaleFactor();
    const double divisor = scale > 0 ? scale : 1.0;
    const QSizeF unscaled = objectSize_ / divisor;
    if (item->size() != unscaled)
        item->setSize(unscaled);
}

QSizeF ParagraphItemViewState::shownSize() const
{
    if (!shownWidthLimit_ || !(*shownWidthLimit_ > 0) || objectSize_.width() <= *shownWidthLimit_)
        return objectSize_;
    return objectSize_ * (*shownWidthLimit_ / objectSize_.width());
}

void ParagraphItemViewState::setBeingMoved(bool moving)
{
    const bool dragEnded = isBeingMoved_ && !moving;
    isBeingMoved_ = moving;
    if (ParagraphItemHost *alive = host(); dragEnded && alive)
        alive->updateFrame(itemFrame());
}

void ParagraphItemViewState::setTextFlow(bool flows)
{
    const bool changed = textFlow_ != flows;
    textFlow_ = flows;
    if (ParagraphItem *item = paragraphItem(); item && item->textFlow() != flows)
        item->setTextFlow(flows);
    if (ParagraphViewState *text = paragraphViewState(); changed && text)
        text->requests().requestExclusionPathsUpdate();
}

void ParagraphItemViewState::setLeftAligned(bool left)
{
    leftAligned_ = left;
    if (ParagraphItem *item = paragraphItem(); item && item->leftAligned() != left)
        item->setLeftAligned(left);
}

void ParagraphItemViewState::loadItemProperties()
{
    if (const ParagraphItem *item = paragraphItem()) {
        setTextFlow(item->textFlow());
        setLeftAligned(item->leftAligned());
    }
}

void ParagraphItemViewState::showStoredPlacement()
{
    const ParagraphItem *item = paragraphItem();
    ParagraphItemHost *alive = host();
    if (!item || !alive)
        return;
    leftAligned_ = item->leftAligned();
    textFlow_ = item->textFlow();
    const ContentViewState *window = alive->contentViewState();
    const double scale = window && window->scaleFactor() > 0 ? window->scaleFactor() : 1.0;
    const QPointF origin = item->origin();
    const QSizeF size = item->size();
    if (objectSize_ != size * scale)
        setObjectSize(size * scale);
    setItemFrame(QRectF(origin, itemFrame().size()));
    requestExclusionPathUpdate();
}

void ParagraphItemViewState::requestExclusionPathUpdate()
{
    if (ParagraphViewState *text = paragraphViewState())
        text->requests().requestExclusionPathsUpdate();
    exclusionPathsRequireUpdate_ = false;
}

QPointer<QuirewrightDocument> ParagraphItemViewState::hostDocument() const
{
    ParagraphItemHost *alive = host();
    const ContentViewState *window = alive ? alive->contentViewState() : nullptr;
    return window ? window->document() : nullptr;
}

void ParagraphItemViewState::reportFocus(bool isFocused)
{
    FocusedItem &focused = focusedItem();
    if (isFocused) {
        focused.state = this;
        focused.document = hostDocument();
        focused.inDocument = !focused.document.isNull();
    } else if (focused.state == this) {
        focused = {};
    } else {
        return;
    }
    announceFocusedItemChange();
}

ParagraphItemViewState *ParagraphItemViewState::focusedParagraphItemViewState()
{
    FocusedItem &focused = focusedItem();
    // An item of a document that closed is nobody's focus any more.
    if (focused.inDocument && (!focused.document || focused.document->isClosed()))
        focused = {};
    return focused.state;
}

} // namespace qw

#include "moc_ParagraphItemViewState.cpp"
