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
    return FileIdentity{quint64(status.st_dev), quint64(status.st_ino), S_ISREG(status.st_mode), qint64(status.st_size),
                        qint64(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec};
}

} // namespace qw
