#pragma once

#include "app/DocumentPackage.h"
#include "platform/FileIdentity.h"
#include "platform/Result.h"

#include <QString>

#include <functional>
#include <optional>

namespace qw {

class PersistentStore;
class SqliteDatabase;
class StoreFileLock;

// The store metadata entry that counts the saves of a package's store: every write of it stores the next
// number, so a store put in its place by someone else is told apart even when it has the same size and
// time.
inline const QString kSaveGenerationKey = QStringLiteral("saveGeneration");

// What tells one state of a store file from another: the file (FileIdentity) and the save generation
// stored in it.
struct StoreFileIdentity
{
    FileIdentity file;
    qint64 generation = 0;

    friend bool operator==(const StoreFileIdentity &, const StoreFileIdentity &) = default;
};

// Writes an open document's store into its package's "contents.qwrsq", and applies only the changes to
// the store this program wrote there last.
//
// It records the identity of the package's store at every write (and when the working copy is made from
// it) and checks it before the next changes-only write: a store that was replaced or changed meanwhile
// (a backup put back, a sync client's version) is refused, and the caller writes a whole snapshot
// instead, so the package never becomes a mix of two stores.
//
// The changes go into a clone of the package's store, which is flushed and then renamed over it, so the
// store file is whole on its own at every moment, also for a program that copies it alone. Where the file
// system cannot clone (ext4, for one), they go into the store file itself in one SQLite transaction: a
// killed save then leaves its journal beside it, and the package is whole only as a folder until the
// next opening rolls the change back.
class PackageStoreWriter
{
public:
    // Makes `clonePath`, an empty file, a clone of the locked store; false where that is not possible.
    using Cloner = std::function<Result<bool>(StoreFileLock &store, const QString &clonePath)>;
    static Result<bool> cloneWithFileSystem(StoreFileLock &store, const QString &clonePath);

    explicit PackageStoreWriter(QString packageStorePath, Cloner cloner = cloneWithFileSystem);

    const QString &packageStorePath() const { return packageStorePath_; }

    // Takes the package's store as it is now as the one last written (the working copy has just been made
    // from it). Without it, only snapshots are written. The store's write stamp is read from it unless
    // given.
    Status recordPackageStore(std::optional<qint64> writeStamp = std::nullopt);
    // True when the package's store is the one recorded at the last write.
    bool holdsRecordedStore() const;
    // True when the package's store holds the write of a store stamped `writeStamp`: it is the one recorded,
    // or carries that stamp (another program copied the file back or touched it, which changes its identity
    // but not what it holds).
    bool holdsWrite(qint64 writeStamp) const;
    // Takes the write stamp of the package's store as it is now as the one the document started from, for
    // a store that is not recorded whole (the working copy was left behind by a former run, or opening
    // upgraded the working store). recordPackageStore and every write here note the stamp too.
    void notePackageStoreStamp();
    // True when the package's store is not one this document wrote or found there when it opened: another
    // program put another store in its place (a sync client's version, a backup put back, another document's
    // folder moved to this one's place). Told by the write stamp, which every write of a store renews, so a
    // store that another program merely copied or touched is still this document's; by the recorded
    // identity where the stamp is not known. Only a file counts: a missing store holds nothing to lose, and
    // a folder in its place cannot be written over.
    bool packageStoreReplaced() const;

    // Writes the rows the working store recorded since the last write into the package's store (see
    // PersistentStore::writeRecordedChanges). Fails without touching the package when its store is not
    // the one recorded or when the changes cannot be written alone; the caller writes a snapshot then.
    Status writeChanges(PersistentStore &workingStore);

    // Wraps a snapshot writer so that each snapshot carries the next save generation; once such a
    // snapshot is in place, snapshotWritten() records it.
    StoreSnapshotWriter stampingSnapshots(StoreSnapshotWriter writer);
    void snapshotWritten();

private:
    Status checkRecorded(qint64 storedGeneration) const;
    Status checkAndStamp(SqliteDatabase &store, qint64 generation) const;
    Status writeChangesInPlace(PersistentStore &workingStore);

    QString packageStorePath_;
    Cloner cloner_;
    std::optional<StoreFileIdentity> recorded_;
    // The highest generation known to be in the package's store.
    qint64 generation_ = 0;
    std::optional<StoreFileIdentity> stampedSnapshot_;
    std::optional<qint64> stampedSnapshotStamp_;
    // The write stamp of the store this document last wrote into the package, or found there when it opened;
    // none (or 0, a store no write stamped) where it is not known.
    std::optional<qint64> knownStamp_;
    bool cloningUnavailable_ = false;
};

} // namespace qw
