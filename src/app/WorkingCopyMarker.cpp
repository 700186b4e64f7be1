/*
 * Writes, parses and compares the marker that ties a working copy to its package. Reading goes
 * through readWorkingCopyOrigin, which yields an origin only when the bytes parse completely. The
 * searches at the end share markedWorkingCopies, which lists a base folder and asks a predicate
 * about each origin. Store write stamps, read from the files when needed, decide whether a copy's
 * changes still fit the package; nothing is remembered between calls.
 */
#include "app/WorkingCopyMarker.h"

#include "app/DocumentPackage.h"
#include "app/FileOperations.h"
#include "platform/store/PersistentStore.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace qw {

namespace {

// A path longer than this is no marker the program wrote.
constexpr qint64 kMaximumMarkerSize = 16 * 1024;

QString markerPath(const QString &workingCopyPath)
{
    return workingCopyPath + QLatin1Char('/') + kWorkingCopyMarkerFileName;
}

Error markerError(const QString &workingCopyPath, const QString &reason)
{
    return Error{QString(), 0,
                 QStringLiteral("The working copy \"%1\" has no readable note of its document: %2")
                     .arg(workingCopyPath, reason),
                 {}};
}

bool samePackage(const QString &left, const QString &right)
{
    if (left == right)
        return true;
    // Two spellings of one folder, say through a symbolic link, meet in their canonical path. That
    // path is empty for a folder that does not exist, so without the check for empty two different
    // vanished packages would count as the same.
    const QString canonicalLeft = QFileInfo(left).canonicalFilePath();
    return !canonicalLeft.isEmpty() && canonicalLeft == QFileInfo(right).canonicalFilePath();
}

// When the working copy's store last changed; a journal left by an interrupted transaction counts too.
QDateTime storeChangeTime(const QString &workingCopyPath)
{
    const QString store = workingCopyPath + QLatin1Char('/') + kStoreFileName;
    QDateTime latest = QFileInfo(store).lastModified();
    const QFileInfo journal(store + QStringLiteral("-journal"));
    if (journal.exists() && journal.lastModified() > latest)
        latest = journal.lastModified();
    return latest;
}

QString storeOf(const QString &folder)
{
    return folder + QLatin1Char('/') + kStoreFileName;
}

// The stamp line of a marker: a decimal number, written as QByteArray::number writes it.
std::optional<qint64> parsedStamp(const QByteArray &line)
{
    bool ok = false;
    const qint64 stamp = line.toLongLong(&ok);
    // Writing the number back and comparing refuses other spellings: "007" parses as 7 but comes
    // back as "7".
    if (!ok || QByteArray::number(stamp) != line)
        return std::nullopt;
    return stamp;
}

const QByteArray kFolderLineTag = QByteArrayLiteral("folder ");

// The last line of a marker when it is a folder line "folder DEVICE INODE", each number written as
// QByteArray::number writes it.
std::optional<FolderIdentity> parsedFolderLine(const QByteArray &line)
{
    if (!line.startsWith(kFolderLineTag))
        return std::nullopt;
    const QList<QByteArray> fields = line.mid(kFolderLineTag.size()).split(' ');
    // "folder 12 34" gives the fields 12 and 34; a doubled space adds an empty field between them,
    // and the line is refused.
    if (fields.size() != 2)
        return std::nullopt;
    bool deviceRead = false;
    bool inodeRead = false;
    const FolderIdentity folder{fields[0].toULongLong(&deviceRead), fields[1].toULongLong(&inodeRead)};
    if (!deviceRead || !inodeRead || QByteArray::number(folder.device) != fields[0] || QByteArray::number(folder.inode) != fields[1])
        return std::nullopt;
    return folder;
}

// The package path a marker's bytes name: an absolute, clean path of a "*.qwr" folder in UTF-8.
std::optional<QString> wellFormedPackagePath(const QByteArray &bytes)
{
    const QString packagePath = QString::fromUtf8(bytes);
    // The trip back to UTF-8 catches invalid bytes: fromUtf8 replaces them, so the result no
    // longer encodes to the same input.
    const bool wellFormed = !bytes.isEmpty() && !bytes.contains('\0') && packagePath.toUtf8() == bytes
        && QDir::isAbsolutePath(packagePath) && files::normalizedPath(packagePath) == packagePath
        && hasPackageExtension(packagePath);
    return wellFormed ? std::optional<QString>(packagePath) : std::nullopt;
}

// The marked working copies ("*.qwr" folders directly in the base folder, never symbolic links) whose
// marker `wanted` accepts, the one whose store changed last first.
QStringList markedWorkingCopies(const QString &baseFolderGiven, const std::function<bool(const QString &, const WorkingCopyOrigin &)> &wanted)
{
    const QString baseFolder = files::normalizedPath(baseFolderGiven);
    std::vector<std::pair<QDateTime, QString>> found;
    const QStringList names = QDir(baseFolder).entryList({QLatin1String("*.") + kPackageExtension},
                                                         QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        const QString path = baseFolder + QLatin1Char('/') + name;
        // The listing also returns files and links with a matching name, so the kind is checked
        // entry by entry.
        if (!hasPackageExtension(path) || files::entryKind(path) != files::EntryKind::Folder)
            continue;
        // A copy whose marker does not parse is left out here, although hasWorkingCopyMarker still
        // reports it.
        const Result<WorkingCopyOrigin> origin = readWorkingCopyOrigin(path);
        if (origin && wanted(path, *origin))
            found.emplace_back(storeChangeTime(path), path);
    }
    std::stable_sort(found.begin(), found.end(), [](const auto &left, const auto &right) { return left.first > right.first; });
    QStringList paths;
    for (const auto &entry : found)
        paths.append(entry.second);
    return paths;
}

} // namespace

