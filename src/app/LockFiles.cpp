#include "app/LockFiles.h"

#include "platform/FileIdentity.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QUrl>

#include <cerrno>
#include <climits>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qw {

namespace {

const QByteArray kLockedFolderTag = QByteArrayLiteral("locked-folder ");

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

// True when the lock at `path` names a folder other than the one open as `folderDescriptor`. Device
// numbers are this computer's own, so a lock written on another computer (a shared volume) is compared by
// the inode alone.
bool namesAnotherFolder(const QString &path, int folderDescriptor)
{
    const std::optional<FolderIdentity> here = folderIdentity(folderDescriptor);
    if (!here)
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
        return inode != here->inode || (thisComputer && device != here->device);
    }
    return false;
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

// The lines QLockFile writes into a lock that this process takes.
QByteArray lockLinesOfThisProcess()
{
    const qint64 processId = QCoreApplication::applicationPid();
    return QByteArray::number(processId) + '\n' + programNameOfProcess(processId).toUtf8() + '\n'
        + QSysInfo::machineHostName().toUtf8() + '\n' + QSysInfo::machineUniqueId() + '\n' + QSysInfo::bootUniqueId() + '\n';
}

bool writeAll(int descriptor, const QByteArray &bytes)
{
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t step = ::write(descriptor, bytes.constData() + written, size_t(bytes.size() - written));
        if (step < 0 && errno == EINTR)
            continue;
        if (step <= 0)
            return false;
        written += step;
    }
    return true;
}

QLockFile::LockError lockErrorOfCreation(int errorNumber)
{
    switch (errorNumber) {
    case EEXIST:
        return QLockFile::LockFailedError;
    case EACCES:
    case EROFS:
        return QLockFile::PermissionError;
    default:
        return QLockFile::UnknownError;
    }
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

FolderLockFile::FolderLockFile(int folderDescriptor, const QString &name)
    : folderDescriptor_(folderDescriptor)
    , name_(QFile::encodeName(name))
{
}

FolderLockFile::~FolderLockFile()
{
    if (lockDescriptor_ >= 0) {
        // Removed while its native lock is still held: no other process takes the file away as stale in
        // between and puts its own in its place.
        struct stat held {};
        struct stat entry {};
        if (::fstat(lockDescriptor_, &held) == 0
            && ::fstatat(folderDescriptor_, name_.constData(), &entry, AT_SYMLINK_NOFOLLOW) == 0
            && held.st_dev == entry.st_dev && held.st_ino == entry.st_ino)
            ::unlinkat(folderDescriptor_, name_.constData(), 0);
        ::close(lockDescriptor_);
    }
    ::close(folderDescriptor_);
}

std::unique_ptr<FolderLockFile> FolderLockFile::take(const QString &folder, const QString &name, QLockFile::LockError *error)
{
    const int folderDescriptor = ::open(QFile::encodeName(folder).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folderDescriptor < 0) {
        if (error)
            *error = errno == EACCES ? QLockFile::PermissionError : QLockFile::UnknownError;
        return nullptr;
    }
    std::unique_ptr<FolderLockFile> lock(new FolderLockFile(folderDescriptor, name));
    QLockFile::LockError lockError = lock->createReplacingAGoneOwnersLock(folder);
    if (lockError == QLockFile::LockFailedError && namesAnotherFolder(folder + QLatin1Char('/') + name, folderDescriptor)) {
        // A copy of the folder brought the lock of the folder it was made from along.
        ::unlinkat(folderDescriptor, lock->name_.constData(), 0);
        lockError = lock->createReplacingAGoneOwnersLock(folder);
    }
    if (lockError == QLockFile::NoError)
        return lock;
    if (error)
        *error = lockError;
    return nullptr;
}

QLockFile::LockError FolderLockFile::createReplacingAGoneOwnersLock(const QString &folder)
{
    const QLockFile::LockError lockError = create(folder);
    if (lockError != QLockFile::LockFailedError)
        return lockError;
    // As in takeLockFile: the file goes only when no living process holds its native lock.
    QLockFile existing(folder + QLatin1Char('/') + QFile::decodeName(name_));
    if (lockOwnerIsGone(existing) && existing.removeStaleLockFile())
        return create(folder);
    return lockError;
}

QLockFile::LockError FolderLockFile::create(const QString &folder)
{
    const int descriptor = ::openat(folderDescriptor_, name_.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (descriptor < 0)
        return lockErrorOfCreation(errno);
    // The native lock comes first, as QLockFile takes it: a lock being written is never taken for stale.
    (void)::flock(descriptor, LOCK_EX | LOCK_NB);
    QByteArray lines = lockLinesOfThisProcess();
    // Without its folder's line the lock still holds; only its copies are not told apart.
    if (const std::optional<FolderIdentity> identity = folderIdentity(folderDescriptor_))
        lines += lockedFolderLine(folder, *identity);
    if (!writeAll(descriptor, lines)) {
        ::unlinkat(folderDescriptor_, name_.constData(), 0);
        ::close(descriptor);
        return QLockFile::UnknownError;
    }
    (void)::fdatasync(descriptor);
    lockDescriptor_ = descriptor;
    return QLockFile::NoError;
}

QString FolderLockFile::folderPlace() const
{
    const QByteArray target = procLinkTarget("/proc/self/fd/" + QByteArray::number(folderDescriptor_));
    if (target.isEmpty())
        return {};
    const QString place = QFile::decodeName(target);
    // A deleted folder keeps its last path with this mark, and a new folder may have been made at that path.
    return place.endsWith(QStringLiteral(" (deleted)")) || !QFileInfo(place).isDir() ? QString() : place;
}

} // namespace qw
