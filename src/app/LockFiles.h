#pragma once

#include "platform/FileIdentity.h"

#include <QLockFile>
#include <QString>

#include <memory>

namespace qw {

// Takes the lock file at `path` for as long as the returned lock lives, or gives null when it is held, with
// the reason in `error` when one is given. Only a lock whose owner is gone counts as stale, however old it
// is (a document may stay open for days): its process no longer runs this program on this computer. That
// includes a lock file its owner died while writing: Qt reads no owner from it and would never count it as
// stale, so the document could not be opened again.
std::unique_ptr<QLockFile> takeLockFile(const QString &path, QLockFile::LockError *error = nullptr);

// A lock file that lies in the folder it locks (kPackageInUseLockFileName) and so travels with it and with
// every copy of it ("cp -a", a file manager's copy). It is written as QLockFile writes its locks, with
// their lines and their native lock, so that QLockFile and takeLockFile read and respect it, and names its
// folder on a line of its own after those (device and inode of the folder, and its path): a lock that names
// another folder is the lock of the folder it was copied from, not of this one, and is replaced. A lock that
// names no folder (one being written right now) counts as this folder's.
//
// The lock is held through the folder, not its path: given up, it removes its file from wherever the folder
// was renamed or moved to, and only while the entry of its name there is the file it wrote. QLockFile
// removes whatever file stands at the path it took, which may be the lock of another running instance:
// that of a folder put at the former place, or one that took this folder after the file was removed.
class FolderLockFile
{
public:
    // Takes the lock file `name` in `folder`, or gives null when it is held, with the reason in `error`
    // when one is given. A lock whose owner is gone counts as stale as for takeLockFile.
    static std::unique_ptr<FolderLockFile> take(const QString &folder, const QString &name,
                                                QLockFile::LockError *error = nullptr);
    ~FolderLockFile();
    FolderLockFile(const FolderLockFile &) = delete;
    FolderLockFile &operator=(const FolderLockFile &) = delete;

    // Where the locked folder lies now, wherever it was renamed or moved to; empty when it was deleted or
    // cannot be told.
    QString folderPlace() const;
    // The locked folder's identity, which no other folder put at its former place shares.
    std::optional<FolderIdentity> lockedFolder() const { return folderIdentity(folderDescriptor_); }

private:
    FolderLockFile(int folderDescriptor, const QString &name);
    QLockFile::LockError create(const QString &folder);
    QLockFile::LockError createReplacingAGoneOwnersLock(const QString &folder);

    int folderDescriptor_;
    QByteArray name_;
    int lockDescriptor_ = -1;
};

} // namespace qw
