#include "app/DocumentController.h"

#include "app/FileOperations.h"
#include "app/PersistentDocument.h"
#include "app/QuirewrightDocument.h"
#include "platform/UserDefaults.h"

#include <QFileInfo>

namespace qw {

namespace {

const QString kStoreFileExtension = QStringLiteral("qwrsq");

// Two paths name the same package when they are equal or lead to the same folder, through symbolic
// links included.
bool isSamePackage(const QString &openPackage, const QString &wanted, const QString &wantedCanonical)
{
    if (openPackage == wanted)
        return true;
    return !wantedCanonical.isEmpty() && QFileInfo(openPackage).canonicalFilePath() == wantedCanonical;
}

} // namespace

DocumentController::DocumentController(UserDefaults &userDefaults, QObject *parent)
    : QObject(parent)
    , userDefaults_(userDefaults)
{
}

DocumentController::~DocumentController() = default;

void DocumentController::addDocument(QuirewrightDocument *document)
{
    if (!document || documents_.contains(document))
        return;
    document->setParent(this);
    documents_.prepend(document);
    if (!document->packagePath().isEmpty())
        noteRecentDocument(document->packagePath());
    emit documentsChanged();
}

void DocumentController::removeDocument(QuirewrightDocument *document)
{
    if (!document || !documents_.removeOne(document))
        return;
    document->deleteLater();
    emit documentsChanged();
}

QList<QuirewrightDocument *> DocumentController::orderedDocuments() const
{
    QList<QuirewrightDocument *> documents;
    for (const QPointer<QuirewrightDocument> &document : documents_) {
        if (document)
            documents.append(document);
    }
    return documents;
}

QuirewrightDocument *DocumentController::frontmostDocument() const
{
    const QList<QuirewrightDocument *> documents = orderedDocuments();
    return documents.isEmpty() ? nullptr : documents.constFirst();
}

void DocumentController::setFrontmostDocument(QuirewrightDocument *document)
{
    const qsizetype index = documents_.indexOf(document);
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
    const QString wantedCanonical = QFileInfo(wanted).canonicalFilePath();
    for (QuirewrightDocument *document : orderedDocuments()) {
        if (isSamePackage(document->packagePath(), wanted, wantedCanonical))
            return document;
    }
    return nullptr;
}

QuirewrightDocument *DocumentController::documentForStorePath(const QString &storePath) const
{
    const QString wanted = files::normalizedPath(storePath);
    for (QuirewrightDocument *document : orderedDocuments()) {
        const PersistentDocument *store = document->persistentDocument();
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
    if (repaired != paths)
        storeRecentDocuments(repaired);
}

QStringList DocumentController::repairedRecentDocumentPaths(const QStringList &paths)
{
    QStringList repaired;
    for (const QString &path : paths) {
        const QString entry = QFileInfo(path).suffix() == kStoreFileExtension ? files::parentFolder(files::normalizedPath(path)) : path;
        if (!repaired.contains(entry))
            repaired.append(entry);
    }
    return repaired;
}

void DocumentController::storeRecentDocuments(const QStringList &paths)
{
    if (paths.isEmpty())
        userDefaults_.remove(recentDocumentsKey);
    else
        userDefaults_.setValue(recentDocumentsKey, paths);
    emit recentDocumentsChanged();
}

} // namespace qw

#include "moc_DocumentController.cpp"
