/*
 * Keeps the open documents in one front-to-back list and the recent packages in the preferences.
 * Adding a document puts it first, setFrontmostDocument moves one there, and lookups search from
 * the front, skipping entries whose document pointer is null. An entry also holds the canonical
 * package path found when it was added, which lets a second path to the same folder find it.
 * Recent paths are read from the preferences for each change, repaired, altered and stored again.
 */
#include "app/DocumentController.h"

#include "app/FileOperations.h"
#include "app/PersistentDocument.h"
#include "app/QuirewrightDocument.h"
#include "platform/UserDefaults.h"

#include <QFileInfo>

namespace qw {

namespace {

const QString kStoreFileExtension = QStringLiteral("qwrsq");

} // namespace

DocumentController::DocumentController(UserDefaults &userDefaults, QObject *parent)
    : QObject(parent)
    , userDefaults_(userDefaults)
{
}

DocumentController::~DocumentController() = default;

void DocumentController::addDocument(QuirewrightDocument *document)
{
    // A document already listed keeps its place; adding it again neither moves it nor notes it as
    // recent.
    if (!document || indexOf(document) >= 0)
        return;
    // The controller becomes the Qt parent, so a document still listed at its end is deleted with
    // it.
    document->setParent(this);
    const QString packagePath = document->packagePath();
    // The canonical path is empty when the document has no package path or the folder does not
    // exist.
    documents_.prepend(OpenDocument{document, packagePath.isEmpty() ? QString() : QFileInfo(packagePath).canonicalFilePath()});
    if (!packagePath.isEmpty())
        noteRecentDocument(packagePath);
    emit documentsChanged();
}

void DocumentController::removeDocument(QuirewrightDocument *document)
{
    // Null must not reach indexOf, where it would match an entry whose pointer is null.
    const qsizetype index = document ? indexOf(document) : -1;
    if (index < 0)
        return;
    documents_.removeAt(index);
    // Deletion waits for the event loop, so callers and the slots of documentsChanged can still
    // use the pointer. The entry is already gone from the list by then.
    document->deleteLater();
    emit documentsChanged();
}

qsizetype DocumentController::indexOf(const QuirewrightDocument *document) const
{
    for (qsizetype index = 0; index < documents_.size(); ++index) {
        if (documents_[index].document == document)
            return index;
    }
    return -1;
}

QList<QuirewrightDocument *> DocumentController::orderedDocuments() const
{
    QList<QuirewrightDocument *> documents;
    for (const OpenDocument &open : documents_) {
        if (open.document)
            documents.append(open.document);
    }
    return documents;
}

QuirewrightDocument *DocumentController::frontmostDocument() const
{
    for (const OpenDocument &open : documents_) {
        if (open.document)
            return open.document;
    }
    return nullptr;
}

void DocumentController::setFrontmostDocument(QuirewrightDocument *document)
{
    const qsizetype index = indexOf(document);
    // Covers both an unknown document, -1, and one already in front, 0. Otherwise the rest keep
    // their order: moving C in A, B, C gives C, A, B.
    if (index <= 0)
        return;
    documents_.move(index, 0);
    emit documentsChanged();
}

QuirewrightDocument *DocumentController::documentForPackagePath(const QString &packagePath) const
{
    const QString wanted = files::normalizedPath(packagePath);
    if (wanted.isEmpty())
        return nullptr;
    // The stored paths are compared as text first; links are resolved only when no document
    // matches.
    for (const OpenDocument &open : documents_) {
        if (open.document && open.document->packagePath() == wanted)
            return open.document;
    }
    // Another path to the same folder, through symbolic links.
    const QString wantedCanonical = QFileInfo(wanted).canonicalFilePath();
    // Nothing exists at that path. Going on would match an entry whose own canonical path is
    // empty.
    if (wantedCanonical.isEmpty())
        return nullptr;
    for (const OpenDocument &open : documents_) {
        if (open.document && open.canonicalPackagePath == wantedCanonical)
            return open.document;
    }
    return nullptr;
}

QuirewrightDocument *DocumentController::documentForStorePath(const QString &storePath) const
{
    const QString wanted = files::normalizedPath(storePath);
    for (QuirewrightDocument *document : orderedDocuments()) {
        const PersistentDocument *store = document->persistentDocument();
        // The empty test keeps a path that normalizes to nothing from matching a store with an
        // empty URL.
        if (!wanted.isEmpty() && store && store->storeURL() == wanted)
            return document;
    }
    return nullptr;
}

QStringList DocumentController::workingCopiesInUse() const
{
    QStringList folders;
    for (QuirewrightDocument *document : orderedDocuments()) {
        if (const QString folder = document->activeContainerURL(); !folder.isEmpty())
            folders.append(folder);
    }
    return folders;
}

QStringList DocumentController::recentDocumentPaths() const
{
    return userDefaults_.value(recentDocumentsKey).toStringList();
}

void DocumentController::noteRecentDocument(const QString &packagePath)
{
    const QString path = files::normalizedPath(packagePath);
    // Repairing first turns an entry for the package's store file into the package path, so
    // removeAll catches it too. Noting b in a, b, c gives b, a, c; beyond the maximum the oldest
    // entries drop off the end.
    QStringList paths = repairedRecentDocumentPaths(recentDocumentPaths());
    paths.removeAll(path);
    paths.prepend(path);
    while (paths.size() > maximumRecentDocuments)
        paths.removeLast();
    storeRecentDocuments(paths);
}

void DocumentController::forgetRecentDocument(const QString &packagePath)
{
    QStringList paths = repairedRecentDocumentPaths(recentDocumentPaths());
    // Nothing is written when the path was not listed, even if the repair changed other entries.
    if (paths.removeAll(files::normalizedPath(packagePath)) > 0)
        storeRecentDocuments(paths);
}

void DocumentController::clearRecentDocuments()
{
    storeRecentDocuments({});
}

void DocumentController::repairRecentDocuments()
{
    const QStringList paths = recentDocumentPaths();
    const QStringList repaired = repairedRecentDocumentPaths(paths);
    // An unchanged list causes neither a write nor a signal.
    if (repaired != paths)
        storeRecentDocuments(repaired);
}

QStringList DocumentController::repairedRecentDocumentPaths(const QStringList &paths)
{
    QStringList repaired;
    for (const QString &path : paths) {
        // "/x/a.qwr/contents.qwrsq" becomes "/x/a.qwr"; other entries stay exactly as stored. When
        // two entries become equal the earlier one stays, so the package keeps its more recent
        // place.
        const QString entry = QFileInfo(path).suffix() == kStoreFileExtension ? files::parentFolder(files::normalizedPath(path)) : path;
        if (!repaired.contains(entry))
            repaired.append(entry);
    }
    return repaired;
}

void DocumentController::storeRecentDocuments(const QStringList &paths)
{
    // An empty list removes the key instead of storing an empty value. The signal goes out in both
    // cases.
    if (paths.isEmpty())
        userDefaults_.remove(recentDocumentsKey);
    else
        userDefaults_.setValue(recentDocumentsKey, paths);
    emit recentDocumentsChanged();
}

} // namespace qw

#include "moc_DocumentController.cpp"
