/*
 * Keeps one process-wide list that pairs documents with their normalised package paths and answers
 * lookups by walking it in registration order. Paths are normalised both when stored and when
 * asked for, so comparing them is plain string equality. Entries hold guarded pointers, so a
 * destroyed document reads as null in place. Registering, unregistering and listing sweep such
 * entries out, while the lookups step over them.
 */
#include "model/DocumentRegistry.h"

#include "model/OwningDocument.h"
#include "platform/store/ObjectContext.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>

namespace qw {

namespace {

struct Entry
{
    QPointer<OwningDocument> document;
    QString packagePath; // normalised when registered
};

// The list is made on first use and never destroyed: a document that outlives the function-local
// statics made after it (one held by a static object, or destroyed after main returns) still
// unregisters itself at exit, and must not find the list gone.
QList<Entry> &registered()
{
    static auto *const documents = new QList<Entry>;
    return *documents;
}

void dropDestroyed()
{
    registered().removeIf([](const Entry &entry) { return entry.document.isNull(); });
}

// The result points into the list, so it holds only until the list next changes. A null argument
// would match the entry of a destroyed document, so callers rule null out first.
Entry *entryFor(const OwningDocument *document)
{
    for (Entry &entry : registered()) {
        if (entry.document == document)
            return &entry;
    }
    return nullptr;
}

// "/a/b/../c/" becomes "/a/c". A relative path is taken from the current directory at the time of
// the call, and links are not resolved.
QString normalizedPath(const QString &path)
{
    return path.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

} // namespace

void DocumentRegistry::registerDocument(OwningDocument *document, const QString &packagePath)
{
    dropDestroyed();
    if (!document)
        return;
    // A known document keeps its place in the list; registering it again without a path clears the
    // stored one.
    if (Entry *existing = entryFor(document))
        existing->packagePath = normalizedPath(packagePath);
    else
        registered().append(Entry{document, normalizedPath(packagePath)});
}

void DocumentRegistry::unregisterDocument(OwningDocument *document)
{
    registered().removeIf([document](const Entry &entry) {
        return entry.document.isNull() || entry.document.data() == document;
    });
}

OwningDocument *DocumentRegistry::documentForPackagePath(const QString &packagePath)
{
    const QString wanted = normalizedPath(packagePath);
    // Documents registered without a package have an empty path, which an empty query would
    // otherwise match.
    if (wanted.isEmpty())
        return nullptr;
    for (const Entry &entry : registered()) {
        if (entry.document && entry.packagePath == wanted)
            return entry.document;
    }
    return nullptr;
}

QString DocumentRegistry::packagePath(const OwningDocument *document)
{
    const Entry *entry = document ? entryFor(document) : nullptr;
    return entry && entry->document ? entry->packagePath : QString();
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
    for (const Entry &entry : registered()) {
        const OwningDocument *document = entry.document;
        if (!document || !document->objectContext())
            continue;
        // The store's place is asked for at each lookup rather than kept in the entry, so a
        // document that opens another store is found without registering again.
        const QUrl url = document->objectContext()->persistentStoreURL();
        if (url.isLocalFile() && normalizedPath(url.toLocalFile()) == wanted)
            return entry.document;
    }
    return nullptr;
}

QList<OwningDocument *> DocumentRegistry::documents()
{
    dropDestroyed();
    QList<OwningDocument *> documents;
    for (const Entry &entry : registered())
        documents.append(entry.document);
    return documents;
}

void DocumentRegistry::reset()
{
    registered().clear();
}

} // namespace qw
