#pragma once

#include "model/ParagraphItem.h"
#include "platform/Result.h"

#include <QString>

namespace qw {

// Deleting a paragraph item by the user: one undo step, named for the item's kind ("Delete Figure",
// "Delete Table", "Delete Movie", "Delete PDF", "Delete File Reference"), that puts the item's file aside
// into "DeletedResources" and deletes the object. Undoing it brings back the object with its owner,
// position and file under its former name (or the next free one); redoing it deletes both again. The
// store's changes announce the item in the document's feed (see ParagraphItem).
class ItemDeletion
{
public:
    static QString actionName(ParagraphItemKind kind);

    // Fails, changing nothing, for an item without context, for an item of a read-only document (with the
    // reason), and for a figure, movie or PDF object that is in no open document (its file could not be put
    // aside).
    static Status deleteItem(ParagraphItem *item);
};

} // namespace qw
