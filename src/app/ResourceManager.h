#pragma once

#include "app/DocumentFileFinder.h"
#include "app/DocumentPackage.h"
#include "app/PackageAccess.h"
#include "platform/FileIdentity.h"
#include "platform/Result.h"

#include <QByteArray>
#include <QDateTime>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

class QLockFile;

namespace qw {

class FolderLockFile;

// The two places of one new resource entry: the regular file in the package's folder and the symbolic
// link of the same name in the working copy's folder of the same name, which points at that file.
struct ResourcePaths
{
    QString packagePath;
    QString workingCopyPath;

    friend bool operator==(const ResourcePaths &, const ResourcePaths &) = default;
};

// The name a new resource entry tries in turn: `number` 0 gives `name` itself, then base + "_" + number
// + "." + extension, where the extension is what follows the last "." (the "." is always written, so
// "notes" gives "notes_1.").
QString resourceNameCandidate(const QString &name, int number);

// Where a new resource file goes: into the package, linked from the working copy, or into the working copy
// alone, a file of its own there that waits for the package (HeldResourceFiles.h).
enum class NewResourcePlace { package, workingCopy };

// Copies a file from outside (a symbolic link resolved first) into the package, then links it into the
// working copy. A copy that was made stays when the link fails.
Status copyFileIntoResources(const QString &sourcePath, const ResourcePaths &paths,
                             NewResourcePlace place = NewResourcePlace::package);
// Writes bytes as a new file of the package, then links it into the working copy (code 64).
Status writeDataIntoResources(const QByteArray &data, const ResourcePaths &paths,
                              NewResourcePlace place = NewResourcePlace::package);

// The lock file that claims a package for the one running instance that edits it: in the folder "locks"
// of the working-copy base folder, named by a hash of the package's canonical path, so that every path
// to the same package folder finds the same lock.
QString packageLockPath(const QString &workingCopyBaseFolder, const QString &packagePath);

// The lock file in the package folder itself, which claims the package against instances with another
// working-copy base folder as well: another user's, or one on another computer that shares the volume.
// Hidden and outside the resource folders, so it is never mirrored, written back, taken for a resource
// or copied by duplicatePackage. A copy made by other means ("cp -a", a file manager) carries it along;
// as the lock names the folder it locks (FolderLockFile), such a copy opens as a document of its own.
inline const QString kPackageInUseLockFileName = QStringLiteral(".quirewright-in-use.lock");

// Owns one document's package and the working copy that the document edits while it is open.
//
// Paths are absolute and clean. While the working copy exists this object holds its locks: the package
// lock in the base folder and the one in the package itself (packageLockPath, kPackageInUseLockFileName),
// so that no other running instance opens the package as well, and one in the working copy, so that the
// leftover clean-up of another running instance leaves the copy alone. A working copy is
// marked (WorkingCopyMarker.h) from the first write into its store (markWorkingCopy) until it has been
// written back, so a copy that a failed write-back or a killed process left behind is taken up again when
// its package is opened next; an unmarked one holds nothing its package lacks. Here
// the store file of the working copy reaches the package only as a complete snapshot: written beside the
// package's store file, flushed, then renamed over it under SQLite's write lock on that file (a save of
// only the changed rows is PersistentDocument's, through the open store).
//
// A package opened with PackageAccess::ReadOnly is never written: it gets no lock of its own, its working
// copy is always a new, unmarked one, and closing removes that copy without writing anything back.
class ResourceManager
{
public:
    // `workingCopyBaseFolder` is where working copies and the "temporary" folder live.
    explicit ResourceManager(const QString &packagePath, const QString &workingCopyBaseFolder = workingCopyBaseURL(),
                             PackageAccess access = PackageAccess::ReadWrite);
    ~ResourceManager();
    ResourceManager(const ResourceManager &) = delete;
    ResourceManager &operator=(const ResourceManager &) = delete;

