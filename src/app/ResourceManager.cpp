/*
 * Stands between a document's package folder and the working copy it is edited in. Opening takes
 * the locks first, then takes up a marked copy left behind or mirrors the package into a newly
 * named folder; closing writes the copy back, removes it and lets the locks go. In between, a
 * resource sits in either folder, and one in the package is reached through a link in the working
 * copy, so adding, deleting and restoring look at both sides. An empty activeBaseContainerURL_
 * means that there is no working copy; it is set only once a copy is complete.
 */
#include "app/ResourceManager.h"

#include "app/FileOperations.h"
#include "app/LockFiles.h"
#include "app/PackageErrors.h"
#include "app/WorkingCopyMarker.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>
#include <QSysInfo>
#include <QUrl>

namespace qw {

namespace {

// A name is drawn at most this many times before the folder counts as full.
constexpr int kNameDraws = 101;
constexpr int kRandomNameLength = 12;

Error noFreeNameError(const QString &folder)
{
    return packageError(kNoFreeNameCode,
                        QStringLiteral("Could not create a new document without overwriting an old one. "
                                       "Please, clear out the folder %1 after all documents have been closed.")
                            .arg(QUrl::fromLocalFile(folder).toString()));
}

// Looks for an unused name of 12 random characters plus the suffix. Nothing is created here, so
// the name is free only at the moment of the check; a caller that has to own it must create the
// entry in a way that fails when the name is taken, as createWorkingCopy does.
Result<QString> drawFreeName(const QString &folder, const QString &suffix)
{
    for (int draw = 0; draw < kNameDraws; ++draw) {
        const QString candidate = files::childPath(folder, randomAlphanumericString(kRandomNameLength) + suffix);
        if (!files::entryExists(candidate))
            return candidate;
    }
    return noFreeNameError(folder);
}

const QString kPackageLocksFolderName = QStringLiteral("locks");

const QString kWorkingCopyMessage = QStringLiteral("Error in creating a mirrored document structure. Reason: ");

} // namespace

// The lock's name is a hash of the package's canonical path, so two paths that lead to one folder
// through links share one lock. A package that does not exist has no canonical path, and its
// normalized path is hashed instead. The 64 hex digits make a file name of fixed length without
// separators, however long the path is.
QString packageLockPath(const QString &workingCopyBaseFolder, const QString &packagePath)
{
    const QString canonical = QFileInfo(packagePath).canonicalFilePath();
    const QByteArray key = (canonical.isEmpty() ? files::normalizedPath(packagePath) : canonical).toUtf8();
    const QByteArray hash = QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex();
    return files::childPath(files::childPath(files::normalizedPath(workingCopyBaseFolder), kPackageLocksFolderName), QString::fromLatin1(hash) + QStringLiteral(".lock"));
}

// Number 0 is the name itself; others go before the last dot: "photo.png" with 2 gives
// "photo_2.png", "a.tar.gz" with 1 gives "a.tar_1.gz". A dot in first place starts no extension,
// and a name without an extension still gets the closing dot, so "notes" becomes "notes_1.". The
// pattern in deletedEntryHolding has to match this form.
QString resourceNameCandidate(const QString &name, int number)
{
    if (number == 0)
        return name;
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString base = dot > 0 ? name.left(dot) : name;
    const QString extension = dot > 0 ? name.mid(dot + 1) : QString();
    return base + QLatin1Char('_') + QString::number(number) + QLatin1Char('.') + extension;
}

// With `package` the file goes into the package and the working copy gets a link to it; with
// `workingCopy` the file itself goes into the working copy and the package is left alone. Both
// paths must end in the same name, since the two sides of a resource are matched by name
// elsewhere.
Status copyFileIntoResources(const QString &sourcePath, const ResourcePaths &paths, NewResourcePlace place)
{
    const QString name = files::fileName(paths.packagePath);
    if (!isSingleComponentName(name) || files::fileName(paths.workingCopyPath) != name)
        return files::fileSystemError(EINVAL, QStringLiteral("The resource %1 has no valid name").arg(files::inQuotes(name)));
    // A source that is a link is followed to its end, so that the resource holds the content and
    // not a link leading out of the document. The canonical path is empty when nothing is there;
    // the copy is then tried with the path as given.
    const QString resolved = QFileInfo(sourcePath).canonicalFilePath();
    const QString file = place == NewResourcePlace::package ? paths.packagePath : paths.workingCopyPath;
    if (Status copied = files::copyEntry(resolved.isEmpty() ? sourcePath : resolved, file); !copied)
        return copied;
    // The link is made only after the copy worked, so a failed copy leaves no link to a file that
    // is not there.
    return place == NewResourcePlace::package ? files::makeSymbolicLink(paths.packagePath, paths.workingCopyPath) : Status();
}

// Places the data as copyFileIntoResources places a file: file first, then the link when the
// package holds it. Each failure, the name check included, is reported with code 64 and the same
// opening sentence.
Status writeDataIntoResources(const QByteArray &data, const ResourcePaths &paths, NewResourcePlace place)
{
    const QString message = QStringLiteral("Error in writing data to a resource file. Reason: ");
    const QString name = files::fileName(paths.packagePath);
    if (!isSingleComponentName(name) || files::fileName(paths.workingCopyPath) != name)
        return packageErrorWithReason(64, message, plainReason(QStringLiteral("The resource name %1 is not valid.").arg(files::inQuotes(name))));
    const QString file = place == NewResourcePlace::package ? paths.packagePath : paths.workingCopyPath;
    // The bytes are written to the temporary path that writeFileAtomically hands in, not to the
    // resource's own path.
    const Status written =
        files::writeFileAtomically(file, [&](const QString &temporary) { return files::writeBytes(temporary, data); }, false);
    if (!written)
        return packageErrorWithReason(64, message, written.error());
    if (place == NewResourcePlace::workingCopy)
        return {};
    if (Status linked = files::makeSymbolicLink(paths.packagePath, paths.workingCopyPath); !linked)
        return packageErrorWithReason(64, message, linked.error());
    return {};
}

ResourceManager::ResourceManager(const QString &packagePath, const QString &workingCopyBaseFolder, PackageAccess access)
    : baseContainerURL_(files::normalizedPath(packagePath))
    , workingCopyBaseFolder_(files::normalizedPath(workingCopyBaseFolder))
    , access_(access)
{
    if (baseContainerURL_.isEmpty())
        qFatal("A ResourceManager needs the path of its document package.");
}

ResourceManager::~ResourceManager() = default;

// Without a claim on the folder, that is before lockPackage, after closing or for a read-only
// package, the path the package was opened with stands in.
QString ResourceManager::claimedPackagePlace() const
{
    return packageFolderLock_ ? packageFolderLock_->folderPlace() : baseContainerURL_;
}

// False when the folder this document has locked is no longer the one at the package path, for
// instance because it was moved. The place is compared with the path as opened and with its
// canonical form, since the two differ when the package was opened through a link. Without a claim
// there is nothing to compare and the answer is true.
bool ResourceManager::claimedFolderAtPackagePath() const
{
    if (!packageFolderLock_)
        return true;
    // The place the claim gives is the folder's canonical path.
    const QString place = packageFolderLock_->folderPlace();
    return !place.isEmpty() && (place == baseContainerURL_ || place == QFileInfo(baseContainerURL_).canonicalFilePath());
}

std::optional<FolderIdentity> ResourceManager::linkedPackageFolder() const
{
    return packageFolderLock_ ? packageFolderLock_->lockedFolder() : std::nullopt;
}

DocumentFileFinder ResourceManager::documentFileFinder() const
{
    return DocumentFileFinder(activeBaseContainerURL_, baseContainerURL_, claimedPackagePlace());
}

QString ResourceManager::workingStoreURL() const
{
    return activeBaseContainerURL_.isEmpty() ? QString() : files::childPath(activeBaseContainerURL_, kStoreFileName);
}

void ResourceManager::setStoreSnapshotWriter(StoreSnapshotWriter writer)
{
    storeSnapshotWriter_ = std::move(writer);
}

QString ResourceManager::packageFolder(const QString &name) const
{
    return files::childPath(baseContainerURL_, name);
}

// Meaningful only while there is a working copy; the callers check activeBaseContainerURL_ first.
QString ResourceManager::workingCopyFolder(const QString &name) const
{
    return files::childPath(activeBaseContainerURL_, name);
}

// A folder that cannot be made is not reported here; the path is returned all the same.
QString ResourceManager::temporaryFolderURL() const
{
    const QString folder = files::childPath(workingCopyBaseFolder_, kTemporaryFolderName);
    (void)files::makeFolderPath(folder);
    return folder;
}

Result<QString> ResourceManager::newWorkingCopyURL() const
{
    return drawFreeName(workingCopyBaseFolder_, QLatin1Char('.') + kPackageExtension);
}

// The extension comes without its dot: "txt" gives twelve random characters and ".txt", none gives
// no suffix. A slash would move the file into another folder and a null character would end the
// path early, so both are refused.
Result<QString> ResourceManager::newTemporaryFileURL(const std::optional<QString> &extension) const
{
    const QString suffix = extension ? QLatin1Char('.') + *extension : QString();
    if (suffix.contains(QLatin1Char('/')) || suffix.contains(QChar(u'\0')))
        return files::fileSystemError(EINVAL, QStringLiteral("The extension %1 is not valid").arg(files::inQuotes(*extension)));
    return drawFreeName(temporaryFolderURL(), suffix);
}

// Takes a lock file in the base folder, which instances sharing that folder see, and for a
// writable package a second one inside the package. A call while the locks are held succeeds at
// once, so openWorkingCopy and createWorkingCopy can both ask for them.
Status ResourceManager::lockPackage()
{
    if (packageLock_)
        return {};
    const QString path = packageLockPath(workingCopyBaseFolder_, baseContainerURL_);
    if (Status folder = files::makeFolderPath(files::parentFolder(path)); !folder)
        return packageErrorWithReason(65, kWorkingCopyMessage, folder.error());
    QLockFile::LockError lockError = QLockFile::NoError;
    // Reads lockError when it is called, not when it is defined, so it serves both attempts.
    // LockFailedError means that somebody else holds the lock; other errors mean that the lock
    // file could not be made.
    const auto refusal = [this, &lockError](const QString &lockPath) -> Error {
        if (lockError == QLockFile::LockFailedError)
            return packageInUseError(lockPath);
        return packageErrorWithReason(65, kWorkingCopyMessage,
                                      plainReason(QStringLiteral("The lock file %1 could not be created.").arg(files::inQuotes(lockPath))));
    };
    std::unique_ptr<QLockFile> lock = takeLockFile(path, &lockError);
    if (!lock)
        return refusal(path);
    // An instance with another base folder (another user's, another computer's) sees only the lock in the
    // package. A package that cannot be written is only read, so it needs none.
    std::unique_ptr<FolderLockFile> folderLock;
    if (access_ == PackageAccess::ReadWrite) {
        folderLock = FolderLockFile::take(baseContainerURL_, kPackageInUseLockFileName, &lockError);
        if (!folderLock)
            return refusal(files::childPath(baseContainerURL_, kPackageInUseLockFileName));
    }
    // The members are set only when both locks are held. When the second is refused, the first is
    // still a local object and is released on return, so no half-locked state remains.
    packageLock_ = std::move(lock);
    packageFolderLock_ = std::move(folderLock);
    return {};
}

// Has three outcomes: a null pointer when the folder at the package path is already covered, a
// lock that belongs to the caller, or an error. This object's own claim stays as it is, so the new
// lock lasts only as long as the caller keeps it.
Result<std::unique_ptr<FolderLockFile>> ResourceManager::claimFolderAtPackagePath() const
{
    if (claimedFolderAtPackagePath())
        return std::unique_ptr<FolderLockFile>();
    const QString lockPath = files::childPath(baseContainerURL_, kPackageInUseLockFileName);
    QLockFile::LockError lockError = QLockFile::NoError;
    std::unique_ptr<FolderLockFile> lock = FolderLockFile::take(baseContainerURL_, kPackageInUseLockFileName, &lockError);
    if (lock)
        return lock;
    if (lockError == QLockFile::LockFailedError)
        return packageInUseError(lockPath);
    return packageErrorWithReason(65, kWorkingCopyMessage,
                                  plainReason(QStringLiteral("The lock file %1 could not be created.").arg(files::inQuotes(lockPath))));
}

// Names the other computer only when the lock file can be read and gives a host other than this
// one.
Error ResourceManager::packageInUseError(const QString &lockPath) const
{
    const QString inOneWindow = QStringLiteral("A document can be edited in one window at a time.");
    qint64 ownerId = 0;
    QString ownerHost;
    QString ownerName;
    // Only a lock of this computer is ever found stale: whether a process elsewhere still runs cannot be
    // told from here, so the user learns where the lock comes from and how to release it.
    if (QLockFile(lockPath).getLockInfo(&ownerId, &ownerHost, &ownerName) && !ownerHost.isEmpty()
        && ownerHost != QSysInfo::machineHostName())
        return packageError(kPackageInUseCode,
                            QStringLiteral("The document %1 is open in another Quirewright window on the computer %2. %3 "
                                           "If Quirewright no longer runs there, open the document on that computer once, "
                                           "or remove the file %4.")
                                .arg(files::inQuotes(baseContainerURL_), files::inQuotes(ownerHost), inOneWindow, files::inQuotes(lockPath)));
    // Also the answer when the lock's details cannot be read or name no host.
    return packageError(kPackageInUseCode, QStringLiteral("The document %1 is open in another Quirewright window. %2")
                                               .arg(files::inQuotes(baseContainerURL_), inOneWindow));
}

// The lock is taken before anything else is put into the folder. It is handed out through the
// parameter even when a later step fails, because the caller needs it to remove the unfinished
// copy.
Status ResourceManager::buildWorkingCopy(const QString &workingCopyPath, std::unique_ptr<QLockFile> &lock) const
{
    lock = takeLockFile(files::childPath(workingCopyPath, kWorkingCopyLockFileName));
    if (!lock)
        return plainReason(QStringLiteral("The working copy %1 could not be locked.").arg(files::inQuotes(workingCopyPath)));
    if (Status made = files::makeFolder(files::childPath(workingCopyPath, kResourcesFolderName)); !made)
        return made;
    if (Status made = files::makeFolder(files::childPath(workingCopyPath, kDeletedResourcesFolderName)); !made)
        return made;
    // The copy is marked before its store is first written (markWorkingCopy): until then it holds nothing
    // the package lacks.
    return mirrorDocumentPackage(baseContainerURL_, workingCopyPath);
}

// Marks the copy as one that may hold changes the package lacks, so that a later opening can find
// it. The marker records the package, the stamp of its store and the folder the links lead into.
// Without a working copy, on a read-only package or when already marked, nothing is written and
// the call succeeds.
Status ResourceManager::markWorkingCopy()
{
    if (marked_ || activeBaseContainerURL_.isEmpty() || access_ == PackageAccess::ReadOnly)
        return {};
    // The store reaches the disk before the marker does, so that a marker found after a system crash
    // never names a copy whose store is incomplete.
    if (Status flushed = files::flushFile(workingStoreURL()); !flushed)
        return flushed;
    if (Status written = writeWorkingCopyMarker(activeBaseContainerURL_, baseContainerURL_, packageStoreStamp_, linkedPackageFolder()); !written)
        return written;
    // Set only after the marker is written, so a call that failed can be repeated.
    marked_ = true;
    return {};
}

// The counterpart of markWorkingCopy. When the marker cannot be removed, marked_ stays true and
// keeps matching what is on disk.
Status ResourceManager::unmarkWorkingCopy()
{
    if (!marked_ || activeBaseContainerURL_.isEmpty())
        return {};
    if (Status removed = removeWorkingCopyMarker(activeBaseContainerURL_); !removed)
        return removed;
    marked_ = false;
    return {};
}

// Takes up a marked copy that a former run left behind; false when it is in use or not a complete copy.
Result<bool> ResourceManager::adoptWorkingCopy(const QString &workingCopyPath)
{
    // A lock held elsewhere means that the copy is in use; the answer is then false, not an error,
    // and openWorkingCopy goes on to the next one. The lock stays local until the copy is
    // accepted, so the early returns below release it.
    std::unique_ptr<QLockFile> lock = takeLockFile(files::childPath(workingCopyPath, kWorkingCopyLockFileName));
    if (!lock)
        return false;
    // The store must be a file and both resource folders real folders, the same parts that
    // buildWorkingCopy puts in place. A link where a folder belongs does not count.
    const bool complete = files::entryKind(files::childPath(workingCopyPath, kStoreFileName)) == files::EntryKind::File
        && files::entryKind(files::childPath(workingCopyPath, kResourcesFolderName)) == files::EntryKind::Folder
        && files::entryKind(files::childPath(workingCopyPath, kDeletedResourcesFolderName)) == files::EntryKind::Folder;
    if (!complete) {
        qInfo().noquote() << QStringLiteral("The working copy %1 left behind for %2 is not complete and stays where it is.")
                                 .arg(files::inQuotes(workingCopyPath), files::inQuotes(baseContainerURL_));
        return false;
    }
    // The package's resource folders may have changed since the copy was made.
    if (Status relinked = relinkWorkingCopy(baseContainerURL_, workingCopyPath); !relinked)
        return packageErrorWithReason(65, kWorkingCopyMessage, relinked.error());
    // An origin that cannot be read does not stop the adoption; the copy is then used without a
    // store stamp.
    const Result<WorkingCopyOrigin> origin = readWorkingCopyOrigin(workingCopyPath);
    // The links lead into this folder now, whichever folder the marker found them leading into before.
    if (origin && origin->packageFolder != linkedPackageFolder()) {
        // Only the folder changes in the marker. The store stamp is carried over, because the
        // copy's changes still rest on the package store they were made from. A failure is logged
        // and no more, since the copy itself can be used.
        if (Status marked = writeWorkingCopyMarker(workingCopyPath, baseContainerURL_, origin->packageStoreStamp, linkedPackageFolder()); !marked)
            qInfo().noquote() << QStringLiteral("The working copy %1 keeps the note of the folder its links led into before. Reason: ")
                                         .arg(files::inQuotes(workingCopyPath))
                                     + marked.error().localizedDescription;
    }
    keptOnClosing_ = takeKeptOnClosingNote(workingCopyPath);
    // The state is set from here on, after the last step that can fail, so a refused or failed
    // adoption leaves this object without a working copy. The marker on disk is already there,
    // hence marked_ is true and markWorkingCopy has nothing to write.
    activeBaseContainerURL_ = workingCopyPath;
    workingCopyLock_ = std::move(lock);
    packageStoreStamp_ = origin ? origin->packageStoreStamp : std::nullopt;
    recovered_ = true;
    marked_ = true;
    qInfo().noquote() << QStringLiteral("The working copy %1 that a former run left behind is used for %2.")
                             .arg(files::inQuotes(workingCopyPath), files::inQuotes(baseContainerURL_));
    return true;
}

// Prefers a copy left behind by a former run to a new one. The package is locked before the
// leftovers are looked at, so that two openings cannot choose among them at the same time.
Result<QString> ResourceManager::openWorkingCopy()
{
    if (!activeBaseContainerURL_.isEmpty())
        return packageErrorWithReason(65, kWorkingCopyMessage, plainReason(QStringLiteral("The document has a working copy already.")));
    if (Status locked = lockPackage(); !locked)
        return locked.error();
    // A copy left behind may hold changes; they are kept for an opening that can save them.
    if (access_ == PackageAccess::ReadOnly)
        return createWorkingCopy();
    // The first copy that fits the package's present store and can be adopted wins. One whose
    // changes belong to another state of the store stays on disk and is noted in setAside_.
    for (const QString &leftover : markedWorkingCopiesOf(workingCopyBaseFolder_, baseContainerURL_)) {
        if (!keptChangesApplyToPackage(leftover, packageFolder(kStoreFileName))) {
            qInfo().noquote() << QStringLiteral("The working copy %1 holds changes made before %2 was last saved; it is set aside.")
                                     .arg(files::inQuotes(leftover), files::inQuotes(baseContainerURL_));
            setAside_.append(leftover);
            continue;
        }
        // An error ends the opening, while false only means that this copy cannot be used and the
        // next is tried.
        const Result<bool> adopted = adoptWorkingCopy(leftover);
        if (!adopted)
            return adopted.error();
        if (*adopted)
            return activeBaseContainerURL_;
    }
    // Reached only when no leftover was adopted, so formerPlaces_ stays unfilled for a recovered
    // document, and for a read-only one, which returned earlier.
    formerPlaces_ = workingCopiesKeptForFormerPlaces(workingCopyBaseFolder_, baseContainerURL_);
    return createWorkingCopy();
}

// Can be called directly or from openWorkingCopy; in the second case the locks are already held
// and lockPackage returns at once. Names are drawn first, then the folder is made, filled and only
// then entered into the members.
Result<QString> ResourceManager::createWorkingCopy()
{
    if (!activeBaseContainerURL_.isEmpty())
        return packageErrorWithReason(65, kWorkingCopyMessage, plainReason(QStringLiteral("The document has a working copy already.")));
    if (Status locked = lockPackage(); !locked)
        return locked.error();
    const Result<QString> candidate = newWorkingCopyURL();
    if (!candidate)
        return packageErrorWithReason(65, kWorkingCopyMessage, candidate.error());
    const QString workingCopyPath = *candidate;

    // The base folder has to exist before the copy's own folder, which is made as a single level.
    if (Status base = files::makeFolderPath(workingCopyBaseFolder_); !base)
        return packageErrorWithReason(65, kWorkingCopyMessage, base.error());
    // Creating the folder claims the name: it fails when another process took it in the meantime.
    if (Status made = files::makeFolder(workingCopyPath); !made)
        return packageErrorWithReason(65, kWorkingCopyMessage, made.error());

    std::unique_ptr<QLockFile> lock;
    // A copy that could not be finished is removed again. The result of that removal is dropped,
    // so that the caller learns why the building failed and not how the clearing went.
    if (Status built = buildWorkingCopy(workingCopyPath, lock); !built) {
        (void)removeWorkingCopy(workingCopyPath, lock);
        return packageErrorWithReason(65, kWorkingCopyMessage, built.error());
    }
    activeBaseContainerURL_ = workingCopyPath;
    workingCopyLock_ = std::move(lock);
    // The new copy's store is the package's as it is now.
    packageStoreStamp_ = storeFileWriteStamp(workingStoreURL());
    return workingCopyPath;
}

// Copies the working copy's store into the package through the snapshot writer and leaves the
// resources alone. A missing working copy or a read-only package is an error here, with code 59,
// whereas closeWorkingCopy accepts both.
Status ResourceManager::writeDatabaseToPackage() const
{
    const QString message = QStringLiteral("Error in trying to save the document. The document contents file could not be properly saved.");
    if (activeBaseContainerURL_.isEmpty())
        return packageErrorWrapping(59, message, plainReason(QStringLiteral("The document has no working copy.")));
    if (access_ == PackageAccess::ReadOnly)
        return packageErrorWrapping(59, message, plainReason(QStringLiteral("The document was opened read-only.")));
    if (Status written = writeStoreSnapshot(workingStoreURL(), packageFolder(kStoreFileName), storeSnapshotWriter_); !written)
        return packageErrorWrapping(59, message, written.error());
    return {};
}

// Finds one name that is free on both sides, so that a file and its link can share it. With
// "a.png" in the package and "a_1.png" in the working copy the result is "a_2.png". Nothing is
// reserved: the pair stays free only until somebody uses it.
Result<ResourcePaths> ResourceManager::newResourcePairIn(const QString &folderName, const QString &fileName) const
{
    if (!isSingleComponentName(fileName))
        return files::fileSystemError(EINVAL, QStringLiteral("The resource name %1 is not a single file name").arg(files::inQuotes(fileName)));
    if (activeBaseContainerURL_.isEmpty())
        return plainReason(QStringLiteral("The document has no working copy, so no resource can be added."));
    const QString packageFolderPath = packageFolder(folderName);
    const QString workingFolderPath = workingCopyFolder(folderName);
    // A name counts as taken by anything at its path, a dangling link included.
    for (int number = 0;; ++number) {
        // Each number gives a different name, so the loop ends at the first number unused on both
        // sides.
        const QString candidate = resourceNameCandidate(fileName, number);
        const ResourcePaths paths{files::childPath(packageFolderPath, candidate), files::childPath(workingFolderPath, candidate)};
        if (!files::entryExists(paths.packagePath) && !files::entryExists(paths.workingCopyPath))
            return paths;
    }
}

Result<ResourcePaths> ResourceManager::newResourceURLs(const QString &fileName) const
{
    return newResourcePairIn(kResourcesFolderName, fileName);
}

Result<ResourcePaths> ResourceManager::newDeletedResourceURLs(const QString &fileName) const
{
    return newResourcePairIn(kDeletedResourcesFolderName, fileName);
}

// Takes a path in the "Resources" folder of either side and moves the file into the package's
// folder of deleted resources. The result is its new path there, whose name may carry a number
// when an earlier deleted file has the same name.
Result<QString> ResourceManager::deleteResource(const QString &resourcePath)
{
    const QString path = files::normalizedPath(resourcePath);
    const QString line = QStringLiteral("Error when trying to delete the file: ") + files::fileName(path);
    const QString folder = files::parentFolder(path);
    const QString packageResources = packageFolder(kResourcesFolderName);

    // The entry to move out of the package, and the working copy's link to it that follows it.
    QString source;
    QString workingCopyLink;
    // For a path in the package no link is followed up, so the working copy may keep its old one;
    // isFreeRestoreTarget allows for that.
    if (folder == packageResources) {
        source = path;
    } else if (!activeBaseContainerURL_.isEmpty() && folder == workingCopyFolder(kResourcesFolderName)) {
        // A link stands for the file it leads to, and that file is moved. Its parent must be the
        // package's resource folder, or deleting a resource would move a file from somewhere else.
        if (files::entryKind(path) == files::EntryKind::SymbolicLink) {
            source = files::normalizedPath(QFileInfo(path).symLinkTarget());
            workingCopyLink = path;
            if (files::parentFolder(source) != packageResources)
                return loggedResourceFailure(line, plainReason(QStringLiteral("The link %1 does not lead into the document's resources.").arg(files::inQuotes(path))));
        } else {
            // The working copy's own file has no counterpart in the package and goes straight
            // among the package's deleted files.
            source = path;
        }
    } else {
        return loggedResourceFailure(line, plainReason(QStringLiteral("The file %1 is not a resource of this document.").arg(files::inQuotes(path))));
    }
    if (!isSingleComponentName(files::fileName(source)) || !files::entryExists(source))
        return loggedResourceFailure(line, plainReason(QStringLiteral("The file %1 does not exist.").arg(files::inQuotes(source))));

    const Result<ResourcePaths> target = newDeletedResourceURLs(files::fileName(source));
    if (!target)
        return loggedResourceFailure(line, target.error());
    if (Status moved = files::moveEntry(source, target->packagePath); !moved)
        return loggedResourceFailure(line, moved.error());
    // The link follows only once the file has moved: the old one goes and a new one is made in the
    // working copy's folder of deleted resources, under the name the file has now.
    if (!workingCopyLink.isEmpty()) {
        if (Status removed = files::removeEntry(workingCopyLink); !removed)
            return loggedResourceFailure(line, removed.error());
        if (Status linked = files::makeSymbolicLink(target->packagePath, target->workingCopyPath); !linked)
            return loggedResourceFailure(line, linked.error());
    }
    return target->packagePath;
}

// Decides whether a restored file can take this name on both sides. Anything at the package path
// blocks it, a dangling link included.
bool ResourceManager::isFreeRestoreTarget(const QString &name) const
{
    const QString packagePath = files::childPath(packageFolder(kResourcesFolderName), name);
    if (files::entryExists(packagePath))
        return false;
    if (activeBaseContainerURL_.isEmpty())
        return true;
    // The working copy may still hold the link that the file had before it was deleted.
    const QString workingPath = files::childPath(workingCopyFolder(kResourcesFolderName), name);
    switch (files::entryKind(workingPath)) {
    case files::EntryKind::Missing:
        return true;
    // A link that already leads to the package path is no obstacle: it becomes valid again as soon
    // as the file is back. A link to another place belongs to something else and blocks the name.
    case files::EntryKind::SymbolicLink:
        return files::isSymbolicLinkTo(workingPath, packagePath);
    default:
        return false;
    }
}

// Moves a file or folder from the package's deleted resources back into its resources, under the
// preferred name or its old one. Both names must be single file names, since they are joined to
// folder paths. The returned path shows which name it got.
Result<QString> ResourceManager::restoreResource(const QString &deletedName, const std::optional<QString> &preferredName)
{
    const QString line = QStringLiteral("Error when trying to restore the file ") + files::inQuotes(deletedName);
    const QString targetName = preferredName.value_or(deletedName);
    if (!isSingleComponentName(deletedName) || !isSingleComponentName(targetName))
        return loggedResourceFailure(line, plainReason(QStringLiteral("The name %1 is not a single file name.")
                                                   .arg(files::inQuotes(isSingleComponentName(deletedName) ? targetName : deletedName))));
    const QString source = files::childPath(packageFolder(kDeletedResourcesFolderName), deletedName);
    const files::EntryKind kind = files::entryKind(source);
    if (kind == files::EntryKind::Missing)
        return loggedResourceFailure(line, plainReason(QStringLiteral("The file %1 is not among the deleted files.").arg(files::inQuotes(deletedName))));
    if (kind != files::EntryKind::File && kind != files::EntryKind::Folder)
        return loggedResourceFailure(line, plainReason(QStringLiteral("The entry %1 is not a file or folder.").arg(files::inQuotes(deletedName))));

    // With "a.png" and "a_1.png" taken, restoring "a.png" gives "a_2.png".
    int number = 0;
    while (!isFreeRestoreTarget(resourceNameCandidate(targetName, number)))
        ++number;
    const QString name = resourceNameCandidate(targetName, number);
    const QString destination = files::childPath(packageFolder(kResourcesFolderName), name);

    // The link goes in first, so the file never sits in the package unreachable from the working copy.
    QString createdLink;
    if (!activeBaseContainerURL_.isEmpty()) {
        const QString link = files::childPath(workingCopyFolder(kResourcesFolderName), name);
        if (!files::entryExists(link)) {
            if (Status linked = files::makeSymbolicLink(destination, link); !linked)
                return loggedResourceFailure(line, linked.error());
            // Remembered only for a link made in this call, so that undoing a failed move does not
            // take away a link that was there before.
            createdLink = link;
        }
    }
    if (Status moved = files::moveEntry(source, destination); !moved) {
        if (!createdLink.isEmpty())
            (void)files::removeEntry(createdLink);
        return loggedResourceFailure(line, moved.error());
    }
    return destination;
}

// The working copy's entry of that name in "Resources" leads to the package's file; a link that leads
// elsewhere (or nowhere) is replaced, a file of the working copy's own stays.
Status ResourceManager::linkResourceIntoWorkingCopy(const QString &name) const
{
    const QString packageEntry = files::childPath(packageFolder(kResourcesFolderName), name);
    const QString link = files::childPath(workingCopyFolder(kResourcesFolderName), name);
    switch (files::entryKind(link)) {
    case files::EntryKind::Missing:
        break;
    case files::EntryKind::SymbolicLink:
        if (files::isSymbolicLinkTo(link, packageEntry))
            return {};
        if (Status removed = files::removeEntry(link); !removed)
            return removed;
        break;
    default:
        return {};
    }
    return files::makeSymbolicLink(packageEntry, link);
}

// Finds which deleted entry holds the file that a store written at a given time calls `name`.
// Deleting may have numbered the file, so the name alone does not settle it. With the store
// written at 10:00, "a.png" put aside at 9:00, "a_1.png" at 10:05 and "a_2.png" at 10:20, the
// answer is "a_1.png". Without a valid time, or with no match, it is the plain name, whether or
// not an entry exists there.
QString ResourceManager::deletedEntryHolding(const QString &name, const NamingStore &store) const
{
    const QString folder = packageFolder(kDeletedResourcesFolderName);
    const QString ofTheName = files::childPath(folder, name);
    if (!store.written.isValid())
        return ofTheName;
    // A rename sets an entry's status-change time: when it was put aside.
    const auto putAside = [](const QString &path) { return QFileInfo(path).metadataChangeTime(); };
    // An entry put aside before the store was written cannot be the file that the store still
    // names as a resource.
    if (files::entryExists(ofTheName) && putAside(ofTheName) >= store.written)
        return ofTheName;
    // Splits the name as resourceNameCandidate does, so the pattern fits the names made there.
    // Numbers start at 1 without leading zeros, which leaves out "a_0.png" and "a_01.png".
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString base = dot > 0 ? name.left(dot) : name;
    const QString extension = dot > 0 ? name.mid(dot + 1) : QString();
    const QRegularExpression numbered(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(base) + QStringLiteral("_[1-9][0-9]*\\.") + QRegularExpression::escape(extension)));
    QString first;
    QDateTime firstPutAside;
    // An entry that the store names itself is a resource in its own right and is not taken for
    // another one's file.
    for (const QString &entry : QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        if (!numbered.match(entry).hasMatch() || store.names.contains(entry))
            continue;
        const QDateTime time = putAside(files::childPath(folder, entry));
        // Keeps the earliest entry put aside since the store was written: the first deletion after
        // that took the named file, and later ones concern files that took over the name. On equal
        // times the one found first stays.
        if (time < store.written || (!first.isEmpty() && time >= firstPutAside))
            continue;
        first = files::childPath(folder, entry);
        firstPutAside = time;
    }
    return first.isEmpty() ? ofTheName : first;
}

