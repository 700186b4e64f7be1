#include "model/DocumentRegistry.h"

#include "model/OwningDocument.h"
#include "platform/store/ObjectContext.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>

namespace qw {

namespace {

QList<QPointer<OwningDocument>> &registered()
{
    static QList<QPointer<OwningDocument>> documents;
    return documents;
}

void dropDestroyed()
{
    registered().removeIf([](const QPointer<OwningDocument> &document) { return document.isNull(); });
}

QString normalizedPath(const QString &path)
{
    return path.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

} // namespace

void DocumentRegistry::registerDocument(OwningDocument *document)
{
    dropDestroyed();
    if (document && !registered().contains(document))
        registered().append(document);
}

void DocumentRegistry::unregisterDocument(OwningDocument *document)
{
    registered().removeIf([document](const QPointer<OwningDocument> &entry) {
        return entry.isNull() || entry.data() == document;
    });
}

OwningDocument *DocumentRegistry::documentForStoreURL(const QUrl &storeURL)
{
    if (!storeURL.isLocalFile())
        return nullptr;
    return documentForStorePath(storeURL.toLocalFile());
}

OwningDocument *DocumentRegistry::documentForStorePath(const QString &storePath)
{
    const QString wanted = normalizedPath(storePath);
    if (wanted.isEmpty())
        return nullptr;
    for (const QPointer<OwningDocument> &document : registered()) {
        if (!document || !document->objectContext())
            continue;
        const QUrl url = document->objectContext()->persistentStoreURL();
        if (url.isLocalFile() && normalizedPath(url.toLocalFile()) == wanted)
            return document;
    }
    return nullptr;
}

QList<OwningDocument *> DocumentRegistry::documents()
{
    dropDestroyed();
    QList<OwningDocument *> documents;
    for (const QPointer<OwningDocument> &document : registered())
        documents.append(document);
    return documents;
}

void DocumentRegistry::reset()
{
    registered().clear();
}

} // namespace qw
