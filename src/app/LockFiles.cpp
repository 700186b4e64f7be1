#include "app/LockFiles.h"

namespace qw {

std::unique_ptr<QLockFile> takeLockFile(const QString &path, QLockFile::LockError *error)
{
    auto lock = std::make_unique<QLockFile>(path);
    lock->setStaleLockTime(0);
    if (lock->tryLock(0))
        return lock;
    qint64 ownerId = 0;
    QString ownerHost;
    QString ownerName;
    // removeStaleLockFile only removes the file when no living process holds its native lock, so a lock
    // being written right now by a live owner stays.
    if (lock->error() == QLockFile::LockFailedError && !lock->getLockInfo(&ownerId, &ownerHost, &ownerName)
        && lock->removeStaleLockFile() && lock->tryLock(0)) {
        return lock;
    }
    if (error)
        *error = lock->error();
    return nullptr;
}

} // namespace qw
