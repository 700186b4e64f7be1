/*
 * Decides whether a chosen path may receive a document package and, if not, words the refusal.
 * PackageDestination::examine turns the path into a canonical place, compares it with the open
 * packages and the working copies, and looks at what is on disk last. The checks run in order and
 * the first one that matches decides. The examination itself changes nothing; moving a replaced
 * package to the Trash is a separate call.
 */
#include "commands/PackageDestination.h"

#include "app/DocumentPackage.h"
#include "app/FileOperations.h"

#include <QFile>
#include <QFileInfo>

namespace qw {

namespace {

// Looks at names alone and starts from the parent, so the extension of the place itself does not
// count: "/d/A.qwr/B.qwr" is inside a package, "/d/B.qwr" is not.
bool isInsideAPackage(const QString &canonicalPath)
{
    for (QString folder = files::parentFolder(canonicalPath); !folder.isEmpty() && folder != QStringLiteral("/");
         folder = files::parentFolder(folder)) {
        if (hasPackageExtension(folder))
            return true;
    }
    return false;
}

bool isDocumentPackage(const QString &path)
{
    return files::entryKind(path) == files::EntryKind::Folder && hasPackageExtension(path)
           && files::entryKind(path + QLatin1Char('/') + kStoreFileName) == files::EntryKind::File;
}

bool samePlace(const QString &a, const QString &b)
{
    // An empty path matches nothing, not even another empty one.
    return !a.isEmpty() && a == b;
}

PackageDestination refused(const QString &path, const QString &reason)
{
    return PackageDestination{PackageDestination::Kind::Refused, path, reason};
}

} // namespace

QString canonicalPlace(const QString &path)
{
    const QString clean = files::normalizedPath(path);
    if (clean.isEmpty())
        return clean;
    // The entry itself is not resolved: a symbolic link at the place is what would be replaced.
    const QString parent = files::parentFolder(clean);
    if (parent.isEmpty() || parent == clean)
        return clean;
    // A missing parent is resolved through its own parent, up to the first folder that exists.
    // With "/link" pointing to "/data" and no folder "new" there, "/link/new/A.qwr" becomes
    // "/data/new/A.qwr".
    const QString canonicalParent = QFileInfo::exists(parent) ? QFileInfo(parent).canonicalFilePath()
                                                              : canonicalPlace(parent);
    if (canonicalParent.isEmpty())
        return clean;
    return files::normalizedPath(canonicalParent + QLatin1Char('/') + files::fileName(clean));
}

QString resolvedPath(const QString &path)
{
    const QString canonical = path.isEmpty() ? QString() : QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? canonicalPlace(path) : canonical;
}

PackageDestination PackageDestination::examine(const QString &chosenPath, const QStringList &openPackagePaths,
                                               const QString &ownPackagePath, const QString &workingCopyBaseFolder)
{
    const QString path = withPackageExtension(chosenPath);
    const QString place = canonicalPlace(path);
    const QString name = files::fileName(path);

    // Tested before the open packages, so an own package that is listed among them as well gets
    // the more specific message.
    if (samePlace(place, resolvedPath(ownPackagePath)))
        return refused(path, QStringLiteral("“%1” is this document itself. Choose another place.").arg(name));
    for (const QString &open : openPackagePaths) {
        const QString openPlace = resolvedPath(open);
        if (samePlace(place, openPlace))
            return refused(path, QStringLiteral("“%1” is open. Close it first, or choose another place.").arg(name));
        if (files::isInside(openPlace, place))
            return refused(path, QStringLiteral("“%1” holds the open document “%2”. Choose another place.")
                                     .arg(name, files::fileName(openPlace)));
    }
    if (isInsideAPackage(place))
        return refused(path, QStringLiteral("A document cannot be placed inside another document. Choose another place."));
    const QString workingCopies = canonicalPlace(workingCopyBaseFolder);
    if (!workingCopies.isEmpty() && (place == workingCopies || files::isInside(place, workingCopies)))
        return refused(path, QStringLiteral("The folder of Quirewright's working copies cannot hold a document. Choose another place."));

    // Only a place that passed the checks above gets here, so a package found on disk is not one
    // of the open ones that were passed in.
    if (!files::entryExists(path))
        return PackageDestination{Kind::Free, path, {}};
    if (isDocumentPackage(path))
        return PackageDestination{Kind::ClosedPackage, path, {}};
    return refused(path, QStringLiteral("There is already an item named “%1” that is not a Quirewright document. It is not replaced; choose another name.")
                             .arg(name));
}

Status moveReplacedPackageToTrash(const QString &packagePath)
{
    QFile package(packagePath);
    if (package.moveToTrash())
        return {};
    return customErrorWithDomain(quirewrightErrorDomain, 0,
                                 QStringLiteral("The existing document “%1” could not be moved to the Trash, so it was not replaced.")
                                     .arg(files::fileName(packagePath)));
}

} // namespace qw