// Makes sure that a file the store names is in the package's resources, moving it there from
// wherever it still exists. The result tells where it was found; `nowhere` is an ordinary answer
// and not an error.
Result<ResourceManager::NamedResourcePlace> ResourceManager::keepNamedResource(const QString &name, const NamingStore &store)
{
    const QString line = QStringLiteral("Error when trying to bring back the file ") + files::inQuotes(name);
    if (!isSingleComponentName(name))
        return loggedResourceFailure(line, plainReason(QStringLiteral("The name %1 is not a single file name.").arg(files::inQuotes(name))));
    if (activeBaseContainerURL_.isEmpty() || access_ == PackageAccess::ReadOnly)
        return loggedResourceFailure(line, plainReason(QStringLiteral("The document has no working copy it may change.")));
    const QString destination = files::childPath(packageFolder(kResourcesFolderName), name);
    // A link of the package's own counts when it leads to a file.
    const files::EntryKind inPlace = files::entryKind(destination);
    if (inPlace == files::EntryKind::File || inPlace == files::EntryKind::Folder
        || (inPlace == files::EntryKind::SymbolicLink && QFileInfo::exists(destination)))
        return NamedResourcePlace::resources;

    // The order is the preference: the working copy's own file in "Resources", then the package's
    // deleted entry, then the working copy's own file among its deleted ones.
    const struct
    {
        QString path;
        NamedResourcePlace place;
    } candidates[] = {
        {files::childPath(workingCopyFolder(kResourcesFolderName), name), NamedResourcePlace::workingCopy},
        {deletedEntryHolding(name, store), NamedResourcePlace::deletedResources},
        {files::childPath(workingCopyFolder(kDeletedResourcesFolderName), name), NamedResourcePlace::workingCopy},
    };
    for (const auto &candidate : candidates) {
        // Links are passed over, so the working copy's usual links into the package are not
        // mistaken for the file itself.
        const files::EntryKind kind = files::entryKind(candidate.path);
        if (kind != files::EntryKind::File && kind != files::EntryKind::Folder)
            continue;
        if (Status moved = files::moveEntry(candidate.path, destination); !moved)
            return loggedResourceFailure(line, moved.error());
        // When the file came from the working copy's "Resources", the move has just emptied that
        // place and the link now fills it.
        if (Status linked = linkResourceIntoWorkingCopy(name); !linked)
            return loggedResourceFailure(line, linked.error());
        // The working copy's link to the file's place among the deleted ones leads nowhere now.
        const QString deletedLink = files::childPath(workingCopyFolder(kDeletedResourcesFolderName), files::fileName(candidate.path));
        // Looked up under the entry's own name, which may be "a_1.png" where the resource is
        // "a.png".
        if (files::isSymbolicLinkTo(deletedLink, candidate.path))
            (void)files::removeEntry(deletedLink);
        qInfo().noquote() << QStringLiteral("The file %1 that the document names was brought back into its resources from %2.")
                                 .arg(files::inQuotes(name), files::inQuotes(candidate.path));
        return candidate.place;
    }
    return NamedResourcePlace::nowhere;
}

