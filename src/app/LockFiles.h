#pragma once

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

// The same for a lock file that lies in the folder it locks and so travels with every copy of that folder
// ("cp -a", a file manager's copy). The lock names its folder on a line of its own after the lines of the
// lock file (device and inode of the folder, and its path); a lock that names another folder is the lock
// of the folder it was copied from, not of this one, and is replaced. A lock that names no folder (one
// being written right now) counts as this folder's.
std::unique_ptr<QLockFile> takeFolderLockFile(const QString &path, const QString &lockedFolder,
                                              QLockFile::LockError *error = nullptr);

// Opens the folder a lock taken by takeFolderLockFile lies in, to give the lock up later wherever the
// folder then lies (releaseFolderLockFile). -1 when it cannot be opened: the lock is then given up by its path.
int openLockedFolder(const QString &lockedFolder);

// Where the folder open as `folderDescriptor` (openLockedFolder) lies now, wherever it was renamed or moved
// to; empty when it was deleted or cannot be told.
QString lockedFolderPlace(int folderDescriptor);

// Gives up such a lock and closes `folderDescriptor`. QLockFile removes its file by the path it was taken
// at, so the lock of a folder renamed while it was held would stay in the folder's new place and keep the
// folder from being opened again by this process. The file is removed there instead, while the lock is
// still held and so still ours; a lock file that is still at its path is left to QLockFile.
void releaseFolderLockFile(std::unique_ptr<QLockFile> &lock, int &folderDescriptor);

} // namespace qw
