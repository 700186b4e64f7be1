#pragma once

#include "platform/Result.h"
#include "platform/store/SqliteDatabase.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QUrl>
#include <QVariant>

#include <functional>
#include <future>
#include <optional>
#include <memory>
#include <unordered_map>
#include <vector>

namespace qw {

class EntityDescription;
class ObjectModel;
class StoreChangeRecorder;

// Where each property of one entity lives in the file (PersistentStore's own bookkeeping).
struct EntityColumns
{
    const EntityDescription *entity = nullptr;
    // Column in the load query of each attribute; -1 for lazy and transient attributes.
    std::vector<int> attributeColumn;
    // Column in the load query of each relationship's foreign key and position; -1 where none.
    std::vector<int> foreignKeyColumn;
    std::vector<int> positionColumn;
    QString loadSql;
    QString loadRangeSql; // the same for the keys between two bound ones
};

// One SQLite store file holding the objects of an ObjectModel.
//
// Layout: one table per entity named after it, with the row key "qw_pk", a column per stored
// attribute, a foreign-key column per to-one that keeps the key and a "qw_pos_<name>" column where
// the inverse is ordered. Binary and Transformable values live in a side table "qw_large_<Entity>"
// so that opening reads only the small columns; they are loaded one at a time on first access.
// "qw_metadata" holds the store metadata and "qw_internal" the next row key; the model version is
// PRAGMA user_version.
//
// The file is always self-contained (journal_mode=DELETE, synchronous=FULL): copying it copies the
// store. An older store is migrated on open by adding the missing tables and columns. Every SQL
// statement binds its values; only the model's checked names are ever written into SQL text.
class PersistentStore
{
public:
    enum class OpenMode { ReadWrite, ReadOnly };

    // A view of one loaded row, valid only inside the visitor of loadRows.
    class StoredRow
    {
    public:
        qint64 key() const;
        // The value of a stored, non-lazy attribute (lazy and transient ones read as absent).
        QVariant attribute(int attribute) const;
        // The key of the destination of a to-one that stores its foreign key; 0 when empty.
        qint64 foreignKey(int relationship) const;
        // The stored position in the inverse's ordered list; -1 when none is stored.
        qint64 position(int relationship) const;

    private:
        friend class PersistentStore;
        StoredRow(const SqliteStatement &row, const EntityColumns &columns);
        const SqliteStatement &row_;
        const EntityColumns &columns_;
    };

    // The columns written for one row. For an insert every stored property of the entity is given;
    // for an update only the changed ones. Attributes carry their storage value (see
    // AttributeValues.h); relationships the destination's key (invalid for none) and, where the
    // store keeps one, the position.
    struct ColumnValue
    {
        int property;
        QVariant value;
        qint64 position = -1;
    };
    struct RowChange
    {
        enum class Kind { Insert, Update, Delete };
        Kind kind;
        const EntityDescription *entity;
        qint64 key;
        std::vector<ColumnValue> columns;
    };

    static Result<std::unique_ptr<PersistentStore>> open(const QString &path,
                                                         std::shared_ptr<const ObjectModel> model,
                                                         OpenMode mode = OpenMode::ReadWrite);
    ~PersistentStore();
    PersistentStore(const PersistentStore &) = delete;
    PersistentStore &operator=(const PersistentStore &) = delete;

    const QString &path() const { return path_; }
    QUrl url() const { return QUrl::fromLocalFile(path_); }
    // Random for each opening; part of every object URI of this opening.
    const QString &token() const { return token_; }
    bool isReadOnly() const { return readOnly_; }
    // For a read-only opening of a file that nothing writes while it is open (a private copy): keeps the
    // file's shared lock from the next read until the store closes. Each read then no longer locks and
    // unlocks the file, looks for a journal and reads the file's header again, and the page cache stays
    // valid between reads. Fails on a store opened for writing.
    Status keepSharedLock();
    const ObjectModel &model() const { return *model_; }

    // Metadata entries (key to bytes). Changes are kept until the next successful write().
    QHash<QString, QByteArray> metadata() const;
    QByteArray metadataValue(const QString &key) const;
    void setMetadata(const QString &key, const QByteArray &value);
    bool hasPendingMetadata() const { return !pendingMetadata_.isEmpty(); }
    // Metadata that completes the state as opened rather than changing it (a window's view state), as an
    // object's baseline write does (ObjectContext::BaselineScope): it is no pending metadata and makes no
    // write of its own, but goes into the file with the next write. metadata() and metadataValue() give what
    // the file holds, with the pending entries, until then. Holding the value the file holds drops what was
    // held; a key with a pending entry takes the value as that entry.
    void holdBaselineMetadata(const QString &key, const QByteArray &value);
    // Makes the metadata held as baseline pending, so that it alone makes the next write.
    void keepBaselineMetadataWithNextWrite();

    // Metadata of a closed store file, for callers that must not open the whole store.
    static Result<QHash<QString, QByteArray>> readMetadata(const QString &path);
    static Status writeMetadata(const QString &path, const QString &key, const QByteArray &value);

    // Whether backupTo waits for the copy to reach the disk before it puts it in place. A copy that is
    // thrown away with the process that made it (the print copy) has no use for a flush, which for a
    // large store waits as long as the disk takes to write the whole file.
    enum class CopyDurability { Flushed, Disposable };
    // A consistent copy of the file as last saved, written to a temporary file beside `path`,
    // flushed unless it is disposable, then renamed over `path`.
    Status backupTo(const QString &path, CopyDurability durability = CopyDurability::Flushed) const;

