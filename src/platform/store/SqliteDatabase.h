#pragma once

#include "platform/store/SqliteStatement.h"

#include <QString>

struct sqlite3;

namespace qw {

// Owns one sqlite3 connection (closed on destruction). A connection is used by one thread at a time.
class SqliteDatabase
{
public:
    SqliteDatabase() = default;
    ~SqliteDatabase();
    SqliteDatabase(SqliteDatabase &&other) noexcept;
    SqliteDatabase &operator=(SqliteDatabase &&other) noexcept;
    SqliteDatabase(const SqliteDatabase &) = delete;
    SqliteDatabase &operator=(const SqliteDatabase &) = delete;

    // Opens the file with sqlite3_open_v2 flags. On failure the database is invalid and errorMessage()
    // tells why.
    bool open(const QString &path, int flags);
    bool isValid() const { return db_ != nullptr; }
    sqlite3 *handle() const { return db_; }

    // Runs SQL without parameters (fixed statements only). False on failure.
    bool exec(const QString &sql);
    // An invalid statement on failure.
    SqliteStatement prepare(const QString &sql) const;
    QString errorMessage() const;
    int errorCode() const;

private:
    sqlite3 *db_ = nullptr;
    QString openError_;
};

// Quotes an identifier for SQL. Only names from the compiled-in model (already restricted to letters,
// digits and underscores) ever reach it; the quoting is a second line of defence.
QString quoteIdentifier(const QString &name);

} // namespace qw
