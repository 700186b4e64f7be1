/*
 * Keeps the objects of an ObjectModel in an SQLite file, with a table for each entity, a side
 * table for its lazy attributes and two tables of the store's own. Opening checks the file,
 * creates or upgrades the tables and works out the column numbers that later reads rely on.
 * Writing puts row changes, metadata, the next key and a new stamp into one transaction, and the
 * values held in memory follow after the commit. The store can be copied whole, or a copy can be
 * brought up to date with recorded changes.
 */
#include "platform/store/PersistentStore.h"

#include "platform/store/AttributeValues.h"
#include "platform/store/ObjectModel.h"
#include "platform/store/StoreChangeRecorder.h"
#include "platform/store/StoreError.h"
#include "platform/store/StoreFileLock.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>
#include <QUuid>
#include <QtEndian>

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <limits>
#include <mutex>
#include <thread>

namespace qw {

namespace {

// The names of the store's own tables and columns start with "qw_", which ObjectModel::isValidName
// refuses, so they cannot clash with an entity or a property.
const QString kKeyColumn = QStringLiteral("qw_pk");
const QString kMetadataTable = QStringLiteral("qw_metadata");
const QString kInternalTable = QStringLiteral("qw_internal");
const QString kNextKeyEntry = QStringLiteral("nextKey");
const QString kWriteStampEntry = QStringLiteral("writeStamp");
// Stores with fewer rows ever made than this are checked before opening returns.
constexpr qint64 kSynchronousCheckLimit = 20000;
// The page size of new stores. Most rows of the large-value tables are texts of half a kilobyte to a few,
// and 4 KB pages leave a larger share of each page unused beside such rows (a tenth of the file on large
// documents). Stores made with other sizes keep theirs.
constexpr int kNewStorePageSize = 8192;

// The side table has the same keys as the entity's main table and holds its lazy attributes, so
// that loading all rows does not read large values.
QString largeTableName(const EntityDescription &entity)
{
    return QStringLiteral("qw_large_") + entity.name();
}

// Stands beside the foreign key column of the same relationship: "section" is accompanied by
// "qw_pos_section".
QString positionColumnName(const RelationshipDescription &relationship)
{
    return QStringLiteral("qw_pos_") + relationship.name;
}

// The types not named here are stored as INTEGER. SQLite takes a declared type as a preference and
// not as a strict rule, so a column can still hold a value of another type.
QString columnType(AttributeType type)
{
    switch (type) {
    case AttributeType::String:
        return QStringLiteral("TEXT");
    case AttributeType::Double:
        return QStringLiteral("REAL");
    case AttributeType::UUID:
    case AttributeType::Binary:
    case AttributeType::Transformable:
        return QStringLiteral("BLOB");
    default:
        return QStringLiteral("INTEGER");
    }
}

// Eager attributes are columns of the main table and lazy ones of the side table. A transient
// attribute is neither, so it has no column at all and is skipped wherever columns are listed.
bool isStoredEager(const AttributeDescription &attribute)
{
    return !attribute.transient && !attribute.isLazy();
}

bool isStoredLazy(const AttributeDescription &attribute)
{
    return !attribute.transient && attribute.isLazy();
}

struct ColumnSpec
{
    QString name;
    QString type;
    QVariant defaultValue; // storage value used to fill the column when it is added to existing rows
};

// Lists the columns the main table must have beyond its key. createOrMigrate() makes them and
// checkTables() looks for them, so both follow from this one list.
std::vector<ColumnSpec> mainColumns(const EntityDescription &entity)
{
    std::vector<ColumnSpec> columns;
    for (const AttributeDescription &attribute : entity.attributes()) {
        if (isStoredEager(attribute))
            columns.push_back({attribute.name, columnType(attribute.type),
                               storageValue(attribute.type, attribute.defaultValue)});
    }
    for (int index = 0; index < entity.relationshipCount(); ++index) {
        const RelationshipDescription &relationship = entity.relationships()[index];
        // Key and position columns have no default: in rows that exist already they stay NULL,
        // which StoredRow reads as "no object" (0) and "no position" (-1).
        if (entity.storesForeignKey(index))
            columns.push_back({relationship.name, QStringLiteral("INTEGER"), {}});
        if (entity.storesPosition(index))
            columns.push_back({positionColumnName(relationship), QStringLiteral("INTEGER"), {}});
    }
    return columns;
}

std::vector<ColumnSpec> largeColumns(const EntityDescription &entity)
{
    std::vector<ColumnSpec> columns;
    for (const AttributeDescription &attribute : entity.attributes()) {
        if (isStoredLazy(attribute))
            columns.push_back({attribute.name, columnType(attribute.type),
                               storageValue(attribute.type, attribute.defaultValue)});
    }
    return columns;
}

// Reads the 100-byte SQLite header: a file that is not SQLite, or shorter than the header says, is
// refused before sqlite touches it. A zero-length file is an empty store.
Status checkFileHeader(const QString &path)
{
    // Missing and empty files pass, because open() may create a store there. Callers that need an
    // existing store test for that themselves.
    QFile file(path);
    if (!file.exists() || file.size() == 0)
        return {};
    if (!file.open(QIODevice::ReadOnly))
        return storeError(StoreErrorCode::CannotOpen,
                          QStringLiteral("The store file \"%1\" could not be read: %2.").arg(path, file.errorString()));
    const QByteArray header = file.read(100);
    // The length is given so that the zero byte at the end of the signature is part of the
    // comparison.
    static const QByteArray magic("SQLite format 3\0", 16);
    if (header.size() < 100 || !header.startsWith(magic))
        return storeError(StoreErrorCode::NotAStore,
                          QStringLiteral("The file \"%1\" is not a Quirewright document store.").arg(path));
    const auto *bytes = reinterpret_cast<const uchar *>(header.constData());
    // The header's numbers are big-endian. The page size has 16 bits, too few for 65536, so the
    // value 1 stands for it.
    qint64 pageSize = qFromBigEndian<quint16>(bytes + 16);
    if (pageSize == 1)
        pageSize = 65536;
    // The page count in the header holds only if the change counter equals the number it was noted
    // with; a writer that does not keep the count up leaves the two different, and the length is
    // then not judged.
    const quint32 changeCounter = qFromBigEndian<quint32>(bytes + 24);
    const quint32 pageCount = qFromBigEndian<quint32>(bytes + 28);
    const quint32 validFor = qFromBigEndian<quint32>(bytes + 92);
    // With pages of 8192 bytes and a count of 10, a file below 81920 bytes has lost its end. A
    // longer file passes.
    if (pageCount != 0 && changeCounter == validFor && file.size() < pageSize * pageCount)
        return storeError(StoreErrorCode::Corrupt,
                          QStringLiteral("The store file \"%1\" is incomplete: it is shorter than its own header "
                                         "says.")
                              .arg(path));
    return {};
}

// Sets ok to false if the query cannot be prepared or stops early. The names may be incomplete
// then, so callers have to look at ok before they conclude that a table is missing.
QSet<QString> tableNames(const SqliteDatabase &db, bool *ok)
{
    QSet<QString> names;
    SqliteStatement statement = db.prepare(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"));
    *ok = statement.isValid();
    if (!*ok)
        return names;
    int rc = SQLITE_ROW;
    while ((rc = statement.step()) == SQLITE_ROW)
        names.insert(statement.columnText(0));
    *ok = rc == SQLITE_DONE;
    return names;
}

// The value of an integer PRAGMA (0 when it cannot be read). The statement is done with before this
// returns: one left open holds the file's first page, and a new store's page size could not be set.
qint64 pragmaValue(const SqliteDatabase &db, const QString &pragma)
{
    SqliteStatement query = db.prepare(QStringLiteral("PRAGMA ") + pragma);
    return query.isValid() && query.step() == SQLITE_ROW ? query.columnInt64(0) : 0;
}

// Gives a store without tables the page size of new stores. A file without pages takes it at once; one
// that has its first page already (an empty store copied by SQLite) is rebuilt, which costs nothing as
// it holds nothing.
bool setNewStorePageSize(SqliteDatabase &db)
{
    // PRAGMA takes no parameters; the size is a constant.
    if (!db.exec(QStringLiteral("PRAGMA page_size = %1").arg(kNewStorePageSize)))
        return false;
    return pragmaValue(db, QStringLiteral("page_size")) == kNewStorePageSize || db.exec(QStringLiteral("VACUUM"));
}

// The names are in lower case, as SQLite ignores case in column names; callers must look them up
// in lower case too. A table that does not exist gives an empty set.
QSet<QString> columnNames(const SqliteDatabase &db, const QString &table)
{
    QSet<QString> names;
    SqliteStatement statement = db.prepare(QStringLiteral("PRAGMA table_info(%1)").arg(quoteIdentifier(table)));
    while (statement.isValid() && statement.step() == SQLITE_ROW)
        names.insert(statement.columnText(1).toLower());
    return names;
}

// Lets a unique_ptr finish a backup on each way out of backupTo(), including the early returns.
struct BackupDeleter
{
    void operator()(sqlite3_backup *backup) const { sqlite3_backup_finish(backup); }
};

// Reading a large store in key ranges cuts an entity's keys into at most this many ranges.
constexpr quint64 kMaximumRangesPerEntity = 32;
// Keys stay below this, so that counting them on can never overflow (no program makes that many rows).
constexpr qint64 kKeyLimit = qint64(1) << 62;

// For a file whose highest key or stored next key has reached kKeyLimit. Such a number is taken as
// damage, since counting on from it could run out of the range of qint64.
Error keysUsedUpError(const QString &path)
{
    return storeError(StoreErrorCode::Corrupt,
                      QStringLiteral("The store file \"%1\" is damaged: its row keys leave no room for new objects.").arg(path));
}

Error notAStore(const QString &path)
{
    return storeError(StoreErrorCode::NotAStore,
                      QStringLiteral("The file \"%1\" is not a Quirewright document store.").arg(path));
}

// Opens an existing store file for its metadata only.
Result<SqliteDatabase> openForMetadata(const QString &path, bool writable)
{
    // An empty file is refused here, although checkFileHeader() lets it pass: there is no metadata
    // to read, and this function sets up no tables.
    if (!QFileInfo(path).isFile() || QFileInfo(path).size() == 0)
        return notAStore(path);
    if (Status header = checkFileHeader(path); !header)
        return header.error();
    SqliteDatabase db;
    // Neither mode creates a file, so a path that vanished after the test above gives an error and
    // not a new, empty database.
    if (!db.open(path, writable ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY))
        return storeError(StoreErrorCode::CannotOpen, QStringLiteral("The store file \"%1\" could not be opened: %2.")
                                                          .arg(path, db.errorMessage()));
    bool ok = false;
    const QSet<QString> tables = tableNames(db, &ok);
    if (!ok || !tables.contains(kMetadataTable))
        return notAStore(path);
    return db;
}

// The stamp of the store's last write; 0 for a store that no write stamped (or without the internal table).
Result<qint64> readWriteStampEntry(SqliteDatabase &db)
{
    // Preparing a query on a missing table fails like any other error. Listing the tables first
    // tells that case, which simply means a stamp of 0, from a real failure.
    bool listed = false;
    const bool hasInternalTable = tableNames(db, &listed).contains(kInternalTable);
    if (!listed)
        return storeError(StoreErrorCode::ReadFailed, QStringLiteral("The store's tables could not be listed: %1.").arg(db.errorMessage()));
    if (!hasInternalTable)
        return qint64(0);
    SqliteStatement select = db.prepare(QStringLiteral("SELECT value FROM qw_internal WHERE key = ?"));
    if (!select.isValid())
        return storeError(StoreErrorCode::ReadFailed, QStringLiteral("The store's write stamp could not be read: %1.").arg(db.errorMessage()));
    select.bindText(1, kWriteStampEntry);
    const int rc = select.step();
    // The table is there but has no stamp yet, as after createOrMigrate(), which makes the table
    // without entries.
    if (rc == SQLITE_DONE)
        return qint64(0);
    if (rc != SQLITE_ROW)
        return storeError(StoreErrorCode::ReadFailed, QStringLiteral("The store's write stamp could not be read: %1.").arg(db.errorMessage()));
    return select.columnInt64(0);
}

// A random stamp, never 0 (no stamp) and never the one before.
qint64 newWriteStamp(qint64 previous)
{
    // Random and not counted up: two copies of a store that are each written once would count to
    // the same number, but they draw different ones with near certainty.
    qint64 stamp = 0;
    while (stamp == 0 || stamp == previous)
        stamp = qint64(QRandomGenerator::system()->generate64());
    return stamp;
}

// A read-only connection for a pass over many rows that reads each page once: a small page cache is as
// fast for it, and the default one would fill megabytes of fresh memory on every such connection.
bool openScanningConnection(SqliteDatabase &db, const QString &path)
{
    // A positive cache_size counts pages, so with pages of 8192 bytes the cache stays at 256 KB.
    return db.open(path, SQLITE_OPEN_READONLY) && db.exec(QStringLiteral("PRAGMA cache_size = 32"));
}

// PRAGMA quick_check of the given tables (and their indexes) on a connection of its own, so it can
// run beside the loading of rows.
Status runIntegrityCheck(const QString &path, const QStringList &tables)
{
    // Uses nothing of a PersistentStore but the path and the table names. std::async copies both,
    // so the check can run in another thread while the store's own connection is busy.
    SqliteDatabase db;
    if (!openScanningConnection(db, path))
        return storeError(StoreErrorCode::CannotOpen,
                          QStringLiteral("The store file \"%1\" could not be opened: %2.").arg(path, db.errorMessage()));
    for (const QString &table : tables) {
        SqliteStatement check = db.prepare(QStringLiteral("PRAGMA quick_check(%1)").arg(quoteIdentifier(table)));
        if (!check.isValid() || check.step() != SQLITE_ROW)
            return storeError(StoreErrorCode::Corrupt,
                              QStringLiteral("The store file \"%1\" is damaged: %2.").arg(path, db.errorMessage()));
        // A sound table answers with the single row "ok"; otherwise each row describes a problem.
        // The first row is enough to decide, and it goes into the error message.
        const QString answer = check.columnText(0);
        if (answer != QLatin1String("ok"))
            return storeError(StoreErrorCode::Corrupt,
                              QStringLiteral("The store file \"%1\" is damaged: %2.").arg(path, answer));
    }
    return {};
}

} // namespace

// MARK: StoredRow

PersistentStore::StoredRow::StoredRow(const SqliteStatement &row, const EntityColumns &columns)
    : row_(row), columns_(columns)
{
}

// Column 0 is the key because loadInternalState() puts the key column first in both SELECT
// statements.
qint64 PersistentStore::StoredRow::key() const
{
    return row_.columnInt64(0);
}

// A lazy or transient attribute has column -1 and gives an invalid QVariant. That does not mean
// that its value is empty: lazy values come from loadLazyValue() or loadLazyBytes().
QVariant PersistentStore::StoredRow::attribute(int attribute) const
{
    const int column = columns_.attributeColumn[attribute];
    if (column < 0)
        return QVariant();
    return readAttributeColumn(row_, column, columns_.entity->attributes()[attribute].type);
}

// Gives 0 both for a NULL key and for an end of the relationship that stores no key. Keys count
// from 1 in a new store, so 0 is free to mean "no object".
qint64 PersistentStore::StoredRow::foreignKey(int relationship) const
{
    const int column = columns_.foreignKeyColumn[relationship];
    return column < 0 || row_.columnIsNull(column) ? 0 : row_.columnInt64(column);
}

// Gives -1 where no position is stored. writeRow() turns a negative position back into NULL, so
// "no position" survives saving and loading.
qint64 PersistentStore::StoredRow::position(int relationship) const
{
    const int column = columns_.positionColumn[relationship];
    return column < 0 || row_.columnIsNull(column) ? -1 : row_.columnInt64(column);
}

// MARK: Opening

PersistentStore::PersistentStore(QString path, std::shared_ptr<const ObjectModel> model, bool readOnly)
    : path_(std::move(path)), model_(std::move(model)), readOnly_(readOnly),
      token_(QUuid::createUuid().toString(QUuid::Id128))
{
}

// A check that still runs is waited for: the future of std::async blocks when it is destroyed.
// Closing a large store right after opening it can therefore take as long as its check.
PersistentStore::~PersistentStore() = default;

Result<std::unique_ptr<PersistentStore>> PersistentStore::open(const QString &path,
                                                               std::shared_ptr<const ObjectModel> model,
                                                               OpenMode mode)
{
    // An unresolved model would not know which columns hold foreign keys, and its names would not
    // have been checked for use in SQL.
    if (!model || !model->isFinalized())
        return storeError(StoreErrorCode::InvalidModel,
                          QStringLiteral("A store can only be opened with a finalized object model."));
    const bool readOnly = mode == OpenMode::ReadOnly;
    // Tested ahead of SQLite so that a missing file gets a message of its own. When writing is
    // allowed, a missing file is created instead.
    if (readOnly && !QFileInfo(path).isFile())
        return storeError(StoreErrorCode::CannotOpen, QStringLiteral("The store file \"%1\" does not exist.").arg(path));
    if (Status header = checkFileHeader(path); !header)
        return header.error();

    // From here on the unique_ptr owns the half-opened store, so each error return below closes
    // the connection again.
    std::unique_ptr<PersistentStore> store(new PersistentStore(path, std::move(model), readOnly));
    const int flags = readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    if (!store->db_.open(path, flags))
        return storeError(StoreErrorCode::CannotOpen, QStringLiteral("The store file \"%1\" could not be opened: %2.")
                                                          .arg(path, store->db_.errorMessage()));
    // prepareSchema() also fills deferredCheckTables_ and nextKey_, which decide below whether and
    // how the file is checked.
    if (Status prepared = store->prepareSchema(); !prepared) {
        // A damaged file explains a failed read best, so the check's answer comes first.
        if (!store->deferredCheckTables_.isEmpty()) {
            if (Status checked = runIntegrityCheck(path, store->deferredCheckTables_); !checked)
                return checked.error();
        }
        return prepared.error();
    }
    // The list is empty for a store that was just created, which has nothing to check, and for one
    // just upgraded, which was checked before the upgrade.
    if (!store->deferredCheckTables_.isEmpty()) {
        // A small store is checked at once; a large one beside the loading of its rows, which takes
        // about as long (waitForIntegrityCheck collects the answer).
        if (store->nextKey_ <= kSynchronousCheckLimit) {
            // nextKey_ stands in for the number of rows and costs no counting: 20000 is still
            // checked here, 20001 goes to the background. Deleted objects count too, so a store
            // that has shrunk may be checked in the background without need.
            if (Status checked = runIntegrityCheck(path, store->deferredCheckTables_); !checked)
                return checked.error();
        } else {
            // The store is handed out before the answer is known. write() asks for the answer
            // first, so a damaged file is not written to in the meantime.
            store->pendingCheck_ = std::async(std::launch::async, runIntegrityCheck, path, store->deferredCheckTables_);
        }
    }
    return store;
}

// Decides from the tables and the version whether the file is new, older, current or foreign.
// Afterwards the tables match the model and the members hold what the file says about keys, stamp
// and metadata.
Status PersistentStore::prepareSchema()
{
    bool ok = false;
    const QSet<QString> tables = tableNames(db_, &ok);
    if (!ok) {
        // Listing the tables is the first read of the schema, so a lock, damage or an unfinished
        // change shows here. This extended code is compared before the mask: 776 & 0xff is 8, the
        // plain read-only code, and the difference would be lost.
        if (db_.errorCode() == SQLITE_READONLY_ROLLBACK)
            return storeError(StoreErrorCode::InterruptedChange,
                              QStringLiteral("The store file \"%1\" holds a change that was cut short, and it cannot be "
                                             "rolled back because the file is opened read-only.")
                                  .arg(path_));
        const int code = db_.errorCode() & 0xff;
        if (code == SQLITE_BUSY)
            return storeError(StoreErrorCode::Busy, QStringLiteral("The store file \"%1\" is being changed by another "
                                                                   "program. Close the other program and try again.")
                                                        .arg(path_));
        if (code == SQLITE_CORRUPT)
            return storeError(StoreErrorCode::Corrupt,
                              QStringLiteral("The store file \"%1\" is damaged: %2.").arg(path_, db_.errorMessage()));
        return notAStore(path_);
    }
    // createOrMigrate() sets the version in the same transaction as the tables, so the number
    // describes the tables that are really there.
    const int version = static_cast<int>(pragmaValue(db_, QStringLiteral("user_version")));

    // A finalized model has version 1 or more, so 0 without tables means that nothing was set up
    // yet. An empty file with another version fails the test for the store's own tables below.
    if (tables.isEmpty() && version == 0) {
        if (readOnly_)
            return storeError(StoreErrorCode::ReadOnly,
                              QStringLiteral("The store file \"%1\" is empty and cannot be set up because it was "
                                             "opened read-only.")
                                  .arg(path_));
        if (Status created = createOrMigrate(true); !created)
            return created;
    } else {
        // Another program's database has tables too, but not these two. Refusing it here keeps the
        // upgrade from adding tables to a foreign file.
        if (!tables.contains(kMetadataTable) || !tables.contains(kInternalTable))
            return notAStore(path_);
        // A newer store is refused even for reading, since its tables may mean something this
        // model does not know.
        if (version > model_->version())
            return storeError(StoreErrorCode::NewerVersion,
                              QStringLiteral("The store was written by a newer version of Quirewright (store version "
                                             "%1, this program reads up to version %2).")
                                  .arg(version)
                                  .arg(model_->version()));
        if (version < model_->version()) {
            if (readOnly_)
                return storeError(StoreErrorCode::ReadOnly,
                                  QStringLiteral("The store needs to be upgraded from version %1 to %2, which "
                                                 "cannot be done because it was opened read-only.")
                                      .arg(version)
                                      .arg(model_->version()));
            // A file is checked before it is changed.
            if (Status checked = runIntegrityCheck(path_, checkedTables()); !checked)
                return checked;
            // Runs with the version still below the model's. If it fails, the transaction is
            // rolled back and the next opening finds the old version and tries again.
            if (Status migrated = createOrMigrate(false); !migrated)
                return migrated;
        } else {
            deferredCheckTables_ = checkedTables(); // see open()
        }
    }
    // Also run after creating or upgrading. For a store of the current version it is the one test
    // that the tables really have what the model expects.
    if (Status complete = checkTables(); !complete)
        return complete;
    return loadInternalState();
}

QStringList PersistentStore::checkedTables() const
{
    // Every table that opening reads is checked; the large-value tables are read only on demand, so
    // checking them would read every large value eagerly. A damaged large value fails when read.
    bool ok = false;
    const QSet<QString> existing = tableNames(db_, &ok);
    QStringList tables;
    for (const QString &table : {kMetadataTable, kInternalTable}) {
        if (existing.contains(table))
            tables << table;
    }
    // Tables that do not exist are left out: before an upgrade, an entity new to the model has no
    // table yet.
    for (const auto &entity : model_->entities()) {
        if (existing.contains(entity->name()))
            tables << entity->name();
    }
    return tables;
}

// While the shared lock is held, another connection cannot commit to the file in rollback-journal
// mode, as that takes an exclusive lock. Calling this locks nothing by itself; a read has to
// follow.
Status PersistentStore::keepSharedLock()
{
    if (!readOnly_)
        return storeError(StoreErrorCode::ReadOnly,
                          QStringLiteral("The store file \"%1\" keeps its lock only when it is opened read-only.").arg(path_));
    // A read-only connection in exclusive locking mode takes a shared lock with its next read and keeps it.
    if (!db_.exec(QStringLiteral("PRAGMA locking_mode=EXCLUSIVE")))
        return sqlError(QStringLiteral("The store's lock could not be kept"));
    return {};
}

// Blocks until a background check is done and gives its answer. write() calls it each time, so it
// has to be cheap after the first call.
Status PersistentStore::waitForIntegrityCheck()
{
    if (checkResult_)
        return *checkResult_;
    // A future gives its result once and is invalid afterwards, so the answer is kept. Without a
    // pending check the store was checked or made by open(), and the answer is success.
    checkResult_ = pendingCheck_.valid() ? pendingCheck_.get() : Status();
    // These settings matter for writing only, so a read-only store skips them. If one fails, the
    // failure becomes the kept answer and later writes are refused as well.
    if (checkResult_->ok() && !readOnly_
        && (!db_.exec(QStringLiteral("PRAGMA journal_mode=DELETE")) || !db_.exec(QStringLiteral("PRAGMA synchronous=FULL"))))
        checkResult_ = sqlError(QStringLiteral("The store could not be set up"));
    return *checkResult_;
}

// Creating and upgrading are the same work: add whatever the model has and the file lacks. Tables
// and columns that the model no longer names stay in the file. All steps share one transaction, so
// a failure or a crash leaves the file as it was.
Status PersistentStore::createOrMigrate(bool creating)
{
    // Has to come before BEGIN, because SQLite runs no VACUUM inside a transaction.
    if (creating && !setNewStorePageSize(db_))
        return sqlError(QStringLiteral("The store could not be created"));
    // IMMEDIATE takes the write lock now, so no other program can change the tables between
    // listing them and altering them.
    if (!db_.exec(QStringLiteral("BEGIN IMMEDIATE")))
        return sqlError(creating ? QStringLiteral("The store could not be created")
                                 : QStringLiteral("The store could not be upgraded"));
    auto fail = [&](const QString &what) -> Status {
        // The message is fetched before the ROLLBACK, which is a statement of its own and would
        // replace the connection's last error.
        Error error = sqlError(what);
        error.code = static_cast<int>(StoreErrorCode::MigrationFailed);
        db_.exec(QStringLiteral("ROLLBACK"));
        return error;
    };
    bool ok = false;
    // Listed again under the write lock. The set is not updated while tables are made below, so it
    // keeps telling which ones existed before this run.
    const QSet<QString> tables = tableNames(db_, &ok);
    if (!ok)
        return fail(QStringLiteral("The store's tables could not be listed"));
    if (!tables.contains(kMetadataTable)
        && !db_.exec(QStringLiteral("CREATE TABLE qw_metadata (key TEXT PRIMARY KEY NOT NULL, value BLOB)")))
        return fail(QStringLiteral("The metadata table could not be created"));
    if (!tables.contains(kInternalTable)
        && !db_.exec(QStringLiteral("CREATE TABLE qw_internal (key TEXT PRIMARY KEY NOT NULL, value INTEGER)")))
        return fail(QStringLiteral("The internal table could not be created"));

    // Creates the table, or adds the columns it lacks; a column added to existing rows gets the
    // attribute's default (bound, as every value).
    auto ensureTable = [&](const QString &table, const std::vector<ColumnSpec> &columns,
                           const QString &fillFrom) -> bool {
        std::vector<const ColumnSpec *> added;
        if (!tables.contains(table)) {
            QStringList definitions = {quoteIdentifier(kKeyColumn) + QStringLiteral(" INTEGER PRIMARY KEY")};
            for (const ColumnSpec &column : columns)
                definitions << quoteIdentifier(column.name) + QLatin1Char(' ') + column.type;
            if (!db_.exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(quoteIdentifier(table), definitions.join(", "))))
                return false;
            // An entity that is itself new is not in the set, although its main table was made a
            // moment ago. It has no rows, so its side table needs none either.
            if (fillFrom.isEmpty() || !tables.contains(fillFrom))
                return true;
            // A new side table of an existing entity gets a row for each existing object.
            if (!db_.exec(QStringLiteral("INSERT INTO %1 (qw_pk) SELECT qw_pk FROM %2")
                              .arg(quoteIdentifier(table), quoteIdentifier(fillFrom))))
                return false;
            // The rows just inserted hold a key and NULLs, so each column needs its default. If
            // Chapter has rows 1 and 2 and gains its first lazy attribute, the side table gets
            // rows 1 and 2 and then that attribute's default in both.
            for (const ColumnSpec &column : columns)
                added.push_back(&column);
        } else {
            const QSet<QString> existing = columnNames(db_, table);
            for (const ColumnSpec &column : columns) {
                // Columns that exist are left alone, values included. Neither a changed default
                // nor a changed type in the model touches them.
                if (existing.contains(column.name.toLower()))
                    continue;
                if (!db_.exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                                  .arg(quoteIdentifier(table), quoteIdentifier(column.name), column.type)))
                    return false;
                added.push_back(&column);
            }
        }
        // The UPDATE has no WHERE and writes to all rows. That loses nothing, because the columns
        // listed here were added in this run and hold no values yet.
        for (const ColumnSpec *column : added) {
            // No default means NULL, which the new column holds already.
            if (!column->defaultValue.isValid())
                continue;
            SqliteStatement fill = db_.prepare(
                QStringLiteral("UPDATE %1 SET %2 = ?").arg(quoteIdentifier(table), quoteIdentifier(column->name)));
            if (!fill.isValid())
                return false;
            fill.bind(1, column->defaultValue);
            if (fill.step() != SQLITE_DONE)
                return false;
        }
        return true;
    };

