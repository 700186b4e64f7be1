#include "app/LockFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QUrl>

#include <cerrno>
#include <climits>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qw {

namespace {

const QByteArray kLockedFolderTag = QByteArrayLiteral("locked-folder ");

struct FolderIdentity
{
    quint64 device = 0;
    quint64 inode = 0;
};

bool folderIdentity(const QString &folder, FolderIdentity &identity)
{
    struct stat status {};
    if (::stat(QFile::encodeName(folder).constData(), &status) != 0)
        return false;
    identity = {quint64(status.st_dev), quint64(status.st_ino)};
    return true;
}

// The lines QLockFile writes: the owner's process number, its program, its computer's name, that
// computer's id and the id of the computer's start it ran in.
enum LockFileLine { kLockProcessLine, kLockProgramLine, kLockHostLine, kLockMachineLine, kLockBootLine };

QList<QByteArray> lockFileLines(const QString &path)
{
    QFile lock(path);
    if (!lock.open(QIODevice::ReadOnly))
        return {};
    return lock.read(64 * 1024).split('\n');
}

// "locked-folder DEVICE INODE PATH", the path percent-encoded so that it stays on its line.
QByteArray lockedFolderLine(const QString &folder, const FolderIdentity &identity)
{
    return kLockedFolderTag + QByteArray::number(identity.device) + ' ' + QByteArray::number(identity.inode) + ' '
        + QUrl::toPercentEncoding(folder, "/") + '\n';
}

// True when the lock at `path` names a folder other than `folder`. Device numbers are this computer's
// own, so a lock written on another computer (a shared volume) is compared by the inode alone.
bool namesAnotherFolder(const QString &path, const QString &folder)
{
    FolderIdentity here;
    if (!folderIdentity(folder, here))
        return false;
    const QList<QByteArray> lines = lockFileLines(path);
    const QByteArray host = lines.value(kLockHostLine);
    const bool thisComputer = host.isEmpty() || QString::fromUtf8(host) == QSysInfo::machineHostName();
    for (const QByteArray &line : lines) {
        if (!line.startsWith(kLockedFolderTag))
            continue;
        const QList<QByteArray> fields = line.mid(kLockedFolderTag.size()).split(' ');
        bool deviceRead = false;
        bool inodeRead = false;
        const quint64 device = fields.value(0).toULongLong(&deviceRead);
        const quint64 inode = fields.value(1).toULongLong(&inodeRead);
        if (!deviceRead || !inodeRead)
            return false;
        return inode != here.inode || (thisComputer && device != here.device);
    }
    return false;
}

// Adds the folder's line to the lock that QLockFile has just written; without it the lock still holds,
// only its copies are not told apart.
void nameLockedFolder(const QString &path, const QString &folder)
{
    FolderIdentity identity;
    if (!folderIdentity(folder, identity))
        return;
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NOFOLLOW);
    if (descriptor < 0)
        return;
    const QByteArray line = lockedFolderLine(folder, identity);
    (void)!::write(descriptor, line.constData(), size_t(line.size()));
    ::close(descriptor);
}

// What the link of the process file system at `link` leads to; empty when it cannot be read.
QByteArray procLinkTarget(const QByteArray &link)
{
    QByteArray target(PATH_MAX, Qt::Uninitialized);
    const ssize_t length = ::readlink(link.constData(), target.data(), size_t(target.size()));
    if (length <= 0 || length >= target.size())
        return {};
    target.truncate(length);
    return target;
}

// The file name of the program a process of this computer runs, as QLockFile writes it into its locks;
// empty when it cannot be read (the process is gone, or belongs to another user).
QString programNameOfProcess(qint64 processId)
{
    QByteArray target = procLinkTarget("/proc/" + QByteArray::number(processId) + "/exe");
    if (target.isEmpty())
        return {};
    // A program replaced on disk while it runs (an upgrade) is still that program.
    const QByteArray replaced = QByteArrayLiteral(" (deleted)");
    if (target.endsWith(replaced))
        target.chop(replaced.size());
    return QFileInfo(QFile::decodeName(target)).fileName();
}