// Clears the deleted resources on both sides except those that items still name. A failure is
// logged and collected and the remaining entries are still tried, so one stuck file does not hold
// up the others. An empty result means that nothing failed.
std::vector<Error> ResourceManager::purgeDeletedResources(const QSet<QString> &namedByItems)
{
    std::vector<Error> failures;
    const auto removalFailed = [&](const QString &path, const Error &reason) {
        const QString line = QStringLiteral("Error when trying to remove the file ")
            + files::inQuotes(QUrl::fromLocalFile(path).toString()) + QLatin1Char('.');
        failures.push_back(loggedResourceFailure(line, reason));
    };
    // Hidden and System are needed to list dot files and links that lead nowhere, which may well
    // be found among deleted resources. The list is complete before the first removal, so removing
    // entries does not disturb the loops.
    const auto allEntries = [](const QString &folder) {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    };

    if (!activeBaseContainerURL_.isEmpty()) {
        const QString folder = workingCopyFolder(kDeletedResourcesFolderName);
        for (const QString &name : allEntries(folder)) {
            if (namedByItems.contains(name))
                continue;
            if (Status removed = files::removeEntry(files::childPath(folder, name)); !removed)
                removalFailed(files::childPath(folder, name), removed.error());
        }
    }

    const QString folder = packageFolder(kDeletedResourcesFolderName);
    // Without such a folder there is nothing to clear. A link in its place is not followed, so
    // files outside the package stay untouched.
    if (files::entryKind(folder) != files::EntryKind::Folder)
        return failures;
    for (const QString &name : allEntries(folder)) {
        if (namedByItems.contains(name))
            continue;
        const QString path = files::childPath(folder, name);
        // A link goes without its destination: the Trash never receives anything from outside the package.
        if (files::entryKind(path) == files::EntryKind::SymbolicLink) {
            if (Status removed = files::removeEntry(path); !removed)
                removalFailed(path, removed.error());
            continue;
        }
        QFile entry(path);
        if (!entry.moveToTrash())
            removalFailed(path, plainReason(entry.errorString().isEmpty() ? QStringLiteral("The file could not be moved to the Trash.")
                                                                          : entry.errorString()));
    }
    return failures;
}

