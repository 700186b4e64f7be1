/*
 * Moves resource entries between the working copy's "Resources" and "DeletedResources" folders,
 * leaving the package's own files where they are. holdDeletedResource() takes an entry out and
 * returns its new path, whose file name is what the other two functions expect as the deleted
 * name. isHeldDeletedResource() tells whether such an entry is the copy's own business, and
 * restoreHeldResource() brings it back under a free name. Both moving functions check everything
 * first and move last, so a refused call changes nothing.
 */
#include "app/HeldResourceFiles.h"

#include "app/DocumentPackage.h"
#include "app/FileOperations.h"
#include "app/PackageErrors.h"
#include "app/ResourceManager.h"

#include <QFileInfo>

namespace qw {

Result<QString> holdDeletedResource(const ResourceManager &manager, const QString &resourcePath)
{
    const QString path = files::normalizedPath(resourcePath);
    const QString name = files::fileName(path);
    const QString line = QStringLiteral("Error when trying to delete the file: ") + name;
    const QString workingCopy = manager.activeBaseContainerURL();
    const QString entry = files::childPath(files::childPath(workingCopy, kResourcesFolderName), name);
    // An item reads the document's own file for the working copy's entry of its name, with links resolved.
    const QString documentFile = manager.documentFileFinder().resourceFile(name);
    // Two spellings of the path are accepted: the copy's entry itself, or the fully resolved path
    // of the document's file of that name. A file of the same name in some other folder matches
    // neither and is refused.
    const bool ofTheDocument = !workingCopy.isEmpty() && isSingleComponentName(name)
        && (path == entry || (!documentFile.isEmpty() && QFileInfo(documentFile).canonicalFilePath() == path));
    if (!ofTheDocument)
        return loggedResourceFailure(line, plainReason(QStringLiteral("The file %1 is not a resource of this document.").arg(files::inQuotes(path))));
    if (!files::entryExists(entry))
        return loggedResourceFailure(line, plainReason(QStringLiteral("The file %1 does not exist.").arg(files::inQuotes(entry))));
    const Result<ResourcePaths> target = manager.newDeletedResourceURLs(name);
    if (!target)
        return loggedResourceFailure(line, target.error());
    // The copy's entry is moved even when the caller passed the package's file; if that entry is a
    // link, the link moves and its target stays.
    if (Status moved = files::moveEntry(entry, target->workingCopyPath); !moved)
        return loggedResourceFailure(line, moved.error());
    return target->workingCopyPath;
}

bool isHeldDeletedResource(const ResourceManager &manager, const QString &deletedName)
{
    if (manager.activeBaseContainerURL().isEmpty() || !isSingleComponentName(deletedName))
        return false;
    const QString entry = files::childPath(files::childPath(manager.activeBaseContainerURL(), kDeletedResourcesFolderName), deletedName);
    switch (files::entryKind(entry)) {
    case files::EntryKind::File:
    case files::EntryKind::Folder:
        return true;
    // A link to the package's deleted entry of the same name only mirrors what is already there,
    // so it is not held; a link leading elsewhere is.
    case files::EntryKind::SymbolicLink:
        return !files::isSymbolicLinkTo(entry, files::childPath(files::childPath(manager.baseContainerURL(), kDeletedResourcesFolderName), deletedName));
    default:
        return false;
    }
}

Result<QString> restoreHeldResource(const ResourceManager &manager, const QString &deletedName,
                                    const std::optional<QString> &preferredName)
{
    const QString line = QStringLiteral("Error when trying to restore the file ") + files::inQuotes(deletedName);
    const QString targetName = preferredName.value_or(deletedName);
    // Both names become parts of a path, so each must be a single component. The message quotes
    // the deleted name if that one fails, otherwise the target name.
    if (!isSingleComponentName(deletedName) || !isSingleComponentName(targetName))
        return loggedResourceFailure(line, plainReason(QStringLiteral("The name %1 is not a single file name.")
                                                   .arg(files::inQuotes(isSingleComponentName(deletedName) ? targetName : deletedName))));
    const QString workingCopy = manager.activeBaseContainerURL();
    if (workingCopy.isEmpty())
        return loggedResourceFailure(line, plainReason(QStringLiteral("The document has no working copy.")));
    const QString source = files::childPath(files::childPath(workingCopy, kDeletedResourcesFolderName), deletedName);
    if (!files::entryExists(source))
        return loggedResourceFailure(line, plainReason(QStringLiteral("The file %1 is not among the deleted files.").arg(files::inQuotes(deletedName))));
    const QString folder = files::childPath(workingCopy, kResourcesFolderName);
    // Counts up from candidate 0 until a name is free: with candidates 0 and 1 taken, the loop
    // stops at 2 and the entry goes there, so no existing resource is replaced.
    int number = 0;
    while (files::entryExists(files::childPath(folder, resourceNameCandidate(targetName, number))))
        ++number;
    const QString destination = files::childPath(folder, resourceNameCandidate(targetName, number));
    if (Status moved = files::moveEntry(source, destination); !moved)
        return loggedResourceFailure(line, moved.error());
    return destination;
}

} // namespace qw
