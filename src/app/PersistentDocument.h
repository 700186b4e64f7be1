#pragma once

#include "app/DocumentPackage.h"
#include "platform/Result.h"
#include "platform/store/ObjectContext.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

namespace qw {

class DocumentResources;
class ObjectModel;
class OwningDocument;
class PackageResources;
class PackageStoreWriter;
class ResourceManager;
class UndoManager;

// The object store of one open document: the SQLite store of its working copy, opened (and migrated
// when it is older) with the document's object model, and the one object context over it.
//
// The document object owns it and drives its life:
//
//     auto opened = PersistentDocument::open(packagePath);      // working copy, store, context
//     persistentDocument->setDocument(this);
//     persistentDocument->setUndoManager(windowUndoManager);
//     ... edits through objectContext() ...
//     persistentDocument->save();                              // context, then the package's store
//     persistentDocument->close();                             // clean-up, write-back
//
// Everything runs on the GUI thread. Saving the package writes only the rows that changed since the
// package's store was last written (PackageStoreWriter: into a clone of that store renamed over it, or in
// one SQLite transaction of the store where the file system cannot clone). When the package's store is not
// known to be the one those changes start from (the working copy was left behind by a former run, opening
// upgraded the working store, an earlier write of the package failed, another program changed the
// package's store), or when writing the changes fails, it writes a consistent snapshot of the whole
// store (the store's own online backup) beside the package's "contents.qwrsq" and renames it over that
// file. Either way a save killed at any moment leaves the package as last saved or as just saved. A store
// that another program put in the place of the one this document wrote last is not written over unless
// the save is told to (packageStoreReplaced).
// Destroying it without close() keeps the package as last saved and leaves the working copy unlocked;
// once its store has been written it is marked, and the next opening of the package takes it up (an
// unmarked one holds nothing the package lacks and is cleared away).
class PersistentDocument : public QObject
{
    Q_OBJECT

public:
    ~PersistentDocument() override;

    // Opens a document package for editing: checks it (creating only missing resource folders), claims
    // it for this process, removes or rolls back what an interrupted save left in it, takes up the working
    // copy a former run left behind for it or makes a new one (ResourceManager::openWorkingCopy), and opens
    // the working copy's store. Fails with the package's error (code 1), code 72 when another running
    // instance has the package open, the working copy's (code 65) or the store's (code 7; also for a
    // package store with a change to roll back that cannot be, or that another program is changing). A new
    // working copy is removed again on failure; one left behind by a former run is kept.
    // A package this process cannot write (packageAccess) is opened read-only, see isReadOnly.
    // `model` defaults to the document model.
    static Result<std::unique_ptr<PersistentDocument>> open(const QString &packagePath,
                                                            const QString &workingCopyBaseFolder = workingCopyBaseURL(),
                                                            std::shared_ptr<const ObjectModel> model = nullptr);
    // Opens a store file as it is, without package or working copy (a read-only copy for printing, say).
    static Result<std::unique_ptr<PersistentDocument>> openStoreFile(
        const QString &storePath, PersistentStore::OpenMode mode = PersistentStore::OpenMode::ReadWrite,
        std::shared_ptr<const ObjectModel> model = nullptr);

    // Null once closed.
    ObjectContext *objectContext() const { return context_.get(); }
    // The package and working copy; null for a bare store file and once closed (kept, with the locked
    // working copy, when the write-back at closing failed).
    ResourceManager *resourceManager() const { return resourceManager_.get(); }
    // The resource files for the model and the items (OwningDocument::setResources); null for a bare
    // store file. Valid until close().
    DocumentResources *resources() const;
    // The package folder; empty for a bare store file.
    const QString &packagePath() const { return packagePath_; }
    // The store file that is open (the working copy's "contents.qwrsq"); empty once closed.
    QString storeURL() const;
    bool isOpen() const { return context_ != nullptr; }
    // True when the store was opened read-only: for a package that cannot be written, whose working copy
    // is never saved, cleaned or written back. save() then does nothing and reports no failure.
    bool isReadOnly() const { return readOnly_; }

    // The owning document (weak: null again once it is gone).
    OwningDocument *document() const;
    void setDocument(OwningDocument *document);

    // The owning document's undo manager (its window's), which records the context's changes; null for
    // none. The context drops its undo steps when the manager changes or the context closes.
    UndoManager *undoManager() const;
    void setUndoManager(UndoManager *manager);