    // The package folder.
    const QString &baseContainerURL() const { return baseContainerURL_; }
    // Where the package folder that this object claimed lies now: another place when it was renamed or
    // moved while the document was open (another folder may have taken its place), empty when it was
    // deleted. The package folder itself for a package that is not claimed in its folder (read-only).
    QString claimedPackagePlace() const;
    // True while the folder this object claimed is at the package's path (always for one not claimed in its
    // folder): false once it was moved away or deleted, whatever stands at the path since.
    bool claimedFolderAtPackagePath() const;
    // The package folder this object claimed, into which the working copy's links lead, wherever it lies now;
    // none for a package not claimed in its folder (read-only).
    std::optional<FolderIdentity> linkedPackageFolder() const;
    // Where the document's own files for the working copy's entries are (the working copy's own, or the
    // claimed package folder's wherever it lies now).
    DocumentFileFinder documentFileFinder() const;
    // The working copy folder; empty until openWorkingCopy or createWorkingCopy succeeds, and again once
    // closeWorkingCopy has written it back and removed it (it stays named after a failed write-back).
    const QString &activeBaseContainerURL() const { return activeBaseContainerURL_; }
    const QString &workingCopyBaseFolder() const { return workingCopyBaseFolder_; }
    bool isReadOnly() const { return access_ == PackageAccess::ReadOnly; }
    // The working copy's store file, which the object store opens; empty without a working copy.
    QString workingStoreURL() const;

    // How a consistent copy of the working store is taken: copyStoreFile (through SQLite, under its lock)
    // by default; the PersistentDocument that opens the store installs the store's online backup
    // (storeBackupWriter).
    void setStoreSnapshotWriter(StoreSnapshotWriter writer);

    // The "temporary" folder in the base folder, created when missing (a failure is ignored).
    QString temporaryFolderURL() const;
    // A name for a new working copy or temporary file that nothing uses yet (not created).
    Result<QString> newWorkingCopyURL() const;
    Result<QString> newTemporaryFileURL(const std::optional<QString> &extension = std::nullopt) const;

    // Claims the package for this process until the working copy is closed or this object goes away.
    // Fails with code 72 while another running instance has it, whatever its base folder or computer; a
    // lock whose owner is gone (no longer running on this computer, or its process number now another
    // program's) is taken over. Claiming it again does nothing.
    Status lockPackage();
    bool holdsPackageLock() const { return packageLock_ != nullptr; }
    // Claims, for a write over it, the folder that stands at the package's path now when it is not the one this
    // object claimed (another folder put there while the document was open): refused as lockPackage refuses
    // (code 72) while another running instance holds it. Null when the claimed folder is there itself.
    Result<std::unique_ptr<FolderLockFile>> claimFolderAtPackagePath() const;

    // Opening a document: claims the package, then takes up the newest marked working copy that a
    // former run left for this package and no running process holds (its links made anew from the
    // package), or builds a new one; a read-only package always gets a new one. A marked copy whose
    // changes were made to a state of the package that a later save replaced is passed over (see
    // workingCopiesSetAside). Codes 72 and 65.
    Result<QString> openWorkingCopy();
    // True when the working copy was left behind by a former run and may hold changes that the package
    // does not have.
    bool isRecoveredWorkingCopy() const { return recovered_; }
    // True when that copy was kept on purpose by a closing (noteKeptOnClosing), not left by a run that ended
    // without closing.
    bool isWorkingCopyKeptOnClosing() const { return keptOnClosing_; }
    // The marked copies of this package that openWorkingCopy passed over because the package was saved
    // after their changes were made (keptChangesApplyToPackage): taking them up would undo that save. They
    // stay where they are, marked, untouched.
    const QStringList &workingCopiesSetAside() const { return setAside_; }
    // The marked copies with newer changes of this package made while its folder was at another place
    // (workingCopiesKeptForFormerPlaces), found when openWorkingCopy built a new working copy.
    const QStringList &workingCopiesOfFormerPlaces() const { return formerPlaces_; }
    // Claims the package and builds a new working copy (codes 72 and 65); a half-built one is removed
    // again.
    Result<QString> createWorkingCopy();
    // Marks the working copy as one that may hold changes its package lacks, once its store file is on the
    // disk: to be called before the store is first written. A new copy is left unmarked and unflushed
    // until then, so opening a document does not wait for its store to reach the disk. Does nothing
    // for a copy that is marked already (a recovered one) and for the copy of a read-only package.
    Status markWorkingCopy();
    // Takes the mark away once a save has put everything the working copy holds into the package: a copy
    // left behind then holds nothing to take up. The next store write marks it again.
    Status unmarkWorkingCopy();
    // A save put the working store's write `stamp` into the package's store: the state of the package that
    // the working copy's next changes are made to, which the next marker records.
    void notePackageStoreWritten(qint64 stamp) { packageStoreStamp_ = stamp; }
    // Saving: writes a snapshot of the working copy's store as the package's "contents.qwrsq" (code 59;
    // always for a read-only package).
    Status writeDatabaseToPackage() const;

