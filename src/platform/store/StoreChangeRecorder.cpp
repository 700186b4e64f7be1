// The session extension is built into the system's SQLite; its declarations are only seen with these.
#define SQLITE_ENABLE_SESSION
#define SQLITE_ENABLE_PREUPDATE_HOOK
#include <sqlite3.h>

#include "platform/store/StoreChangeRecorder.h"

#include "platform/store/SqliteDatabase.h"
#include "platform/store/StoreError.h"

#include <QString>

namespace qw {

namespace {

// sqlite allocates the changeset itself, so it has to be released with sqlite3_free and not with
// delete.
struct SqliteFree
{
    void operator()(void *memory) const { sqlite3_free(memory); }
};

// Any row that is not as the recording found it stops the whole application.
int abortOnConflict(void *conflictingTable, int, sqlite3_changeset_iter *change)
{
    // sqlite owns the name and keeps it only for the callback, hence the copy into the caller's
    // QString.
    const char *table = nullptr;
    int columns = 0;
    int operation = 0;
    int indirect = 0;
    if (sqlite3changeset_op(change, &table, &columns, &operation, &indirect) == SQLITE_OK && table)
        *static_cast<QString *>(conflictingTable) = QString::fromUtf8(table);
    return SQLITE_CHANGESET_ABORT;
}

} // namespace

// Creates a session on the connection's main database; from then on sqlite notes the rows changed
// through that connection, and changes made through another one are not seen.
Result<std::unique_ptr<StoreChangeRecorder>> StoreChangeRecorder::start(sqlite3 *db)
{
    sqlite3_session *session = nullptr;
    int rc = sqlite3session_create(db, "main", &session);
    // The null table name attaches every table instead of a single one.
    if (rc == SQLITE_OK)
        rc = sqlite3session_attach(session, nullptr);
    if (rc != SQLITE_OK) {
        if (session)
            sqlite3session_delete(session);
        return storeError(StoreErrorCode::SaveFailed,
                          QStringLiteral("The changes of the store cannot be recorded: %1.").arg(QString::fromUtf8(sqlite3_errstr(rc))));
    }
    // The constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<StoreChangeRecorder>(new StoreChangeRecorder(session));
}

StoreChangeRecorder::~StoreChangeRecorder()
{
    // The session has to be deleted while its connection is still open, so the recorder must go
    // before the database.
    sqlite3session_delete(session_);
}

bool StoreChangeRecorder::isEmpty() const
{
    // This can be false although the changeset comes out empty, as when a row was changed and then
    // changed back.
    return sqlite3session_isempty(session_) != 0;
}

Status StoreChangeRecorder::applyTo(SqliteDatabase &copy) const
{
    int size = 0;
    void *bytes = nullptr;
    // Collecting does not end or clear the session, so a second call would yield the earlier
    // changes again; a new recorder is needed to start afresh.
    if (const int rc = sqlite3session_changeset(session_, &size, &bytes); rc != SQLITE_OK)
        return storeError(StoreErrorCode::SaveFailed, QStringLiteral("The changes of the store could not be collected: %1.")
                                                          .arg(QString::fromUtf8(sqlite3_errstr(rc))));
    const std::unique_ptr<void, SqliteFree> changeset(bytes);
    QString conflictingTable;
    // The null filter lets the changes of every table through. sqlite applies them inside a
    // savepoint, so an abort undoes this step alone and leaves the caller's surrounding
    // transaction open.
    const int rc = sqlite3changeset_apply_v2(copy.handle(), size, changeset.get(), nullptr, abortOnConflict, &conflictingTable,
                                             nullptr, nullptr, 0);
    if (rc == SQLITE_OK)
        return {};
    // Only the conflict callback fills in the name, which separates a copy that differs from other
    // failures such as a disk error.
    if (!conflictingTable.isEmpty())
        return storeError(StoreErrorCode::CopyOutOfStep,
                          QStringLiteral("The copy of the store is not in step with it: a row of the table \"%1\" is not as "
                                         "the changes expect.")
                              .arg(conflictingTable));
    return storeError(StoreErrorCode::SaveFailed,
                      QStringLiteral("The changes could not be written to the copy of the store: %1.").arg(copy.errorMessage()));
}

} // namespace qw
