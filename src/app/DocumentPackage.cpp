#include "app/DocumentPackage.h"

#include "app/DocumentFileFinder.h"
#include "app/FileOperations.h"
#include "app/LockFiles.h"
#include "app/PackageAccess.h"
#include "app/PackageErrors.h"
#include "app/WorkingCopyMarker.h"
#include "platform/store/StoreError.h"
#include "platform/store/StoreFileLock.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>

#include <cerrno>

namespace qw {

namespace {

const QString kNotADocumentMessage =
    QStringLiteral("The file could not be opened because it seems not to be a Quirewright document");
const QString kUnreadableMessage = QStringLiteral("The document could not be opened because it cannot be read.");

QString kindDescription(files::EntryKind kind)
{
    switch (kind) {
    case files::EntryKind::File:
        return QStringLiteral("a file");
    case files::EntryKind::Folder:
        return QStringLiteral("a folder");
    case files::EntryKind::SymbolicLink:
        return QStringLiteral("a symbolic link");
    case files::EntryKind::Missing:
        return QStringLiteral("missing");
    case files::EntryKind::Other:
        break;
    }
    return QStringLiteral("not a regular file or folder");
}

// The reason given when an entry of a package is not of the kind the layout asks for.
Error wrongKindReason(const QString &entryName, files::EntryKind found, const QString &expected)
{
    return Error{QString(), 0,
                 QStringLiteral("The entry %1 of the document is %2 where %3 belongs.")
                     .arg(files::inQuotes(entryName), kindDescription(found), expected),
                 {}};
}

Error wrongKindError(const QString &entryName, files::EntryKind found, const QString &expected)
{
    return packageErrorWrapping(1, kNotADocumentMessage, wrongKindReason(entryName, found, expected));
}

// A resource folder of the package may be a folder or missing (it is made then); anything else that has
// its name is an error.
Status checkResourceFolder(const QString &packagePath, const QString &name)
{
    const files::EntryKind kind = files::entryKind(files::childPath(packagePath, name));
    if (kind != files::EntryKind::Folder && kind != files::EntryKind::Missing)
        return wrongKindError(name, kind, QStringLiteral("a folder"));
    return {};
}

Status makeMissingResourceFolder(const QString &packagePath, const QString &name)
{
    const QString path = files::childPath(packagePath, name);
    if (files::entryKind(path) != files::EntryKind::Missing)
        return {};
    if (Status made = files::makeFolder(path); !made) {
        qInfo().noquote() << QStringLiteral("Error when trying to create the file structure. Reason: ")
                                 + made.error().localizedDescription;
        return made;
    }
    return {};
}

// The store file must be a file; for "New..." it may be missing as well, and is made then.
Status checkStoreFile(const QString &packagePath, bool createWhenMissing)
{
    const files::EntryKind kind = files::entryKind(files::childPath(packagePath, kStoreFileName));
    if (kind == files::EntryKind::File || (kind == files::EntryKind::Missing && createWhenMissing))
        return {};
    return wrongKindError(kStoreFileName, kind, QStringLiteral("a file"));
}

Status makeMissingStoreFile(const QString &packagePath)
{
    const QString path = files::childPath(packagePath, kStoreFileName);
    if (files::entryKind(path) != files::EntryKind::Missing)
        return {};
    if (Status written = files::writeFileAtomically(path, [](const QString &) { return Status(); }, false); !written)
        return packageErrorWrapping(
            9, QStringLiteral("Error when trying to create the file structure. The database file could not be created."),
            written.error());
    return {};
}

// Checks (and for "New..." creates) the package folder itself.
Status checkPackageFolder(const QString &packagePath, bool createWhenMissing)
{
    const QFileInfo info(packagePath);
    if (info.isDir())
        return {};
    if (info.exists() || !createWhenMissing) {
        const Error reason{QString(), 0,
                           info.exists() ? QStringLiteral("The entry %1 is not a folder.").arg(files::inQuotes(packagePath))
                                         : QStringLiteral("There is no document at %1.").arg(files::inQuotes(packagePath)),
                           {}};
        return packageErrorWrapping(1, kNotADocumentMessage, reason);
    }
    if (Status made = files::makeFolderPath(packagePath); !made) {
        qInfo().noquote() << QStringLiteral("Error when trying to create the file structure. Reason: ")
                                 + made.error().localizedDescription;
        return made;
    }
    return {};
}

// The entries of the package must be ones this process can read, and the folders ones it can list and
// enter as well. A symbolic link is left to the layout check, which refuses it.
Status checkEntriesReadable(const QString &packagePath)
{
    for (const QString &name : {kStoreFileName, kResourcesFolderName, kDeletedResourcesFolderName}) {
        const QString path = files::childPath(packagePath, name);
        if (files::entryKind(path) == files::EntryKind::SymbolicLink)
            continue;
        if (Status readable = checkReadable(path); !readable)
            return packageErrorWrapping(1, kUnreadableMessage, readable.error());
    }
    return {};
}

Status preparePackage(const QString &path, bool createWhenMissing)
{
    const QString packagePath = files::normalizedPath(path);
    if (!hasPackageExtension(packagePath))
        return {};
    // Everything is checked before anything is made, so that a package that is refused is left as it was.
    if (Status readable = checkReadable(packagePath); !readable)
        return packageErrorWrapping(1, kUnreadableMessage, readable.error());
    if (Status folder = checkPackageFolder(packagePath, createWhenMissing); !folder)
        return folder;
    if (Status readable = checkEntriesReadable(packagePath); !readable)
        return readable;
    for (const QString &name : {kResourcesFolderName, kDeletedResourcesFolderName}) {
        if (Status folder = checkResourceFolder(packagePath, name); !folder)
            return folder;
    }
    if (Status store = checkStoreFile(packagePath, createWhenMissing); !store)
        return store;

    for (const QString &name : {kResourcesFolderName, kDeletedResourcesFolderName}) {
        if (Status made = makeMissingResourceFolder(packagePath, name); !made)
            return made;
    }
    return makeMissingStoreFile(packagePath);
}

// The visible entries of a folder, broken symbolic links included, in name order.
QStringList visibleEntries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// A symbolic link in a package may only lead to something inside that package.
Status checkLinkStaysInside(const QString &linkPath, const QString &folderName, const QString &canonicalPackage)
{
    const QString destination = QFileInfo(linkPath).canonicalFilePath();
    if (!destination.isEmpty() && files::isInside(destination, canonicalPackage))
        return {};
    return Error{QString(), 0,
                 QStringLiteral("The entry %1 in %2 is a symbolic link that leads outside the document.")
                     .arg(files::inQuotes(files::fileName(linkPath)), files::inQuotes(folderName)),
                 {}};
}

// What the mirror does with a name the working copy's folder holds already.
enum class ExistingNames { Refuse, Keep };

Status mirrorFolder(const QString &packagePath, const QString &workingCopyPath, const QString &folderName,
                    ExistingNames existing = ExistingNames::Refuse)
{
    const QString source = files::childPath(packagePath, folderName);
    const QString target = files::childPath(workingCopyPath, folderName);
    if (const files::EntryKind kind = files::entryKind(source); kind != files::EntryKind::Folder)
        return wrongKindReason(folderName, kind, QStringLiteral("a folder"));
    const QString canonicalPackage = QFileInfo(packagePath).canonicalFilePath();
    for (const QString &name : visibleEntries(source)) {
        const QString entry = files::childPath(source, name);
        if (files::entryKind(entry) == files::EntryKind::SymbolicLink) {
            if (Status inside = checkLinkStaysInside(entry, folderName, canonicalPackage); !inside)
                return inside;
        }
        const QString link = files::childPath(target, name);
        if (existing == ExistingNames::Keep && files::entryExists(link))
            continue;
        if (Status linked = files::makeSymbolicLink(entry, link); !linked)
            return linked;
    }
    return {};
}

// Removes the symbolic links of a working copy's resource folder; its files and folders stay.
Status removeLinks(const QString &workingCopyPath, const QString &folderName)
{
    const QString folder = files::childPath(workingCopyPath, folderName);
    if (const files::EntryKind kind = files::entryKind(folder); kind != files::EntryKind::Folder)
        return wrongKindReason(folderName, kind, QStringLiteral("a folder"));
    const QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        const QString entry = files::childPath(folder, name);
        if (files::entryKind(entry) != files::EntryKind::SymbolicLink)
            continue;
        if (Status removed = files::removeEntry(entry); !removed)
            return removed;
    }
    return {};
}

// Links point at files that live in the package already; anything that is neither a file nor a folder
// is not the document's.
bool isEntryOfTheWorkingCopysOwn(const QString &entry)
{
    return files::isFileOrFolder(files::entryKind(entry));
}

Status moveRegularEntriesBack(const QString &workingCopyPath, const QString &packagePath, const QString &folderName)
{
    const QString source = files::childPath(workingCopyPath, folderName);
    const QString target = files::childPath(packagePath, folderName);
    if (const files::EntryKind kind = files::entryKind(target); kind != files::EntryKind::Folder)
        return wrongKindReason(folderName, kind, QStringLiteral("a folder"));
    for (const QString &name : visibleEntries(source)) {
        const QString entry = files::childPath(source, name);
        if (!isEntryOfTheWorkingCopysOwn(entry))
            continue;
        if (Status moved = files::moveEntry(entry, files::childPath(target, name)); !moved)
            return moved;
    }
    return {};
}

bool hasJournalOrLog(const QString &storePath)
{
    return files::entryExists(storePath + QStringLiteral("-journal")) || files::entryExists(storePath + QStringLiteral("-wal"));
}

bool isNotAStore(const Status &status)
{
    return !status && status.error().domain == kStoreErrorDomain
        && status.error().code == static_cast<int>(StoreErrorCode::NotAStore);
}

// A store file about to be replaced is locked for writing first and stays locked until the new file is in
// place: a change that another program left unfinished in it is rolled back, so that its journal is never
// rolled back onto the new file later, and a program that is changing it is waited for. A file that is not
// a store has nothing of SQLite's to settle unless a journal or log lies beside it.
Result<std::unique_ptr<StoreFileLock>> lockStoreForReplacing(const QString &storePath)
{
    Result<std::unique_ptr<StoreFileLock>> lock = StoreFileLock::take(storePath, StoreFileLock::Purpose::Writing);
    if (lock || !isNotAStore(lock.error()) || hasJournalOrLog(storePath))
        return lock;
    return std::unique_ptr<StoreFileLock>();
}

// The first free place beside the package for a document made from a kept working copy; claimed by
// creating its folder, which fails when another process took the name in the meantime.
Result<QString> claimKeptChangesPlace(const QString &packagePath)
{
    const QString folder = files::parentFolder(packagePath);
    const QString name = QFileInfo(packagePath).completeBaseName();
    constexpr int kNumbersTried = 100;
    for (int number = 1; number <= kNumbersTried; ++number) {
        const QString candidate =
            files::childPath(folder, number == 1 ? QStringLiteral("%1 (kept changes).%2").arg(name, kPackageExtension)
                                                 : QStringLiteral("%1 (kept changes %3).%2").arg(name, kPackageExtension).arg(number));
        if (files::entryExists(candidate))
            continue;
        if (Status made = files::makeFolder(candidate); !made)
            return made.error();
        return candidate;
    }
    return Error{QStringLiteral("FileSystem"), EEXIST,
                 QStringLiteral("The folder %1 holds documents of kept changes under every name tried.").arg(files::inQuotes(folder)), {}};
}

// One entry of a working copy's resource folder and the document's file for it.
struct DocumentFile
{
    // The entry's place relative to the working copy (and to a package): "/Resources/NAME".
    QString place;
    // The document's file (DocumentFileFinder): the entry itself when it is a file or folder of the copy's
    // own, else the package's file for its link.
    QString file;
    bool ownedByWorkingCopy = false;
};

// The document's files for the entries of a working copy's resource folders. The files that the copy links
// are taken as the package folder at `filesFrom` has them now (the links lead to `packagePath`, the place
// the package had when they were made). A link whose file the package no longer has, or every link when
// `filesFrom` is empty, is passed over.
QList<DocumentFile> documentFiles(const QString &workingCopyPath, const QString &packagePath, const QString &filesFrom)
{
    const DocumentFileFinder finder(workingCopyPath, packagePath, filesFrom);
    QList<DocumentFile> found;
    for (const QString &folderName : {kResourcesFolderName, kDeletedResourcesFolderName}) {
        const QString folder = files::childPath(workingCopyPath, folderName);
        for (const QString &name : visibleEntries(folder)) {
            const QString entry = files::childPath(folder, name);
            if (const QString file = finder.fileFor(entry); !file.isEmpty())
                found.append({entry.mid(workingCopyPath.size()), file, file == entry});
        }
    }
    return found;
}

// Where a kept working copy finds its package's files: `filesFrom` when that is the folder its links were
// made into, as its marker records it. A folder that another put at the package's path since holds another
// document's files under the same names; none of those is taken, and the new document names them missing.
QString packageFilesOfKeptCopy(const QString &workingCopyPath, const QString &filesFrom)
{
    const Result<WorkingCopyOrigin> origin = readWorkingCopyOrigin(workingCopyPath);
    if (filesFrom.isEmpty() || !origin || !origin->packageFolder || folderIdentity(filesFrom) == origin->packageFolder)
        return filesFrom;
    qInfo().noquote() << QStringLiteral("The folder %1 is not the one the working copy %2 was made from; none of its files is "
                                        "taken for the kept changes.")
                             .arg(files::inQuotes(filesFrom), files::inQuotes(workingCopyPath));
    return {};
}

// Fills the new document's folder: the copy's store, and in each resource folder the document's file for
// each entry of the copy's (documentFiles).
Status fillKeptChangesDocument(const QString &workingCopyPath, const QString &packagePath, const QString &filesFrom,
                               const QString &target)
{
    if (Status store = writeStoreSnapshot(files::childPath(workingCopyPath, kStoreFileName), files::childPath(target, kStoreFileName),
                                          copyStoreFile, false);
        !store)
        return store;
    for (const QString &folderName : {kResourcesFolderName, kDeletedResourcesFolderName}) {
        if (Status made = files::makeFolder(files::childPath(target, folderName)); !made)
            return made;
    }
    for (const DocumentFile &file : documentFiles(workingCopyPath, packagePath, filesFrom)) {
        if (Status copied = files::copyEntry(file.file, target + file.place); !copied)
            return copied;
    }
    return {};
}

} // namespace