    // A free pair of names for a new entry of "Resources" / "DeletedResources"; needs a working copy.
    // The name must be a single path component.
    Result<ResourcePaths> newResourceURLs(const QString &fileName) const;
    Result<ResourcePaths> newDeletedResourceURLs(const QString &fileName) const;

    // Moves a resource (the package's file, or the working copy's link to it) into the package's
    // "DeletedResources"; gives the path it now has there.
    Result<QString> deleteResource(const QString &resourcePath);
    // Moves an entry of the package's "DeletedResources" back into "Resources" under the preferred name,
    // or the first free one after it, and makes sure the working copy links it; gives the new path.
    Result<QString> restoreResource(const QString &deletedName, const std::optional<QString> &preferredName = std::nullopt);
    // Where keepNamedResource found a file.
    enum class NamedResourcePlace { resources, deletedResources, workingCopy, nowhere };
    // The store whose items name the files keepNamedResource looks for: when it was last written (invalid
    // when that is not known) and every file name its items name.
    struct NamingStore
    {
        QDateTime written;
        QSet<QString> names;
    };
    // Makes sure that the file `name` (a single name), which an item of `store` names, is in the package's
    // "Resources": one that is not there is moved back from the package's "DeletedResources", where a move
    // whose stored change never reached the disk left it, or from the working copy, which may hold it as a
    // file of its own, and linked from the working copy under that name. Says where it was found; found
    // nowhere, everything stays as it was. Needs a working copy the document may write.
    //
    // A file put aside while an entry of its name waited there already (left by a run that ended without
    // closing, or put aside before the store was written) got a numbered name (resourceNameCandidate).
    // When the store's time is known, the entry of the name counts if it was put aside since then; else
    // the numbered entry put aside first since then that no item names as its own: the file that the item
    // named when the store was written. Failing both, the entry of the name.
    Result<NamedResourcePlace> keepNamedResource(const QString &name, const NamingStore &store = {});
    // Empties the working copy's "DeletedResources" and moves the package's to the Trash, except the
    // entries named in `namedByItems` (files that stored items still name). Failures are logged, skipped
    // and returned.
    std::vector<Error> purgeDeletedResources(const QSet<QString> &namedByItems = {});
    // Writes a complete copy of the document, its store as a snapshot, as the new package (code 69).
    Status duplicatePackage(const QString &newPackagePath) const;

    // Closing: writes the working copy back into the package and removes it, then gives up both locks.
    // When the write-back fails the error is logged and returned, and the working copy stays, marked (when
    // the marker can be written) and unlocked, for the next opening of the package to take up. The copy of a read-only package is
    // removed without any write-back.
    Status closeWorkingCopy(StoreWriteBack storeWriteBack = StoreWriteBack::Write);

private:
    QString packageFolder(const QString &name) const;
    QString workingCopyFolder(const QString &name) const;
    Result<ResourcePaths> newResourcePairIn(const QString &folderName, const QString &fileName) const;
    Status buildWorkingCopy(const QString &workingCopyPath, std::unique_ptr<QLockFile> &lock) const;
    Result<bool> adoptWorkingCopy(const QString &workingCopyPath);
    bool isFreeRestoreTarget(const QString &name) const;
    Status linkResourceIntoWorkingCopy(const QString &name) const;
    QString deletedEntryHolding(const QString &name, const NamingStore &store) const;
    Error packageInUseError(const QString &lockPath) const;

    QString baseContainerURL_;
    QString activeBaseContainerURL_;
    QString workingCopyBaseFolder_;
    StoreSnapshotWriter storeSnapshotWriter_ = copyStoreFile;
    std::unique_ptr<QLockFile> workingCopyLock_;
    std::unique_ptr<QLockFile> packageLock_;
    std::unique_ptr<FolderLockFile> packageFolderLock_;
    PackageAccess access_;
    // The write stamp of the package's store that the working copy's changes are made to (see
    // WorkingCopyOrigin); none when it could not be read.
    std::optional<qint64> packageStoreStamp_;
    QStringList setAside_;
    QStringList formerPlaces_;
    bool recovered_ = false;
    bool keptOnClosing_ = false;
    bool marked_ = false;
};

} // namespace qw
