#pragma once

#include "model/ParagraphItem.h"

#include <QPointer>
#include <QString>

namespace qw {

class ObjectContext;

// Inserting a paragraph item by the user (a New Figure, New Table, New Movie or New PDF command, a paste, a
// drop): one undo step, named when it closes. Undoing it puts the file of the item it inserted aside into
// "DeletedResources" and takes the item out of the store (its view and placeholder leave the text with
// it); redoing it brings item and file back together. The store's changes announce the item in the
// document's feed (see ParagraphItem).
//
// Lives for the insertion: the step opens on construction and closes, with its name, on destruction.
class ItemInsertion
{
public:
    // "New Figure", "New Table", "New Movie", "New PDF", "New File Reference".
    static QString actionName(ParagraphItemKind kind);

    // Opens the step on the context's undo manager; without a context or manager nothing is recorded.
    // Without a name the step is named for the kind of the item inserted.
    explicit ItemInsertion(ObjectContext *context, QString actionName = {});
    ~ItemInsertion();
    ItemInsertion(const ItemInsertion &) = delete;
    ItemInsertion &operator=(const ItemInsertion &) = delete;

    // Called once the item and its file are in place: its file goes aside first when the step is undone.
    void inserted(ParagraphItem *item);

private:
    QPointer<ObjectContext> context_;
    QString actionName_;
    bool open_ = false;
};

} // namespace qw
