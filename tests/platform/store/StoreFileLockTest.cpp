#include "platform/store/StoreFileLock.h"

#include "StoreTestModel.h"

#include "support/ChildTestProcess.h"
#include "support/PlainSqliteConnection.h"
#include "support/TemporaryFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

#include <sqlite3.h>

#include <cstdio>
#include <functional>
#include <vector>

using namespace qw;

namespace {

// A plain connection, as another program would have, that creates the store file when it is missing.
struct PlainStore : PlainSqliteConnection
{
    explicit PlainStore(const QString &path) : PlainSqliteConnection(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) {}
};

constexpr int kPages = 400;
const QByteArray kSavedPage(4000, 'a');

QByteArray lockTestFileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// A store labelled "SAVED" with kPages rows of a page-sized value each.
void makeStore(const QString &path)
{
    PlainStore store(path);
    store.run("CREATE TABLE label (value TEXT); INSERT INTO label VALUES ('SAVED');"
              "CREATE TABLE pages (id INTEGER PRIMARY KEY, body BLOB)");
    sqlite3_stmt *insert = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(store.db, "INSERT INTO pages (body) VALUES (?)", -1, &insert, nullptr), SQLITE_OK);
    store.run("BEGIN");
    for (int page = 0; page < kPages; ++page) {
        sqlite3_bind_blob(insert, 1, kSavedPage.constData(), int(kSavedPage.size()), SQLITE_STATIC);
        ASSERT_EQ(sqlite3_step(insert), SQLITE_DONE);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    store.run("COMMIT");
}

// "SAVED, every page as saved" for a store as makeStore left it.
QString contentsOf(const QString &path)
{
    PlainStore store(path);
    const QString changedPages = store.text(
        "SELECT count(*) FROM pages WHERE body IS NOT CAST(replace(hex(zeroblob(4000)), '00', 'a') AS BLOB)");
    return store.text("SELECT value FROM label") + QStringLiteral(", ")
        + (changedPages == QLatin1String("0") ? QStringLiteral("every page as saved") : changedPages + QStringLiteral(" pages changed"));
}

bool hasHotJournal(const QString &path)
{
    const QByteArray journal = lockTestFileBytes(path + QStringLiteral("-journal"));
    return !journal.isEmpty() && journal != "<unreadable>" && journal.front() != 0;
}

// Run only as the child of the tests below: changes the store in a transaction it never ends, so that it
// holds the store's write lock until it is killed. With QW_SPILL set, the change is too large for the
// page cache, so part of it is in the file already and the rollback journal is hot.
TEST(StoreFileLockChild, DISABLED_ChangesTheStoreUntilKilled)
{
    const QString path = qEnvironmentVariable("QW_LOCKED_STORE");
    ASSERT_FALSE(path.isEmpty());
    PlainStore store(path);
    store.run("PRAGMA cache_size = 10; BEGIN IMMEDIATE; UPDATE label SET value = 'HALF-WRITTEN'");
    if (qEnvironmentVariableIsSet("QW_SPILL"))
        store.run("UPDATE pages SET body = zeroblob(4000)");
    std::fputs("changing\n", stdout);
    std::fflush(stdout);
    QThread::sleep(3600);
}

class StoreFileLockTest : public ::testing::Test
{
protected:
    QString store() const { return folder.filePath(QStringLiteral("contents.qwrsq")); }
    QString copy() const { return folder.filePath(QStringLiteral("copy.qwrsq")); }

    // Starts a child that holds the store's write lock in the middle of a change.
    void startChangingChild(QProcess &child, bool spill)
    {
        std::vector<std::pair<QString, QString>> variables{{QStringLiteral("QW_LOCKED_STORE"), store()}};
        if (spill)
            variables.emplace_back(QStringLiteral("QW_SPILL"), QStringLiteral("1"));
        startChildTest(child, QStringLiteral("StoreFileLockChild.*"), variables);
    }

    void makeEmptyCopy() const { ASSERT_TRUE(QFile(copy()).open(QIODevice::WriteOnly)); }