// Writes a copy of the document at the new path. The store comes from the working copy, which may
// be ahead of the package, and the resource folders come from the package. Without a working copy
// nothing is written and the call succeeds.
Status ResourceManager::duplicatePackage(const QString &newPackagePath) const
{
    if (activeBaseContainerURL_.isEmpty())
        return {};
    const QString message = QStringLiteral("Error in duplication of a document. The document contents could not be written. Reason:");
    const QString target = files::normalizedPath(newPackagePath);
    // A target inside the package or the working copy would become part of the very folders being
    // copied.
    if (target == baseContainerURL_ || files::isInside(target, baseContainerURL_) || files::isInside(target, activeBaseContainerURL_))
        return packageErrorWithReason(69, message, plainReason(QStringLiteral("A document cannot be copied into itself.")));

    if (Status made = files::makeFolderPath(target); !made)
        return packageErrorWithReason(69, message, made.error());
    if (Status store = writeStoreSnapshot(workingStoreURL(), files::childPath(target, kStoreFileName), storeSnapshotWriter_, false); !store)
        return packageErrorWithReason(69, message, store.error());
    for (const QString &folderName : {kResourcesFolderName, kDeletedResourcesFolderName}) {
        if (Status copied = files::copyEntry(packageFolder(folderName), files::childPath(target, folderName)); !copied)
            return packageErrorWithReason(69, message, copied.error());
    }
    return {};
}