Result<QString> writeKeptWorkingCopyAsDocument(const QString &workingCopyPathGiven, const QString &packagePathGiven,
                                               const std::optional<QString> &filesFrom)
{
    const QString workingCopyPath = files::normalizedPath(workingCopyPathGiven);
    const QString packagePath = files::normalizedPath(packagePathGiven);
    // Held until the copy is removed, so that no other opening takes it up meanwhile.
    std::unique_ptr<QLockFile> lock = takeLockFile(files::childPath(workingCopyPath, kWorkingCopyLockFileName));
    if (!lock)
        return Error{QString(), 0,
                     QStringLiteral("The working copy %1 is in use by another running Quirewright.")
                         .arg(files::inQuotes(workingCopyPath)),
                     {}};
    const Result<QString> target = claimKeptChangesPlace(packagePath);
    if (!target)
        return target.error();
    const QString packageFiles = packageFilesOfKeptCopy(workingCopyPath, filesFrom ? files::normalizedPath(*filesFrom) : packagePath);
    if (Status filled = fillKeptChangesDocument(workingCopyPath, packagePath, packageFiles, *target);
        !filled) {
        if (Status removed = files::removeEntry(*target); !removed)
            qInfo().noquote() << QStringLiteral("The unfinished document %1 could not be removed. Reason: ").arg(files::inQuotes(*target))
                                     + removed.error().localizedDescription;
        return filled.error();
    }
    if (Status removed = removeWorkingCopy(workingCopyPath, lock); !removed)
        qInfo().noquote() << QStringLiteral("The working copy %1 is a document of its own now but could not be removed. Reason: ")
                                     .arg(files::inQuotes(workingCopyPath))
                                 + removed.error().localizedDescription;
    return *target;
}