    // True when the working copy that a former run left behind held changes its package lacks (a store
    // write the package did not get, or files its write-back had not moved): they are the document's now.
    // A copy left behind by a run killed in a save, before its working store was written or after the
    // package had been, holds none.
    bool holdsRecoveredChanges() const { return recoveredChanges_; }
    // True when those changes were kept in the copy on purpose, by a closing while the package's folder was
    // gone (closeKeepingWorkingCopy).
    bool recoveredChangesWereKeptOnClosing() const;

    // True while the document has changes that are not in its package: in the context, or in the working
    // copy only (flushed into it, or left in it by a run that ended without saving).
    bool isDocumentEdited() const;

    // A few seconds after the last change (and at most kWorkingCopyFlushLimitMs after the first change that
    // is not written yet), the context is saved into the working copy's store, never into the package:
    // the working copy is marked then, so the next opening after a crash takes those changes up. The
    // document stays edited until it is saved. Called by that timer; does nothing without changes, for a
    // bare store file and for a read-only document.
    static constexpr int kWorkingCopyFlushDelayMs = 3000;
    static constexpr int kWorkingCopyFlushLimitMs = 10000;
    Status flushToWorkingCopy();
    // Why the changes could not be written into the working copy at the last try (a flush or a save), said
    // of its folder (a full disk as such); none while they reach it. While there is one, a crash loses what
    // changed since the last save. The next change tries again; the first store write that succeeds clears it.
    const std::optional<Error> &workingCopyWriteFailure() const { return workingCopyWriteFailure_; }
    // True when the package's store holds everything: the last save wrote it (or the working copy was
    // just copied from it), and nothing was changed or saved into the working copy since.
    bool packageHoldsAllChanges() const;
    // True when nothing has come since the last save (or the opening) that the package lacks: no change, no
    // state waiting to be written with one, no file that only the working copy holds. Closing such a document
    // has nothing to write over a store another program put in its package's place, and nothing to keep.
    bool hasNothingNewForPackage() const;
    // True when the package's place holds a store the document did not write (packageStoreReplaced) and the
    // document has nothing new for it: closing then writes nothing anywhere and asks nothing.
    bool hasNothingForReplacedStore() const;
    // True once a save of this opening wrote the package's store.
    bool packageWritten() const { return packageWritten_; }

    // The files that the document's items name but that were found neither in its "Resources" nor where
    // a file moved aside waits (see NamedResourceFiles.h), as found when it was opened or last saved; sorted.
    const QStringList &missingResourceFiles() const { return missingResourceFiles_; }

    // Whether a save writes over a package's store that another program put in place (packageStoreReplaced).
    enum class ReplacedStore { Keep, WriteOver };
    // Saves the context (with pending store metadata), puts every file its items name back into the
    // package's "Resources" where one was moved aside, then writes the store into the package
    // (code 59). A failed context save keeps the store's domain and code, and for a document with a
    // working copy says why that copy could not be written (workingCopyWriteFailure); the context keeps
    // its changes and the package is not touched. A package whose store another program replaced is not
    // written either, unless `replacedStore` says to write over it: the changes stay in the working copy,
    // and the error (packageStoreReplacedError) says so. Writing over it puts this document's own files in
    // the place of the other store's files of the same names first, so the package then holds the window's
    // document whole. While the store there is not this document's, the document's new files and the ones
    // its deletions and undos move wait in the working copy (PackageResources).
    Status save(ReplacedStore replacedStore = ReplacedStore::Keep);
    // True when another program put another store in the place of the package's store that this document
    // wrote last, or found there when it opened (PackageStoreWriter::packageStoreReplaced).
    bool packageStoreReplaced() const;

    // Store metadata that is no edit of its own (where the package lies): it goes into the store with the
    // next save of a change, so that opening and closing a document without editing it writes nothing.
    void setMetadataWithNextChange(const QString &key, const QByteArray &value);

