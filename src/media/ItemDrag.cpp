/*
 * Turns the running total of a drag's translation into changes of an item's place or size, and
 * lets undo put the earlier placement back. A drag is a run of changed calls closed by one ended
 * call, and offset_ links them by holding the part already applied. The first change snapshots the
 * item for undo, and later writes happen with registration off. Restoring a snapshot registers the
 * opposite one, so undo and redo go back and forth through the same pair of functions. Pinches,
 * fields and follow-on edits take the same snapshot without the drag state.
 */
#include "media/ItemDrag.h"

#include "media/ItemViewShell.h"
#include "platform/UndoManager.h"
#include "platform/store/ObjectContext.h"
#include "platform/store/TypingBurst.h"
#include "window/ParagraphItemViewState.h"

#include <QPointer>

namespace qw {

namespace {

// What a drag changes of an item, and what undoing it puts back.
struct ItemPlacement
{
    QPointF origin;
    QSizeF size;
    bool leftAligned = true;
    bool textFlow = false;
};

ItemPlacement placementOf(const ParagraphItem &item)
{
    return {item.origin(), item.size(), item.leftAligned(), item.textFlow()};
}

// Declared ahead because restoring and registering call each other.
void registerPlacement(UndoManager *manager, ParagraphItem *item, const ItemPlacement &placement);

// Puts the item where `placement` has it, in the store and on the screen, and registers the way back.
void restorePlacement(const QPointer<UndoManager> &manager, const QPointer<ObjectContext> &context,
                      ParagraphItem *item, const ItemPlacement &placement)
{
    // A registered step can outlive the store. The context is tested before the item, whose plain
    // pointer may be followed only while the context exists.
    if (!manager || !context || item->isDeleted())
        return;
    // Read before the writes below, as it is the target of the reverse step. After a drag from x
    // 10 to x 40, undoing restores 10 and registers 40.
    const ItemPlacement opposite = placementOf(*item);
    {
        // This step puts everything back itself; the store's own records would only repeat it.
        const UndoRegistrationDisabler replaysItsOwnStep(manager);
        if (item->origin() != placement.origin)
            item->setOrigin(placement.origin);
        if (item->size() != placement.size)
            item->setSize(placement.size);
        if (item->leftAligned() != placement.leftAligned)
            item->setLeftAligned(placement.leftAligned);
        if (item->textFlow() != placement.textFlow)
            item->setTextFlow(placement.textFlow);
        if (ParagraphItemViewState *shown = ParagraphItemViewState::shownStateOf(item))
            shown->showStoredPlacement();
    }
    // Stands outside the block above, since registration is off for as long as the disabler lives.
    registerPlacement(manager, item, opposite);
}

void registerPlacement(UndoManager *manager, ParagraphItem *item, const ItemPlacement &placement)
{
    QPointer<UndoManager> guardedManager(manager);
    // The step holds the manager and context weakly, so it keeps neither alive and can tell when
    // they are gone.
    QPointer<ObjectContext> context(item->context());
    manager->registerUndo(item, [guardedManager, context, item, placement] {
        restorePlacement(guardedManager, context, item, placement);
    });
}

} // namespace

QString ItemDrag::moveActionName(ParagraphItemKind kind)
{
    return QStringLiteral("Move ") + ParagraphItem::kindTitle(kind);
}

QString ItemDrag::resizeActionName(ParagraphItemKind kind)
{
    return QStringLiteral("Resize ") + ParagraphItem::kindTitle(kind);
}

void ItemDrag::changePlacementInBurst(TypingBurst &burst, ParagraphItem *item, const std::function<void()> &change)
{
    // Only an existing read-only item is refused; with no item the change still runs through the
    // burst, without a way back.
    if (item && !item->isEditable())
        return;
    ObjectContext *context = item ? item->context() : nullptr;
    UndoManager *manager = context ? context->undoManager() : nullptr;
    // Asked before edit() is entered, because the burst may already count as open by the time the
    // callback runs.
    const bool opensStep = !burst.isOpen();
    burst.edit(item, [&] {
        // The snapshot has to be registered before the disabler exists and before the change runs,
        // or it would be lost or would hold the new placement.
        if (opensStep && manager && manager->isUndoRegistrationEnabled())
            registerPlacement(manager, item, placementOf(*item));
        const UndoRegistrationDisabler theStepPutsItBack(manager);
        change();
    });
}

void ItemDrag::changePlacement(ParagraphItem *item, const std::function<void()> &change)
{
    ObjectContext *context = item ? item->context() : nullptr;
    UndoManager *manager = context ? context->undoManager() : nullptr;
    // Same order as in the burst: snapshot first, then registration off, then the change.
    if (manager && manager->isUndoRegistrationEnabled())
        registerPlacement(manager, item, placementOf(*item));
    const UndoRegistrationDisabler theStepPutsItBack(manager);
    change();
}

UndoManager *ItemDrag::undoManager() const
{
    const ParagraphItem *item = state_->paragraphItem();
    ObjectContext *context = item ? item->context() : nullptr;
    return context ? context->undoManager() : nullptr;
}

bool ItemDrag::isEditable() const
{
    const ParagraphItem *item = state_->paragraphItem();
    // A state without an item counts as editable, so its view can still be dragged; there is then
    // nothing to store or undo.
    return !item || item->isEditable();
}

void ItemDrag::beginIfResting(Kind kind)
{
    // An offset other than (0, 0) means this drag has already applied a change and has its step.
    if (!offset_.isNull())
        return;
    state_->setBeingMoved(true);
    ParagraphItem *item = state_->paragraphItem();
    UndoManager *manager = undoManager();
    if (!item || !manager || !manager->isUndoRegistrationEnabled())
        return;
    {
        const NamedUndoStep step(manager, kind == Kind::move ? moveActionName(item->kind()) : resizeActionName(item->kind()));
        registerPlacement(manager, item, placementOf(*item));
    }
    if (ParagraphItemHost *host = state_->host())
        host->itemDragBegan();
}

void ItemDrag::moveChanged(QSizeF translation)
{
    if (!isEditable())
        return;
    beginIfResting(Kind::move);
    // The step registered at the drag's beginning puts all of this back.
    const UndoRegistrationDisabler partOfTheDragStep(undoManager());
    const QRectF frame = state_->itemFrame();
    // Translations count from the drag's start. If 10 was applied and 25 arrives, the frame moves
    // by 15.
    const QSizeF step(translation.width() - offset_.width(), translation.height() - offset_.height());
    // Places the view through the host and stores the origin; without a host it only marks the
    // exclusion paths stale.
    state_->setItemFrame(frame.translated(step.width(), step.height()));
    // Runs after the frame is set, since the placeholder is looked for under the new place.
    if (repositionItemAnchor && state_->host() && state_->paragraphItem())
        repositionItemAnchor();
    // The whole translation counts as applied even where the host held the frame back. After
    // pulling 20 past the column's edge, moving back by 5 shifts the item 5 at once.
    offset_ = translation;
}

void ItemDrag::moveEnded()
{
    end();
}

void ItemDrag::resizeChanged(QSizeF translation)
{
    if (!isEditable())
        return;
    // The first change starts from the shown size, later ones from the size this drag has set. An
    // item stored 400 wide but shown at 300 becomes 290 when dragged 10 inward, not 390.
    const QSizeF size = offset_.isNull() ? state_->shownSize() : state_->objectSize();
    beginIfResting(Kind::resize);
    const UndoRegistrationDisabler partOfTheDragStep(undoManager());
    state_->setObjectSize(ItemViewShell::boundedSize(QSizeF(size.width() + translation.width() - offset_.width(),
                                                            size.height() + translation.height() - offset_.height())));
    offset_ = translation;
}

void ItemDrag::resizeEnded()
{
    end();
}

void ItemDrag::end()
{
    if (!isEditable())
        return;
    UndoManager *manager = undoManager();
    {
        const UndoRegistrationDisabler partOfTheDragStep(manager);
        // Leaving the moved state applies the frame again, and that write belongs to the drag's
        // step, so it registers nothing.
        state_->setBeingMoved(false);
    }
    // Back at rest before the host is called, so offset() reads (0, 0) there and the next change
    // begins a new drag.
    offset_ = QSizeF(0, 0);
    if (ParagraphItemHost *host = state_->host()) {
        // The placeholder's way through the text joins the step the drag's beginning made.
        const UndoFollowUpScope partOfTheDrag(manager);
        host->itemDragEnded();
    }
    // Comes last, when the item and its placeholder have settled.
    state_->requestExclusionPathUpdate();
}

} // namespace qw
