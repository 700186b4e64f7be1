#pragma once

#include "platform/Result.h"
#include "platform/store/SqliteDatabase.h"

#include <QString>

#include <memory>

namespace qw {

// A connection to a store file on disk that holds a lock on it, so that the file can be copied or changed
// while no other program is part-way through a change of it.
//
// Taking the lock first settles the file the way SQLite itself does when it may write it: a hot journal that
// a change cut short left beside it is rolled back, and a write-ahead log is folded into the file, which is
// left in rollback-journal mode. Another program's write lock is waited for briefly, then the lock is
// refused with an error that says so.
//
// The files SQLite keeps beside a store ("-journal", "-wal", "-shm") must be missing or regular files, and a
// journal that names a super-journal is refused: rolling it back would read, and could delete, files
// outside the store's folder. The store file itself must be a regular file, not a symbolic link.
class StoreFileLock
{
public:
    enum class Purpose {
        // Copying the file: settles it where it can be written, then holds a shared lock while the copy
        // is made. A file that cannot be written is copied as it is, unless it has a change to roll back.
        Copying,
        // Changing the file through database(): holds the write lock (others may still read); a file
        // that cannot be written is refused.
        Writing,
    };

    static Result<std::unique_ptr<StoreFileLock>> take(const QString &path, Purpose purpose);
    // Rolls back what was not committed and releases the lock.
    ~StoreFileLock();
    StoreFileLock(const StoreFileLock &) = delete;
    StoreFileLock &operator=(const StoreFileLock &) = delete;

    const QString &path() const { return path_; }
    // The locked connection, in a transaction until commit(); its pages are synced in full on commit.
    SqliteDatabase &database() { return db_; }

    // Copies the store into `destination`, an existing empty file: as a clone of the file where the file
    // system offers one, else as a copy of its bytes, and through SQLite's online backup for a store in
    // write-ahead-log mode or when those fail. The copy is self-contained and in rollback-journal mode; a
    // clone or byte copy still needs flushing by the caller.
    Status copyTo(const QString &destination);

    // Makes `destination`, an existing empty file, a clone of the store file that shares its blocks
    // (FICLONE). False, with `destination` left empty, where the file system cannot clone or the store is
    // in write-ahead-log mode (its file alone is not the whole store); an error for any other failure.
    Result<bool> cloneTo(const QString &destination);

    // Commits what was changed through database() and releases the lock.
    Status commit();

private:
    explicit StoreFileLock(QString path);

    Status settle();
    Status holdSharedLock();
    bool copyFileInto(const QString &destination);
    Status backupInto(const QString &destination);
    Error lockError() const;

    QString path_;
    SqliteDatabase db_;
    bool writeAheadLog_ = false;
    // A descriptor of the store file for copying its bytes. Closing any descriptor of a file drops every
    // lock this process holds on it, so it is only closed after the connection has let go of its lock.
    int sourceFile_ = -1;
};

} // namespace qw
