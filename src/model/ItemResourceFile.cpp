/*
 * Swaps the resource file an item names and keeps each swap undoable. The current file is put
 * aside, the new name is stored, and what was let go is registered as the next exchange. Undoing
 * runs that exchange, which takes the same steps with the former file and registers the opposite
 * swap, so one function serves both undo and redo.
 */
#include "model/ItemResourceFile.h"

#include "model/DocumentResources.h"
#include "model/OwningDocument.h"
#include "model/ParagraphItem.h"
#include "platform/UndoManager.h"
#include "platform/store/ObjectContext.h"

#include <QFileInfo>

namespace qw {

bool ItemResourceFile::isUsableFileName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
           && !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

DocumentResources *ItemResourceFile::resources(const ModelObject *object)
{
    OwningDocument *document = object ? object->owningDocument() : nullptr;
    return document ? document->resources() : nullptr;
}

QString ItemResourceFile::fileName(const ParagraphItem *item)
{
    const QString key = item->resourceFileKey();
    if (key.isEmpty())
        return {};
    const QString name = item->value(key).toString();
    return isUsableFileName(name) ? name : QString();
}

QString ItemResourceFile::filePath(const ParagraphItem *item)
{
    return filePath(item, fileName(item));
}

QString ItemResourceFile::filePath(const ParagraphItem *item, const QString &name)
{
    DocumentResources *documentResources = resources(item);
    if (!isUsableFileName(name) || !documentResources)
        return {};
    return documentResources->resourceFilePath(name);
}

void ItemResourceFile::writeName(ParagraphItem *item, const std::optional<QString> &name)
{
    const QString key = item->resourceFileKey();
    ObjectContext *context = item->context();
    // Without a key or a context nothing is stored and no notice is given.
    if (key.isEmpty() || !context)
        return;
    {
        // Kept out of the undo history because the registered exchange puts name and file back
        // together. The pause ends before the item is told of the change.
        ObjectContext::UndoRegistrationPause pause(context);
        item->setValue(key, name ? QVariant(*name) : QVariant());
    }
    item->resourceFileDidChange();
}

std::optional<ItemResourceFile::AsideFile> ItemResourceFile::letGo(ParagraphItem *item, DocumentResources *documentResources)
{
    const QString current = fileName(item);
    if (current.isEmpty())
        return std::nullopt;
    // The name is remembered even if the move below fails, so undo can still give it back.
    AsideFile outgoing{std::nullopt, current};
    if (documentResources) {
        // The file may wait under another name: if "a.png" is moved to "a_1.png", deletedName is
        // "a_1.png" while name stays "a.png".
        if (Result<QString> moved = documentResources->deleteResource(filePath(item, current)); moved)
            outgoing.deletedName = QFileInfo(*moved).fileName();
    }
    return outgoing;
}

QString ItemResourceFile::bringBack(DocumentResources *documentResources, const AsideFile &incoming)
{
    if (documentResources && incoming.deletedName) {
        // The preferred name may be taken by now, so the name the file really received is the one
        // handed back for storing.
        if (Result<QString> restored = documentResources->restoreResource(*incoming.deletedName, incoming.name); restored)
            return QFileInfo(*restored).fileName();
    }
    return incoming.name;
}

std::optional<ItemResourceFile::AsideFile> ItemResourceFile::exchange(ParagraphItem *item,
                                                                      const std::optional<AsideFile> &incoming)
{
    QPointer<ObjectContext> context = item->context();
    if (!context)
        return std::nullopt;
    DocumentResources *documentResources = resources(item);
    // This has to come first: it reads the name that writeName overwrites, and it moves the old
    // file out before the returning one needs a name.
    const std::optional<AsideFile> outgoing = letGo(item, documentResources);
    writeName(item, incoming ? std::optional<QString>(bringBack(documentResources, *incoming)) : std::nullopt);
    registerExchange(context, item, outgoing);
    return outgoing;
}

void ItemResourceFile::replace(ParagraphItem *item, const std::optional<QString> &newName)
{
    QPointer<ObjectContext> context = item->context();
    if (!context)
        return;
    // With no former file this is empty, and undoing then puts the new file aside and clears the
    // name.
    const std::optional<AsideFile> outgoing = letGo(item, resources(item));
    writeName(item, newName);
    registerExchange(context, item, outgoing);
}

void ItemResourceFile::registerExchange(QPointer<ObjectContext> context, ParagraphItem *item,
                                        const std::optional<AsideFile> &incoming)
{
    UndoManager *undoManager = context->undoManager();
    if (!undoManager)
        return;
    // The exchange is registered even when `incoming` is empty, since clearing the name is also a
    // step to undo. Once the context is gone it does nothing.
    undoManager->registerUndo(context.data(), [context, item, incoming] {
        if (context)
            exchange(item, incoming);
    });
}

} // namespace qw
