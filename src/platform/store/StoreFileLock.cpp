#include "platform/store/StoreFileLock.h"

#include "platform/store/StoreError.h"

#include <QFile>

#include <sqlite3.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

namespace qw {

namespace {

QByteArray encoded(const QString &path)
{
    return QFile::encodeName(path);
}

QString quoted(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

struct BackupFinisher
{
    void operator()(sqlite3_backup *backup) const { sqlite3_backup_finish(backup); }
};

enum class EntryKind { Missing, RegularFile, Other };

// Read without following a final symbolic link.
EntryKind entryKind(const QString &path)
{
    struct stat info = {};
    if (::lstat(encoded(path).constData(), &info) != 0)
        return errno == ENOENT ? EntryKind::Missing : EntryKind::Other;
    return S_ISREG(info.st_mode) ? EntryKind::RegularFile : EntryKind::Other;
}

// A rollback journal that names a super-journal ends in the journal's magic number.
bool namesSuperJournal(const QString &journalPath)
{
    static constexpr std::array<unsigned char, 8> magic{0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7};
    QFile journal(journalPath);
    if (!journal.open(QIODevice::ReadOnly) || journal.size() < 16 || !journal.seek(journal.size() - 8))
        return false;
    const QByteArray ending = journal.read(8);
    return ending.size() == 8 && std::memcmp(ending.constData(), magic.data(), magic.size()) == 0;
}

// The store and the files beside it that SQLite opens by their names. Folders above them may be reached
// through links (a package opened through a link to it).
Status checkStoreFiles(const QString &path)
{
    if (entryKind(path) != EntryKind::RegularFile)
        return storeError(StoreErrorCode::CannotOpen,
                          QStringLiteral("The store file %1 is missing or is not a regular file.").arg(quoted(path)));
    for (const char *suffix : {"-journal", "-wal", "-shm"}) {
        const QString companion = path + QLatin1String(suffix);
        if (entryKind(companion) == EntryKind::Other)
            return storeError(StoreErrorCode::CannotOpen,
                              QStringLiteral("The entry %1 beside the store is not a regular file, so the store is not opened.")
                                  .arg(quoted(companion)));
    }
    if (namesSuperJournal(path + QStringLiteral("-journal")))
        return storeError(StoreErrorCode::InterruptedChange,
                          QStringLiteral("The store file %1 has an unfinished change that involves other files, so it is not "
                                         "opened.")
                              .arg(quoted(path)));
    return {};
}

// The text of the first column of the first row; empty when the statement fails.
QString firstText(const SqliteDatabase &db, const QString &sql)
{
    SqliteStatement statement = db.prepare(sql);
    return statement.isValid() && statement.step() == SQLITE_ROW ? statement.columnText(0) : QString();
}

// Reading the schema takes a shared lock, and with it SQLite rolls back a hot journal and opens a
// write-ahead log.
bool readSchema(const SqliteDatabase &db)
{
    SqliteStatement statement = db.prepare(QStringLiteral("SELECT count(*) FROM sqlite_schema"));
    return statement.isValid() && statement.step() == SQLITE_ROW;
}

} // namespace

StoreFileLock::StoreFileLock(QString path) : path_(std::move(path))
{
}

StoreFileLock::~StoreFileLock()
{
    if (db_.isValid() && sqlite3_get_autocommit(db_.handle()) == 0)
        db_.exec(QStringLiteral("ROLLBACK"));
    db_ = SqliteDatabase();
    if (sourceFile_ >= 0)
        ::close(sourceFile_);
}

Result<std::unique_ptr<StoreFileLock>> StoreFileLock::take(const QString &path, Purpose purpose)
{
    if (Status files = checkStoreFiles(path); !files)
        return files.error();
    std::unique_ptr<StoreFileLock> lock(new StoreFileLock(path));
    // Without SQLITE_OPEN_CREATE a missing file is an error, never a new store. SQLite opens a file it may
    // not write for reading only.
    if (!lock->db_.open(path, SQLITE_OPEN_READWRITE))
        return storeError(StoreErrorCode::CannotOpen,
                          QStringLiteral("The store file %1 could not be opened: %2.").arg(quoted(path), lock->db_.errorMessage()));
    const bool writable = sqlite3_db_readonly(lock->db_.handle(), "main") == 0;
    if (purpose == Purpose::Writing && !writable)
        return storeError(StoreErrorCode::ReadOnly, QStringLiteral("The store file %1 cannot be written.").arg(quoted(path)));
    if (writable) {
        if (Status settled = lock->settle(); !settled)
            return settled.error();
        if (purpose == Purpose::Writing)
            return lock;
        // The backup cannot read from a connection that holds the write lock: a copy is made under a
        // shared lock, which keeps every writer out just the same. Nothing was written (in an empty file
        // SQLite would write its first page on commit).
        if (!lock->db_.exec(QStringLiteral("ROLLBACK")))
            return lock->lockError();
    }
    if (Status shared = lock->holdSharedLock(); !shared)
        return shared.error();
    return lock;
}

Status StoreFileLock::settle()
{
    if (!db_.exec(QStringLiteral("PRAGMA synchronous=FULL")) || !readSchema(db_))
        return lockError();
    if (firstText(db_, QStringLiteral("PRAGMA journal_mode")) == QLatin1String("wal")
        && firstText(db_, QStringLiteral("PRAGMA journal_mode=DELETE")) != QLatin1String("delete"))
        return storeError(StoreErrorCode::Busy,
                          QStringLiteral("The store file %1 is open in another program, so its write-ahead log cannot be "
                                         "folded into it. Close the other program and try again.")
                              .arg(quoted(path_)));
    const bool empty = firstText(db_, QStringLiteral("PRAGMA page_count")) == QLatin1String("0");
    // Waits (for the busy timeout) until no other program is changing the file.
    if (!db_.exec(QStringLiteral("BEGIN IMMEDIATE")))
        return lockError();
    // SQLite has rolled back a hot journal by now; one that is left was never filled in (its change was
    // cut short before it touched the file) and, with the write lock held, is nobody's. In an empty file
    // the transaction has started a journal of its own already.
    if (!empty)
        ::unlink(encoded(path_ + QStringLiteral("-journal")).constData());
    return {};
}

Status StoreFileLock::holdSharedLock()
{
    if (!db_.exec(QStringLiteral("BEGIN")) || !readSchema(db_))
        return lockError();
    writeAheadLog_ = firstText(db_, QStringLiteral("PRAGMA journal_mode")) == QLatin1String("wal");
    return {};
}

Error StoreFileLock::lockError() const
{
    const int code = sqlite3_extended_errcode(db_.handle());
    if (code == SQLITE_READONLY_ROLLBACK)
        return storeError(StoreErrorCode::InterruptedChange,
                          QStringLiteral("The store file %1 holds a change that was cut short, and it cannot be rolled back "
                                         "because the file cannot be written.")
                              .arg(quoted(path_)));
    switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return storeError(StoreErrorCode::Busy, QStringLiteral("The store file %1 is being changed by another program. Close "
                                                               "the other program and try again.")
                                                    .arg(quoted(path_)));
    case SQLITE_NOTADB:
        return storeError(StoreErrorCode::NotAStore,
                          QStringLiteral("The file %1 is not a Quirewright document store.").arg(quoted(path_)));
    case SQLITE_CORRUPT:
        return storeError(StoreErrorCode::Corrupt,
                          QStringLiteral("The store file %1 is damaged: %2.").arg(quoted(path_), db_.errorMessage()));
    default:
        return storeError(StoreErrorCode::CannotOpen,
                          QStringLiteral("The store file %1 could not be locked: %2.").arg(quoted(path_), db_.errorMessage()));
    }
}

Status StoreFileLock::copyTo(const QString &destination)
{
    // The file's bytes are the whole store only without a write-ahead log; the lock keeps them still.
    if (!writeAheadLog_ && copyFileInto(destination))
        return {};
    return backupInto(destination);
}

Result<bool> StoreFileLock::cloneTo(const QString &destination)
{
    if (writeAheadLog_)
        return false;
    if (sourceFile_ < 0)
        sourceFile_ = ::open(encoded(path_).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    const auto failed = [&](int errorNumber) {
        return storeError(StoreErrorCode::BackupFailed, QStringLiteral("The store %1 could not be cloned to %2: %3.")
                                                            .arg(quoted(path_), quoted(destination),
                                                                 QString::fromLocal8Bit(std::strerror(errorNumber))));
    };
    if (sourceFile_ < 0)
        return failed(errno);
    const int target = ::open(encoded(destination).constData(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW);
    if (target < 0)
        return failed(errno);
    const int cloned = ::ioctl(target, FICLONE, sourceFile_);
    const int cloneError = errno;
    ::close(target);
    if (cloned == 0)
        return true;
    switch (cloneError) {
    case EOPNOTSUPP:
    case EXDEV:
    case EINVAL:
    case ENOTTY:
    case ENOSYS:
        return false;
    default:
        return failed(cloneError);
    }
}

bool StoreFileLock::copyFileInto(const QString &destination)
{
    if (sourceFile_ < 0)
        sourceFile_ = ::open(encoded(path_).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (sourceFile_ < 0)
        return false;
    const int target = ::open(encoded(destination).constData(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW);
    if (target < 0)
        return false;
    // A clone shares the blocks where the file system offers it (it refuses otherwise, leaving the target
    // as it was); the kernel's copy serves elsewhere.
    bool copied = ::ioctl(target, FICLONE, sourceFile_) == 0;
    if (!copied) {
        loff_t offset = 0;
        ssize_t chunk = 0;
        while ((chunk = ::copy_file_range(sourceFile_, &offset, target, nullptr, std::size_t(1) << 30, 0)) > 0) {
        }
        copied = chunk == 0;
    }
    ::close(target);
    return copied;
}

Status StoreFileLock::backupInto(const QString &destination)
{
    const auto failed = [&](const QString &reason) {
        return storeError(StoreErrorCode::BackupFailed,
                          QStringLiteral("The store could not be copied to %1: %2.").arg(quoted(destination), reason));
    };
    // What a failed copy of the bytes left is cut away first.
    if (QFile file(destination); !file.resize(0))
        return failed(file.errorString());
    SqliteDatabase copy;
    if (!copy.open(destination, SQLITE_OPEN_READWRITE))
        return failed(copy.errorMessage());
    if (!copy.exec(QStringLiteral("PRAGMA synchronous=FULL")))
        return failed(copy.errorMessage());
    std::unique_ptr<sqlite3_backup, BackupFinisher> backup(sqlite3_backup_init(copy.handle(), "main", db_.handle(), "main"));
    if (!backup)
        return failed(copy.errorMessage());
    const int stepped = sqlite3_backup_step(backup.get(), -1);
    const int finished = sqlite3_backup_finish(backup.release());
    if (stepped != SQLITE_DONE)
        return failed(QString::fromUtf8(sqlite3_errstr(stepped)));
    if (finished != SQLITE_OK)
        return failed(copy.errorMessage());
    // The header of a copy of a store in write-ahead-log mode says so; the copy is turned back.
    if (writeAheadLog_ && firstText(copy, QStringLiteral("PRAGMA journal_mode=DELETE")) != QLatin1String("delete"))
        return failed(copy.errorMessage());
    return {};
}

Status StoreFileLock::commit()
{
    if (db_.exec(QStringLiteral("COMMIT")))
        return {};
    // Committing waits for readers to finish; one that does not keeps the file as it was.
    if ((sqlite3_extended_errcode(db_.handle()) & 0xff) == SQLITE_BUSY)
        return lockError();
    return storeError(StoreErrorCode::SaveFailed,
                      QStringLiteral("The store file %1 could not be written: %2.").arg(quoted(path_), db_.errorMessage()));
}

} // namespace qw