    // The main table comes first because the side table copies its keys from it.
    for (const auto &entity : model_->entities()) {
        if (!ensureTable(entity->name(), mainColumns(*entity), {}))
            return fail(QStringLiteral("The table of \"%1\" could not be set up").arg(entity->name()));
        if (entity->hasLazyAttributes()
            && !ensureTable(largeTableName(*entity), largeColumns(*entity), entity->name()))
            return fail(QStringLiteral("The large-value table of \"%1\" could not be set up").arg(entity->name()));
        // Foreign keys are indexed as well as the attributes marked for it, so the rows that point
        // to one object can be found without reading the whole table. Transient attributes have no
        // column to index.
        QStringList indexed;
        for (const AttributeDescription &attribute : entity->attributes()) {
            if (attribute.indexed && !attribute.transient)
                indexed << attribute.name;
        }
        for (int index = 0; index < entity->relationshipCount(); ++index) {
            if (entity->storesForeignKey(index))
                indexed << entity->relationships()[index].name;
        }
        for (const QString &column : std::as_const(indexed)) {
            const QString indexName = QStringLiteral("qw_index_%1_%2").arg(entity->name(), column);
            // IF NOT EXISTS lets an upgrade pass over the indexes that are there already.
            if (!db_.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)")
                              .arg(quoteIdentifier(indexName), quoteIdentifier(entity->name()), quoteIdentifier(column))))
                return fail(QStringLiteral("The index \"%1\" could not be created").arg(indexName));
        }
    }
    // PRAGMA takes no parameters; the version is the compiled-in model's integer.
    if (!db_.exec(QStringLiteral("PRAGMA user_version = %1").arg(model_->version())))
        return fail(QStringLiteral("The store version could not be written"));
    // A COMMIT that fails, for example because a reader holds the file, can leave the transaction
    // open, so it is rolled back like the other failures.
    if (!db_.exec(QStringLiteral("COMMIT")))
        return fail(creating ? QStringLiteral("The store could not be created")
                             : QStringLiteral("The store could not be upgraded"));
    // Set after the commit, so it tells that opening has really changed the file, by setting it up
    // or by upgrading it.
    changedWhenOpened_ = true;
    return {};
}

