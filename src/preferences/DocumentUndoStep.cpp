/*
 * Runs an edit inside one named undo group of the document's context, or just runs it when there
 * is no context or undo manager; the edit happens once either way.
 */
#include "preferences/DocumentUndoStep.h"

#include "model/OwningDocument.h"
#include "platform/UndoManager.h"
#include "platform/store/ObjectContext.h"

namespace qw {

void runAsDocumentUndoStep(OwningDocument &document, const QString &actionName, const std::function<void()> &edit)
{
    ObjectContext *context = document.objectContext();
    UndoManager *undoManager = context ? context->undoManager() : nullptr;
    if (!undoManager) {
        edit();
        return;
    }
    undoManager->beginUndoGrouping();
    edit();
    // Done while the group is still open, so that undo actions registered by processing the
    // changes belong to this step.
    context->processPendingChanges();
    undoManager->setActionName(actionName);
    undoManager->endUndoGrouping();
}

} // namespace qw
