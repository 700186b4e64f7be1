/*
 * Keeps files alive for copied items by linking or copying them into a folder of this run, and
 * counts who still needs them. keep obtains a numbered file from keptFileFor and records the
 * number under the copy and its archived path; keptFile follows the same two maps back to a path.
 * When a copy is destroyed, its numbers are released, and a file goes once its count reaches zero.
 * The constructor locks its own folder before it clears away those of ended runs.
 */
#include "items/CopiedItemFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>

#include <filesystem>
#include <system_error>

namespace qw {

namespace {

// The identity of the regular file at `path`; none for anything else, or nothing there.
std::optional<FileIdentity> regularFileIdentity(const QString &path)
{
    std::optional<FileIdentity> identity = fileIdentity(path);
    if (!identity || !identity->regularFile)
        return std::nullopt;
    return identity;
}

// Not an owner: the constructor sets it and the destructor clears it.
CopiedItemFiles *currentInstance = nullptr;

// Used both to name a new folder and to find old ones, so after a change here the folders left
// under the former prefix would no longer be found.
const QString folderPrefix = QStringLiteral("copied-items-");
const QString lockFileName = QStringLiteral("run.lock");

std::filesystem::path fileSystemPath(const QString &path)
{
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

Error notKeptError(const QString &resourcePath, const QString &reason)
{
    return customErrorWithDomain(quirewrightErrorDomain, 0,
                                 QStringLiteral("The file “%1” of a copied item could not be kept for pasting, so the item can "
                                                "be pasted only while its document holds the file. Reason: %2")
                                     .arg(QFileInfo(resourcePath).fileName(), reason));
}

// The lock of a run that still goes is never taken, however old it is: only one whose process has ended.
std::unique_ptr<QLockFile> ownerLock(const QString &folder)
{
    auto lock = std::make_unique<QLockFile>(QDir(folder).filePath(lockFileName));
    lock->setStaleLockTime(0);
    // A wait of 0 returns at once, so starting up never stalls on a run that still holds its lock.
    // The lock lasts as long as the returned object.
    if (!lock->tryLock(0))
        return nullptr;
    return lock;
}

// Removes the folder of an ended run whose lock is held; the lock goes last, so no other run takes the
// folder for its own while it is being emptied.
void removeFolderOfEndedRun(const QString &folder, QLockFile &lock)
{
    QDir entries(folder);
    for (const QString &name : entries.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        if (name != lockFileName)
            (void)QFile::remove(entries.filePath(name));
    }
    // Unlocking deletes the lock file, which has to happen before rmdir, as that removes only an
    // empty folder.
    lock.unlock();
    (void)QDir().rmdir(folder);
}

// The name pattern of a run's folder in `parentFolder`, which is made when missing.
QString folderTemplate(const QString &parentFolder)
{
    (void)QDir().mkpath(parentFolder);
    return QDir(parentFolder).filePath(folderPrefix + QStringLiteral("XXXXXX"));
}

} // namespace

CopiedItemFiles::CopiedItemFiles(const QString &parentFolder)
    : folder_(folderTemplate(parentFolder))
{
    Q_ASSERT(!currentInstance);
    currentInstance = this;
    // Without a folder the object still becomes the current instance; keep then reports the error
    // for each file.
    if (!folder_.isValid())
        return;
    // The lock is taken before the sweep, so another run that starts meanwhile finds this folder
    // either without a lock file or locked, and leaves it alone in both cases.
    ownerLock_ = ownerLock(folder_.path());
    removeFoldersOfEndedRuns(parentFolder);
}

CopiedItemFiles::~CopiedItemFiles()
{
    if (currentInstance == this)
        currentInstance = nullptr;
}

CopiedItemFiles *CopiedItemFiles::current()
{
    return currentInstance;
}

QString CopiedItemFiles::folderPath() const
{
    return folder_.isValid() ? folder_.path() : QString();
}

void CopiedItemFiles::removeFoldersOfEndedRuns(const QString &parentFolder) const
{
    const QDir parent(parentFolder);
    const QString own = QFileInfo(folder_.path()).fileName();
    // Symbolic links are left out, so a link that bears the prefix does not lead the removal into
    // another folder.
    for (const QString &name : parent.entryList({folderPrefix + QLatin1Char('*')}, QDir::Dirs | QDir::NoSymLinks | QDir::Hidden)) {
        const QString folder = parent.filePath(name);
        // A folder without a lock is one that its run is making right now.
        if (name == own || !QFileInfo::exists(QDir(folder).filePath(lockFileName)))
            continue;
        // Null means that the run still holds its lock. Otherwise the lock is held here until the
        // folder has been emptied.
        if (std::unique_ptr<QLockFile> lock = ownerLock(folder))
            removeFolderOfEndedRun(folder, *lock);
    }
}

Result<qint64> CopiedItemFiles::keptFileFor(const QString &resourcePath)
{
    const std::optional<FileIdentity> source = regularFileIdentity(resourcePath);
    if (!source)
        return notKeptError(resourcePath, QStringLiteral("It is not a regular file."));
    // A kept file is shared only while the source has the same identity and the kept file is still
    // there; otherwise a new one is made under a new number.
    for (const auto &[number, kept] : kept_) {
        if (kept.source == *source && regularFileIdentity(kept.path))
            return number;
    }
    // Numbers are not used again, not even after a failure or a release: when "1" and "2" were
    // handed out and "1" is gone, the next file is "3". So a new file cannot meet an old name.
    const qint64 number = ++keptCount_;
    const QString path = folder_.filePath(QString::number(number));
    std::error_code linkFailure;
    std::filesystem::create_hard_link(fileSystemPath(resourcePath), fileSystemPath(path), linkFailure);
    if (linkFailure) {
        // Another disk, or a file system without hard links: a copy of its own.
        QFile file(resourcePath);
        if (!file.copy(path))
            return notKeptError(resourcePath, file.errorString());
    }
    // The count starts at 0; keep raises it. On failure nothing is entered, as both error returns
    // come earlier.
    kept_.emplace(number, KeptFile{path, *source, 0});
    return number;
}

Status CopiedItemFiles::keep(const QMimeData &copy, const QString &archivedPath, const QString &resourcePath)
{
    if (!folder_.isValid())
        return notKeptError(resourcePath, QStringLiteral("The folder for the files of copied items could not be made (%1).")
                                              .arg(folder_.errorString()));
    const Result<qint64> number = keptFileFor(resourcePath);
    if (!number)
        return number.error();
    // Counted up before the former file is released, because both may be the same. Keeping one
    // file twice for the same path goes from 1 to 2 and back to 1; releasing first would reach 0
    // and delete the file just found.
    ++kept_.at(*number).copies;
    // Must come before the lookup below: operator[] adds an entry for the copy, and watch takes an
    // existing entry to mean that the copy is already connected.
    watch(copy);
    QHash<QString, qint64> &files = copies_[&copy];
    if (const auto former = files.constFind(archivedPath); former != files.constEnd())
        release(*former);
    files.insert(archivedPath, *number);
    return {};
}

void CopiedItemFiles::watch(const QMimeData &copy)
{
    if (copies_.contains(&copy))
        return;
    // destroyed is sent while the copy is being torn down, so its address serves only as a key and
    // is not dereferenced.
    QObject::connect(&copy, &QObject::destroyed, &copyWatcher_, [this, gone = &copy] { releaseFilesOf(gone); });
}

void CopiedItemFiles::release(qint64 number)
{
    // With two copies sharing a file, the first release goes from 2 to 1 and keeps it; the second
    // reaches 0 and removes both the file and its entry.
    const auto found = kept_.find(number);
    if (found == kept_.end() || --found->second.copies > 0)
        return;
    (void)QFile::remove(found->second.path);
    kept_.erase(found);
}

void CopiedItemFiles::releaseFilesOf(const QMimeData *copy)
{
    // take also removes the copy's entry, so a later QMimeData at the same address starts with no
    // files and gets watched anew.
    for (const qint64 number : copies_.take(copy))
        release(number);
}

std::optional<QString> CopiedItemFiles::keptFile(const QMimeData &copy, const QString &archivedPath) const
{
    const auto files = copies_.constFind(&copy);
    if (files == copies_.constEnd())
        return std::nullopt;
    const auto number = files->constFind(archivedPath);
    if (number == files->constEnd())
        return std::nullopt;
    // The number is sure to be found: each one recorded for a copy holds a count, and an entry
    // goes only when its count reaches 0.
    const QString &path = kept_.at(*number).path;
    // Checked at each request, as another program may have removed or replaced the file since it
    // was kept.
    if (!regularFileIdentity(path))
        return std::nullopt;
    return path;
}

} // namespace qw