// Whether the lock's owner is gone: it names a process of this computer that no longer runs, one that
// ran before the computer last started, or a process number that another program has taken over since
// (after a restart, say). These are the checks QLockFile makes to find a lock stale, but Qt only removes
// such a lock after writing a lock of its own beside it, so on a full disk the lock would stay and read
// as a live one.
bool lockOwnerIsGone(const QLockFile &lock)
{
    qint64 ownerId = 0;
    QString ownerHost;
    QString ownerProgram;
    if (!lock.getLockInfo(&ownerId, &ownerHost, &ownerProgram))
        return true;
    if (ownerId <= 0 || (!ownerHost.isEmpty() && ownerHost != QSysInfo::machineHostName()))
        return false;
    if (::kill(pid_t(ownerId), 0) != 0 && errno == ESRCH)
        return true;
    const QList<QByteArray> lines = lockFileLines(lock.fileName());
    const QByteArray ownerBoot = lines.value(kLockBootLine);
    if (lines.value(kLockMachineLine) == QSysInfo::machineUniqueId() && !ownerBoot.isEmpty()
        && ownerBoot != QSysInfo::bootUniqueId())
        return true;
    const QString runningProgram = programNameOfProcess(ownerId);
    return !runningProgram.isEmpty() && !ownerProgram.isEmpty() && runningProgram != ownerProgram;
}

// Whether the lock file lies in the folder open as `folderDescriptor` but no longer at the path it was
// taken at: the folder was renamed or moved. A lock file still at its path is removed by QLockFile alone;
// removing it here first would let QLockFile remove, by that path, the lock another process takes meanwhile.
bool lockFileLeftItsPath(const QLockFile &lock, int folderDescriptor)
{
    const QByteArray name = QFile::encodeName(QFileInfo(lock.fileName()).fileName());
    struct stat inFolder {};
    if (::fstatat(folderDescriptor, name.constData(), &inFolder, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    struct stat atPath {};
    if (::stat(QFile::encodeName(lock.fileName()).constData(), &atPath) != 0)
        return true;
    return atPath.st_dev != inFolder.st_dev || atPath.st_ino != inFolder.st_ino;
}

} // namespace

std::unique_ptr<QLockFile> takeLockFile(const QString &path, QLockFile::LockError *error)
{
    auto lock = std::make_unique<QLockFile>(path);
    lock->setStaleLockTime(0);
    if (lock->tryLock(0))
        return lock;
    // removeStaleLockFile only removes the file when no living process holds its native lock, so a lock
    // being written right now by a live owner stays. Once a gone owner's lock is removed, a lock that still
    // cannot be taken fails with its own reason.
    if (lock->error() == QLockFile::LockFailedError && lockOwnerIsGone(*lock) && lock->removeStaleLockFile()
        && lock->tryLock(0)) {
        return lock;
    }
    if (error)
        *error = lock->error();
    return nullptr;
}

std::unique_ptr<QLockFile> takeFolderLockFile(const QString &path, const QString &lockedFolder, QLockFile::LockError *error)
{
    QLockFile::LockError lockError = QLockFile::NoError;
    std::unique_ptr<QLockFile> lock = takeLockFile(path, &lockError);
    if (!lock && lockError == QLockFile::LockFailedError && namesAnotherFolder(path, lockedFolder)) {
        // A copy of the folder brought the lock of the folder it was made from along.
        QFile::remove(path);
        lock = takeLockFile(path, &lockError);
    }
    if (!lock) {
        if (error)
            *error = lockError;
        return nullptr;
    }
    nameLockedFolder(path, lockedFolder);
    return lock;
}

int openLockedFolder(const QString &lockedFolder)
{
    return ::open(QFile::encodeName(lockedFolder).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
}

QString lockedFolderPlace(int folderDescriptor)
{
    if (folderDescriptor < 0)
        return {};
    const QByteArray target = procLinkTarget("/proc/self/fd/" + QByteArray::number(folderDescriptor));
    if (target.isEmpty())
        return {};
    const QString place = QFile::decodeName(target);
    // A deleted folder keeps its last path with this mark, and a new folder may have been made at that path.
    return place.endsWith(QStringLiteral(" (deleted)")) || !QFileInfo(place).isDir() ? QString() : place;
}

void releaseFolderLockFile(std::unique_ptr<QLockFile> &lock, int &folderDescriptor)
{
    if (lock && folderDescriptor >= 0 && lockFileLeftItsPath(*lock, folderDescriptor))
        ::unlinkat(folderDescriptor, QFile::encodeName(QFileInfo(lock->fileName()).fileName()).constData(), 0);
    lock.reset();
    if (folderDescriptor >= 0)
        ::close(folderDescriptor);
    folderDescriptor = -1;
}

} // namespace qw