Status copyStoreFile(const QString &storePath, const QString &snapshotPath)
{
    if (files::entryKind(storePath) != files::EntryKind::File)
        return Error{QStringLiteral("FileSystem"), 0,
                     QStringLiteral("The store file %1 is missing or is not a regular file.").arg(files::inQuotes(storePath)), {}};
    Result<std::unique_ptr<StoreFileLock>> lock = StoreFileLock::take(storePath, StoreFileLock::Purpose::Copying);
    if (!lock)
        return lock.error();
    return (*lock)->copyTo(snapshotPath);
}

bool isSingleComponentName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.contains(QLatin1Char('/')) && !name.contains(QChar(u'\0'));
}

QString workingCopyBaseURL()
{
    return files::normalizedPath(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
                                 + QStringLiteral("/WorkingCopies"));
}

Status createDocumentPackage(const QString &packagePath)
{
    return preparePackage(packagePath, true);
}

Status prepareDocumentPackage(const QString &packagePath)
{
    return preparePackage(packagePath, false);
}

Status mirrorDocumentPackage(const QString &packagePathGiven, const QString &workingCopyPathGiven)
{
    const QString packagePath = files::normalizedPath(packagePathGiven);
    const QString workingCopyPath = files::normalizedPath(workingCopyPathGiven);
    if (!hasPackageExtension(packagePath))
        return packageError(54, QStringLiteral("Error in trying to open the document. The document has not the correct extension."));

    const QString packageStore = files::childPath(packagePath, kStoreFileName);
    const QString workingStore = files::childPath(workingCopyPath, kStoreFileName);
    const QString copyFailed = QStringLiteral("Error when trying to copy the database to the mirrored document. Reason: ");
    if (const files::EntryKind kind = files::entryKind(packageStore); kind != files::EntryKind::File)
        return packageErrorWithReason(67, copyFailed, wrongKindReason(kStoreFileName, kind, QStringLiteral("a file")));
    const Status copied = files::writeFileAtomically(
        workingStore,
        [&](const QString &temporary) {
            const Status stored = copyStoreFile(packageStore, temporary);
            // A file that SQLite does not take for a database has nothing of SQLite's to settle: it is
            // copied as it is, and opening the copy says what is wrong with it.
            if (isNotAStore(stored) && !hasJournalOrLog(packageStore))
                return files::copyFileContents(packageStore, temporary);
            return stored;
        },
        true, files::Flushing::Later);
    if (!copied)
        return packageErrorWithReason(67, copyFailed, copied.error());

    if (Status resources = mirrorFolder(packagePath, workingCopyPath, kResourcesFolderName); !resources) {
        qInfo().noquote() << QStringLiteral("Error when mirroring the document. Reason: ") + resources.error().localizedDescription;
        return packageErrorWrapping(
            56, QStringLiteral("Error in trying to open the document. The document resources folder could not be properly opened."),
            resources.error());
    }
    if (Status deleted = mirrorFolder(packagePath, workingCopyPath, kDeletedResourcesFolderName); !deleted)
        return packageErrorWrapping(
            57,
            QStringLiteral("Error in trying to open the document. The document deleted resources folder could not be properly opened."),
            deleted.error());
    return {};
}

