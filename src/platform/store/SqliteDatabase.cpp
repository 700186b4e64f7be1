/*
 * Owns a sqlite connection and turns SQL text into SqliteStatement objects for its callers.
 * Failures come back as false or an invalid statement, and errorMessage() then gives the reason,
 * from the live connection if there is one and otherwise from the text kept by the failed open.
 * Moving hands the connection over and leaves the source invalid.
 */
#include "platform/store/SqliteDatabase.h"

#include <sqlite3.h>

#include <utility>

namespace qw {

SqliteDatabase::~SqliteDatabase()
{
    // The v2 close accepts null and lets statements outlive this object: sqlite keeps the
    // connection until the last one is finalized.
    sqlite3_close_v2(db_);
}

SqliteDatabase::SqliteDatabase(SqliteDatabase &&other) noexcept
    : db_(std::exchange(other.db_, nullptr)), openError_(std::move(other.openError_))
{
}

SqliteDatabase &SqliteDatabase::operator=(SqliteDatabase &&other) noexcept
{
    if (this != &other) {
        sqlite3_close_v2(db_);
        db_ = std::exchange(other.db_, nullptr);
        openError_ = std::move(other.openError_);
    }
    return *this;
}

bool SqliteDatabase::open(const QString &path, int flags)
{
    // Cleared first, so a failed reopen leaves the database invalid instead of on the old file.
    sqlite3_close_v2(std::exchange(db_, nullptr));
    sqlite3 *db = nullptr;
    // Each connection is used by one thread at a time, so sqlite's per-call locking is not needed.
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        // sqlite usually hands out a connection even when opening fails, so its message has to be
        // read before the close.
        openError_ = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close_v2(db);
        return false;
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, 2000);
    db_ = db;
    return true;
}

bool SqliteDatabase::exec(const QString &sql)
{
    return sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

SqliteStatement SqliteDatabase::prepare(const QString &sql) const
{
    sqlite3_stmt *statement = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    if (sqlite3_prepare_v3(db_, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_PREPARE_PERSISTENT,
                           &statement, nullptr)
        != SQLITE_OK) {
        sqlite3_finalize(statement);
        return SqliteStatement();
    }
    return SqliteStatement(statement);
}

QString SqliteDatabase::errorMessage() const
{
    return db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : openError_;
}

int SqliteDatabase::errorCode() const
{
    return db_ ? sqlite3_errcode(db_) : SQLITE_ERROR;
}

QString quoteIdentifier(const QString &name)
{
    QString escaped = name;
    // For example, a"b becomes "a""b".
    escaped.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

} // namespace qw
