#pragma once

#include "platform/Result.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QLockFile;

// A document lives on disk as a package: a folder "NAME.qwr" holding the store file "contents.qwrsq",
// the folder "Resources" with the files its items own and the folder "DeletedResources" where the files
// of deleted items wait for an undo. While it is open the document works on a working copy of the same
// layout in the working-copy base folder: a copy of the store file and, for every resource entry, a
// symbolic link to the package's entry. Every path here is absolute and clean, without a trailing slash.
namespace qw {

inline const QString kPackageExtension = QStringLiteral("qwr");
inline const QString kStoreFileName = QStringLiteral("contents.qwrsq");
inline const QString kResourcesFolderName = QStringLiteral("Resources");
inline const QString kDeletedResourcesFolderName = QStringLiteral("DeletedResources");
inline const QString kTemporaryFolderName = QStringLiteral("temporary");
// Held by the process that has the working copy open; hidden, so it is never mirrored or written back.
inline const QString kWorkingCopyLockFileName = QStringLiteral(".quirewright.lock");

// Whether the path names a document package by its extension (".qwr"); says nothing of what is there.
bool hasPackageExtension(const QString &path);
// The path, absolute and clean, with ".qwr" appended when it does not end in it already; empty for empty.
QString withPackageExtension(const QString &path);

// Writes a consistent, self-contained copy of the store file at `storePath` (no separate journal or
// write-ahead log) into the existing empty file `snapshotPath`. The object store provides one that uses
// its online backup; `copyStoreFile` serves for a store file that this process has not open: it copies
// the file under a SQLite lock after rolling back a change left unfinished in it (see StoreFileLock), and
// fails with an error that says why when that cannot be done safely.
using StoreSnapshotWriter = std::function<Status(const QString &storePath, const QString &snapshotPath)>;
Status copyStoreFile(const QString &storePath, const QString &snapshotPath);

// True for a name that stays in the folder it is joined to: not empty, not "." or "..", no "/" or NUL.
bool isSingleComponentName(const QString &name);

// The folder that holds the working copies: the application's data folder + "/WorkingCopies".
// Nothing is created here.
QString workingCopyBaseURL();

// "New...": creates the package with an empty store file and the two resource folders. An existing
// entry of the wrong kind is an error naming it; nothing is ever removed.
Status createDocumentPackage(const QString &packagePath);

// Opening: checks the package, creating only a missing "Resources" or "DeletedResources" folder. A path
// that does not end in ".qwr" is left alone; a missing package, a missing store file, an entry of the
// wrong kind or one this process may not read is an error (code 1) naming it, and then nothing is
// created or removed.
Status prepareDocumentPackage(const QString &packagePath);

// Copies the package's store file into the working copy (copyStoreFile) and links every visible entry of
// the package's two resource folders into the working copy's folders of the same names. A symbolic link in
// the package that leads outside it is refused (codes 54, 56, 57, 67). The copy is not flushed to the disk
// here: until its store is written it holds nothing the package lacks (ResourceManager::markWorkingCopy).
Status mirrorDocumentPackage(const QString &packagePath, const QString &workingCopyPath);

// Writes a snapshot of `storePath` as the file `destination`: taken into a hidden file beside it, flushed,
// then renamed over it while SQLite's write lock on `destination` is held (a change left unfinished in it is
// rolled back first; a program that keeps changing it makes this fail). A failed snapshot, or an empty one
// while `destination` holds data, never replaces `destination`. With `replaceExisting` false an existing
// `destination` is an error.
Status writeStoreSnapshot(const QString &storePath, const QString &destination, const StoreSnapshotWriter &writer,
                          bool replaceExisting = true);

// Brings the links of a working copy that is opened again up to date with its package: the working
// copy's symbolic links in its two resource folders are removed, then every visible entry of the package's
// folders gets a link of its name unless the working copy holds a file of that name (a file that never
// reached the package). Links that lead outside the package are refused as in the mirror.
Status relinkWorkingCopy(const QString &packagePath, const QString &workingCopyPath);

// Whether the write-back replaces the package's store file: not when a save has just written it from the
// same, unchanged working store.
enum class StoreWriteBack { Write, AlreadyInPackage };

// Writes the working copy back: the package's store file is replaced by a snapshot of the working copy's
// store, then every regular file or folder in the working copy's resource folders (never a symbolic link)
// is moved into the package's folder of the same name (codes 58 to 61).
Status writeBackWorkingCopy(const QString &workingCopyPath, const QString &packagePath,
                            const StoreSnapshotWriter &writer = copyStoreFile,
                            StoreWriteBack storeWriteBack = StoreWriteBack::Write);

// "Write Over" of a package whose store another program replaced, before the working copy's store goes over
// it: each entry of the working copy's resource folders gets the document's file in the package, in the
// place of whatever stands there under its name (the other document's file of that name). The files only the
// copy holds are moved, the others copied from `filesFrom`, where the package folder lies now, as
// writeKeptWorkingCopyAsDocument takes them; then the working copy's links are made anew to the package.
// The package's entries of other names stay.
Status writeWorkingCopyFilesOverPackage(const QString &workingCopyPath, const QString &packagePath, const QString &filesFrom);

// True when a resource folder of the working copy holds a file or folder of its own, not a link into the
// package: something the write-back has still to move into the package.
bool workingCopyHoldsEntriesOfItsOwn(const QString &workingCopyPath);

// Removes a working copy with everything in it. Its marker goes first, so that a removal cut short
// leaves a copy the clean-up may take; the lock file, when `lock` holds it, goes last, as the lock is
// released.
Status removeWorkingCopy(const QString &workingCopyPath, std::unique_ptr<QLockFile> &lock);

// Makes a marked working copy whose changes were made to a state of `packagePath` that a later save
// replaced (ResourceManager::workingCopiesSetAside) a document of its own beside the package, so that
// neither the saved document nor those changes are lost: "NAME (kept changes).qwr", with a number after
// "changes" while that name is taken. Its store is a snapshot of the copy's store; its resource folders
// hold copies of the package's files that the copy links and of the files that only the copy has. The
// copy is removed once the new document is complete; when that cannot be completed the new folder is
// removed again and the copy stays as it was. Refused while another running instance uses the copy.
// The package's files are taken from the folder at `filesFrom` when given: the place the package folder
// has now, after it was moved while its document was open (another folder at `packagePath` is not the
// copy's); none at all when it is empty (the folder is gone). Gives the new document's path.
Result<QString> writeKeptWorkingCopyAsDocument(const QString &workingCopyPath, const QString &packagePath,
                                               const std::optional<QString> &filesFrom = std::nullopt);

// A working copy that the leftover clean-up kept because it is marked: it may hold changes that never
// reached its package. `packagePath` is what its marker names; empty when the marker cannot be read.
struct KeptWorkingCopy
{
    QString workingCopyPath;
    QString packagePath;

    friend bool operator==(const KeptWorkingCopy &, const KeptWorkingCopy &) = default;
};

struct LeftoverWorkingCopies
{
    QStringList removed;
    QList<KeptWorkingCopy> kept;
};

// Removes every working copy ("*.qwr" folder) in `baseFolder` that is not in `workingCopiesInUse`, whose
// lock no running process holds and that carries no marker. Marked copies are kept and listed. Symbolic
// links and hidden entries stay.
LeftoverWorkingCopies removeLeftoverWorkingCopies(const QString &baseFolder, const QStringList &workingCopiesInUse);

// The store metadata "containerURLBookmark" names the package folder: its absolute clean path in UTF-8.
inline const QString kContainerBookmarkKey = QStringLiteral("containerURLBookmark");
QByteArray containerBookmark(const QString &packagePath);
// The package folder that bookmark bytes name, when they are well formed and name an existing "*.qwr" folder.
Result<QString> resolveContainerBookmark(const QByteArray &bookmark);

} // namespace qw