Status writeStoreSnapshot(const QString &storePath, const QString &destination, const StoreSnapshotWriter &writer,
                          bool replaceExisting)
{
    const files::EntryKind existing = files::entryKind(destination);
    if (existing != files::EntryKind::File && existing != files::EntryKind::Missing)
        return Error{QStringLiteral("FileSystem"), 0,
                     QStringLiteral("The entry %1 is %2 and cannot receive the store.")
                         .arg(files::inQuotes(destination), kindDescription(existing)),
                     {}};
    // A store whose size cannot be read counts as holding data.
    qint64 existingSize = 0;
    // Held until the new file is in place.
    std::unique_ptr<StoreFileLock> replacedStoreLock;
    if (existing == files::EntryKind::File) {
        Result<std::unique_ptr<StoreFileLock>> lock = lockStoreForReplacing(destination);
        if (!lock)
            return lock.error();
        replacedStoreLock = std::move(*lock);
        const Result<qint64> size = files::fileSize(destination);
        existingSize = size ? *size : 1;
    }

    return files::writeFileAtomically(
        destination,
        [&](const QString &snapshotPath) -> Status {
            if (Status written = writer(storePath, snapshotPath); !written)
                return written;
            const Result<qint64> size = files::fileSize(snapshotPath);
            if (!size)
                return size.error();
            if (*size == 0 && existingSize > 0)
                return Error{QStringLiteral("FileSystem"), 0,
                             QStringLiteral("The snapshot of the store came out empty, so the stored contents were kept."), {}};
            return {};
        },
        replaceExisting);
}

