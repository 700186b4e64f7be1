#include "app/PackageAccess.h"

#include "app/DocumentPackage.h"
#include "app/FileOperations.h"

#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qw {

namespace {

// The permission check of the effective user, which is the one the file system applies to this process
// (access() would check the real user).
int effectiveAccess(const QString &path, int mode)
{
    return ::faccessat(AT_FDCWD, QFile::encodeName(path).constData(), mode, AT_EACCESS);
}

bool isWritableFolder(const QString &path)
{
    return effectiveAccess(path, W_OK | X_OK) == 0;
}

} // namespace

PackageAccess packageAccess(const QString &packagePath)
{
    const QString package = files::normalizedPath(packagePath);
    if (!isWritableFolder(package))
        return PackageAccess::ReadOnly;
    for (const QString &name : {kResourcesFolderName, kDeletedResourcesFolderName}) {
        const QString folder = package + QLatin1Char('/') + name;
        if (files::entryKind(folder) == files::EntryKind::Folder && !isWritableFolder(folder))
            return PackageAccess::ReadOnly;
    }
    return PackageAccess::ReadWrite;
}

Status checkReadable(const QString &path)
{
    const QByteArray encoded = QFile::encodeName(path);
    struct stat status {};
    int reason = 0;
    // stat fails as well when a folder on the way to the entry may not be entered.
    if (::stat(encoded.constData(), &status) != 0)
        reason = errno;
    else if (::faccessat(AT_FDCWD, encoded.constData(), S_ISDIR(status.st_mode) ? R_OK | X_OK : R_OK, AT_EACCESS) != 0)
        reason = errno;
    if (reason != EACCES && reason != EPERM)
        return {};
    return files::fileSystemError(reason, QStringLiteral("The entry \"%1\" cannot be read").arg(path));
}

} // namespace qw
