/*
 * Removes an item and its file inside one undo group, after checks that return before the group is
 * opened or anything is touched.
 */
#include "items/ItemDeletion.h"

#include "model/ItemResourceFile.h"
#include "model/OwningDocument.h"
#include "platform/UndoManager.h"
#include "platform/store/ObjectContext.h"

namespace qw {

QString ItemDeletion::actionName(ParagraphItemKind kind)
{
    return QStringLiteral("Delete ") + ParagraphItem::kindTitle(kind);
}

Status ItemDeletion::deleteItem(ParagraphItem *item)
{
    ObjectContext *context = item ? item->context() : nullptr;
    if (!context)
        return customErrorWithDomain(quirewrightErrorDomain, 0, QStringLiteral("The item is already deleted."));
    if (!item->isEditable())
        return customErrorWithDomain(quirewrightErrorDomain, 0, OwningDocument::readOnlyReason());
    // An empty key means there is no file to put aside, so such an item needs no open document
    // here.
    if (!item->resourceFileKey().isEmpty() && !item->owningDocument())
        return customErrorWithDomain(quirewrightErrorDomain, 0,
                                     QStringLiteral("The item cannot be deleted because its document is not open."));

    // Read before the deletion, because the action name is set only once the object has been
    // deleted.
    const ParagraphItemKind kind = item->kind();
    UndoManager *undoManager = context->undoManager();
    if (undoManager)
        undoManager->beginUndoGrouping();
    // The file goes first: its undo is registered before the store's, so undo brings the object back
    // before its file.
    ItemResourceFile::exchange(item, std::nullopt);
    // The status is held until the undo group is closed. Returning early on a failure would leave
    // the group open, and later changes would fall into it.
    const Status deleted = context->deleteObject(item);
    if (undoManager) {
        undoManager->setActionName(actionName(kind));
        undoManager->endUndoGrouping();
    }
    return deleted;
}

} // namespace qw
