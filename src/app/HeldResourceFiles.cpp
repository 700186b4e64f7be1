#include "app/HeldResourceFiles.h"

#include "app/DocumentPackage.h"
#include "app/FileOperations.h"
#include "app/PackageErrors.h"
#include "app/ResourceManager.h"

#include <QDebug>
#include <QFileInfo>

namespace qw {

namespace {

QString childPath(const QString &folder, const QString &name)
{
    return folder + QLatin1Char('/') + name;
}

QString inQuotes(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// The line that a failed step writes to the log, returned as the error as well.
Error loggedFailure(const QString &line, const Error &reason)
{
    const Error error = packageErrorWrapping(7, line, reason);
    qInfo().noquote() << error.localizedDescription;
    return error;
}

Error plainReason(const QString &sentence)
{
    return Error{QString(), 0, sentence, {}};
}

} // namespace

Result<QString> holdDeletedResource(const ResourceManager &manager, const QString &resourcePath)
{
    const QString path = files::normalizedPath(resourcePath);
    const QString name = files::fileName(path);
    const QString line = QStringLiteral("Error when trying to delete the file: ") + name;
    const QString workingCopy = manager.activeBaseContainerURL();
    const QString entry = childPath(childPath(workingCopy, kResourcesFolderName), name);
    // An item reads its file through the working copy's entry of its name, with a link resolved.
    const bool ofTheDocument = !workingCopy.isEmpty() && isSingleComponentName(name)
        && (path == entry || QFileInfo(entry).canonicalFilePath() == path);
    if (!ofTheDocument)
        return loggedFailure(line, plainReason(QStringLiteral("The file %1 is not a resource of this document.").arg(inQuotes(path))));
    if (!files::entryExists(entry))
        return loggedFailure(line, plainReason(QStringLiteral("The file %1 does not exist.").arg(inQuotes(entry))));
    const Result<ResourcePaths> target = manager.newDeletedResourceURLs(name);
    if (!target)
        return loggedFailure(line, target.error());
    if (Status moved = files::moveEntry(entry, target->workingCopyPath); !moved)
        return loggedFailure(line, moved.error());
    return target->workingCopyPath;
}

bool isHeldDeletedResource(const ResourceManager &manager, const QString &deletedName)
{
    if (manager.activeBaseContainerURL().isEmpty() || !isSingleComponentName(deletedName))
        return false;
    const QString entry = childPath(childPath(manager.activeBaseContainerURL(), kDeletedResourcesFolderName), deletedName);
    switch (files::entryKind(entry)) {
    case files::EntryKind::File:
    case files::EntryKind::Folder:
        return true;
    case files::EntryKind::SymbolicLink:
        return !files::isSymbolicLinkTo(entry, childPath(childPath(manager.baseContainerURL(), kDeletedResourcesFolderName), deletedName));
    default:
        return false;
    }
}

Result<QString> restoreHeldResource(const ResourceManager &manager, const QString &deletedName,
                                    const std::optional<QString> &preferredName)
{
    const QString line = QStringLiteral("Error when trying to restore the file ") + inQuotes(deletedName);
    const QString targetName = preferredName.value_or(deletedName);
    if (!isSingleComponentName(deletedName) || !isSingleComponentName(targetName))
        return loggedFailure(line, plainReason(QStringLiteral("The name %1 is not a single file name.")
                                                   .arg(inQuotes(isSingleComponentName(deletedName) ? targetName : deletedName))));
    const QString workingCopy = manager.activeBaseContainerURL();
    if (workingCopy.isEmpty())
        return loggedFailure(line, plainReason(QStringLiteral("The document has no working copy.")));
    const QString source = childPath(childPath(workingCopy, kDeletedResourcesFolderName), deletedName);
    if (!files::entryExists(source))
        return loggedFailure(line, plainReason(QStringLiteral("The file %1 is not among the deleted files.").arg(inQuotes(deletedName))));
    const QString folder = childPath(workingCopy, kResourcesFolderName);
    int number = 0;
    while (files::entryExists(childPath(folder, resourceNameCandidate(targetName, number))))
        ++number;
    const QString destination = childPath(folder, resourceNameCandidate(targetName, number));
    if (Status moved = files::moveEntry(source, destination); !moved)
        return loggedFailure(line, moved.error());
    return destination;
}

} // namespace qw