    // Keeping a copy of the file (the document's package) up to date by what changed. The store records
    // the rows it writes from the last restartChangeRecording() on; writeRecordedChanges applies them to
    // a copy that was equal to this file then, in one transaction of the copy, and restarts the recording.
    // It refuses a copy whose schema differs, rows of the copy that are not as recorded, and a recording
    // that a failed write() may have left incomplete; the copy is unchanged then. `inTransaction` runs on
    // the copy's locked connection before the changes, inside the same transaction, also when there are
    // none: it may refuse the copy or add to what is written.
    using CopyStep = std::function<Status(SqliteDatabase &copy)>;
    Status restartChangeRecording();
    Status writeRecordedChanges(const QString &copyPath, const CopyStep &inTransaction = {});
    // True when rows were changed since the recording started (also when it could not restart).
    bool hasRecordedChanges() const;
    // True when opening created the tables or upgraded the file, so it differs from the file it was
    // copied from.
    bool changedWhenOpened() const { return changedWhenOpened_; }

    // Every write stores a new random stamp with its changes, so two store files with the same stamp hold
    // the same write of one store: a copy made by backupTo or brought up to date by writeRecordedChanges
    // carries the stamp along. 0 for a file that no write stamped.
    qint64 writeStamp() const { return writeStamp_; }
    // The stamp of a closed store file, for callers that must not open the whole store.
    static Result<qint64> readWriteStamp(const QString &path);

    // The first row key not used by any object ever stored.
    qint64 nextKey() const { return nextKey_; }

    // Opening checks the file's integrity (PRAGMA quick_check of every table it reads) on a second
    // connection while the caller loads rows. This waits for that check; writing and reading large
    // values wait for it too, so nothing is written to a damaged file.
    Status waitForIntegrityCheck();

    // Calls `visit` for every row of the entity in key order.
    Status loadRows(const EntityDescription &entity, const std::function<void(const StoredRow &)> &visit) const;
    // A part of one entity's rows: those whose keys lie in [firstKey, lastKey].
    struct RowRange
    {
        const EntityDescription *entity = nullptr;
        qint64 firstKey = 0;
        qint64 lastKey = 0;
    };
    // The keys of every entity cut into ranges of about `keysPerRange` keys between its smallest and its
    // largest (at most a few dozen per entity), entity by entity and by key; together an entity's ranges
    // cover every possible key.
    Result<std::vector<RowRange>> partitionRows(qint64 keysPerRange) const;
    // The number of rows of each entity, by entity index, counted through a read-only connection of its
    // own (so beside loadRowRanges). Rows whose keys are no integers (a damaged file) count too.
    Result<std::vector<qint64>> countRows() const;
    // Calls `visit` with the reading thread's number (below `threadCount`) and the range's index for
    // every row of the ranges. Up to `threadCount` threads (this one among them) read ranges at the same
    // time, each through a read-only connection of its own. The rows of one range come in key order on
    // one thread, so `visit` must keep apart what it makes for different ranges, and what it makes on
    // different threads. On failure some rows may have been visited.
    Status loadRowRanges(const std::vector<RowRange> &ranges, int threadCount,
                         const std::function<void(std::size_t, std::size_t, const StoredRow &)> &visit) const;
    // Reads one lazy attribute of one row; absent when the row has none.
    Result<QVariant> loadLazyValue(const EntityDescription &entity, int attribute, qint64 key) const;
    // Reads one lazy attribute of many rows, a hundred rows a query, for a reader that keeps none of the
    // values: calls `visit` with the key of each row found, in no particular order (keys without a row are
    // passed over), and the bytes of its value where SQLite holds them (a null view for an absent value),
    // valid during the call only. On failure some rows may have been visited.
    Status loadLazyBytes(const EntityDescription &entity, int attribute, const std::vector<qint64> &keys,
                         const std::function<void(qint64 key, QByteArrayView bytes)> &visit) const;

    // Writes the changes, the pending and the baseline metadata and the next row key in one transaction. On
    // failure nothing is written and the metadata is kept as it was.
    Status write(const std::vector<RowChange> &changes, qint64 nextKey);
    // A step that runs before the first transaction of write(), for what must happen before the file
    // first differs from what was opened. When it fails, that write fails without writing anything,
    // and the step runs again before the next one.
    void setBeforeFirstWrite(std::function<Status()> step) { beforeFirstWrite_ = std::move(step); }

private:
    PersistentStore(QString path, std::shared_ptr<const ObjectModel> model, bool readOnly);

    Status prepareSchema();
    Status createOrMigrate(bool creating);
    Status checkTables() const;
    QStringList checkedTables() const;
    Status loadInternalState();
    Status writeRow(const RowChange &change);
    Status runCached(const QString &sql, const std::function<void(SqliteStatement &)> &bind);
    Error sqlError(const QString &what) const;

    QString path_;
    std::shared_ptr<const ObjectModel> model_;
    bool readOnly_;
    QString token_;
    SqliteDatabase db_;
    std::vector<EntityColumns> columns_;
    QHash<QString, QByteArray> metadata_;
    QHash<QString, QByteArray> pendingMetadata_;
    QHash<QString, QByteArray> baselineMetadata_;
    qint64 nextKey_ = 1;
    qint64 writeStamp_ = 0;
    mutable std::unordered_map<QString, SqliteStatement> statements_;
    QStringList deferredCheckTables_;
    std::future<Status> pendingCheck_;
    std::optional<Status> checkResult_;
    bool changedWhenOpened_ = false;
    std::function<Status()> beforeFirstWrite_;
    // Last, so it goes before the connection it records.
    std::unique_ptr<StoreChangeRecorder> changeRecorder_;
};

} // namespace qw