// Looks for missing tables and columns and does not mind extra ones. Without it, a missing column
// would show up later as a failed query in the middle of loading.
Status PersistentStore::checkTables() const
{
    bool ok = false;
    const QSet<QString> tables = tableNames(db_, &ok);
    auto check = [&](const QString &table, const std::vector<ColumnSpec> &columns) -> Status {
        if (!tables.contains(table))
            return storeError(StoreErrorCode::MissingTable,
                              QStringLiteral("The store file \"%1\" lacks the table \"%2\".").arg(path_, table));
        const QSet<QString> existing = columnNames(db_, table);
        for (const ColumnSpec &column : columns) {
            if (!existing.contains(column.name.toLower()))
                return storeError(StoreErrorCode::MissingTable,
                                  QStringLiteral("The table \"%1\" of the store file \"%2\" lacks the column \"%3\".")
                                      .arg(table, path_, column.name));
        }
        // The name is in lower case already, as the set requires. The list of columns leaves the
        // key out, so it needs a test of its own.
        if (!existing.contains(kKeyColumn))
            return storeError(StoreErrorCode::MissingTable,
                              QStringLiteral("The table \"%1\" of the store file \"%2\" lacks its key column.")
                                  .arg(table, path_));
        return {};
    };
    for (const auto &entity : model_->entities()) {
        if (Status main = check(entity->name(), mainColumns(*entity)); !main)
            return main;
        if (entity->hasLazyAttributes()) {
            if (Status large = check(largeTableName(*entity), largeColumns(*entity)); !large)
                return large;
        }
    }
    return {};
}