    TemporaryFolder folder;
};

TEST_F(StoreFileLockTest, AnotherProgramsWriteLockIsWaitedForThenRefused)
{
    makeStore(store());
    struct Case
    {
        const char *name;
        bool spill; // the other program holds the exclusive lock, not only the reserved one
        StoreFileLock::Purpose purpose;
    };
    for (const Case &locked : {Case{"reserved, copying", false, StoreFileLock::Purpose::Copying},
                               Case{"exclusive, writing", true, StoreFileLock::Purpose::Writing}}) {
        SCOPED_TRACE(locked.name);
        QProcess child;
        startChangingChild(child, locked.spill);
        const Result<std::unique_ptr<StoreFileLock>> refused = StoreFileLock::take(store(), locked.purpose);
        ASSERT_FALSE(refused.ok());
        EXPECT_EQ(refused.error().code, int(StoreErrorCode::Busy));
        EXPECT_TRUE(refused.error().localizedDescription.contains(QStringLiteral("is being changed by another program")))
            << refused.error().localizedDescription.toStdString();
        killChildTest(child);
        // The killed child's change is rolled back by the next lock.
        ASSERT_TRUE(StoreFileLock::take(store(), StoreFileLock::Purpose::Writing).ok());
        EXPECT_EQ(contentsOf(store()), QStringLiteral("SAVED, every page as saved"));
    }
}

TEST_F(StoreFileLockTest, AChangeCutShortIsRolledBackBeforeTheStoreIsCopied)
{
    makeStore(store());
    QProcess child;
    startChangingChild(child, true);
    killChildTest(child);
    ASSERT_TRUE(hasHotJournal(store()));

    // Opened read-only, the store cannot be rolled back, and says so.
    const Result<std::unique_ptr<ObjectContext>> readOnly =
        ObjectContext::open(storetest::makeModel(), store(), PersistentStore::OpenMode::ReadOnly);
    ASSERT_FALSE(readOnly.ok());
    EXPECT_EQ(readOnly.error().code, int(StoreErrorCode::InterruptedChange));
    EXPECT_TRUE(hasHotJournal(store()));

    makeEmptyCopy();
    {
        Result<std::unique_ptr<StoreFileLock>> lock = StoreFileLock::take(store(), StoreFileLock::Purpose::Copying);
        ASSERT_TRUE(lock.ok()) << lock.error().localizedDescription.toStdString();
        ASSERT_TRUE((*lock)->copyTo(copy()).ok());
    }
    EXPECT_EQ(contentsOf(copy()), QStringLiteral("SAVED, every page as saved"));
    EXPECT_EQ(contentsOf(store()), QStringLiteral("SAVED, every page as saved"));
    EXPECT_FALSE(QFile::exists(store() + QStringLiteral("-journal")));
    EXPECT_FALSE(QFile::exists(copy() + QStringLiteral("-journal")));
}

TEST_F(StoreFileLockTest, AWriteAheadLogIsFoldedInAndTheCopyHoldsItsChanges)
{
    makeStore(store());
    {
        PlainStore other(store());
        // Changes committed into the log only: no checkpoint, not even at closing.
        ASSERT_EQ(sqlite3_db_config(other.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr), SQLITE_OK);
        other.run("PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0; UPDATE label SET value = 'IN THE LOG'");
    }
    ASSERT_GT(QFile(store() + QStringLiteral("-wal")).size(), 0);

    makeEmptyCopy();
    {
        Result<std::unique_ptr<StoreFileLock>> lock = StoreFileLock::take(store(), StoreFileLock::Purpose::Copying);
        ASSERT_TRUE(lock.ok()) << lock.error().localizedDescription.toStdString();
        ASSERT_TRUE((*lock)->copyTo(copy()).ok());
    }
    for (const QString &path : {store(), copy()}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(contentsOf(path), QStringLiteral("IN THE LOG, every page as saved"));
        EXPECT_EQ(PlainStore(path).text("PRAGMA journal_mode"), QStringLiteral("delete"));
        EXPECT_FALSE(QFile::exists(path + QStringLiteral("-wal")));
        EXPECT_FALSE(QFile::exists(path + QStringLiteral("-shm")));
    }
}

TEST_F(StoreFileLockTest, FilesBesideTheStoreThatLeadOutsideAreRefusedAndNothingIsTouched)
{
    makeStore(store());
    const QString outside = folder.filePath(QStringLiteral("outside.txt"));
    QFile file(outside);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("the user's file");
    file.close();
    // A journal that names a super-journal ends in the name, its length, its checksum and the journal's
    // magic number. Rolling it back would make SQLite delete the file it names.
    const QByteArray superJournal = outside.toUtf8();
    quint32 checksum = 0;
    for (const char byte : superJournal)
        checksum += quint8(byte);
    QByteArray namingJournal(512, '\x01');
    namingJournal += superJournal;
    for (const quint32 number : {quint32(superJournal.size()), checksum})
        namingJournal += QByteArray(1, char(number >> 24)) + char(number >> 16) + char(number >> 8) + char(number);
    namingJournal += QByteArray::fromHex("d9d505f920a163d7");

    struct Case
    {
        const char *name;
        std::function<void()> plant;
        StoreErrorCode code;
    };
    const std::vector<Case> cases{
        {"journal linked outside", [&] { ASSERT_TRUE(QFile::link(outside, store() + QStringLiteral("-journal"))); },
         StoreErrorCode::CannotOpen},
        {"log that is a folder", [&] { ASSERT_TRUE(QDir().mkdir(store() + QStringLiteral("-wal"))); }, StoreErrorCode::CannotOpen},
        {"journal naming a super-journal",
         [&] {
             QFile journal(store() + QStringLiteral("-journal"));
             ASSERT_TRUE(journal.open(QIODevice::WriteOnly));
             journal.write(namingJournal);
         },
         StoreErrorCode::InterruptedChange},
    };
    const QByteArray storeBefore = lockTestFileBytes(store());
    for (const Case &hostile : cases) {
        SCOPED_TRACE(hostile.name);
        hostile.plant();
        for (const auto purpose : {StoreFileLock::Purpose::Copying, StoreFileLock::Purpose::Writing}) {
            const Result<std::unique_ptr<StoreFileLock>> refused = StoreFileLock::take(store(), purpose);
            EXPECT_FALSE(refused.ok());
            if (!refused.ok()) {
                EXPECT_EQ(refused.error().code, int(hostile.code)) << refused.error().localizedDescription.toStdString();
            }
        }
        EXPECT_EQ(lockTestFileBytes(outside), QByteArray("the user's file"));
        EXPECT_EQ(lockTestFileBytes(store()), storeBefore);
        QFile::remove(store() + QStringLiteral("-journal"));
        QDir().rmdir(store() + QStringLiteral("-wal"));
    }
}

} // namespace