Status relinkWorkingCopy(const QString &packagePathGiven, const QString &workingCopyPathGiven)
{
    const QString packagePath = files::normalizedPath(packagePathGiven);
    const QString workingCopyPath = files::normalizedPath(workingCopyPathGiven);
    for (const QString &folderName : {kResourcesFolderName, kDeletedResourcesFolderName}) {
        if (Status removed = removeLinks(workingCopyPath, folderName); !removed)
            return removed;
        if (Status linked = mirrorFolder(packagePath, workingCopyPath, folderName, ExistingNames::Keep); !linked)
            return linked;
    }
    return {};
}

Status writeBackWorkingCopy(const QString &workingCopyPathGiven, const QString &packagePathGiven,
                            const StoreSnapshotWriter &writer, StoreWriteBack storeWriteBack)
{
    const QString workingCopyPath = files::normalizedPath(workingCopyPathGiven);
    const QString packagePath = files::normalizedPath(packagePathGiven);
    if (!hasPackageExtension(workingCopyPath))
        return packageError(58, QStringLiteral("Error in trying to close the document. The document has not the correct extension."));

    if (storeWriteBack == StoreWriteBack::Write) {
        const Status store =
            writeStoreSnapshot(files::childPath(workingCopyPath, kStoreFileName), files::childPath(packagePath, kStoreFileName), writer);
        if (!store)
            return packageErrorWrapping(
                59, QStringLiteral("Error in trying to close the document. The document contents file could not be properly saved."),
                store.error());
    }
    if (Status resources = moveRegularEntriesBack(workingCopyPath, packagePath, kResourcesFolderName); !resources)
        return packageErrorWrapping(
            60, QStringLiteral("Error in trying to close the document. The document resources folder could not be properly saved."),
            resources.error());
    if (Status deleted = moveRegularEntriesBack(workingCopyPath, packagePath, kDeletedResourcesFolderName); !deleted)
        return packageErrorWrapping(
            61,
            QStringLiteral("Error in trying to close the document. The document deleted resources folder could not be properly saved."),
            deleted.error());
    return {};
}