// Prepares what reading rows needs and takes over the keys, the stamp and the metadata. It has to
// run after the tables were checked, since the queries built here name all their columns.
Status PersistentStore::loadInternalState()
{
    columns_.clear();
    for (const auto &entity : model_->entities()) {
        EntityColumns columns;
        columns.entity = entity.get();
        // The value -1 marks a property without a column in the SELECT. StoredRow tests for it
        // before it reads.
        columns.attributeColumn.assign(entity->attributeCount(), -1);
        columns.foreignKeyColumn.assign(entity->relationshipCount(), -1);
        columns.positionColumn.assign(entity->relationshipCount(), -1);
        QStringList selected = {kKeyColumn};
        for (int index = 0; index < entity->attributeCount(); ++index) {
            if (isStoredEager(entity->attributes()[index])) {
                // The size before the append is the number the new column gets. With eager "uuid",
                // lazy "text", eager "title" and an ordered "section", the key is 0, uuid 1, text
                // stays -1, title is 2, section 3 and its position 4.
                columns.attributeColumn[index] = static_cast<int>(selected.size());
                selected << quoteIdentifier(entity->attributes()[index].name);
            }
        }
        for (int index = 0; index < entity->relationshipCount(); ++index) {
            const RelationshipDescription &relationship = entity->relationships()[index];
            if (entity->storesForeignKey(index)) {
                columns.foreignKeyColumn[index] = static_cast<int>(selected.size());
                selected << quoteIdentifier(relationship.name);
            }
            if (entity->storesPosition(index)) {
                columns.positionColumn[index] = static_cast<int>(selected.size());
                selected << quoteIdentifier(positionColumnName(relationship));
            }
        }
        columns.loadSql = QStringLiteral("SELECT %1 FROM %2 ORDER BY qw_pk")
                              .arg(selected.join(QStringLiteral(", ")), quoteIdentifier(entity->name()));
        // Same columns in the same order as the query above, so one set of column numbers serves
        // both loadRows() and loadRowRanges().
        columns.loadRangeSql = QStringLiteral("SELECT %1 FROM %2 WHERE qw_pk BETWEEN ? AND ? ORDER BY qw_pk")
                                   .arg(selected.join(QStringLiteral(", ")), quoteIdentifier(entity->name()));
        // Appended in the order of the model's entities, which makes columns_[entity.index()] the
        // entry of that entity.
        columns_.push_back(std::move(columns));

        // The next key never falls to a key in use, whatever the internal table says.
        SqliteStatement maximum =
            db_.prepare(QStringLiteral("SELECT max(qw_pk) FROM %1").arg(quoteIdentifier(entity->name())));
        if (!maximum.isValid() || maximum.step() != SQLITE_ROW)
            return sqlError(QStringLiteral("The store's keys could not be read"));
        // Tested before adding 1 below, so the sum cannot overflow.
        if (maximum.columnInt64(0) >= kKeyLimit)
            return keysUsedUpError(path_);
        // An empty table has a NULL maximum, which reads as 0 and asks for a next key of 1 at
        // least. The largest result over all entities wins, as they share one sequence of keys.
        nextKey_ = std::max(nextKey_, maximum.columnInt64(0) + 1);
    }

    SqliteStatement next = db_.prepare(QStringLiteral("SELECT value FROM qw_internal WHERE key = ?"));
    if (!next.isValid())
        return sqlError(QStringLiteral("The store's internal state could not be read"));
    next.bindText(1, kNextKeyEntry);
    if (next.step() == SQLITE_ROW) {
        if (next.columnInt64(0) >= kKeyLimit)
            return keysUsedUpError(path_);
        // The stored number can be the higher one: if keys up to 10 were given out and 8 to 10
        // deleted, the table suggests 8 but the entry says 11, and the deleted keys are not used
        // again.
        nextKey_ = std::max(nextKey_, next.columnInt64(0));
    }
    const Result<qint64> stamp = readWriteStampEntry(db_);
    if (!stamp)
        return stamp.error();
    writeStamp_ = *stamp;

    SqliteStatement entries = db_.prepare(QStringLiteral("SELECT key, value FROM qw_metadata"));
    if (!entries.isValid())
        return sqlError(QStringLiteral("The store's metadata could not be read"));
    int rc = SQLITE_ROW;
    // The whole metadata is held in memory, so later questions about it do not touch the file.
    while ((rc = entries.step()) == SQLITE_ROW)
        metadata_.insert(entries.columnText(0), entries.columnBlob(1));
    if (rc != SQLITE_DONE)
        return sqlError(QStringLiteral("The store's metadata could not be read"));
    return {};
}

