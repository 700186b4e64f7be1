/*
 * Adds and deletes the side note of the paragraph that a controller's text belongs to. Both ways
 * start from paragraph() and need an editable text. Adding happens at once; deleting is checked at
 * once but carried out in a task posted to the main queue, inside an undo group of its own.
 */
#include "text/SideColumn.h"

#include "model/Note.h"
#include "model/Paragraph.h"
#include "platform/MainQueue.h"
#include "platform/UndoManager.h"
#include "platform/store/ObjectContext.h"
#include "text/ParagraphTextController.h"

#include <QPointer>

namespace qw {

namespace {

const QString sideColumnActionName = QStringLiteral("Side Column");
const QString deleteSideColumnActionName = QStringLiteral("Delete Side Column");

} // namespace

Paragraph *SideColumn::paragraph() const
{
    if (Paragraph *own = text_.paragraph())
        return own;
    // A text held by anything other than a note ends with null, which add and canDelete take as
    // nothing to do.
    const auto *note = dynamic_cast<const Note *>(text_.holderObject());
    return note ? note->paragraph() : nullptr;
}

void SideColumn::add() const
{
    Paragraph *owner = paragraph();
    if (!owner || owner->note() || !text_.isEditable())
        return;
    if (!createNoteForParagraph(owner))
        return;
    // Named only once the note exists, so a failed creation leaves the undo manager's action name
    // alone.
    if (UndoManager *manager = text_.undoManager())
        manager->setActionName(sideColumnActionName);
}

bool SideColumn::canDelete() const
{
    const Paragraph *owner = paragraph();
    return text_.isEditable() && owner && owner->note();
}

void SideColumn::deleteLater() const
{
    if (!canDelete())
        return;
    Note *note = paragraph()->note();
    if (!note->context())
        return;
    // The context may be gone when the task runs; the pointer is then null and the task does
    // nothing.
    QPointer<ObjectContext> context = note->context();
    postToMain(&text_, [context, note] {
        if (!context || note->isDeleted())
            return;
        UndoManager *manager = context->undoManager();
        // One step: the items' files are put aside (and brought back by undo) inside the same group.
        if (manager)
            manager->beginUndoGrouping();
        note->setParagraph(nullptr);
        // A failure is only logged and the steps below still run, so the undo group begun above is
        // ended in either case.
        if (Status deleted = context->deleteObject(note); !deleted)
            qInfo().noquote() << QStringLiteral("Error when deleting a side column. Reason: ")
                                     + deleted.error().localizedDescription;
        // Comes before the group is ended, so that undo steps registered while processing belong
        // to the same group.
        context->processPendingChanges();
        if (manager) {
            manager->setActionName(deleteSideColumnActionName);
            manager->endUndoGrouping();
        }
    });
}

} // namespace qw