Status writeWorkingCopyMarker(const QString &workingCopyPath, const QString &packagePath, std::optional<qint64> packageStoreStamp,
                              std::optional<FolderIdentity> packageFolder)
{
    // Normalised before writing, because wellFormedPackagePath refuses a path that differs from
    // its normalised form. Each optional line brings its own leading line break, so the marker
    // ends without one and the reader can take whatever follows the last break as the last line.
    QByteArray contents = files::normalizedPath(packagePath).toUtf8();
    if (packageStoreStamp)
        contents += '\n' + QByteArray::number(*packageStoreStamp);
    if (packageFolder)
        contents += '\n' + kFolderLineTag + QByteArray::number(packageFolder->device) + ' ' + QByteArray::number(packageFolder->inode);
    return files::writeFileAtomically(
        markerPath(workingCopyPath), [&](const QString &temporary) { return files::writeBytes(temporary, contents); }, true);
}

Status noteKeptOnClosing(const QString &workingCopyPath)
{
    // The note is empty: takeKeptOnClosingNote asks only whether a regular file has this name, not
    // what it holds.
    return files::writeFileAtomically(
        files::childPath(workingCopyPath, kKeptOnClosingFileName), [](const QString &temporary) { return files::writeBytes(temporary, {}); },
        true);
}

bool takeKeptOnClosingNote(const QString &workingCopyPath)
{
    const QString note = files::childPath(workingCopyPath, kKeptOnClosingFileName);
    if (files::entryKind(note) != files::EntryKind::File)
        return false;
    // A failed removal is logged and the answer remains true, since the note was there; the next
    // call may find it again.
    if (Status removed = files::removeEntry(note); !removed)
        qInfo().noquote() << QStringLiteral("The note that the working copy %1 was kept on closing stays. Reason: ").arg(files::inQuotes(workingCopyPath))
                                 + removed.error().localizedDescription;
    return true;
}

Status removeWorkingCopyMarker(const QString &workingCopyPath)
{
    const QString path = markerPath(workingCopyPath);
    return files::entryExists(path) ? files::removeEntry(path) : Status();
}

bool hasWorkingCopyMarker(const QString &workingCopyPath)
{
    return files::entryExists(markerPath(workingCopyPath));
}

Result<QString> readWorkingCopyMarker(const QString &workingCopyPath)
{
    const Result<WorkingCopyOrigin> origin = readWorkingCopyOrigin(workingCopyPath);
    if (!origin)
        return origin.error();
    return origin->packagePath;
}