// Takes the message from the connection's last error, so it must be called before anything else
// runs on db_. The code is ReadFailed; callers that were writing put their own code in its place.
Error PersistentStore::sqlError(const QString &what) const
{
    return storeError(StoreErrorCode::ReadFailed, QStringLiteral("%1: %2.").arg(what, db_.errorMessage()));
}

// MARK: Metadata

QHash<QString, QByteArray> PersistentStore::metadata() const
{
    // Shows the file's entries with the pending changes laid over them. A null value is a pending
    // removal and takes the entry out. Baseline values are not shown.
    QHash<QString, QByteArray> merged = metadata_;
    for (auto it = pendingMetadata_.cbegin(); it != pendingMetadata_.cend(); ++it) {
        if (it.value().isNull())
            merged.remove(it.key());
        else
            merged.insert(it.key(), it.value());
    }
    return merged;
}

QByteArray PersistentStore::metadataValue(const QString &key) const
{
    // Asks contains() first because a pending removal must hide the value in the file; its null
    // value alone could not be told from a key that has no pending change.
    return pendingMetadata_.contains(key) ? pendingMetadata_.value(key) : metadata_.value(key);
}

// Changes nothing in the file until the next write(). A null value asks for the entry to be
// removed, while an empty value that is not null is stored as such.
void PersistentStore::setMetadata(const QString &key, const QByteArray &value)
{
    pendingMetadata_.insert(key, value);
}

// Holds a value that goes into the file with the next write but does not show in metadata() until
// then. If the key has a pending change, the value replaces that one; if the file has the same
// value already, nothing needs to be held.
void PersistentStore::holdBaselineMetadata(const QString &key, const QByteArray &value)
{
    if (pendingMetadata_.contains(key))
        pendingMetadata_.insert(key, value);
    else if (metadata_.value(key) == value)
        baselineMetadata_.remove(key);
    else
        baselineMetadata_.insert(key, value);
}

// Moves the held values to the pending ones, so metadata() and metadataValue() show them from now
// on.
void PersistentStore::keepBaselineMetadataWithNextWrite()
{
    pendingMetadata_.insert(baselineMetadata_);
    baselineMetadata_.clear();
}

// Reads the file over a connection of its own and without a model, so it works for a store of any
// version and leaves out the pending changes of a store that is open.
Result<QHash<QString, QByteArray>> PersistentStore::readMetadata(const QString &path)
{
    Result<SqliteDatabase> db = openForMetadata(path, false);
    if (!db)
        return db.error();
    QHash<QString, QByteArray> metadata;
    SqliteStatement entries = db->prepare(QStringLiteral("SELECT key, value FROM qw_metadata"));
    // A query that could not be prepared starts with an error code, skips the loop and ends in the
    // same error return as a read that broke off.
    int rc = entries.isValid() ? SQLITE_ROW : SQLITE_ERROR;
    while (entries.isValid() && (rc = entries.step()) == SQLITE_ROW)
        metadata.insert(entries.columnText(0), entries.columnBlob(1));
    if (rc != SQLITE_DONE)
        return storeError(StoreErrorCode::MetadataFailed, QStringLiteral("The metadata of \"%1\" could not be read: %2.")
                                                              .arg(path, db->errorMessage()));
    return metadata;
}

// A stamp that differs from one read earlier tells that write() has saved to the file in between.
Result<qint64> PersistentStore::readWriteStamp(const QString &path)
{
    Result<SqliteDatabase> db = openForMetadata(path, false);
    if (!db)
        return db.error();
    return readWriteStampEntry(*db);
}

// Changes one entry in the file directly. The write stamp stays as it is, and an open
// PersistentStore on the same file does not notice, because it read its metadata when it was
// opened.
Status PersistentStore::writeMetadata(const QString &path, const QString &key, const QByteArray &value)
{
    Result<SqliteDatabase> db = openForMetadata(path, true);
    if (!db)
        return db.error();
    // The statement runs outside an explicit transaction, so SQLite commits it by itself: the
    // entry is changed completely or not at all.
    SqliteStatement write =
        db->prepare(value.isNull() ? QStringLiteral("DELETE FROM qw_metadata WHERE key = ?")
                                   : QStringLiteral("INSERT INTO qw_metadata (key, value) VALUES (?, ?) "
                                                    "ON CONFLICT (key) DO UPDATE SET value = excluded.value"));
    if (!write.isValid())
        return storeError(StoreErrorCode::MetadataFailed, QStringLiteral("The metadata of \"%1\" could not be written: %2.")
                                                              .arg(path, db->errorMessage()));
    write.bindText(1, key);
    // The DELETE has a single parameter, so there is no second one to bind.
    if (!value.isNull())
        write.bind(2, value);
    if (write.step() != SQLITE_DONE)
        return storeError(StoreErrorCode::MetadataFailed, QStringLiteral("The metadata of \"%1\" could not be written: %2.")
                                                              .arg(path, db->errorMessage()));
    return {};
}

// MARK: Backup

Status PersistentStore::backupTo(const QString &path, CopyDurability durability) const
{
    // The temporary file lies beside the target, so the rename stays within one directory, and its
    // random name keeps two copies made at the same time apart.
    const QString temporary = path + QStringLiteral(".tmp-") + QUuid::createUuid().toString(QUuid::Id128);
    auto fail = [&](const QString &reason) -> Status {
        QFile::remove(temporary);
        return storeError(StoreErrorCode::BackupFailed,
                          QStringLiteral("The store could not be copied to \"%1\": %2.").arg(path, reason));
    };
    {
        // The block closes the copy's connection before the finished file is renamed.
        SqliteDatabase copy;
        if (!copy.open(temporary, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE))
            return fail(copy.errorMessage());
        // Without flushing, the copy is made faster but may be incomplete after a power failure.
        copy.exec(durability == CopyDurability::Flushed ? QStringLiteral("PRAGMA synchronous=FULL")
                                                        : QStringLiteral("PRAGMA synchronous=OFF"));
        // Declared after the connection and so destroyed before it, as a backup has to be finished
        // while both of its connections are open. SQLite reports a failed start on the target's
        // connection.
        std::unique_ptr<sqlite3_backup, BackupDeleter> backup(
            sqlite3_backup_init(copy.handle(), "main", db_.handle(), "main"));
        if (!backup)
            return fail(copy.errorMessage());
        // The step of -1 copies all pages in one go, so no write can come in between and make the
        // backup start over.
        const int rc = sqlite3_backup_step(backup.get(), -1);
        // Finishing comes before the tests below: it releases the locks and leaves its own result
        // on the target's connection, where the error code is then read.
        backup.reset();
        if (rc != SQLITE_DONE)
            return fail(QString::fromUtf8(sqlite3_errstr(rc)));
        // All pages were copied, but finishing can still have failed.
        if (copy.errorCode() != SQLITE_OK)
            return fail(copy.errorMessage());
    }
    // The copy is complete, and synced when it is to be durable (the backup's commit ran with
    // synchronous=FULL); a rename replaces the target in one step.
    if (std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData()) != 0)
        return fail(QStringLiteral("the finished copy could not be moved into place"));
    return {};
}