    // Closes the document: saves it (unless the package holds all changes already, so that a save just
    // before closing is not done twice); only when that succeeded, moves the resource files that no item
    // refers to into the Trash and purges "DeletedResources" of what no item names (a failed save keeps
    // everything the package's saved state may refer to); closes the store; writes the working copy back
    // into the package (its store only when the package does not hold it yet) and removes it. Returns the save's
    // error, else the write-back's; the document is closed either way. After a failed write-back the
    // working copy stays, marked, and the next opening of the package takes it up. A package whose store
    // another program replaced is left as it is, its folder included: the document closes keeping what it
    // holds in its working copy (closeKeepingWorkingCopy), which the next opening of the package makes a
    // document of its own, and the save's error is returned; when that cannot be kept, it stays open.
    Status close();
    // For a document whose package is gone (packageGoneError), without writing anything into the package:
    // saves the context into the working copy and marks the copy, which then holds all that is left of the
    // document, so that the next start keeps it and says where it is. The error says why the changes could
    // not be kept (a full disk as such); the document stays open then, edited, and nothing is lost yet.
    Status keepInWorkingCopy();
    // Closes such a document: keeps what it holds in the working copy (keepInWorkingCopy), then closes the
    // store and gives up the locks, leaving the working copy where it is. When the changes could not be
    // kept, returns why and stays open.
    Status closeKeepingWorkingCopy();
    // Closes the document without writing anything into its package, making what it holds a document of its
    // own beside the package ("NAME (kept changes).qwr", see writeKeptWorkingCopyAsDocument), with the files
    // its items name taken from where the package folder lies now. Gives the new document's path. When the
    // changes cannot be kept in the working copy first, returns why and stays open; when the new document
    // cannot be made, returns why, closed, and the changes stay in the marked working copy.
    Result<QString> closeKeepingChangesAsOwnDocument();

signals:
    // isDocumentEdited() may have changed without a change or save of the context: the package got what
    // only the working copy held.
    void editedStateChanged();
    // workingCopyWriteFailure() came or went; a try that fails again while it is there says nothing.
    void workingCopyWriteFailureChanged();
    // A save found files that the items name missing (missingResourceFiles): `newlyMissing` are those that
    // were not missing before, so each is told once for as long as it stays missing.
    void resourceFilesFoundMissing(const QStringList &newlyMissing);

private:
    PersistentDocument(std::unique_ptr<ObjectContext> context, std::unique_ptr<ResourceManager> resourceManager,
                       QString packagePath);
    Status writeStoreToPackage();
    // "Write Over" of a package whose store another program replaced: its resource folders get this
    // document's own file for each entry of the working copy's (writeWorkingCopyFilesOverPackage).
    Status writeOwnFilesOverReplacedPackage();
    void setWorkingCopyAheadOfPackage(bool ahead);
    // Marks the working copy before the store's next write (ResourceManager::markWorkingCopy).
    void markWorkingCopyBeforeNextWrite();
    void scheduleWorkingCopyFlush();
    void cancelWorkingCopyFlush();
    // Records a failed write of the working copy's store and gives the error that names its cause.
    Error noteWorkingCopyWriteFailure(const Error &failure);
    void clearWorkingCopyWriteFailure();
    // Hands the metadata held for the next change to the store, once the context holds a change.
    void passMetadataWithChange();
    // Closes the store and lets the document's objects go, giving their memory back.
    void closeStore();
    // Whether marked working copies of this package hold changes it has not taken up: made at the place its
    // folder had before, or set aside because the package was saved after them.
    bool hasChangesKeptElsewhere() const;
    // Puts the files that the items name back into "Resources" (keepNamedResourceFiles, given when the
    // opened store was last written); gives those newly found missing.
    QStringList keepNamedResourceFiles(const QDateTime &storeWritten = {});

    std::unique_ptr<ObjectContext> context_;
    std::unique_ptr<ResourceManager> resourceManager_;
    std::unique_ptr<PackageResources> resources_;
    std::unique_ptr<PackageStoreWriter> packageStoreWriter_;
    QString packagePath_;
    QPointer<OwningDocument> document_;
    QTimer workingCopyFlushTimer_;
    // Runs from the first change that is not in the working copy's store yet.
    QElapsedTimer unflushedSince_;
    std::optional<Error> workingCopyWriteFailure_;
    QStringList missingResourceFiles_;
    // The working copy's store may hold changes that are not in the package: flushed into it since the last
    // save, or left in it by a former run.
    bool workingCopyAheadOfPackage_ = false;
    bool recoveredChanges_ = false;
    bool packageStoreCurrent_ = false;
    bool readOnly_ = false;
    // The package's store is the working store as it was when the store's change recording started.
    bool packageMatchesRecording_ = false;
    bool packageWritten_ = false;
    QHash<QString, QByteArray> metadataWithNextChange_;
};

// Saves `context` on the GUI thread once control is back in the event loop (callable from any thread)
// and hands the outcome to `completion` on the GUI thread. A context destroyed before that is reported
// as a failure.
void saveContextOnMainThread(ObjectContext *context, std::function<void(const Status &)> completion = {});

// The snapshot writer that a document's ResourceManager uses while `context` is open: the store's
// online backup when `storePath` is the context's store, copyStoreFile otherwise (the store once it is
// closed).
StoreSnapshotWriter storeBackupWriter(const ObjectContext *context);

// The error for a store file that cannot be opened (code 7).
Error storeOpeningError(const Error &reason);

} // namespace qw
