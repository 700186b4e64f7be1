#include "items/CopiedItemFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <filesystem>
#include <system_error>

namespace qw {

namespace {

CopiedItemFiles *currentInstance = nullptr;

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
    if (!folder_.isValid())
        return;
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
    for (const QString &name : parent.entryList({folderPrefix + QLatin1Char('*')}, QDir::Dirs | QDir::NoSymLinks | QDir::Hidden)) {
        const QString folder = parent.filePath(name);
        // A folder without a lock is one that its run is making right now.
        if (name == own || !QFileInfo::exists(QDir(folder).filePath(lockFileName)))
            continue;
        if (std::unique_ptr<QLockFile> lock = ownerLock(folder))
            removeFolderOfEndedRun(folder, *lock);
    }
}

bool CopiedItemFiles::isKeptFrom(const KeptFile &kept, const QString &sourcePath)
{
    const QFileInfo keptFile(kept.path);
    if (!keptFile.isFile())
        return false;
    if (kept.linked) {
        std::error_code failure;
        return std::filesystem::equivalent(fileSystemPath(kept.path), fileSystemPath(sourcePath), failure);
    }
    const QFileInfo source(sourcePath);
    return source.size() == kept.sourceSize && source.lastModified() == kept.sourceModified;
}

Status CopiedItemFiles::keep(const QString &resourcePath)
{
    if (!folder_.isValid())
        return notKeptError(resourcePath, QStringLiteral("The folder for the files of copied items could not be made (%1).")
                                              .arg(folder_.errorString()));
    const QFileInfo source(resourcePath);
    if (source.isSymLink() || !source.isFile())
        return notKeptError(resourcePath, QStringLiteral("It is not a regular file."));
    const auto former = kept_.constFind(resourcePath);
    if (former != kept_.constEnd() && isKeptFrom(*former, resourcePath))
        return {};

    KeptFile kept{folder_.filePath(QString::number(++keptCount_)), false, source.size(), source.lastModified()};
    std::error_code linkFailure;
    std::filesystem::create_hard_link(fileSystemPath(resourcePath), fileSystemPath(kept.path), linkFailure);
    kept.linked = !linkFailure;
    if (!kept.linked) {
        // Another disk, or a file system without hard links: a copy of its own.
        QFile file(resourcePath);
        if (!file.copy(kept.path))
            return notKeptError(resourcePath, file.errorString());
    }
    if (former != kept_.constEnd())
        (void)QFile::remove(former->path);
    kept_.insert(resourcePath, kept);
    return {};
}

std::optional<QString> CopiedItemFiles::keptFile(const QString &archivedPath) const
{
    const auto found = kept_.constFind(archivedPath);
    if (found == kept_.constEnd())
        return std::nullopt;
    const QFileInfo file(found->path);
    if (file.isSymLink() || !file.isFile())
        return std::nullopt;
    return found->path;
}

} // namespace qw
