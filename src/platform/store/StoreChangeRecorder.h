#pragma once

#include "platform/Result.h"

#include <memory>

struct sqlite3;
struct sqlite3_session;

namespace qw {

class SqliteDatabase;

// Records the rows that one connection changes in a store (SQLite's session extension), so that a copy of
// the store that was equal to it when the recording started can be brought up to date by writing only
// what changed. Rows of every table with a primary key are recorded, tables created later included;
// changes to the schema are not, so the copy must have the same schema when the changes are applied.
//
// The recording is a difference between the rows as they were and as they are: a row changed and changed
// back, or changed by a transaction that was rolled back, is not in it.
class StoreChangeRecorder
{
public:
    static Result<std::unique_ptr<StoreChangeRecorder>> start(sqlite3 *db);
    ~StoreChangeRecorder();
    StoreChangeRecorder(const StoreChangeRecorder &) = delete;
    StoreChangeRecorder &operator=(const StoreChangeRecorder &) = delete;

    // True while no row has been changed since the recording started.
    bool isEmpty() const;

    // Applies the recorded changes to `copy` within the transaction it is in. A row of the copy that is
    // not as the recording found it stops it with an error, and the copy keeps nothing of it.
    Status applyTo(SqliteDatabase &copy) const;

private:
    explicit StoreChangeRecorder(sqlite3_session *session) : session_(session) {}

    sqlite3_session *session_;
};

} // namespace qw