// MARK: Keeping a copy up to date

namespace {

// The version and schema of a store, to tell whether recorded changes fit a copy of it; empty when they
// cannot be read.
QString schemaDescription(const SqliteDatabase &db)
{
    SqliteStatement version = db.prepare(QStringLiteral("PRAGMA user_version"));
    if (!version.isValid() || version.step() != SQLITE_ROW)
        return {};
    // The type, name, table and SQL text of each entry follow the version. The root page numbers
    // are left out, as they can differ between two stores with the same schema.
    QStringList parts{QString::number(version.columnInt64(0))};
    SqliteStatement entries = db.prepare(QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_schema ORDER BY type, name"));
    int rc = entries.isValid() ? SQLITE_ROW : SQLITE_ERROR;
    while (entries.isValid() && (rc = entries.step()) == SQLITE_ROW) {
        for (int column = 0; column < 4; ++column)
            parts << entries.columnText(column);
    }
    // The zero character between the parts keeps two different lists from giving the same text, as
    // "ab" and "c" would with "a" and "bc" if they were simply strung together.
    return rc == SQLITE_DONE ? parts.join(QChar(0)) : QString();
}

} // namespace

Status PersistentStore::restartChangeRecording()
{
    // The old recording goes first. If a new one cannot start, there is none, and
    // writeRecordedChanges() refuses to work with a gap in the changes.
    changeRecorder_.reset();
    if (readOnly_)
        return storeError(StoreErrorCode::ReadOnly,
                          QStringLiteral("The store was opened read-only, so it has no changes to record."));
    Result<std::unique_ptr<StoreChangeRecorder>> recorder = StoreChangeRecorder::start(db_.handle());
    if (!recorder)
        return recorder.error();
    changeRecorder_ = std::move(*recorder);
    return {};
}

// Brings a copy up to the state of this store by writing the recorded changes alone. The copy must
// have been the same as the store when the recording began, as this compares schemas and not rows.
Status PersistentStore::writeRecordedChanges(const QString &copyPath, const CopyStep &inTransaction)
{
    if (!changeRecorder_)
        return storeError(StoreErrorCode::CopyOutOfStep,
                          QStringLiteral("The changes of the store are not all recorded, so they cannot be written to "
                                         "\"%1\" alone.")
                              .arg(copyPath));
    // With nothing recorded and no step from the caller, the copy is not even locked.
    if (changeRecorder_->isEmpty() && !inTransaction)
        return {};
    Result<std::unique_ptr<StoreFileLock>> copy = StoreFileLock::take(copyPath, StoreFileLock::Purpose::Writing);
    if (!copy)
        return copy.error();
    // Read after the copy is locked, so its schema cannot change between the comparison and the
    // changes. An unreadable schema is empty and is refused, since two unreadable ones would
    // otherwise compare as equal.
    const QString schema = schemaDescription(db_);
    if (schema.isEmpty() || schema != schemaDescription((*copy)->database()))
        return storeError(StoreErrorCode::CopyOutOfStep,
                          QStringLiteral("The store file \"%1\" has another schema than the store, so the changes alone "
                                         "cannot be written to it.")
                              .arg(copyPath));
    // The caller's step sees the copy before the changes are applied. If it fails, the function
    // returns without a commit.
    if (inTransaction) {
        if (Status step = inTransaction((*copy)->database()); !step)
            return step;
    }
    if (!changeRecorder_->isEmpty()) {
        if (Status applied = changeRecorder_->applyTo((*copy)->database()); !applied)
            return applied;
    }
    // The recording is started again only after this commit. If it fails, the changes stay
    // recorded and can be written in a later attempt.
    if (Status committed = (*copy)->commit(); !committed)
        return committed;
    // The copy has the changes. A recording that does not restart refuses the next write, and the
    // caller copies the whole store then.
    (void)restartChangeRecording();
    return {};
}

// Without a recording it is unknown what has changed, so the answer is yes, and the caller cannot
// take an outdated copy for a current one.
bool PersistentStore::hasRecordedChanges() const
{
    return !changeRecorder_ || !changeRecorder_->isEmpty();
}

// MARK: Rows

Status PersistentStore::loadRows(const EntityDescription &entity,
                                 const std::function<void(const StoredRow &)> &visit) const
{
    // Found by the entity's index, so the entity must come from the model this store was opened
    // with.
    const EntityColumns &columns = columns_[entity.index()];
    SqliteStatement statement = db_.prepare(columns.loadSql);
    if (!statement.isValid())
        return sqlError(QStringLiteral("The objects of \"%1\" could not be read").arg(entity.name()));
    // One view serves all rows: it reads whatever row the statement stands on. What visit wants to
    // keep it must copy, because the next step replaces the row.
    const StoredRow row(statement, columns);
    int rc = SQLITE_ROW;
    while ((rc = statement.step()) == SQLITE_ROW)
        visit(row);
    // A read that breaks off fails only after some rows were visited, so the caller has to drop
    // what it has collected.
    if (rc != SQLITE_DONE)
        return sqlError(QStringLiteral("The objects of \"%1\" could not be read").arg(entity.name()));
    return {};
}

// Cuts the keys of each entity into ranges for loadRowRanges(), in the model's order and with
// rising keys. The cut goes by key values and not by row counts, so a range can hold few rows or
// none where objects were deleted.
Result<std::vector<PersistentStore::RowRange>> PersistentStore::partitionRows(qint64 keysPerRange) const
{
    std::vector<RowRange> ranges;
    for (const auto &entity : model_->entities()) {
        // Two subqueries: SQLite looks a lone min() or max() up in the key's tree, but scans for both.
        SqliteStatement extent = db_.prepare(QStringLiteral("SELECT (SELECT min(qw_pk) FROM %1), (SELECT max(qw_pk) FROM %1)")
                                                 .arg(quoteIdentifier(entity->name())));
        if (!extent.isValid() || extent.step() != SQLITE_ROW)
            return sqlError(QStringLiteral("The keys of \"%1\" could not be read").arg(entity->name()));
        if (extent.columnIsNull(0))
            continue; // no rows
        const qint64 smallest = extent.columnInt64(0);
        const qint64 largest = std::max(smallest, extent.columnInt64(1));
        // Unsigned, so that keys spread over the whole range of qint64 (a hostile file) cannot overflow.
        const quint64 span = quint64(largest) - quint64(smallest);
        // A size of zero or less counts as 1. With keys 1 to 100 and 40 keys per range, the span
        // is 99 and the parts are 99 / 40 + 1 = 3.
        const quint64 parts = std::min(span / quint64(std::max<qint64>(1, keysPerRange)) + 1, kMaximumRangesPerEntity);
        // Rounded up so that the parts cover the span: 99 / 3 + 1 = 34 gives the ranges up to 34,
        // from 35 to 68, and from 69 on.
        const quint64 width = span / parts + 1;
        qint64 first = std::numeric_limits<qint64>::min();
        for (quint64 part = 1; part < parts; ++part) {
            const qint64 last = qint64(quint64(smallest) + part * width - 1);
            ranges.push_back({entity.get(), first, last});
            first = last + 1;
        }
        // The first range begins at the smallest possible number and the last ends at the largest,
        // so each key falls into exactly one range, even one outside the two ends found above.
        // With a single part this is the whole table.
        ranges.push_back({entity.get(), first, std::numeric_limits<qint64>::max()});
    }
    return ranges;
}

// Counts over a connection of its own and leaves db_ alone. The result has one number for each
// entity, placed by the entity's index.
Result<std::vector<qint64>> PersistentStore::countRows() const
{
    SqliteDatabase db;
    if (!openScanningConnection(db, path_))
        return storeError(StoreErrorCode::ReadFailed,
                          QStringLiteral("The store file \"%1\" could not be opened: %2.").arg(path_, db.errorMessage()));
    std::vector<qint64> counts(model_->entities().size(), 0);
    for (const auto &entity : model_->entities()) {
        SqliteStatement count = db.prepare(QStringLiteral("SELECT count(*) FROM %1").arg(quoteIdentifier(entity->name())));
        if (!count.isValid() || count.step() != SQLITE_ROW)
            return storeError(StoreErrorCode::ReadFailed, QStringLiteral("The objects of \"%1\" could not be counted: %2.")
                                                              .arg(entity->name(), db.errorMessage()));
        counts[std::size_t(entity->index())] = count.columnInt64(0);
    }
    return counts;
}

// Reads the ranges with several threads, each with its own connection. visit gets the reader's
// number, the range's index and the row, and it is called from several threads at once. Rows of
// one range come in key order from one reader, but the ranges come in no fixed order.
Status PersistentStore::loadRowRanges(const std::vector<RowRange> &ranges, int threadCount,
                                      const std::function<void(std::size_t, std::size_t, const StoredRow &)> &visit) const
{
    if (ranges.empty())
        return {};
    // Readers take the next range from this counter when they are done with one, so a reader with
    // small ranges takes on more of them.
    std::atomic<std::size_t> nextRange = 0;
    std::atomic<bool> failed = false;
    std::mutex failureMutex;
    Status failure;
    const auto fail = [&](const QString &description) {
        const std::lock_guard lock(failureMutex);
        // The first failure is kept; later ones are often just its consequences in other readers.
        if (failure.ok())
            failure = storeError(StoreErrorCode::ReadFailed, description);
        failed = true;
    };
    const auto readRanges = [&](std::size_t reader) {
        SqliteDatabase db;
        if (!openScanningConnection(db, path_))
            return fail(QStringLiteral("The store file \"%1\" could not be opened: %2.").arg(path_, db.errorMessage()));
        // Statements belong to the connection that prepared them, so each reader has its own, one
        // for each entity it meets. Declared after the connection, they are destroyed before it.
        std::unordered_map<const EntityDescription *, SqliteStatement> statements;
        // The flag is looked at between ranges, so after a failure the other readers still finish
        // the range they are in.
        for (std::size_t index = nextRange++; index < ranges.size() && !failed; index = nextRange++) {
            const RowRange &range = ranges[index];
            const EntityColumns &columns = columns_[range.entity->index()];
            auto statement = statements.find(range.entity);
            if (statement == statements.end())
                statement = statements.emplace(range.entity, db.prepare(columns.loadRangeSql)).first;
            SqliteStatement &rows = statement->second;
            const QString readFailed = QStringLiteral("The objects of \"%1\" could not be read: %2.");
            if (!rows.isValid())
                return fail(readFailed.arg(range.entity->name(), db.errorMessage()));
            // A statement that served an earlier range must be reset, as SQLite takes no new
            // parameters while it is still running.
            rows.reset();
            rows.bindInt64(1, range.firstKey);
            rows.bindInt64(2, range.lastKey);
            const StoredRow row(rows, columns);
            int rc = SQLITE_ROW;
            while ((rc = rows.step()) == SQLITE_ROW)
                visit(reader, index, row);
            if (rc != SQLITE_DONE)
                return fail(readFailed.arg(range.entity->name(), db.errorMessage()));
        }
    };
    std::vector<std::thread> helpers;
    // The calling thread is a reader too, hence the 1 less: 8 threads for 3 ranges make 2 helpers,
    // and a thread count of 0 makes none. The early return for an empty list keeps the subtraction
    // from going below zero.
    const std::size_t helperCount = std::min<std::size_t>(std::size_t(std::max(threadCount, 1)), ranges.size()) - 1;
    for (std::size_t helper = 1; helper <= helperCount; ++helper)
        helpers.emplace_back(readRanges, helper);
    // The calling thread works as reader 0, so reader numbers run from 0 to the number of helpers
    // and can index a list with an entry for each reader.
    readRanges(0);
    // All readers are done after this, so the failure can be read without the lock. The references
    // they hold to local variables also require it.
    for (std::thread &helper : helpers)
        helper.join();
    return failure;
}

// Reads one value from the side table over the store's main connection. The statement is cached by
// its SQL text, since values of the same attribute are often read one after the other.
Result<QVariant> PersistentStore::loadLazyValue(const EntityDescription &entity, int attribute, qint64 key) const
{
    const AttributeDescription &description = entity.attributes()[attribute];
    const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE qw_pk = ?")
                            .arg(quoteIdentifier(description.name), quoteIdentifier(largeTableName(entity)));
    auto cached = statements_.find(sql);
    if (cached == statements_.end())
        cached = statements_.emplace(sql, db_.prepare(sql)).first;
    SqliteStatement &statement = cached->second;
    if (!statement.isValid())
        return sqlError(QStringLiteral("The value \"%1\" could not be read").arg(description.name));
    statement.bindInt64(1, key);
    const int rc = statement.step();
    QVariant value;
    // Read before the reset below, which ends the statement's access to the row.
    if (rc == SQLITE_ROW)
        value = readAttributeColumn(statement, 0, description.type);
    // Without the reset the statement would stay open on its row and keep the file locked for
    // reading.
    statement.reset();
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        return sqlError(QStringLiteral("The value \"%1\" could not be read").arg(description.name));
    // A key without a row in the side table is no error and gives an invalid value.
    return value;
}

// Reads one lazy attribute of many objects. Rows come in the order SQLite finds them, not in that
// of the keys, and keys without a row are passed over. The bytes are valid only during the call of
// visit, which must not start another read of the same attribute, as that would use the same
// statement.
Status PersistentStore::loadLazyBytes(const EntityDescription &entity, int attribute, const std::vector<qint64> &keys,
                                      const std::function<void(qint64, QByteArrayView)> &visit) const
{
    // Every query asks for the same number of keys, so one prepared statement serves them all; a last,
    // shorter batch repeats its first key in the places left over.
    constexpr qsizetype keysPerQuery = 100;
    const AttributeDescription &description = entity.attributes()[attribute];
    QStringList placeholders(keysPerQuery, QStringLiteral("?"));
    const QString sql = QStringLiteral("SELECT qw_pk, %1 FROM %2 WHERE qw_pk IN (%3)")
                            .arg(quoteIdentifier(description.name), quoteIdentifier(largeTableName(entity)),
                                 placeholders.join(QLatin1Char(',')));
    auto cached = statements_.find(sql);
    if (cached == statements_.end())
        cached = statements_.emplace(sql, db_.prepare(sql)).first;
    SqliteStatement &statement = cached->second;
    const auto failure = [this, &description] {
        return sqlError(QStringLiteral("The values \"%1\" could not be read").arg(description.name));
    };
    if (!statement.isValid())
        return failure();
    // With 250 keys this makes three queries: two with 100 keys each, and a last one with 50 keys
    // whose first key fills the other 50 places.
    for (std::size_t first = 0; first < keys.size(); first += keysPerQuery) {
        const std::size_t count = std::min<std::size_t>(keysPerQuery, keys.size() - first);
        // IN finds a row once however often its key is listed, so the repeated key does not cause
        // a second visit.
        for (std::size_t index = 0; index < std::size_t(keysPerQuery); ++index)
            statement.bindInt64(int(index) + 1, keys[first + (index < count ? index : 0)]);
        int rc = statement.step();
        for (; rc == SQLITE_ROW; rc = statement.step())
            visit(statement.columnInt64(0), statement.columnIsNull(1) ? QByteArrayView() : statement.columnBytes(1));
        // Reset before the result is judged, so that the cached statement is ready for the next
        // batch or call even after an error.
        statement.reset();
        if (rc != SQLITE_DONE)
            return failure();
    }
    return {};
}

// Runs a statement that returns no rows, prepared once for each SQL text. Updates of different
// columns have different texts and so statements of their own. As a statement may have been used
// before, bind has to set all its parameters.
Status PersistentStore::runCached(const QString &sql, const std::function<void(SqliteStatement &)> &bind)
{
    auto cached = statements_.find(sql);
    if (cached == statements_.end())
        cached = statements_.emplace(sql, db_.prepare(sql)).first;
    SqliteStatement &statement = cached->second;
    if (!statement.isValid())
        return sqlError(QStringLiteral("The store could not be saved"));
    bind(statement);
    const int rc = statement.step();
    if (rc != SQLITE_DONE) {
        // The error is taken while the connection still reports it, and then the statement is
        // reset so that it does not stand in the way of the ROLLBACK that follows in write().
        Error error = sqlError(QStringLiteral("The store could not be saved"));
        statement.reset();
        return error;
    }
    statement.reset();
    return {};
}

// Puts one change into the main table and the side table. It has no transaction of its own: if the
// second statement fails, the rollback in write() undoes the first.
Status PersistentStore::writeRow(const RowChange &change)
{
    const EntityDescription &entity = *change.entity;
    const QString mainTable = quoteIdentifier(entity.name());
    const QString largeTable = quoteIdentifier(largeTableName(entity));
    auto bindKey = [&](SqliteStatement &statement, int parameter) { statement.bindInt64(parameter, change.key); };

    if (change.kind == RowChange::Kind::Delete) {
        if (Status deleted = runCached(QStringLiteral("DELETE FROM %1 WHERE qw_pk = ?").arg(mainTable),
                                       [&](SqliteStatement &s) { bindKey(s, 1); });
            !deleted)
            return deleted;
        if (!entity.hasLazyAttributes())
            return {};
        return runCached(QStringLiteral("DELETE FROM %1 WHERE qw_pk = ?").arg(largeTable),
                         [&](SqliteStatement &s) { bindKey(s, 1); });
    }

    // Split the given columns into those of the main table and those of the side table.
    QStringList mainNames, largeNames;
    std::vector<QVariant> mainValues, largeValues;
    for (const ColumnValue &column : change.columns) {
        // Properties are numbered with the attributes first and the relationships after them: with
        // 3 attributes, property 4 is relationship 1.
        if (column.property < entity.attributeCount()) {
            const AttributeDescription &attribute = entity.attributes()[column.property];
            if (attribute.transient)
                continue;
            (attribute.isLazy() ? largeNames : mainNames) << quoteIdentifier(attribute.name);
            (attribute.isLazy() ? largeValues : mainValues).push_back(column.value);
            continue;
        }
        const int relationship = column.property - entity.attributeCount();
        // Nothing is stored for an end without a key column, such as a to-many list. The rows at
        // the other end hold the keys.
        if (!entity.storesForeignKey(relationship))
            continue;
        mainNames << quoteIdentifier(entity.relationships()[relationship].name);
        mainValues.push_back(column.value);
        if (entity.storesPosition(relationship)) {
            mainNames << quoteIdentifier(positionColumnName(entity.relationships()[relationship]));
            // The position travels with the key in one change, so both columns are set together.
            mainValues.push_back(column.position < 0 ? QVariant() : QVariant(column.position));
        }
    }
    // SQL parameters count from 1, so first is the number of the parameter that takes the first
    // value.
    auto bindAll = [&](SqliteStatement &statement, const std::vector<QVariant> &values, int first) {
        for (std::size_t index = 0; index < values.size(); ++index)
            statement.bind(first + static_cast<int>(index), values[index]);
    };

    // Columns that the change does not give become NULL, for the tables are made without defaults
    // in SQL. A key that exists already makes the statement fail, and with it the whole write.
    if (change.kind == RowChange::Kind::Insert) {
        QStringList names = QStringList{QStringLiteral("qw_pk")} + mainNames;
        const QString placeholders = QStringList(names.size(), QStringLiteral("?")).join(QStringLiteral(", "));
        if (Status inserted = runCached(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                            .arg(mainTable, names.join(QStringLiteral(", ")), placeholders),
                                        [&](SqliteStatement &s) {
                                            bindKey(s, 1);
                                            bindAll(s, mainValues, 2);
                                        });
            !inserted)
            return inserted;
        if (!entity.hasLazyAttributes())
            return {};
        // The row is made even if the change has no lazy values. Each new object of such an entity
        // thus has a row in both tables.
        names = QStringList{QStringLiteral("qw_pk")} + largeNames;
        const QString largePlaceholders = QStringList(names.size(), QStringLiteral("?")).join(QStringLiteral(", "));
        return runCached(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                             .arg(largeTable, names.join(QStringLiteral(", ")), largePlaceholders),
                         [&](SqliteStatement &s) {
                             bindKey(s, 1);
                             bindAll(s, largeValues, 2);
                         });
    }

    // What is left is an update. A change that touches lazy values alone leaves the main table as
    // it is.
    if (!mainNames.isEmpty()) {
        QStringList assignments;
        for (const QString &name : std::as_const(mainNames))
            assignments << name + QStringLiteral(" = ?");
        if (Status updated = runCached(QStringLiteral("UPDATE %1 SET %2 WHERE qw_pk = ?")
                                           .arg(mainTable, assignments.join(QStringLiteral(", "))),
                                       [&](SqliteStatement &s) {
                                           bindAll(s, mainValues, 1);
                                           // The key comes after the values because its
                                           // placeholder stands in the WHERE at the end: with two
                                           // columns set, it is parameter 3.
                                           bindKey(s, static_cast<int>(mainValues.size()) + 1);
                                       });
            !updated)
            return updated;
    }
    if (!largeNames.isEmpty()) {
        // An upsert: a row of the side table may be missing in a damaged or hand-made file.
        QStringList assignments;
        // Only the given columns are assigned, so the other large values of an existing row stay.
        for (const QString &name : std::as_const(largeNames))
            assignments << name + QStringLiteral(" = excluded.") + name;
        const QStringList names = QStringList{QStringLiteral("qw_pk")} + largeNames;
        const QString placeholders = QStringList(names.size(), QStringLiteral("?")).join(QStringLiteral(", "));
        return runCached(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) ON CONFLICT (qw_pk) DO UPDATE SET %4")
                             .arg(largeTable, names.join(QStringLiteral(", ")), placeholders,
                                  assignments.join(QStringLiteral(", "))),
                         [&](SqliteStatement &s) {
                             bindKey(s, 1);
                             bindAll(s, largeValues, 2);
                         });
    }
    return {};
}

