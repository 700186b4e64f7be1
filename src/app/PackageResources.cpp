/*
 * Carries out a document's resource file operations, deciding for each change whether the package
 * takes part or the files stay in the working copy alone. That decision comes from stepAnswers,
 * which keeps it for the current step. Writes first pass checkPair and then go to the place
 * chosen; deletions and restores go either to the ResourceManager or to the functions for held
 * files.
 */
#include "app/PackageResources.h"

#include "app/FileOperations.h"
#include "app/HeldResourceFiles.h"
#include "platform/MainQueue.h"

#include <QFileInfo>

#include <cerrno>

namespace qw {

namespace {

ResourcePaths toResourcePaths(const DocumentResources::FilePair &pair)
{
    return ResourcePaths{pair.packagePath, pair.workingCopyPath};
}

} // namespace

// A pair must name one entry of the same resource folder of this package and of its working copy.
Status PackageResources::checkPair(const FilePair &pair) const
{
    // Only the direct parent counts: in package "/d/A.qwr", "/d/A.qwr/Resources/x.png" fits, while
    // "/d/A.qwr/Resources/sub/x.png" is refused, its folder being "sub".
    const QString packageFolder = files::parentFolder(files::normalizedPath(pair.packagePath));
    const QString workingFolder = files::parentFolder(files::normalizedPath(pair.workingCopyPath));
    const QString folderName = files::fileName(packageFolder);
    // Without the test for an empty working copy path, "/Resources" at the root of the file system
    // would match.
    const bool inside = (folderName == kResourcesFolderName || folderName == kDeletedResourcesFolderName)
        && !manager_.activeBaseContainerURL().isEmpty()
        && packageFolder == manager_.baseContainerURL() + QLatin1Char('/') + folderName
        && workingFolder == manager_.activeBaseContainerURL() + QLatin1Char('/') + folderName;
    if (inside)
        return {};
    return files::fileSystemError(EINVAL, QStringLiteral("The resource place \"%1\" is not in this document").arg(pair.packagePath));
}

QString PackageResources::packageFolderPath() const
{
    return manager_.baseContainerURL();
}

QString PackageResources::resourcesFolderPath() const
{
    const QString workingCopy = manager_.activeBaseContainerURL();
    // Empty without a working copy, rather than a path at the root.
    return workingCopy.isEmpty() ? QString() : workingCopy + QLatin1Char('/') + kResourcesFolderName;
}

QString PackageResources::resourceFilePath(const QString &name) const
{
    const QString folder = resourcesFolderPath();
    if (folder.isEmpty())
        return {};
    // As ResourceManager::documentFileFinder, with the folder's place of this step.
    const DocumentFileFinder finder(manager_.activeBaseContainerURL(), manager_.baseContainerURL(), stepAnswers().packageFolderNow);
    const QString file = finder.resourceFile(name);
    if (file.isEmpty())
        return files::childPath(folder, name);
    // canonicalFilePath is empty when the entry does not exist, so the unresolved path is given
    // then.
    const QString resolved = QFileInfo(file).canonicalFilePath();
    return resolved.isEmpty() ? file : resolved;
}

Result<DocumentResources::FilePair> PackageResources::newResourceURLs(const QString &fileName) const
{
    Result<ResourcePaths> paths = manager_.newResourceURLs(fileName);
    if (!paths)
        return paths.error();
    return FilePair{paths->packagePath, paths->workingCopyPath};
}

// The reference points into the cache, which the next event or a changed store file replaces, so
// read it at once and don't keep it.
const PackageResources::StepAnswers &PackageResources::stepAnswers() const
{
    // Looked up on every call, as it tells whether the kept answers still hold. A store missing
    // both times compares equal, so the answers are kept then too.
    const std::optional<FileIdentity> storeFile = fileIdentity(files::childPath(manager_.baseContainerURL(), kStoreFileName));
    if (answersThisStep_ && answersThisStep_->storeFile == storeFile)
        return *answersThisStep_;
    // Posted only when no answers are held. Answers replaced within a step because the store file
    // changed still have their earlier reset pending.
    if (!answersThisStep_)
        postToMain(&stepEnd_, [this] { answersThisStep_.reset(); });
    // Only the folder this document claimed can hold a store another program put in the place of its own.
    const bool claimedFolderThere = manager_.claimedFolderAtPackagePath();
    // The callback may be unset, and calling an empty std::function throws. It is not asked at all
    // when the claimed folder is away, as the files stay in the working copy anyway.
    const bool storeReplaced = claimedFolderThere && packageStoreReplaced_ && packageStoreReplaced_();
    answersThisStep_ = StepAnswers{storeFile, manager_.claimedPackagePlace(), !claimedFolderThere || storeReplaced};
    return *answersThisStep_;
}

bool PackageResources::filesStayInWorkingCopy() const
{
    return stepAnswers().filesStayInWorkingCopy;
}

NewResourcePlace PackageResources::placeForNewFiles() const
{
    return filesStayInWorkingCopy() ? NewResourcePlace::workingCopy : NewResourcePlace::package;
}

Status PackageResources::copyFileIntoResources(const QString &sourcePath, const FilePair &pair)
{
    // Checked before anything is written, so a refused pair leaves no file behind.
    if (Status checked = checkPair(pair); !checked)
        return checked;
    // The qualifier is needed: the member of the same name hides the free function.
    return qw::copyFileIntoResources(sourcePath, toResourcePaths(pair), placeForNewFiles());
}

Status PackageResources::writeDataIntoResources(const QByteArray &data, const FilePair &pair)
{
    if (Status checked = checkPair(pair); !checked)
        return checked;
    return qw::writeDataIntoResources(data, toResourcePaths(pair), placeForNewFiles());
}

// The name returned is what restoreResource takes later; it tells by that name whether the file
// was held in the working copy.
Result<QString> PackageResources::deleteResource(const QString &resourcePath)
{
    if (filesStayInWorkingCopy())
        return holdDeletedResource(manager_, resourcePath);
    return manager_.deleteResource(resourcePath);
}

// While files stay in the working copy, a file deleted earlier through the ResourceManager is
// restored by restoreHeldResource as well.
Result<QString> PackageResources::restoreResource(const QString &deletedName, const std::optional<QString> &preferredName)
{
    // A file put aside while the package was away or another store stood at its place comes back from where
    // it waits, also once the package is back.
    if (isHeldDeletedResource(manager_, deletedName) || filesStayInWorkingCopy())
        return restoreHeldResource(manager_, deletedName, preferredName);
    return manager_.restoreResource(deletedName, preferredName);
}

} // namespace qw