// Ends the use of the working copy: writes it back, removes it and releases the locks. When
// writing back fails, the copy stays on disk and the error says where. Without a working copy
// there is nothing to do, so closing again after a success is harmless.
Status ResourceManager::closeWorkingCopy(StoreWriteBack storeWriteBack)
{
    if (activeBaseContainerURL_.isEmpty())
        return {};
    const QString line = QStringLiteral("Error when trying to close the document. Reason: ");
    // Nothing uses the working copy after this, whatever the outcome: another opening of the package, in
    // this process or another, may take it up.
    const auto releaseLocks = [this] {
        workingCopyLock_.reset();
        packageFolderLock_.reset();
        packageLock_.reset();
    };
    // The copy of a read-only package holds nothing to write back.
    if (Status written = access_ == PackageAccess::ReadOnly
            ? Status()
            : writeBackWorkingCopy(activeBaseContainerURL_, baseContainerURL_, storeSnapshotWriter_, storeWriteBack);
        !written) {
        Error kept = written.error();
        kept.localizedDescription += QStringLiteral(" The working copy %1 is kept and taken up when the document is opened again.")
                                         .arg(files::inQuotes(activeBaseContainerURL_));
        // The marker lets the next opening find the kept copy. If it cannot be written, that is
        // only logged, and the caller still gets the reason why writing back failed.
        if (Status marked = markWorkingCopy(); !marked)
            qInfo().noquote() << line + marked.error().localizedDescription;
        qInfo().noquote() << line + kept.localizedDescription;
        releaseLocks();
        return kept;
    }
    // The copy is removed while its lock and the package's are still held, so another opening
    // cannot take it up halfway through.
    const Status removed = removeWorkingCopy(activeBaseContainerURL_, workingCopyLock_);
    releaseLocks();
    // The package is up to date by now, so this failure concerns only the leftover folder.
    if (!removed) {
        qInfo().noquote() << line + removed.error().localizedDescription;
        return removed;
    }
    activeBaseContainerURL_.clear();
    return {};
}

} // namespace qw
