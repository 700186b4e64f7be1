#include "items/ItemInsertion.h"

#include "model/ItemResourceFile.h"
#include "platform/UndoManager.h"
#include "platform/store/ObjectContext.h"

namespace qw {

QString ItemInsertion::actionName(ParagraphItemKind kind)
{
    return QStringLiteral("New ") + ParagraphItem::kindTitle(kind);
}

ItemInsertion::ItemInsertion(ObjectContext *context, QString actionName)
    : context_(context), actionName_(std::move(actionName))
{
    if (UndoManager *undoManager = context_ ? context_->undoManager() : nullptr) {
        undoManager->beginUndoGrouping();
        open_ = true;
    }
}

ItemInsertion::~ItemInsertion()
{
    UndoManager *undoManager = context_ ? context_->undoManager() : nullptr;
    if (!open_ || !undoManager)
        return;
    undoManager->setActionName(actionName_);
    undoManager->endUndoGrouping();
}

void ItemInsertion::inserted(ParagraphItem *item)
{
    UndoManager *undoManager = context_ ? context_->undoManager() : nullptr;
    if (!item || !open_ || !undoManager)
        return;
    if (actionName_.isEmpty())
        actionName_ = actionName(item->kind());
    // Registered after the store's own changes, so undo runs it first, while the item still names its file;
    // the exchange registers its inverse, which redo runs after the store has brought the item back.
    undoManager->registerUndo(context_.data(), [context = context_, item] {
        if (context)
            ItemResourceFile::exchange(item, std::nullopt);
    });
}

} // namespace qw