Result<WorkingCopyOrigin> readWorkingCopyOrigin(const QString &workingCopyPath)
{
    const QString path = markerPath(workingCopyPath);
    if (files::entryKind(path) != files::EntryKind::File)
        return markerError(workingCopyPath, QStringLiteral("the note is missing or is not a regular file."));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return markerError(workingCopyPath, file.errorString() + QLatin1Char('.'));
    // Asking for one byte past the limit tells a file of exactly 16384 bytes from a longer one
    // without reading the longer one whole.
    const QByteArray contents = file.read(kMaximumMarkerSize + 1);
    if (contents.size() > kMaximumMarkerSize)
        return markerError(workingCopyPath, QStringLiteral("the note is too long."));

    // The path alone, or the path and then the stamp on a line of its own, each optionally followed by the
    // folder line. A package's path ends in ".qwr", never in a stamp or folder line, so a path that holds a
    // line break of its own is read right either way.
    QByteArray pathAndStamp = contents;
    std::optional<FolderIdentity> packageFolder;
    // The folder line can only be the last, so it is split off first: "/d/a.qwr", "42", "folder 3
    // 9" leaves the first two lines and the identity {3, 9}. When the last line is something else,
    // all the bytes go on to the path and stamp checks.
    if (const qsizetype folderLine = contents.lastIndexOf('\n'); folderLine >= 0) {
        packageFolder = parsedFolderLine(contents.mid(folderLine + 1));
        if (packageFolder)
            pathAndStamp = contents.left(folderLine);
    }
    // The remainder is tried as one path before a stamp is split off. "/d/a.qwr" followed by a
    // line "42" fails here for want of the extension at its end and goes on to the split below.
    if (const std::optional<QString> packagePath = wellFormedPackagePath(pathAndStamp))
        return WorkingCopyOrigin{*packagePath, std::nullopt, packageFolder};
    // Splitting at the last break keeps earlier ones in the path. Both halves must parse: a good
    // path with a malformed stamp fails the whole marker instead of passing as one without a
    // stamp.
    const qsizetype lineEnd = pathAndStamp.lastIndexOf('\n');
    if (lineEnd >= 0) {
        const std::optional<QString> packagePath = wellFormedPackagePath(pathAndStamp.left(lineEnd));
        const std::optional<qint64> stamp = parsedStamp(pathAndStamp.mid(lineEnd + 1));
        if (packagePath && stamp)
            return WorkingCopyOrigin{*packagePath, stamp, packageFolder};
    }
    return markerError(workingCopyPath, QStringLiteral("the note does not name a document."));
}

std::optional<qint64> storeFileWriteStamp(const QString &storePath)
{
    if (files::entryKind(storePath) != files::EntryKind::File)
        return std::nullopt;
    const Result<qint64> stamp = PersistentStore::readWriteStamp(storePath);
    return stamp ? std::optional<qint64>(*stamp) : std::nullopt;
}

bool keptChangesApplyTo(const WorkingCopyOrigin &origin, std::optional<qint64> copyStoreStamp, std::optional<qint64> packageStoreStamp)
{
    if (!origin.packageStoreStamp || !packageStoreStamp)
        return true;
    // With 5 recorded, a package at 5 passes as unchanged, and a package at 8 passes when the copy
    // is at 8 too. A package at 8 with the copy at 6, or with no readable copy stamp, is refused.
    return *packageStoreStamp == *origin.packageStoreStamp || (copyStoreStamp && *copyStoreStamp == *packageStoreStamp);
}

bool keptChangesApplyToPackage(const QString &workingCopyPath, const QString &packageStorePath)
{
    const Result<WorkingCopyOrigin> origin = readWorkingCopyOrigin(workingCopyPath);
    // Without a readable marker or a recorded stamp the answer is already yes, so neither store
    // file is read.
    if (!origin || !origin->packageStoreStamp)
        return true;
    return keptChangesApplyTo(*origin, storeFileWriteStamp(storeOf(workingCopyPath)), storeFileWriteStamp(packageStorePath));
}

QStringList markedWorkingCopiesOf(const QString &baseFolder, const QString &packagePathGiven)
{
    const QString packagePath = files::normalizedPath(packagePathGiven);
    return markedWorkingCopies(baseFolder, [&](const QString &, const WorkingCopyOrigin &origin) {
        return samePackage(origin.packagePath, packagePath);
    });
}

QStringList workingCopiesKeptForFormerPlaces(const QString &baseFolder, const QString &packagePathGiven)
{
    const QString packagePath = files::normalizedPath(packagePathGiven);
    // Read once, and only when a copy of a vanished place asks for it.
    std::optional<std::optional<qint64>> packageStamp;
    return markedWorkingCopies(baseFolder, [&](const QString &copy, const WorkingCopyOrigin &origin) {
        // Copies of this very package are left to markedWorkingCopiesOf, and a copy whose named
        // folder still exists has not lost its place.
        if (!origin.packageStoreStamp || samePackage(origin.packagePath, packagePath)
            || files::entryKind(origin.packagePath) == files::EntryKind::Folder)
            return false;
        // An empty outer optional means not read yet; an empty inner one means read without
        // result, which is kept so that the next copy does not read the store again.
        if (!packageStamp)
            packageStamp = storeFileWriteStamp(storeOf(packagePath));
        // The recorded stamp is known to be set here, so a package store without a readable stamp
        // compares unequal and the copy is passed over. This is stricter than keptChangesApplyTo,
        // which accepts an unknown stamp.
        if (*packageStamp != origin.packageStoreStamp)
            return false;
        const std::optional<qint64> copyStamp = storeFileWriteStamp(storeOf(copy));
        // Equal stamps mean the copy's store is still in the recorded state, so the copy then
        // counts only if workingCopyHoldsEntriesOfItsOwn says so. An unreadable copy stamp differs
        // from the recorded one, and the copy is listed.
        return copyStamp != origin.packageStoreStamp || workingCopyHoldsEntriesOfItsOwn(copy);
    });
}

} // namespace qw
