#include "app/DocumentFileFinder.h"

#include "app/DocumentPackage.h"
#include "app/FileOperations.h"

#include <QFileInfo>

namespace qw {

DocumentFileFinder::DocumentFileFinder(const QString &workingCopyPath, const QString &linkedPackagePath, const QString &packageFolderNow)
    : workingCopyPath_(files::normalizedPath(workingCopyPath))
    , linkedPackagePath_(files::normalizedPath(linkedPackagePath))
    , packageFolderNow_(packageFolderNow.isEmpty() ? QString() : files::normalizedPath(packageFolderNow))
{
}

QString DocumentFileFinder::fileFor(const QString &entryGiven) const
{
    const QString entry = files::normalizedPath(entryGiven);
    if (workingCopyPath_.isEmpty() || !files::isInside(entry, workingCopyPath_))
        return {};
    const files::EntryKind kind = files::entryKind(entry);
    if (files::isFileOrFolder(kind))
        return entry;
    if (packageFolderNow_.isEmpty() || kind != files::EntryKind::SymbolicLink)
        return {};
    // A deletion or an undo while another store stood at the package's place moved the link itself, so the
    // place its target names counts, not the place of the link. A link that leads elsewhere (made to a place
    // the package had before) stands for the package's entry at its own place.
    const QString target = files::normalizedPath(QFileInfo(entry).symLinkTarget());
    const QString place = files::isInside(target, linkedPackagePath_) ? target.mid(linkedPackagePath_.size())
                                                                      : entry.mid(workingCopyPath_.size());
    const QString file = packageFolderNow_ + place;
    return files::isFileOrFolder(files::entryKind(file)) ? file : QString();
}

QString DocumentFileFinder::resourceFile(const QString &name) const
{
    if (!isSingleComponentName(name) || workingCopyPath_.isEmpty())
        return {};
    return fileFor(files::childPath(files::childPath(workingCopyPath_, kResourcesFolderName), name));
}

} // namespace qw
