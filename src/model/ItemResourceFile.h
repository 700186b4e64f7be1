#pragma once

#include <QPointer>
#include <QString>

#include <optional>

namespace qw {

class DocumentResources;
class ModelObject;
class ObjectContext;
class ParagraphItem;

// The file of a figure, movie or PDF object in the document's "Resources" folder, named by one attribute
// of the item. Names are single path components; anything else (an empty name, "..", a path) counts as no
// file, so a hostile store cannot point an item outside the folder.
//
// Files change hands through exchange(), which puts the item's current file aside into
// "DeletedResources", brings back a file from there, stores the resulting name and registers the exact
// inverse on the context's undo manager. Undo and redo replay only the store's changes and these
// exchanges, so an object, its relationships and its file always come back together in one step.
//
// The name follows the undo history even where the file cannot: a file that another program removed
// (from "Resources", or from "DeletedResources" while it waited there) or that could not be moved leaves
// the item with the name it had, so that the item shows the file again once it is put back, and the next
// save names it as missing.
class ItemResourceFile
{
public:
    // The file an item let go of: where it waits in "DeletedResources" (none when nothing could be put
    // aside, the file being gone or unmovable) and the name the item gets back.
    struct AsideFile
    {
        std::optional<QString> deletedName;
        QString name;
    };

    static bool isUsableFileName(const QString &name);

    // The resources of the open document that holds the object; null when there is none.
    static DocumentResources *resources(const ModelObject *object);

    // The stored name when usable, else empty.
    static QString fileName(const ParagraphItem *item);
    // Where the named file is (DocumentResources::resourceFilePath): the document's own file of that name,
    // with links resolved. Empty without a usable name or an open document.
    static QString filePath(const ParagraphItem *item);
    static QString filePath(const ParagraphItem *item, const QString &name);

    // Stores a name (absent clears it) with change notices but without an undo registration of its own.
    static void writeName(ParagraphItem *item, const std::optional<QString> &name);

    // Lets go of the current file (putting it aside when it can be moved), brings back `incoming` (its file
    // when it can be restored, its name in any case), stores the name the item now has (none without
    // `incoming`) and registers the inverse exchange. Gives what the item let go of.
    static std::optional<AsideFile> exchange(ParagraphItem *item, const std::optional<AsideFile> &incoming);

    // Lets go of the current file (when there is one), stores `newName` (a file already in "Resources", or
    // none) and registers the inverse, which brings the former file back and puts the new one aside.
    static void replace(ParagraphItem *item, const std::optional<QString> &newName);

private:
    static std::optional<AsideFile> letGo(ParagraphItem *item, DocumentResources *documentResources);
    static QString bringBack(DocumentResources *documentResources, const AsideFile &incoming);
    static void registerExchange(QPointer<ObjectContext> context, ParagraphItem *item,
                                 const std::optional<AsideFile> &incoming);
};

} // namespace qw
