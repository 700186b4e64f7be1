#include "app/PackageStoreWriter.h"

#include "app/FileOperations.h"
#include "app/WorkingCopyMarker.h"
#include "platform/store/PersistentStore.h"
#include "platform/store/StoreError.h"
#include "platform/store/StoreFileLock.h"

#include <sqlite3.h>

namespace qw {

namespace {

Result<StoreFileIdentity> statIdentity(const QString &path)
{
    int errorNumber = 0;
    const std::optional<FileIdentity> file = fileIdentity(path, &errorNumber);
    if (!file)
        return files::fileSystemError(errorNumber, QStringLiteral("The store file \"%1\" could not be examined").arg(path));
    return StoreFileIdentity{*file};
}

// A generation that is not a number cannot be one this program wrote.
qint64 parsedGeneration(const QByteArray &stored)
{
    if (stored.isNull())
        return 0;
    bool ok = false;
    const qint64 generation = stored.toLongLong(&ok);
    return ok && generation >= 0 ? generation : -1;
}

Result<qint64> readGeneration(SqliteDatabase &store)
{
    SqliteStatement select = store.prepare(QStringLiteral("SELECT value FROM qw_metadata WHERE key = ?"));
    if (!select.isValid())
        return storeError(StoreErrorCode::MetadataFailed,
                          QStringLiteral("The save generation of the store could not be read: %1.").arg(store.errorMessage()));
    select.bindText(1, kSaveGenerationKey);
    const int rc = select.step();
    if (rc == SQLITE_DONE)
        return qint64(0);
    if (rc != SQLITE_ROW)
        return storeError(StoreErrorCode::MetadataFailed,
                          QStringLiteral("The save generation of the store could not be read: %1.").arg(store.errorMessage()));
    return parsedGeneration(select.columnBlob(0));
}

Status writeGeneration(SqliteDatabase &store, qint64 generation)
{
    SqliteStatement upsert = store.prepare(QStringLiteral("INSERT INTO qw_metadata (key, value) VALUES (?, ?) "
                                                          "ON CONFLICT (key) DO UPDATE SET value = excluded.value"));
    if (upsert.isValid()) {
        upsert.bindText(1, kSaveGenerationKey);
        upsert.bind(2, QByteArray::number(generation));
        if (upsert.step() == SQLITE_DONE)
            return {};
    }
    return storeError(StoreErrorCode::MetadataFailed,
                      QStringLiteral("The save generation of the store could not be written: %1.").arg(store.errorMessage()));
}

Error notTheStoreWrittenLast(const QString &path)
{
    return storeError(StoreErrorCode::CopyOutOfStep,
                      QStringLiteral("The store file \"%1\" is not the one this document wrote last (another program "
                                     "replaced or changed it), so the changes alone are not written to it.")
                          .arg(path));
}

// Where the file system clones, the store file gets the changes as a whole new file; this marks the
// fall-back to a transaction inside the store file.
Error cloningUnavailable(const QString &path)
{
    return storeError(StoreErrorCode::BackupFailed,
                      QStringLiteral("The file system of \"%1\" cannot clone files.").arg(path));
}

} // namespace

Result<bool> PackageStoreWriter::cloneWithFileSystem(StoreFileLock &store, const QString &clonePath)
{
    return store.cloneTo(clonePath);
}

PackageStoreWriter::PackageStoreWriter(QString packageStorePath, Cloner cloner)
    : packageStorePath_(std::move(packageStorePath))
    , cloner_(std::move(cloner))
{
}

Status PackageStoreWriter::recordPackageStore(std::optional<qint64> writeStamp)
{
    recorded_.reset();
    if (writeStamp)
        knownStamp_ = writeStamp;
    else
        notePackageStoreStamp();
    Result<StoreFileIdentity> identity = statIdentity(packageStorePath_);
    if (!identity)
        return identity.error();
    const Result<QHash<QString, QByteArray>> metadata = PersistentStore::readMetadata(packageStorePath_);
    if (!metadata)
        return metadata.error();
    identity->generation = parsedGeneration(metadata->value(kSaveGenerationKey));
    recorded_ = *identity;
    generation_ = std::max(generation_, identity->generation);
    return {};
}

bool PackageStoreWriter::holdsRecordedStore() const
{
    if (!recorded_)
        return false;
    Result<StoreFileIdentity> identity = statIdentity(packageStorePath_);
    if (!identity)
        return false;
    const Result<QHash<QString, QByteArray>> metadata = PersistentStore::readMetadata(packageStorePath_);
    if (!metadata)
        return false;
    identity->generation = parsedGeneration(metadata->value(kSaveGenerationKey));
    return *identity == *recorded_;
}

bool PackageStoreWriter::holdsWrite(qint64 writeStamp) const
{
    if (holdsRecordedStore())
        return true;
    return writeStamp != 0 && files::entryKind(packageStorePath_) == files::EntryKind::File
        && storeFileWriteStamp(packageStorePath_) == writeStamp;
}

void PackageStoreWriter::notePackageStoreStamp()
{
    knownStamp_ = storeFileWriteStamp(packageStorePath_);
}

bool PackageStoreWriter::packageStoreReplaced() const
{
    // Only a file can be a store; anything else in its place fails the write with its own reason.
    if (files::entryKind(packageStorePath_) != files::EntryKind::File)
        return false;
    // A store no write stamped (an empty one, or one of a version before stamps) is told by its identity.
    if (knownStamp_ && *knownStamp_ != 0)
        return storeFileWriteStamp(packageStorePath_) != knownStamp_;
    return recorded_ && !holdsRecordedStore();
}

Status PackageStoreWriter::checkRecorded(qint64 storedGeneration) const
{
    Result<StoreFileIdentity> identity = statIdentity(packageStorePath_);
    if (!identity)
        return identity.error();
    identity->generation = storedGeneration;
    if (!recorded_ || *identity != *recorded_)
        return notTheStoreWrittenLast(packageStorePath_);
    return {};
}

// Runs inside the transaction that writes the changes, on the package's store or on its clone: the
// package's store must still be the one recorded, and the write carries the next generation.
Status PackageStoreWriter::checkAndStamp(SqliteDatabase &store, qint64 generation) const
{
    const Result<qint64> stored = readGeneration(store);
    if (!stored)
        return stored.error();
    if (Status same = checkRecorded(*stored); !same)
        return same;
    return writeGeneration(store, generation);
}

Status PackageStoreWriter::writeChanges(PersistentStore &workingStore)
{
    if (!recorded_)
        return notTheStoreWrittenLast(packageStorePath_);
    if (cloningUnavailable_)
        return writeChangesInPlace(workingStore);
    const qint64 next = std::max(generation_, recorded_->generation) + 1;
    const auto stamp = [&](SqliteDatabase &store) { return checkAndStamp(store, next); };

    // The package's store stays locked until the clone is in its place: no other program changes it
    // meanwhile, and the lock settles a change that one left unfinished in it.
    Result<std::unique_ptr<StoreFileLock>> lock = StoreFileLock::take(packageStorePath_, StoreFileLock::Purpose::Writing);
    if (!lock)
        return lock.error();
    bool cloningUnsupported = false;
    std::optional<StoreFileIdentity> written;
    std::optional<qint64> writtenStamp;
    const Status replaced = files::writeFileAtomically(
        packageStorePath_,
        [&](const QString &clonePath) -> Status {
            const Result<bool> cloned = cloner_(**lock, clonePath);
            if (!cloned)
                return cloned.error();
            if (!*cloned) {
                cloningUnsupported = true;
                return cloningUnavailable(packageStorePath_);
            }
            if (Status changed = workingStore.writeRecordedChanges(clonePath, stamp); !changed)
                return changed;
            // Flushing and renaming the clone leave its identity as it is now.
            Result<StoreFileIdentity> identity = statIdentity(clonePath);
            if (!identity)
                return identity.error();
            identity->generation = next;
            written = *identity;
            // The changes carry the working store's write stamp into the clone.
            writtenStamp = workingStore.writeStamp();
            return {};
        },
        true);
    lock->reset();
    if (cloningUnsupported) {
        // The package stays on its file system while it is open.
        cloningUnavailable_ = true;
        return writeChangesInPlace(workingStore);
    }
    if (!replaced)
        return replaced;
    recorded_ = written;
    knownStamp_ = writtenStamp;
    generation_ = next;
    return {};
}

Status PackageStoreWriter::writeChangesInPlace(PersistentStore &workingStore)
{
    const qint64 next = std::max(generation_, recorded_->generation) + 1;
    if (Status changed = workingStore.writeRecordedChanges(packageStorePath_, [&](SqliteDatabase &store) { return checkAndStamp(store, next); });
        !changed)
        return changed;
    generation_ = next;
    // What is in the file now is this save, with the working store's write stamp that the changes carried;
    // a failure to read it back only makes the next save a snapshot.
    (void)recordPackageStore(workingStore.writeStamp());
    return {};
}

StoreSnapshotWriter PackageStoreWriter::stampingSnapshots(StoreSnapshotWriter writer)
{
    return [this, writer = std::move(writer)](const QString &storePath, const QString &snapshotPath) -> Status {
        stampedSnapshot_.reset();
        stampedSnapshotStamp_.reset();
        if (Status written = writer(storePath, snapshotPath); !written)
            return written;
        const qint64 next = generation_ + 1;
        if (Status stamped = PersistentStore::writeMetadata(snapshotPath, kSaveGenerationKey, QByteArray::number(next)); !stamped)
            return stamped;
        // Flushing and renaming the snapshot leave its identity as it is now.
        if (Result<StoreFileIdentity> identity = statIdentity(snapshotPath)) {
            identity->generation = next;
            stampedSnapshot_ = *identity;
        }
        stampedSnapshotStamp_ = storeFileWriteStamp(snapshotPath);
        return {};
    };
}

void PackageStoreWriter::snapshotWritten()
{
    if (!stampedSnapshot_) {
        (void)recordPackageStore();
        return;
    }
    recorded_ = stampedSnapshot_;
    knownStamp_ = stampedSnapshotStamp_;
    generation_ = recorded_->generation;
    stampedSnapshot_.reset();
}

} // namespace qw