Status writeWorkingCopyFilesOverPackage(const QString &workingCopyPathGiven, const QString &packagePathGiven, const QString &filesFrom)
{
    const QString workingCopyPath = files::normalizedPath(workingCopyPathGiven);
    const QString packagePath = files::normalizedPath(packagePathGiven);
    for (const DocumentFile &file : documentFiles(workingCopyPath, packagePath, files::normalizedPath(filesFrom))) {
        const QString destination = packagePath + file.place;
        if (file.file == destination)
            continue;
        if (files::entryExists(destination)) {
            if (Status removed = files::removeEntry(destination); !removed)
                return removed;
        }
        if (Status placed = file.ownedByWorkingCopy ? files::moveEntry(file.file, destination) : files::copyEntry(file.file, destination);
            !placed)
            return placed;
    }
    return relinkWorkingCopy(packagePath, workingCopyPath);
}

bool workingCopyHoldsEntriesOfItsOwn(const QString &workingCopyPath)
{
    for (const QString &folderName : {kResourcesFolderName, kDeletedResourcesFolderName}) {
        const QString folder = files::childPath(workingCopyPath, folderName);
        for (const QString &name : visibleEntries(folder)) {
            if (isEntryOfTheWorkingCopysOwn(files::childPath(folder, name)))
                return true;
        }
    }
    return false;
}