// Saves the changes, the metadata and the next key, or nothing of them. On failure the pending
// metadata stays pending, so the same call can be made again. The next key is stored as the caller
// gives it.
Status PersistentStore::write(const std::vector<RowChange> &changes, qint64 nextKey)
{
    if (readOnly_)
        return storeError(StoreErrorCode::ReadOnly,
                          QStringLiteral("The store was opened read-only, so changes cannot be saved."));
    // The file must have passed its check before it is changed. On a large store the first write
    // may wait here for the background check.
    if (Status checked = waitForIntegrityCheck(); !checked)
        return checked;
    // The callback runs before the first transaction and is dropped once it succeeds. After a
    // failure it is kept, so the next write calls it again.
    if (beforeFirstWrite_) {
        if (Status prepared = beforeFirstWrite_(); !prepared)
            return prepared;
        beforeFirstWrite_ = nullptr;
    }
    // A failure here returns directly and not through fail below: there is no transaction to roll
    // back, and the recording of changes is still complete.
    if (!db_.exec(QStringLiteral("BEGIN IMMEDIATE")))
        return storeError(StoreErrorCode::SaveFailed,
                          QStringLiteral("The store could not be saved: %1.").arg(db_.errorMessage()));
    // Takes an error that is already built, because the ROLLBACK would replace the connection's
    // message.
    auto fail = [&](Error error) -> Status {
        db_.exec(QStringLiteral("ROLLBACK"));
        // What the recording holds of a transaction that was cut short is not to be trusted.
        changeRecorder_.reset();
        error.code = static_cast<int>(StoreErrorCode::SaveFailed);
        return error;
    };
    // The tables declare no foreign key constraints, so rows may be written before the rows they
    // refer to.
    for (const RowChange &change : changes) {
        if (Status written = writeRow(change); !written)
            return fail(written.error());
    }
    QHash<QString, QByteArray> metadataWritten = baselineMetadata_;
    // Pending values go in last and win over a held baseline value of the same key.
    metadataWritten.insert(pendingMetadata_);
    for (auto it = metadataWritten.cbegin(); it != metadataWritten.cend(); ++it) {
        const QByteArray value = it.value();
        const QString sql = value.isNull() ? QStringLiteral("DELETE FROM qw_metadata WHERE key = ?")
                                           : QStringLiteral("INSERT INTO qw_metadata (key, value) VALUES (?, ?) "
                                                            "ON CONFLICT (key) DO UPDATE SET value = excluded.value");
        if (Status written = runCached(sql,
                                       [&](SqliteStatement &s) {
                                           s.bindText(1, it.key());
                                           if (!value.isNull())
                                               s.bind(2, value);
                                       });
            !written)
            return fail(written.error());
    }
    // Each write draws a stamp, even one without row changes, so two successful writes in a row
    // leave different stamps in the file.
    const qint64 stamp = newWriteStamp(writeStamp_);
    for (const std::pair<QString, qint64> &entry : {std::pair{kNextKeyEntry, nextKey}, std::pair{kWriteStampEntry, stamp}}) {
        if (Status written = runCached(QStringLiteral("INSERT INTO qw_internal (key, value) VALUES (?, ?) "
                                                      "ON CONFLICT (key) DO UPDATE SET value = excluded.value"),
                                       [&](SqliteStatement &s) {
                                           s.bindText(1, entry.first);
                                           s.bindInt64(2, entry.second);
                                       });
            !written)
            return fail(written.error());
    }
    // Up to here nothing in the members has changed, so a failed commit leaves memory and file in
    // agreement.
    if (!db_.exec(QStringLiteral("COMMIT")))
        return fail(storeError(StoreErrorCode::SaveFailed,
                               QStringLiteral("The store could not be saved: %1.").arg(db_.errorMessage())));
    // Repeats on the copy in memory what the transaction did to the file: null values remove
    // entries and the others replace them.
    for (auto it = metadataWritten.cbegin(); it != metadataWritten.cend(); ++it) {
        if (it.value().isNull())
            metadata_.remove(it.key());
        else
            metadata_.insert(it.key(), it.value());
    }
    // Emptied only now that the file holds these values. The merged hash above has its own copy,
    // so the order of these lines does not matter.
    pendingMetadata_.clear();
    baselineMetadata_.clear();
    nextKey_ = nextKey;
    writeStamp_ = stamp;
    return {};
}

} // namespace qw
