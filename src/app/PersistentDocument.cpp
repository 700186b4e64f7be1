#include "app/PersistentDocument.h"

#include "app/FileOperations.h"
#include "app/InterruptedStoreWrites.h"
#include "app/LockFiles.h"
#include "app/NamedResourceFiles.h"
#include "app/PackageAccess.h"
#include "app/PackageErrors.h"
#include "app/PackageResources.h"
#include "app/PackageStoreWriter.h"
#include "app/ResourceManager.h"
#include "app/UnusedResources.h"
#include "app/WorkingCopyMarker.h"
#include "model/DocumentModel.h"
#include "model/OwningDocument.h"
#include "platform/FreeHeapPages.h"
#include "platform/MainQueue.h"
#include "platform/UndoManager.h"
#include "platform/store/StoreError.h"

#include <QCoreApplication>
#include <algorithm>
#include <cerrno>
#include <QDebug>
#include <QFileInfo>
#include <QStorageInfo>
#include <QLockFile>
#include <QThread>

namespace qw {

namespace {

Error reasonError(const QString &sentence)
{
    return Error{QString(), 0, sentence, {}};
}

bool onGuiThread()
{
    const QCoreApplication *application = QCoreApplication::instance();
    return application && QThread::currentThread() == application->thread();
}

// A working copy whose store could not be opened is not written back: it holds nothing new.
void discardWorkingCopy(std::unique_ptr<ResourceManager> manager)
{
    const QString workingCopy = manager->activeBaseContainerURL();
    // Unmarked while still locked, so that no other opening takes it up in the meantime.
    (void)removeWorkingCopyMarker(workingCopy);
    manager.reset(); // releases the locks
    std::unique_ptr<QLockFile> noLock;
    if (Status removed = removeWorkingCopy(workingCopy, noLock); !removed)
        qInfo().noquote() << QStringLiteral("The working copy %1 could not be removed. Reason: ").arg(workingCopy)
                                 + removed.error().localizedDescription;
}

// A working copy left behind by a former run whose store cannot be opened may still hold the only record
// of some changes: it stays, and the user learns where it is and how to get past it.
Error keptWorkingCopyError(const Error &error, const QString &workingCopy)
{
    Error kept = error;
    kept.localizedDescription +=
        QStringLiteral(" The store is the one of the working copy \"%1\" that an earlier run left behind; it is kept. "
                       "Move it out of the folder \"%2\" to open the document as it was last saved.")
            .arg(workingCopy, files::parentFolder(workingCopy));
    return kept;
}

// A new working copy is a copy of the package made a moment ago, so what an entry of it is found to be
// holds for the same entry of the package; the user knows only the package, not the working copy.
Error namingThePackage(Error error, const QString &workingCopy, const QString &packagePath)
{
    error.localizedDescription.replace(workingCopy + QLatin1Char('/'), packagePath + QLatin1Char('/'));
    return error;
}

// Whether a working copy that a former run left behind holds anything its package lacks: a store write
// the package did not get, or files the write-back has still to move. Its marker alone does not tell: it
// goes up before the working store's first write after a save, and comes down only after the package got
// that write, so a run killed in the middle of a save leaves it up, whether the working store or the
// package was written yet or not. The write stamp tells: the package holds the working store's last
// write exactly when the two files carry the same stamp.
bool leftBehindCopyIsAhead(const QString &workingCopy, const PersistentStore &workingStore, const QString &packageStore)
{
    if (workingCopyHoldsEntriesOfItsOwn(workingCopy))
        return true;
    const Result<qint64> packageStamp = PersistentStore::readWriteStamp(packageStore);
    return workingStore.writeStamp() == 0 || !packageStamp || *packageStamp != workingStore.writeStamp();
}

// Whether opening a store read-only failed only because it is of an older version, which needs an upgrade
// (an empty store file, which needs setting up, fails alike).
bool olderStoreInReadOnlyCopy(const Error &failure, const QString &storePath)
{
    return failure.domain == kStoreErrorDomain && failure.code == int(StoreErrorCode::ReadOnly)
        && QFileInfo(storePath).size() > 0;
}

// Why the working copy could not take the changes, said of the folder of the working copies, which the
// user can find and make room in, not of a file inside it that the user never sees.
Error workingCopyWriteError(const Error &failure, const QString &workingCopy)
{
    const QString folder = files::parentFolder(workingCopy);
    const bool systemFailure = failure.domain == QStringLiteral("FileSystem") && failure.code != 0;
    if ((systemFailure && (failure.code == ENOSPC || failure.code == EDQUOT)) || QStorageInfo(folder).bytesAvailable() == 0)
        return Error{QStringLiteral("FileSystem"), ENOSPC,
                     QStringLiteral("The changes could not be kept in the working copy, because the disk that holds "
                                    "the folder \"%1\" is full.")
                         .arg(folder),
                     {}};
    const QString notKept = QStringLiteral("The changes could not be kept in the working copy in the folder \"%1\"").arg(folder);
    if (systemFailure)
        return files::fileSystemError(failure.code, notKept);
    return customErrorWithDomain(failure, failure.domain, failure.code, notKept + QLatin1Char('.'));
}

} // namespace

Error storeOpeningError(const Error &reason)
{
    return packageErrorWithReason(7, QStringLiteral("Error in reading from the persistent store. Reason: "), reason);
}

StoreSnapshotWriter storeBackupWriter(const ObjectContext *context)
{
    return [context = QPointer<const ObjectContext>(context)](const QString &storePath, const QString &snapshotPath) -> Status {
        const PersistentStore *store = context ? context->store() : nullptr;
        if (store && files::normalizedPath(store->path()) == files::normalizedPath(storePath))
            return store->backupTo(snapshotPath);
        return copyStoreFile(storePath, snapshotPath);
    };
}

void saveContextOnMainThread(ObjectContext *context, std::function<void(const Status &)> completion)
{
    postToMain(nullptr, [context = QPointer<ObjectContext>(context), completion = std::move(completion)] {
        const Status saved = context ? context->save()
                                     : Status(reasonError(QStringLiteral("The document was closed before its changes could be saved.")));
        if (completion)
            completion(saved);
    });
}

PersistentDocument::PersistentDocument(std::unique_ptr<ObjectContext> context, std::unique_ptr<ResourceManager> resourceManager,
                                       QString packagePath)
    : context_(std::move(context))
    , resourceManager_(std::move(resourceManager))
    , packagePath_(std::move(packagePath))
    , readOnly_(context_->store() && context_->store()->isReadOnly())
{
    if (resourceManager_) {
        packageStoreWriter_ = std::make_unique<PackageStoreWriter>(packagePath_ + QLatin1Char('/') + kStoreFileName);
        resourceManager_->setStoreSnapshotWriter(packageStoreWriter_->stampingSnapshots(storeBackupWriter(context_.get())));
        resources_ = std::make_unique<PackageResources>(*resourceManager_, [this] { return packageStoreReplaced(); });
        recoveredChanges_ = resourceManager_->isRecoveredWorkingCopy()
            && leftBehindCopyIsAhead(resourceManager_->activeBaseContainerURL(), *context_->store(),
                                     packageStoreWriter_->packageStorePath());
        // A new working copy has just been copied from the package, and one left behind without changes
        // holds the package's store: both stores are the same, unless opening set up or upgraded the
        // working one.
        const bool sameAsPackage = !recoveredChanges_ && !context_->store()->changedWhenOpened()
            && packageStoreWriter_->recordPackageStore().ok();
        // The package's store as opened is this document's, whatever else can be recorded of it.
        if (!sameAsPackage)
            packageStoreWriter_->notePackageStoreStamp();
        packageStoreCurrent_ = sameAsPackage;
        workingCopyAheadOfPackage_ = recoveredChanges_;
        packageMatchesRecording_ = sameAsPackage && context_->store()->restartChangeRecording().ok();
        // From its first store write on, the working copy may hold changes that only it has.
        markWorkingCopyBeforeNextWrite();
        // A process killed right after a file moved left the store naming it where it was. The store
        // opened is the working copy's left behind, else the package's as last saved.
        if (!readOnly_) {
            const QString opened = resourceManager_->isRecoveredWorkingCopy() ? context_->store()->path()
                                                                               : packageStoreWriter_->packageStorePath();
            (void)keepNamedResourceFiles(QFileInfo(opened).lastModified());
        }
    }
    // Any save of the context, also one that does not go through save() (an inserted movie's or PDF's
    // item, say), leaves the package behind: the document stays edited until save() writes the package.
    connect(context_.get(), &ObjectContext::didSave, this, [this] {
        clearWorkingCopyWriteFailure();
        packageStoreCurrent_ = false;
        if (resourceManager_)
            setWorkingCopyAheadOfPackage(true);
    });
    if (resourceManager_ && !readOnly_) {
        workingCopyFlushTimer_.setSingleShot(true);
        connect(&workingCopyFlushTimer_, &QTimer::timeout, this, [this] { (void)flushToWorkingCopy(); });
        connect(context_.get(), &ObjectContext::objectsDidChange, this, [this] { scheduleWorkingCopyFlush(); });
    }
}

void PersistentDocument::setWorkingCopyAheadOfPackage(bool ahead)
{
    if (ahead == workingCopyAheadOfPackage_)
        return;
    workingCopyAheadOfPackage_ = ahead;
    emit editedStateChanged();
}

void PersistentDocument::markWorkingCopyBeforeNextWrite()
{
    context_->store()->setBeforeFirstWrite([this] { return resourceManager_ ? resourceManager_->markWorkingCopy() : Status(); });
}

void PersistentDocument::scheduleWorkingCopyFlush()
{
    if (!unflushedSince_.isValid())
        unflushedSince_.start();
    // Typing without a pause still reaches the working copy every few seconds.
    const qint64 untilLimit = kWorkingCopyFlushLimitMs - unflushedSince_.elapsed();
    workingCopyFlushTimer_.start(int(std::clamp<qint64>(untilLimit, 0, kWorkingCopyFlushDelayMs)));
}

void PersistentDocument::cancelWorkingCopyFlush()
{
    workingCopyFlushTimer_.stop();
    unflushedSince_.invalidate();
}

Status PersistentDocument::flushToWorkingCopy()
{
    cancelWorkingCopyFlush();
    if (!context_ || !resourceManager_ || isReadOnly() || !context_->hasChanges())
        return {};
    passMetadataWithChange();
    // Set before the save, whose observers (the window's edited mark) ask while it notifies them.
    setWorkingCopyAheadOfPackage(true);
    if (Status saved = context_->save(); !saved)
        return noteWorkingCopyWriteFailure(saved.error());
    return {};
}

Error PersistentDocument::noteWorkingCopyWriteFailure(const Error &failure)
{
    const Error error = workingCopyWriteError(failure, resourceManager_->activeBaseContainerURL());
    if (workingCopyWriteFailure_)
        return error;
    qInfo().noquote() << QStringLiteral("The changes could not be kept in the working copy. Reason: ") + failure.localizedDescription;
    workingCopyWriteFailure_ = error;
    emit workingCopyWriteFailureChanged();
    return error;
}

void PersistentDocument::setMetadataWithNextChange(const QString &key, const QByteArray &value)
{
    metadataWithNextChange_.insert(key, value);
    if (context_ && context_->hasChanges())
        passMetadataWithChange();
}

void PersistentDocument::passMetadataWithChange()
{
    PersistentStore *store = context_ ? context_->store() : nullptr;
    if (!store || store->isReadOnly() || metadataWithNextChange_.isEmpty() || !context_->hasChanges())
        return;
    for (auto entry = metadataWithNextChange_.cbegin(); entry != metadataWithNextChange_.cend(); ++entry) {
        if (store->metadataValue(entry.key()) != entry.value())
            store->setMetadata(entry.key(), entry.value());
    }
    metadataWithNextChange_.clear();
}

void PersistentDocument::clearWorkingCopyWriteFailure()
{
    if (!workingCopyWriteFailure_)
        return;
    workingCopyWriteFailure_.reset();
    emit workingCopyWriteFailureChanged();
}

PersistentDocument::~PersistentDocument() = default;

Result<std::unique_ptr<PersistentDocument>> PersistentDocument::open(const QString &packagePathGiven, const QString &workingCopyBaseFolder,
                                                                     std::shared_ptr<const ObjectModel> model)
{
    const QString packagePath = files::normalizedPath(packagePathGiven);
    if (Status prepared = prepareDocumentPackage(packagePath); !prepared)
        return prepared.error();

    // A package that cannot be written is shown read-only instead of failing at every save and close.
    const PackageAccess access = packageAccess(packagePath);
    const auto storeMode = access == PackageAccess::ReadOnly ? PersistentStore::OpenMode::ReadOnly : PersistentStore::OpenMode::ReadWrite;
    auto manager = std::make_unique<ResourceManager>(packagePath, workingCopyBaseFolder, access);
    // The package is claimed first: what looks like an interrupted save may be another instance's save
    // in progress.
    if (Status locked = manager->lockPackage(); !locked)
        return locked.error();
    removeInterruptedStoreWrites(packagePath);
    // A save killed while it changed the package's store is undone before anything reads the store.
    if (Status rolledBack = rollBackInterruptedStoreChange(packagePath); !rolledBack)
        return storeOpeningError(rolledBack.error());
    if (Result<QString> made = manager->openWorkingCopy(); !made)
        return made.error();

    if (!model)
        model = DocumentModel::shared();
    Result<std::unique_ptr<ObjectContext>> opened = ObjectContext::open(model, manager->workingStoreURL(), storeMode);
    if (!opened && access == PackageAccess::ReadOnly && olderStoreInReadOnlyCopy(opened.error(), manager->workingStoreURL())) {
        // The working copy of a package that cannot be written is a fresh copy of its own: an older store
        // is upgraded there (and closed again), and the document opens read-only as a current one.
        if (PersistentStore::open(manager->workingStoreURL(), model, PersistentStore::OpenMode::ReadWrite))
            opened = ObjectContext::open(model, manager->workingStoreURL(), storeMode);
    }
    if (!opened) {
        if (manager->isRecoveredWorkingCopy())
            return keptWorkingCopyError(storeOpeningError(opened.error()), manager->activeBaseContainerURL());
        const Error reason = namingThePackage(opened.error(), manager->activeBaseContainerURL(), packagePath);
        discardWorkingCopy(std::move(manager));
        return storeOpeningError(reason);
    }
    return std::unique_ptr<PersistentDocument>(new PersistentDocument(std::move(*opened), std::move(manager), packagePath));
}

Result<std::unique_ptr<PersistentDocument>> PersistentDocument::openStoreFile(const QString &storePath, PersistentStore::OpenMode mode,
                                                                              std::shared_ptr<const ObjectModel> model)
{
    Result<std::unique_ptr<ObjectContext>> opened =
        ObjectContext::open(model ? std::move(model) : DocumentModel::shared(), files::normalizedPath(storePath), mode);
    if (!opened)
        return storeOpeningError(opened.error());
    return std::unique_ptr<PersistentDocument>(new PersistentDocument(std::move(*opened), nullptr, QString()));
}

QString PersistentDocument::storeURL() const
{
    return context_ && context_->store() ? context_->store()->path() : QString();
}

DocumentResources *PersistentDocument::resources() const
{
    return resources_.get();
}

OwningDocument *PersistentDocument::document() const
{
    return document_;
}

void PersistentDocument::setDocument(OwningDocument *document)
{
    document_ = document;
}

UndoManager *PersistentDocument::undoManager() const
{
    return context_ ? context_->undoManager() : nullptr;
}

void PersistentDocument::setUndoManager(UndoManager *manager)
{
    if (context_)
        context_->setUndoManager(manager);
}

bool PersistentDocument::isDocumentEdited() const
{
    return context_ && (context_->hasChanges() || workingCopyAheadOfPackage_);
}

Status PersistentDocument::save(ReplacedStore replacedStore)
{
    if (!context_)
        return reasonError(QStringLiteral("The document is closed, so it cannot be saved."));
    if (!onGuiThread())
        return reasonError(QStringLiteral("The document can only be saved on the main thread."));
    // Refusing is no failure: nothing a read-only document shows may change.
    if (isReadOnly())
        return {};
    cancelWorkingCopyFlush();
    passMetadataWithChange();
    if (Status saved = context_->save(); !saved)
        return resourceManager_ ? noteWorkingCopyWriteFailure(saved.error()) : saved;
    if (!resourceManager_)
        return {};
    if (replacedStore == ReplacedStore::Keep && packageStoreReplaced()) {
        packageStoreCurrent_ = false;
        return packageStoreReplacedError(packagePath_);
    }
    // Held until the store is written: the folder at the package's place may be another document that
    // another running instance has open.
    std::unique_ptr<FolderLockFile> claimedForWriteOver;
    if (replacedStore == ReplacedStore::WriteOver && packageStoreReplaced()) {
        Result<std::unique_ptr<FolderLockFile>> claimed = resourceManager_->claimFolderAtPackagePath();
        if (!claimed)
            return claimed.error();
        claimedForWriteOver = std::move(*claimed);
    }
    if (replacedStore == ReplacedStore::WriteOver) {
        // Nothing of the store in place is what the recorded changes were made to: the whole store goes over it.
        packageMatchesRecording_ = false;
        if (Status filesWritten = writeOwnFilesOverReplacedPackage(); !filesWritten)
            return filesWritten;
    }
    // The files go first: a package store never names a file that is not in the package.
    if (const QStringList newlyMissing = keepNamedResourceFiles(); !newlyMissing.isEmpty())
        emit resourceFilesFoundMissing(newlyMissing);
    const Status written = writeStoreToPackage();
    packageStoreCurrent_ = written.ok();
    if (!written) {
        if (std::optional<Error> gone = packageGoneError(packagePath_))
            return *gone;
        return written;
    }
    setWorkingCopyAheadOfPackage(false);
    resourceManager_->notePackageStoreWritten(context_->store()->writeStamp());
    // The package holds everything the working copy does: a process killed from now on until the next
    // store write leaves nothing to recover, and the next opening says nothing of a recovery.
    if (Status unmarked = resourceManager_->unmarkWorkingCopy(); unmarked)
        markWorkingCopyBeforeNextWrite();
    else
        qInfo().noquote() << QStringLiteral("The working copy stays marked after the save. Reason: ")
                                 + unmarked.error().localizedDescription;
    return written;
}

Status PersistentDocument::writeOwnFilesOverReplacedPackage()
{
    if (!packageStoreReplaced())
        return {};
    // Asked while the folder is still claimed: the claim follows it wherever it was moved.
    const Status written = writeWorkingCopyFilesOverPackage(resourceManager_->activeBaseContainerURL(), packagePath_,
                                                            resourceManager_->claimedPackagePlace());
    if (written)
        return {};
    return packageErrorWrapping(59, QStringLiteral("Error in trying to save the document. Its files could not be written over the "
                                                   "ones in the folder \"%1\".")
                                        .arg(packagePath_),
                                written.error());
}

Status PersistentDocument::writeStoreToPackage()
{
    PersistentStore &store = *context_->store();
    if (packageMatchesRecording_) {
        // The package holds this store already: the file is left as it is, also when another program touched
        // it. A later change then goes into it as a whole snapshot.
        if (!store.hasRecordedChanges() && packageStoreWriter_->holdsWrite(store.writeStamp()))
            return {};
        const Status updated = packageStoreWriter_->writeChanges(store);
        if (updated) {
            packageWritten_ = true;
            return {};
        }
        qInfo().noquote() << QStringLiteral("The changes alone could not be written to the document's package, so the whole "
                                            "store is. Reason: ")
                                 + updated.error().localizedDescription;
        packageMatchesRecording_ = false;
    }
    if (Status written = resourceManager_->writeDatabaseToPackage(); !written)
        return written;
    packageStoreWriter_->snapshotWritten();
    packageWritten_ = true;
    packageMatchesRecording_ = store.restartChangeRecording().ok();
    return {};
}

bool PersistentDocument::packageStoreReplaced() const
{
    return packageStoreWriter_ && !isReadOnly() && packageStoreWriter_->packageStoreReplaced();
}

bool PersistentDocument::hasNothingNewForPackage() const
{
    const PersistentStore *store = context_ ? context_->store() : nullptr;
    return store && !isDocumentEdited() && !store->hasPendingMetadata() && resourceManager_
        && !workingCopyHoldsEntriesOfItsOwn(resourceManager_->activeBaseContainerURL());
}

bool PersistentDocument::hasNothingForReplacedStore() const
{
    return resourceManager_ && !isReadOnly() && hasNothingNewForPackage() && packageStoreReplaced();
}

bool PersistentDocument::packageHoldsAllChanges() const
{
    const PersistentStore *store = context_ ? context_->store() : nullptr;
    // A store that another program put into the package meanwhile is not this document's.
    return packageStoreCurrent_ && store && !context_->hasChanges() && !store->hasPendingMetadata() && packageStoreWriter_
        && packageStoreWriter_->holdsWrite(store->writeStamp());
}

Status PersistentDocument::close()
{
    if (!context_)
        return {};
    // A document with nothing new leaves a store that another program put in its package's place as it is,
    // and everything in that folder: it is not this document's.
    const bool nothingForAnotherStore = hasNothingForReplacedStore();
    // The document's own close has just saved: the package's store is written once per close.
    const Status saved = packageHoldsAllChanges() || nothingForAnotherStore ? Status() : save();
    if (!saved)
        qInfo().noquote() << QStringLiteral("Error when trying to save the document before closing. Reason: ")
                                 + saved.error().localizedDescription;
    if (!saved && isPackageStoreReplacedError(saved.error())) {
        if (Status kept = closeKeepingWorkingCopy(); !kept)
            return kept;
        return saved;
    }
    if (saved && resourceManager_ && !isReadOnly() && !nothingForAnotherStore && !hasChangesKeptElsewhere()) {
        removeUnusedResources(*resourceManager_, *context_);
        // A file the items still name stays, should it have been moved aside without being moved back.
        resourceManager_->purgeDeletedResources(namedResourceFiles(*context_));
    }

    // The store closes before the write-back, which then copies the closed, self-contained file unless
    // the package holds it already.
    const StoreWriteBack storeWriteBack =
        packageHoldsAllChanges() || nothingForAnotherStore ? StoreWriteBack::AlreadyInPackage : StoreWriteBack::Write;
    cancelWorkingCopyFlush();
    closeStore();
    Status writtenBack;
    if (resourceManager_)
        writtenBack = resourceManager_->closeWorkingCopy(storeWriteBack);
    if (writtenBack)
        resourceManager_.reset();
    return saved ? writtenBack : saved;
}

Status PersistentDocument::keepInWorkingCopy()
{
    if (!context_)
        return {};
    cancelWorkingCopyFlush();
    if (context_->hasChanges()) {
        passMetadataWithChange();
        if (Status saved = context_->save(); !saved)
            return resourceManager_ ? noteWorkingCopyWriteFailure(saved.error()) : workingCopyWriteError(saved.error(), storeURL());
    }
    if (!resourceManager_)
        return {};
    if (Status marked = resourceManager_->markWorkingCopy(); !marked)
        return workingCopyWriteError(marked.error(), resourceManager_->activeBaseContainerURL());
    return {};
}

Status PersistentDocument::closeKeepingWorkingCopy()
{
    if (!context_)
        return {};
    if (Status kept = keepInWorkingCopy(); !kept)
        return kept;
    if (Status noted = noteKeptOnClosing(resourceManager_->activeBaseContainerURL()); !noted)
        qInfo().noquote() << QStringLiteral("The working copy carries no note that it was kept on closing. Reason: ")
                                 + noted.error().localizedDescription;
    closeStore();
    resourceManager_.reset();
    return {};
}

bool PersistentDocument::recoveredChangesWereKeptOnClosing() const
{
    return recoveredChanges_ && resourceManager_ && resourceManager_->isWorkingCopyKeptOnClosing();
}

bool PersistentDocument::hasChangesKeptElsewhere() const
{
    // Those changes may name files that only this folder holds: a pasted picture's, or one whose item
    // they deleted. Nothing leaves the folder until they are taken up or become a document of their own.
    return !resourceManager_->workingCopiesOfFormerPlaces().isEmpty() || !resourceManager_->workingCopiesSetAside().isEmpty();
}

QStringList PersistentDocument::keepNamedResourceFiles(const QDateTime &storeWritten)
{
    // A package whose folder is gone has no place for the files; its save says why.
    if (packageGoneError(packagePath_))
        return {};
    const QStringList missing = qw::keepNamedResourceFiles(*resourceManager_, *context_, storeWritten);
    QStringList newlyMissing;
    for (const QString &name : missing) {
        if (!missingResourceFiles_.contains(name))
            newlyMissing.append(name);
    }
    missingResourceFiles_ = missing;
    if (!newlyMissing.isEmpty())
        qInfo().noquote() << QStringLiteral("The document names files that are neither in its resources nor among its deleted "
                                            "files: %1.")
                                 .arg(newlyMissing.join(QStringLiteral(", ")));
    return newlyMissing;
}

Result<QString> PersistentDocument::closeKeepingChangesAsOwnDocument()
{
    if (!context_ || !resourceManager_)
        return reasonError(QStringLiteral("The document has no working copy, so its changes cannot be kept as a document of their own."));
    const QString workingCopy = resourceManager_->activeBaseContainerURL();
    // Asked while the folder is still claimed: the claim follows it wherever it was moved.
    const QString packageFiles = resourceManager_->claimedPackagePlace();
    if (Status kept = closeKeepingWorkingCopy(); !kept)
        return kept.error();
    return writeKeptWorkingCopyAsDocument(workingCopy, packagePath_, packageFiles);
}

void PersistentDocument::closeStore()
{
    context_.reset();
    resources_.reset();
    // A large document's objects leave the heap full of free pages that glibc keeps resident until they
    // are given back explicitly.
    returnFreeHeapPages();
}

} // namespace qw

#include "moc_PersistentDocument.cpp"