Status removeWorkingCopy(const QString &workingCopyPath, std::unique_ptr<QLockFile> &lock)
{
    if (Status unmarked = removeWorkingCopyMarker(workingCopyPath); !unmarked)
        return unmarked;
    const QStringList names =
        QDir(workingCopyPath).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        if (name == kWorkingCopyLockFileName && lock && lock->isLocked())
            continue;
        if (Status removed = files::removeEntry(files::childPath(workingCopyPath, name)); !removed)
            return removed;
    }
    lock.reset();
    return files::removeEntry(workingCopyPath);
}

LeftoverWorkingCopies removeLeftoverWorkingCopies(const QString &baseFolderGiven, const QStringList &workingCopiesInUse)
{
    const QString baseFolder = files::normalizedPath(baseFolderGiven);
    QStringList inUse;
    for (const QString &path : workingCopiesInUse)
        inUse.append(files::normalizedPath(path));

    LeftoverWorkingCopies leftovers;
    for (const QString &name : visibleEntries(baseFolder)) {
        const QString path = files::childPath(baseFolder, name);
        if (!hasPackageExtension(path) || inUse.contains(path) || files::entryKind(path) != files::EntryKind::Folder)
            continue;
        // A copy whose lock is held belongs to a document open in another running instance.
        std::unique_ptr<QLockFile> lock = takeLockFile(files::childPath(path, kWorkingCopyLockFileName));
        if (!lock)
            continue;
        // A marked copy may hold the only record of changes: it waits for its document to be opened.
        if (hasWorkingCopyMarker(path)) {
            const Result<QString> package = readWorkingCopyMarker(path);
            leftovers.kept.append({path, package ? *package : QString()});
            continue;
        }
        if (removeWorkingCopy(path, lock))
            leftovers.removed.append(path);
    }
    return leftovers;
}

bool hasPackageExtension(const QString &path)
{
    return QFileInfo(path).suffix() == kPackageExtension;
}

QString withPackageExtension(const QString &path)
{
    const QString suffix = QLatin1Char('.') + kPackageExtension;
    const QString clean = files::normalizedPath(path);
    return clean.isEmpty() || clean.endsWith(suffix) ? clean : clean + suffix;
}

QByteArray containerBookmark(const QString &packagePath)
{
    return files::normalizedPath(packagePath).toUtf8();
}

Result<QString> resolveContainerBookmark(const QByteArray &bookmark)
{
    const QString path = QString::fromUtf8(bookmark);
    const auto failure = [](const QString &reason) {
        return packageErrorWrapping(1, kNotADocumentMessage, Error{QString(), 0, reason, {}});
    };
    if (bookmark.isEmpty() || bookmark.contains('\0') || path.toUtf8() != bookmark)
        return failure(QStringLiteral("The stored location of the document is not a valid path."));
    if (!QDir::isAbsolutePath(path) || files::normalizedPath(path) != path)
        return failure(QStringLiteral("The stored location %1 is not an absolute, clean path.").arg(files::inQuotes(path)));
    if (!hasPackageExtension(path) || !QFileInfo(path).isDir())
        return failure(QStringLiteral("The stored location %1 is not a document folder.").arg(files::inQuotes(path)));
    return path;
}

} // namespace qw
