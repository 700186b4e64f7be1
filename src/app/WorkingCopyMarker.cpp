#include "app/WorkingCopyMarker.h"

#include "app/DocumentPackage.h"
#include "app/FileOperations.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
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

} // namespace

Status writeWorkingCopyMarker(const QString &workingCopyPath, const QString &packagePath)
{
    const QByteArray contents = files::normalizedPath(packagePath).toUtf8();
    return files::writeFileAtomically(
        markerPath(workingCopyPath), [&](const QString &temporary) { return files::writeBytes(temporary, contents); }, true);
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
    const QString path = markerPath(workingCopyPath);
    if (files::entryKind(path) != files::EntryKind::File)
        return markerError(workingCopyPath, QStringLiteral("the note is missing or is not a regular file."));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return markerError(workingCopyPath, file.errorString() + QLatin1Char('.'));
    const QByteArray contents = file.read(kMaximumMarkerSize + 1);
    if (contents.size() > kMaximumMarkerSize)
        return markerError(workingCopyPath, QStringLiteral("the note is too long."));

    const QString packagePath = QString::fromUtf8(contents);
    const bool wellFormed = !contents.isEmpty() && !contents.contains('\0') && packagePath.toUtf8() == contents
        && QDir::isAbsolutePath(packagePath) && files::normalizedPath(packagePath) == packagePath
        && hasPackageExtension(packagePath);
    if (!wellFormed)
        return markerError(workingCopyPath, QStringLiteral("the note does not name a document."));
    return packagePath;
}

QStringList markedWorkingCopiesOf(const QString &baseFolderGiven, const QString &packagePathGiven)
{
    const QString baseFolder = files::normalizedPath(baseFolderGiven);
    const QString packagePath = files::normalizedPath(packagePathGiven);
    std::vector<std::pair<QDateTime, QString>> found;
    const QStringList names = QDir(baseFolder).entryList({QLatin1String("*.") + kPackageExtension},
                                                         QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        const QString path = baseFolder + QLatin1Char('/') + name;
        if (!hasPackageExtension(path) || files::entryKind(path) != files::EntryKind::Folder)
            continue;
        const Result<QString> marked = readWorkingCopyMarker(path);
        if (marked && samePackage(*marked, packagePath))
            found.emplace_back(storeChangeTime(path), path);
    }
    std::stable_sort(found.begin(), found.end(), [](const auto &left, const auto &right) { return left.first > right.first; });
    QStringList paths;
    for (const auto &entry : found)
        paths.append(entry.second);
    return paths;
}

} // namespace qw
