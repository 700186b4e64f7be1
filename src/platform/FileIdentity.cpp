/*
 * Reads device and inode numbers through the stat family of calls, so that two looks at a path or
 * an open folder can be compared. Entries are examined with lstat, folders with stat or fstat, and
 * both folder overloads share one check that the result is a directory.
 */
#include "platform/FileIdentity.h"

#include <QFile>

#include <sys/stat.h>

#include <cerrno>

namespace qw {

std::optional<FileIdentity> fileIdentity(const QString &path, int *errorNumber)
{
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0) {
        if (errorNumber)
            *errorNumber = errno;
        return std::nullopt;
    }
    // Seconds and nanoseconds are joined into one count: 2 s and 5 ns give 2000000005.
    return FileIdentity{quint64(status.st_dev), quint64(status.st_ino), S_ISREG(status.st_mode), qint64(status.st_size),
                        qint64(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec};
}

namespace {

std::optional<FolderIdentity> identityOfFolder(const struct stat &status)
{
    if (!S_ISDIR(status.st_mode))
        return std::nullopt;
    return FolderIdentity{quint64(status.st_dev), quint64(status.st_ino)};
}

} // namespace

std::optional<FolderIdentity> folderIdentity(const QString &path)
{
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    return identityOfFolder(status);
}

std::optional<FolderIdentity> folderIdentity(int descriptor)
{
    struct stat status {};
    if (::fstat(descriptor, &status) != 0)
        return std::nullopt;
    return identityOfFolder(status);
}

} // namespace qw
