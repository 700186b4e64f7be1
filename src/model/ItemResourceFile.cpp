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
    const QString folder = documentResources->resourcesFolderPath();
    if (folder.isEmpty())
        return {};
    const QString path = folder + QLatin1Char('/') + name;
    // The working copy links the package's files; a dangling link stays unresolved.
    const QString resolved = QFileInfo(path).canonicalFilePath();
    return resolved.isEmpty() ? path : resolved;
}

void ItemResourceFile::writeName(ParagraphItem *item, const std::optional<QString> &name)
{
    const QString key = item->resourceFileKey();
    ObjectContext *context = item->context();
    if (key.isEmpty() || !context)
        return;
    {
        ObjectContext::UndoRegistrationPause pause(context);
        item->setValue(key, name ? QVariant(*name) : QVariant());
    }
    item->resourceFileDidChange();
}

std::optional<ItemResourceFile::AsideFile> ItemResourceFile::exchange(ParagraphItem *item,
                                                                      const std::optional<AsideFile> &incoming)
{
    QPointer<ObjectContext> context = item->context();
    if (!context)
        return std::nullopt;
    DocumentResources *documentResources = resources(item);

    std::optional<AsideFile> outgoing;
    const QString current = fileName(item);
    if (documentResources && !current.isEmpty()) {
        if (Result<QString> moved = documentResources->deleteResource(filePath(item, current)); moved)
            outgoing = AsideFile{QFileInfo(*moved).fileName(), current};
    }
    std::optional<QString> restoredName;
    if (documentResources && incoming) {
        if (Result<QString> restored = documentResources->restoreResource(incoming->deletedName, incoming->preferredName);
            restored)
            restoredName = QFileInfo(*restored).fileName();
    }
    // The name changes only with the files: an item whose file could not be moved keeps naming it.
    if (outgoing || restoredName || !incoming)
        writeName(item, restoredName);
    registerExchange(context, item, outgoing);
    return outgoing;
}

void ItemResourceFile::replace(ParagraphItem *item, const std::optional<QString> &newName)
{
    QPointer<ObjectContext> context = item->context();
    if (!context)
        return;
    std::optional<AsideFile> outgoing;
    const QString current = fileName(item);
    DocumentResources *documentResources = resources(item);
    if (documentResources && !current.isEmpty()) {
        if (Result<QString> moved = documentResources->deleteResource(filePath(item, current)); moved)
            outgoing = AsideFile{QFileInfo(*moved).fileName(), current};
    }
    writeName(item, newName);
    registerExchange(context, item, outgoing);
}

void ItemResourceFile::registerExchange(QPointer<ObjectContext> context, ParagraphItem *item,
                                        const std::optional<AsideFile> &incoming)
{
    UndoManager *undoManager = context->undoManager();
    if (!undoManager)
        return;
    undoManager->registerUndo(context.data(), [context, item, incoming] {
        if (context)
            exchange(item, incoming);
    });
}

} // namespace qw
