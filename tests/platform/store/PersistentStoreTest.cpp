/*
 * Exercises the object store end to end by working on a real SQLite file from two sides: through
 * ObjectContext and PersistentStore, and through separate plain SQLite connections that damage,
 * change or lock the same file. Typically a test has makeStore save a small known store,
 * interferes with the file through runSql or writeBytes, and then checks what the store answers.
 * Where a refusal must leave no trace, the file's bytes are captured beforehand and compared
 * afterwards. Lazy loading is proven by changing the file while a context is open: the new text
 * shows up if the value was still unread or released, and the old text if it was held in memory.
 * Contexts are therefore opened, closed and reopened in a deliberate order, and rearranging those
 * steps can make a check pass for the wrong reason.
 */
#include "StoreTestModel.h"

#include "support/TemporaryFolder.h"

#include <QCryptographicHash>
#include <QFile>
#include <QMap>

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <functional>

using namespace qw;
using namespace storetest;

namespace {

// An unreadable or missing file gives an empty array, the same answer as an empty file, so
// comparing two results cannot tell those cases apart.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // ASSERT_TRUE returns from this helper only; the calling test carries on, with the failure
    // recorded. The file is flushed and closed when the QFile goes out of scope, so the bytes are
    // on hand for whatever opens the path next.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// The result code of SQL run on the file through a plain connection that does not wait for locks.
int sqlResult(const QString &path, const QByteArray &sql)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK) {
        // SQLite usually hands out a connection even when opening fails, so it has to be closed
        // here too. Closing a null connection does nothing.
        sqlite3_close(db);
        return SQLITE_CANTOPEN;
    }
    // No busy timeout is set, so a lock held elsewhere comes back at once as SQLITE_BUSY instead
    // of stalling the test.
    const int result = sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return result;
}

// Runs SQL on the file through a plain connection, as another program would.
void runSql(const QString &path, const QByteArray &sql)
{
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    char *message = nullptr;
    // EXPECT rather than ASSERT, because an early return would leak both the message and the
    // connection, and a connection left open could keep a lock on the file. Several statements may
    // be passed in one string; execution stops at the first that fails.
    EXPECT_EQ(sqlite3_exec(db, sql.constData(), nullptr, nullptr, &message), SQLITE_OK) << (message ? message : "");
    // The message is allocated by SQLite and must go back through sqlite3_free, which accepts null
    // when there was no error.
    sqlite3_free(message);
    sqlite3_close(db);
}

// GoogleTest builds a new fixture for each test, so tests do not share a folder. Within one test
// the path stays the same, which is why loops that need a fresh store remove the file first.
// Contexts are locals of the test body and are destroyed before the folder member is.
class PersistentStoreTest : public ::testing::Test
{
protected:
    QString path() const { return folder.filePath("contents.qwrsq"); }
    // A saved store with one book of three chapters.
    void makeStore()
    {
        // The context lives only as long as this call, so the store is closed again before the
        // test touches the file.
        std::unique_ptr<ObjectContext> context = openContext(path());
        insertBookOfThreeChapters(*context);
        ASSERT_TRUE(context->save().ok());
    }

    // Saves `count` chapters whose texts are their numbers, then opens the file again into `context`:
    // answers its chapters in order, none of whose texts has been read yet.
    QList<ManagedObject *> reopenedNumberedChapters(std::unique_ptr<ObjectContext> &context, int count)
    {
        {
            // The inner scope closes the writing context before the file is reopened. Its objects
            // hold the texts in memory, so only a new context gives chapters whose texts are still
            // unread.
            std::unique_ptr<ObjectContext> writing = openContext(path());
            for (int index = 0; index < count; ++index) {
                ManagedObject *chapter = writing->insert("Chapter");
                chapter->setValue("sortNumber", double(index));
                chapter->setValue("text", QByteArray::number(index));
            }
            EXPECT_TRUE(writing->save().ok());
        }
        context = openContext(path());
        QList<ManagedObject *> chapters = fetchAll(*context, "Chapter");
        // The order of the fetch is not relied on: sorting by number makes list index, sortNumber
        // and text agree, so chapters[42] holds the text "42". Comparing by sortNumber alone also
        // leaves the texts untouched, which the callers depend on.
        std::sort(chapters.begin(), chapters.end(), [](const ManagedObject *a, const ManagedObject *b) {
            return a->value("sortNumber").toDouble() < b->value("sortNumber").toDouble();
        });
        return chapters;
    }

    TemporaryFolder folder;
};

TEST_F(PersistentStoreTest, AnEmptyFileBecomesANewStore)
{
    // A file of zero bytes exists but has no SQLite header. It has to be treated as a store yet to
    // be created, not refused like the files in the next test.
    writeBytes(path(), {});
    std::unique_ptr<ObjectContext> context = openContext(path());
    ASSERT_NE(context, nullptr);
    EXPECT_TRUE(fetchAll(*context, "Book").isEmpty());
    context->insert("Book");
    EXPECT_TRUE(context->save().ok());
}

TEST_F(PersistentStoreTest, BadFilesAreRefusedAndLeftUntouched)
{
    struct Case
    {
        const char *name;
        // Receives the path of an intact store and damages or replaces the file in place.
        std::function<void(const QString &)> damage;
        StoreErrorCode expected;
        int modelVersion = 1;
    };
    // The cases separate kinds of damage that could easily be confused. Cutting the file to 4196
    // bytes keeps the first page and 100 bytes of the second, so it is still recognisable but
    // Corrupt. A dropped column is reported with the same code as a dropped table.
    const Case cases[] = {
        {"not SQLite", [](const QString &p) { writeBytes(p, QByteArray("Just some text, not a database.").repeated(20)); },
         StoreErrorCode::NotAStore},
        {"truncated", [](const QString &p) { writeBytes(p, fileBytes(p).left(4096 + 100)); }, StoreErrorCode::Corrupt},
        {"damaged table page",
         [](const QString &p) {
             QByteArray bytes = fileBytes(p);
             // Starting at page 1 spares the first page with the SQLite header, so the failure
             // comes from reading table pages and not from failing to recognise the file. In a
             // file of 12288 bytes the offsets 4096 and 8192 are overwritten. Sixteen bytes
             // replace sixteen, so the size stays the same.
             for (qsizetype page = 1; page * 4096 < bytes.size(); ++page)
                 bytes.replace(page * 4096, 16, QByteArray(16, '\xff')); // every page header after the first
             writeBytes(p, bytes);
         },
         StoreErrorCode::Corrupt},
        {"missing table", [](const QString &p) { runSql(p, "DROP TABLE Note"); }, StoreErrorCode::MissingTable},
        {"missing column", [](const QString &p) { runSql(p, "ALTER TABLE Book DROP COLUMN title"); },
         StoreErrorCode::MissingTable},
        {"newer version", [](const QString &p) { runSql(p, "PRAGMA user_version = 7"); }, StoreErrorCode::NewerVersion},
        {"another program's database", [](const QString &p) {
             // With the store gone, the next connection creates a brand-new database: valid
             // SQLite, but with none of the store's own tables, hence NotAStore and not Corrupt.
             QFile::remove(p);
             runSql(p, "CREATE TABLE accounts (id INTEGER PRIMARY KEY, name TEXT)");
         },
         StoreErrorCode::NotAStore},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, the second round would try to build its store in the file the first round
        // damaged. On the first round there is nothing to remove, and the result is ignored.
        QFile::remove(path());
        makeStore();
        c.damage(path());
        // Taken after the damage, so the comparison at the end shows that the refused opening
        // itself wrote nothing, neither a repair nor an upgrade.
        const QByteArray before = fileBytes(path());
        Result<std::unique_ptr<ObjectContext>> opened = ObjectContext::open(makeModel(), path());
        // Stops the whole test, not just this round, because the lines below read an error that
        // exists only on failure.
        ASSERT_FALSE(opened.ok());
        EXPECT_EQ(opened.error().domain, kStoreErrorDomain);
        EXPECT_EQ(opened.error().code, int(c.expected)) << qPrintable(opened.error().localizedDescription);
        EXPECT_TRUE(opened.error().localizedDescription.endsWith('.'));
        EXPECT_EQ(fileBytes(path()), before);
    }
}

TEST_F(PersistentStoreTest, ReadOnlyOpeningRefusesEverySave)
{
    makeStore();
    const QByteArray before = fileBytes(path());
    std::unique_ptr<ObjectContext> context = openContext(path(), makeModel(), PersistentStore::OpenMode::ReadOnly);
    ASSERT_NE(context, nullptr);
    ASSERT_EQ(fetchAll(*context, "Chapter").size(), 3);
    EXPECT_EQ(fetchAll(*context, "Chapter")[0]->value("text").toByteArray(), QByteArray(3000, 'A'));
    // An object change and a metadata change are both pending, so the save has something of each
    // kind to refuse.
    context->insert("Book");
    context->store()->setMetadata("key", "value");
    const Status saved = context->save();
    ASSERT_FALSE(saved.ok());
    EXPECT_EQ(saved.error().code, int(StoreErrorCode::ReadOnly));
    // A refused save must not count as done: the changes remain pending in the context.
    EXPECT_TRUE(context->hasChanges());
    // Closing before the comparison also covers anything that might be written as the store shuts
    // down.
    context.reset();
    EXPECT_EQ(fileBytes(path()), before);
}

TEST_F(PersistentStoreTest, MetadataOnAnOpenStoreAndOnAClosedFile)
{
    makeStore();
    // The explicit length of 9 counts the leading zero byte plus the eight letters. Without it the
    // array would end at that zero byte and be empty, and the test would no longer show that
    // binary values survive.
    ASSERT_TRUE(PersistentStore::writeMetadata(path(), "containerURLBookmark", QByteArray("\0bookmark", 9)).ok());
    Result<QHash<QString, QByteArray>> read = PersistentStore::readMetadata(path());
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read->value("containerURLBookmark"), QByteArray("\0bookmark", 9));

    {
        std::unique_ptr<ObjectContext> context = openContext(path());
        EXPECT_EQ(context->store()->metadataValue("containerURLBookmark"), QByteArray("\0bookmark", 9));
        context->store()->setMetadata("containerURLBookmark", "replaced");
        context->store()->setMetadata("other", "kept");
        // setMetadata changes only the open store, so a separate read of the file still finds the
        // old value until the save.
        EXPECT_EQ(PersistentStore::readMetadata(path())->value("containerURLBookmark"), QByteArray("\0bookmark", 9));
        ASSERT_TRUE(context->save().ok()); // written with the next save, even without object changes
    }
    read = PersistentStore::readMetadata(path());
    EXPECT_EQ(read->value("containerURLBookmark"), "replaced");
    EXPECT_EQ(read->value("other"), "kept");

    // A file that is no store must be refused by both the read and the write, and the write must
    // not turn it into one: its bytes are checked afterwards.
    writeBytes(folder.filePath("plain.txt"), "hello");
    EXPECT_FALSE(PersistentStore::readMetadata(folder.filePath("plain.txt")).ok());
    EXPECT_FALSE(PersistentStore::writeMetadata(folder.filePath("plain.txt"), "k", "v").ok());
    EXPECT_EQ(fileBytes(folder.filePath("plain.txt")), "hello");
    EXPECT_FALSE(PersistentStore::readMetadata(folder.filePath("missing.qwrsq")).ok());
}

// Metadata held as baseline (a window's view state) makes no save of its own: it goes with the next write,
// or alone once kept with it; holding the file's value again drops it.
TEST_F(PersistentStoreTest, BaselineMetadataGoesWithTheNextWrite)
{
    makeStore();
    // The reference for showing that the first save below, with nothing but a held value to write,
    // leaves the file byte for byte as it was.
    const QByteArray saved = fileBytes(path());
    {
        std::unique_ptr<ObjectContext> context = openContext(path());
        PersistentStore &store = *context->store();
        // A held value is invisible from outside: it neither counts as pending nor shows in
        // metadataValue, which still answers null.
        store.holdBaselineMetadata("view", "first");
        EXPECT_FALSE(store.hasPendingMetadata());
        EXPECT_TRUE(store.metadataValue("view").isNull());
        ASSERT_TRUE(context->save().ok());
        EXPECT_EQ(fileBytes(path()), saved);

        // A real change makes the next save write, and the held "first" travels with it.
        context->insert("Book");
        ASSERT_TRUE(context->save().ok());
        EXPECT_EQ(PersistentStore::readMetadata(path())->value("view"), "first");

        // The file holds "first" by now, so returning to it after "second" leaves nothing to
        // write. Keeping the baseline then makes nothing pending, while "third" below differs from
        // the file and does become pending.
        store.holdBaselineMetadata("view", "second");
        store.holdBaselineMetadata("view", "first");
        context->keepBaselineWritesWithNextSave();
        EXPECT_FALSE(store.hasPendingMetadata());
        store.holdBaselineMetadata("view", "third");
        context->keepBaselineWritesWithNextSave();
        EXPECT_TRUE(store.hasPendingMetadata());
        // No object has changed since the last save, so this write is caused by the kept metadata
        // alone.
        ASSERT_TRUE(context->save().ok());
        EXPECT_EQ(store.metadataValue("view"), "third");
    }
    EXPECT_EQ(PersistentStore::readMetadata(path())->value("view"), "third");
}

TEST_F(PersistentStoreTest, MigrationAddsAColumnWithItsDefault)
{
    makeStore();
    // Opens the version 1 file with a version 2 model. The test never calls save, so the upgrade
    // that the last check relies on is written by the opening itself.
    std::unique_ptr<ObjectContext> context = openContext(path(), makeModel(2, true));
    ASSERT_NE(context, nullptr);
    // value(0) answers null for an empty list, which the assertion below reports, where indexing
    // would be out of range.
    ManagedObject *book = fetchAll(*context, "Book").value(0);
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(book->value("subtitle").toString(), "None yet");
    EXPECT_EQ(book->relatedObjectCount("chapters"), 3);
    // The upgraded store is closed first, so the old model meets the finished file and not one
    // still in use.
    context.reset();
    // The old program now refuses the upgraded file instead of misreading it.
    EXPECT_EQ(ObjectContext::open(makeModel(1), path()).error().code, int(StoreErrorCode::NewerVersion));
}

TEST_F(PersistentStoreTest, AFailingWriteMidSaveLeavesFileAndContextConsistent)
{
    makeStore();
    std::unique_ptr<ObjectContext> context = openContext(path());
    // Another program plants a trigger that makes one row's update fail in the middle of the save.
    runSql(path(), "CREATE TRIGGER refuse BEFORE UPDATE ON Chapter WHEN NEW.title = 'boom' "
                   "BEGIN SELECT RAISE(ABORT, 'refused by trigger'); END");
    // Captured after the trigger was planted, since the trigger is itself part of the file.
    const QByteArray before = fileBytes(path());
    const QList<ManagedObject *> chapters = fetchAll(*context, "Chapter");
    // Gives the save an update that succeeds, one that the trigger aborts, an insert and a delete.
    // Whatever was written before the abort has to be rolled back with the rest.
    chapters[0]->setValue("title", "first");
    chapters[1]->setValue("title", "boom");
    ManagedObject *added = context->insert("Chapter");
    added->setValue("title", "added");
    ASSERT_TRUE(context->deleteObject(chapters[2]).ok());

    const Status failed = context->save();
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error().code, int(StoreErrorCode::SaveFailed));
    EXPECT_TRUE(failed.error().localizedDescription.contains("refused by trigger"));
    EXPECT_EQ(fileBytes(path()), before);
    // The context must still know all of its changes after the failure; otherwise the second save
    // would silently write only some of them.
    EXPECT_TRUE(context->hasChanges());
    EXPECT_TRUE(added->isInserted());
    EXPECT_TRUE(chapters[0]->isUpdated());

    runSql(path(), "DROP TRIGGER refuse");
    ASSERT_TRUE(context->save().ok());
    // Reading through a new context shows what is in the file, not what the old context remembers.
    // The result carries all three kinds of change: "C" is deleted, two titles are updated and
    // "added" is new.
    context = openContext(path());
    EXPECT_EQ(titles(fetchAll(*context, "Chapter")), QStringList({"first", "boom", "added"}));
}

TEST_F(PersistentStoreTest, BackupMakesAConsistentSelfContainedCopy)
{
    makeStore();
    std::unique_ptr<ObjectContext> context = openContext(path());
    // This title exists only in memory. The backup copies the saved state, so each copy is
    // expected to show "A" and not "unsaved".
    fetchAll(*context, "Chapter")[0]->setValue("title", "unsaved");
    // A disposable copy skips only the flush: it is as whole as a durable one.
    for (const auto durability : {PersistentStore::CopyDurability::Flushed, PersistentStore::CopyDurability::Disposable}) {
        SCOPED_TRACE(int(durability));
        const QString copyPath = folder.filePath(QStringLiteral("copy-%1.qwrsq").arg(int(durability)));
        // The destination already exists and is not a database, so the backup has to replace it
        // and not try to build on it.
        writeBytes(copyPath, "old contents");
        ASSERT_TRUE(context->store()->backupTo(copyPath, durability).ok());
        // A journal left next to the copy would mean the copy is not complete on its own.
        EXPECT_FALSE(QFile::exists(copyPath + "-journal"));
        std::unique_ptr<ObjectContext> copy = openContext(copyPath);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(titles(fetchAll(*copy, "Chapter")), QStringList({"A", "B", "C"})); // the saved state
        EXPECT_EQ(fetchAll(*copy, "Chapter")[1]->value("text").toByteArray(), QByteArray(3000, 'B'));
        // A destination whose folder does not exist must come back as an error in both modes.
        EXPECT_FALSE(context->store()->backupTo(folder.filePath("no/such/folder/copy.qwrsq"), durability).ok());
    }
}

TEST_F(PersistentStoreTest, LargeValuesAreReadOnFirstAccessNotAtOpening)
{
    makeStore();
    std::unique_ptr<ObjectContext> context = openContext(path());
    // Changed behind the open store's back: an eager load would still show the old text.
    runSql(path(), "UPDATE qw_large_Chapter SET text = X'6C617A79'");
    EXPECT_EQ(fetchAll(*context, "Chapter")[0]->value("text").toByteArray(), "lazy");
}

// More objects than one query reads, the last query short: each is handed over once, with its own bytes;
// one whose row is gone comes as null bytes and one whose value is in memory is left out.
TEST_F(PersistentStoreTest, ManyStoredValuesAreReadTogether)
{
    constexpr int chapterCount = 250;
    std::unique_ptr<ObjectContext> context;
    const QList<ManagedObject *> chapters = reopenedNumberedChapters(context, chapterCount);
    ASSERT_EQ(chapters.size(), chapterCount);
    // Setting a value counts as having it in memory, so chapter 7 is not handed over although its
    // row is still in the file.
    chapters[7]->setValue("text", QByteArray("in memory only"));
    // The cast is needed because the texts are stored as blobs, and in SQLite a blob never equals
    // a text: comparing with plain '42' would delete nothing.
    runSql(path(), "DELETE FROM qw_large_Chapter WHERE text = CAST('42' AS BLOB)");
    const QList<const ManagedObject *> objects(chapters.cbegin(), chapters.cend());
    // A list for each number, not a single value, so that an object handed over twice shows up as
    // two entries instead of overwriting itself.
    QMap<int, QList<QByteArray>> handed;
    EXPECT_TRUE(context->readStoredLazyValues(objects, QStringLiteral("text"), ObjectContext::StoredValueSelection::notReadYet,
                                              [&handed](const ManagedObject *object, QByteArrayView bytes) {
                                                  // Null bytes become the word "null", which no
                                                  // chapter has as its text, so a missing row stays
                                                  // distinct from an empty value.
                                                  handed[object->value("sortNumber").toInt()]
                                                      << (bytes.isNull() ? QByteArray("null") : bytes.toByteArray());
                                              }));
    // 250 chapters less number 7 makes 249. Number 42 still counts, because it is handed over with
    // null bytes.
    EXPECT_EQ(handed.size(), chapterCount - 1);
    for (int index = 0; index < chapterCount; ++index) {
        const QList<QByteArray> expected = index == 7    ? QList<QByteArray>()
                                           : index == 42 ? QList<QByteArray>{"null"}
                                                         : QList<QByteArray>{QByteArray::number(index)};
        EXPECT_EQ(handed.value(index), expected) << index;
    }
}

// A reader that needs each value once gets the bytes the file holds without the objects keeping them:
// either of the objects that have not read the value yet, or of every object with a row, as last saved.
TEST_F(PersistentStoreTest, StoredValuesAreHandedOverWithoutBeingKept)
{
    std::unique_ptr<ObjectContext> context;
    const QList<ManagedObject *> chapters = reopenedNumberedChapters(context, 4);
    ASSERT_EQ(chapters.size(), 4);
    EXPECT_EQ(chapters[0]->value("text").toByteArray(), "0"); // read
    chapters[1]->setValue("text", QByteArray("in memory only"));
    runSql(path(), "DELETE FROM qw_large_Chapter WHERE text = CAST('3' AS BLOB)");
    QList<const ManagedObject *> objects(chapters.cbegin(), chapters.cend());
    objects.append(context->insert("Chapter")); // no row yet
    objects.append(context->insert("Book"));    // has no such value: passed over

    // Runs one selection over the same mixed list and collects the results by sortNumber, so that
    // both selections can be compared on identical input.
    const auto handedOver = [&](ObjectContext::StoredValueSelection selection) {
        QMap<double, QByteArray> handed;
        EXPECT_TRUE(context->readStoredLazyValues(objects, QStringLiteral("text"), selection,
                                                  [&handed](const ManagedObject *object, QByteArrayView bytes) {
                                                      handed.insert(object->value("sortNumber").toDouble(),
                                                                    bytes.isNull() ? QByteArray("null") : bytes.toByteArray());
                                                  }));
        return handed;
    };
    using Selection = ObjectContext::StoredValueSelection;
    // Chapter 0 has been read and chapter 1 was set in memory, so just 2 and 3 remain. Chapter 3
    // is still an object in the file, but its large-value row was deleted, hence "null".
    EXPECT_EQ(handedOver(Selection::notReadYet), (QMap<double, QByteArray>{{2.0, "2"}, {3.0, "null"}}));
    // Here chapter 1 comes as "1", the saved text, and not as the text set in memory. The new
    // chapter and the book are absent because neither has a stored value to offer.
    EXPECT_EQ(handedOver(Selection::everyStoredRow),
              (QMap<double, QByteArray>{{0.0, "0"}, {1.0, "1"}, {2.0, "2"}, {3.0, "null"}}));

    // Nothing was kept: what the file holds by now is what the object reads.
    runSql(path(), "UPDATE qw_large_Chapter SET text = X'6C617A79'");
    // Chapter 2 was handed over by both selections above. Had either stored the bytes in the
    // object, it would still read "2".
    EXPECT_EQ(chapters[2]->value("text").toByteArray(), "lazy");
    EXPECT_EQ(chapters[1]->value("text").toByteArray(), "in memory only");
}

TEST_F(PersistentStoreTest, AReadOnlyStoreKeepsItsSharedLockUntilItCloses)
{
    makeStore();
    std::unique_ptr<ObjectContext> context = openContext(path(), makeModel(), PersistentStore::OpenMode::ReadOnly);
    ASSERT_NE(context, nullptr);
    // Taken before the first read, so the lock covers everything the test goes on to read.
    ASSERT_TRUE(context->store()->keepSharedLock().ok());
    const QList<ManagedObject *> chapters = fetchAll(*context, "Chapter");
    ASSERT_EQ(chapters.size(), 3);
    EXPECT_EQ(chapters[0]->value("text").toByteArray(), QByteArray(3000, 'A'));
    // Between reads the file stays locked: no other connection changes it under the store.
    EXPECT_EQ(sqlResult(path(), "UPDATE qw_large_Chapter SET text = X'6C617A79'") & 0xff, SQLITE_BUSY);
    // This text was not read before the attempted update, so it comes from the file now and shows
    // that the update changed nothing.
    EXPECT_EQ(chapters[1]->value("text").toByteArray(), QByteArray(3000, 'B'));
    context.reset();
    // runSql expects success, so this line is the check that closing the context gave the lock
    // back.
    runSql(path(), "UPDATE qw_large_Chapter SET text = X'6C617A79'");
}

TEST_F(PersistentStoreTest, AStoreOpenedForWritingDoesNotKeepTheSharedLock)
{
    makeStore();
    std::unique_ptr<ObjectContext> context = openContext(path());
    // A connection that holds a shared lock for good would block other writers, so a store open
    // for writing refuses to keep one and says so with the ReadOnly code.
    const Status kept = context->store()->keepSharedLock();
    ASSERT_FALSE(kept.ok());
    EXPECT_EQ(kept.error().code, int(StoreErrorCode::ReadOnly));
    ASSERT_EQ(fetchAll(*context, "Chapter").size(), 3);
    // Succeeds only if the finished fetch left no lock behind, although the context is still open.
    runSql(path(), "UPDATE qw_large_Chapter SET text = X'6C617A79'");
}

TEST_F(PersistentStoreTest, AReadOnlyContextLetsGoOfTheLargeValuesItReadAndReadsThemAgain)
{
    makeStore();
    std::unique_ptr<ObjectContext> context = openContext(path(), makeModel(), PersistentStore::OpenMode::ReadOnly);
    // Switched on before any value is read, so both reads below can be counted for release.
    ASSERT_TRUE(context->enableLazyValueRelease());
    const QList<ManagedObject *> chapters = fetchAll(*context, "Chapter");
    ASSERT_EQ(chapters.size(), 3);
    EXPECT_EQ(chapters[0]->value("text").toByteArray(), QByteArray(3000, 'A'));
    EXPECT_EQ(chapters[1]->value("text").toByteArray(), QByteArray(3000, 'B'));
    // A value changed in memory exists nowhere else: it stays.
    chapters[1]->setValue("text", QByteArray("in memory only"));
    // Two texts were read, but the second has since been replaced in memory. Dropping that one
    // would lose data, so the count is 1 and not 2.
    EXPECT_EQ(context->releaseReadLazyValues(), 1);
    EXPECT_EQ(context->releaseReadLazyValues(), 0) << "Each read value is let go of once.";

    // Only what was let go of is read from the file again, and read as it is there.
    runSql(path(), "UPDATE qw_large_Chapter SET text = X'6C617A79'");
    EXPECT_EQ(chapters[0]->value("text").toByteArray(), "lazy");
    EXPECT_EQ(chapters[1]->value("text").toByteArray(), "in memory only");
    // Reading the first text again made it releasable again; the changed one still does not count.
    EXPECT_EQ(context->releaseReadLazyValues(), 1);
    EXPECT_EQ(chapters[0]->value("text").toByteArray(), "lazy");
}

TEST_F(PersistentStoreTest, AContextThatMayWriteOrKeepsTheEntityKeepsEveryValueItRead)
{
    struct Case
    {
        const char *name;
        PersistentStore::OpenMode mode;
        QStringList keptEntities;
        bool enabled;
    };
    // Two ways to end up keeping values. Opened for writing, the context refuses to enable release
    // at all. In the second case release is enabled, but Chapter is listed as kept, so its values
    // are exempt.
    const Case cases[] = {
        {"read-write", PersistentStore::OpenMode::ReadWrite, {}, false},
        {"read-only, chapters kept", PersistentStore::OpenMode::ReadOnly, {QStringLiteral("Chapter")}, true},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        QFile::remove(path()); // a fresh store each round
        makeStore();
        std::unique_ptr<ObjectContext> context = openContext(path(), makeModel(), test.mode);
        EXPECT_EQ(context->enableLazyValueRelease(test.keptEntities), test.enabled);
        ManagedObject *chapter = fetchAll(*context, "Chapter")[0];
        EXPECT_EQ(chapter->value("text").toByteArray(), QByteArray(3000, 'A'));
        EXPECT_EQ(context->releaseReadLazyValues(), 0);
        runSql(path(), "UPDATE qw_large_Chapter SET text = X'6C617A79'");
        // The file holds a different text by now, so the old one can only come from memory.
        EXPECT_EQ(chapter->value("text").toByteArray(), QByteArray(3000, 'A'));
    }
}
TEST_F(PersistentStoreTest, HostileRowsLoadWithoutHarm)
{
    // A store that says many keys were made is read on several threads; both ways must read the same.
    for (const char *nextKey : {"1", "100000"}) {
        SCOPED_TRACE(nextKey);
        QFile::remove(path()); // a fresh store each round
        makeStore();
        // Keys to missing rows, a uuid of the wrong size, text where numbers belong, a one-to-one claimed
        // twice, duplicate and missing positions, a missing large-value row.
        runSql(path(), QByteArray("INSERT INTO Note (qw_pk, id, body) VALUES (500, X'0102', 7);"
                                  "INSERT INTO Chapter (qw_pk, uuid, title, sortNumber, book, parent, note, qw_pos_book) VALUES "
                                  "(501, NULL, 'X', 'not a number', 9999, 9999, 500, NULL),"
                                  "(502, NULL, 'Y', 1.5, 1, NULL, 500, 0),"
                                  "(503, NULL, 'Z', 2.5, 1, 503, NULL, 0);"
                                  "UPDATE qw_internal SET value = ")
                           + nextKey + " WHERE key = 'nextKey';");
        std::unique_ptr<ObjectContext> context = openContext(path());
        ASSERT_NE(context, nullptr);
        const QList<ManagedObject *> chapters = fetchAll(*context, "Chapter");
        ASSERT_EQ(chapters.size(), 6);
        // The three chapters of makeStore come first, so index 3 is row 501, index 4 is row 502
        // and index 5 is row 503.
        ManagedObject *x = chapters[3];
        // Keys that point to no row read as no object, and a value without a large-value row reads
        // as invalid. None of these makes the opening fail.
        EXPECT_EQ(x->relatedObject("book"), nullptr);
        EXPECT_EQ(x->relatedObject("parent"), nullptr);
        EXPECT_FALSE(x->value("text").isValid());
        ManagedObject *note = fetchAll(*context, "Note").value(0);
        ASSERT_NE(note, nullptr);
        EXPECT_FALSE(note->value("id").isValid());
        EXPECT_EQ(note->relatedObject("chapter"), x); // the first claim wins
        // Rows 501 and 502 both name note 500. Since a note has one chapter, the later row loses
        // its side of the link as well, so both directions agree.
        EXPECT_EQ(chapters[4]->relatedObject("note"), nullptr);
        // Three original chapters plus rows 502 and 503, which name book 1. Row 501 names the
        // missing book 9999 and is not counted.
        EXPECT_EQ(chapters[0]->relatedObject("book")->relatedObjectCount("chapters"), 5);
        // New keys never reuse a key in the file, whatever the file says the next key is.
        ManagedObject *added = context->insert("Chapter");
        // 503 is the highest key in the file. With the recorded next key of 1, trusting the file
        // would hand out a key that is already taken.
        EXPECT_GT(added->objectID().key(), 503);
        // Having loaded such rows must not stop later work on the store from being saved.
        EXPECT_TRUE(context->save().ok());
    }
}

// A key (or a next key) at the end of the integers left nothing to count on to; opening refuses such a
// file instead of overflowing.
TEST_F(PersistentStoreTest, StoresWhoseKeysAreUsedUpAreRefused)
{
    for (const char *sql : {"INSERT INTO Note (qw_pk, body) VALUES (9223372036854775807, 'last');",
                            "UPDATE qw_internal SET value = 9223372036854775807 WHERE key = 'nextKey';"}) {
        // Either place alone is enough for a refusal: the first statement uses the last key in a
        // row, the second leaves the rows alone and changes only the recorded next key.
        SCOPED_TRACE(sql);
        QFile::remove(path());
        makeStore();
        runSql(path(), sql);
        const Result<std::unique_ptr<ObjectContext>> opened = ObjectContext::open(makeModel(), path());
        ASSERT_FALSE(opened.ok());
        EXPECT_EQ(opened.error().code, int(StoreErrorCode::Corrupt));
        EXPECT_TRUE(opened.error().localizedDescription.contains(QStringLiteral("leave no room for new objects")));
    }
}

// Keys from the far ends of the integers, and a table whose key column is no row id (a damaged file)
// holding a key that is no integer: the ranges still cover every integer key once, and opening falls
// back to reading the rows one entity after the other, so no row is lost.
TEST_F(PersistentStoreTest, RowRangesCoverEveryKeyOnceAndInOrder)
{
    makeStore();
    runSql(path(), "INSERT INTO Chapter (qw_pk, title) VALUES (-9223372036854775808, 'lowest'), (-7, 'negative'),"
                   "(4611686018427387000, 'highest');"
                   "CREATE TABLE NoteCopy AS SELECT * FROM Note; DROP TABLE Note; ALTER TABLE NoteCopy RENAME TO Note;"
                   "INSERT INTO Note (qw_pk, body) VALUES ('odd', 'a key that is text');"
                   "UPDATE qw_internal SET value = 100000 WHERE key = 'nextKey';");
    std::unique_ptr<ObjectContext> context = openContext(path());
    ASSERT_NE(context, nullptr);
    const PersistentStore &store = *context->store();
    const EntityDescription &chapter = *context->model().entity("Chapter");
    std::vector<qint64> expected;
    // A plain one-entity read gives the reference order. The six keys are the three from makeStore
    // and the three inserted above, the lowest of which is the smallest 64-bit integer.
    ASSERT_TRUE(store.loadRows(chapter, [&](const PersistentStore::StoredRow &row) { expected.push_back(row.key()); }).ok());
    ASSERT_EQ(expected.size(), 6u);

    // From the lowest to the highest chapter key is about 13.8 quintillion, more than a qint64 can
    // hold, so plain signed subtraction would overflow while splitting. At 1 key per range, one
    // range for every number in that span would be impossible, so the split must cope with figures
    // it cannot follow literally.
    for (const qint64 keysPerRange : {qint64(1), qint64(1) << 60, qint64(1) << 62}) {
        const Result<std::vector<PersistentStore::RowRange>> ranges = store.partitionRows(keysPerRange);
        ASSERT_TRUE(ranges.ok());
        // Sized before the readers start, one vector for each range, so callbacks for different
        // ranges append without a lock and the outer vector never moves. This holds as long as a
        // single reader works through a given range.
        std::vector<std::vector<qint64>> keysByRange(ranges->size());
        std::atomic<bool> readerOutOfRange = false;
        ASSERT_TRUE(store.loadRowRanges(*ranges, 4, [&](std::size_t reader, std::size_t range, const PersistentStore::StoredRow &row) {
            readerOutOfRange = readerOutOfRange || reader >= 4;
            keysByRange[range].push_back(row.key());
        }).ok());
        EXPECT_FALSE(readerOutOfRange) << keysPerRange;
        std::vector<qint64> read;
        // Joining the ranges by their index, not by when they finished, must reproduce the
        // reference exactly. A gap, an overlap or a wrong order of ranges would each show as a
        // difference.
        for (std::size_t range = 0; range < keysByRange.size(); ++range) {
            // Ranges of the different entities share one list, so those of other entities are
            // skipped. The comparison is by address, which works because both sides refer to
            // descriptions owned by the same model.
            if ((*ranges)[range].entity == &chapter)
                read.insert(read.end(), keysByRange[range].begin(), keysByRange[range].end());
        }
        EXPECT_EQ(read, expected) << keysPerRange;
    }
    const Result<std::vector<qint64>> counts = store.countRows();
    ASSERT_TRUE(counts.ok());
    // The counts are addressed by an entity's index in the model, not by name.
    EXPECT_EQ((*counts)[std::size_t(chapter.index())], 6);
    EXPECT_EQ((*counts)[std::size_t(context->model().entity("Note")->index())], 1);
    const QList<ManagedObject *> notes = fetchAll(*context, "Note");
    ASSERT_EQ(notes.size(), 1);
    // The row whose key is a text lies outside any integer range, so finding its body shows that
    // it was not lost on the way.
    EXPECT_EQ(notes[0]->value("body").toString(), QStringLiteral("a key that is text"));
}

TEST_F(PersistentStoreTest, TheModelRefusesUnsafeOrInconsistentDescriptions)
{
    struct Case
    {
        const char *name;
        std::function<void(ObjectModel &)> build;
    };
    // Each case has one reason to be refused. They cover names that would be awkward or clashing
    // in SQL, relationships without a usable inverse, and defaults or indexes that do not fit the
    // attribute's type.
    const Case cases[] = {
        {"quote in a name", [](ObjectModel &m) { m.addEntity("Bad\"Name"); }},
        {"reserved prefix", [](ObjectModel &m) { m.addEntity("qw_metadata"); }},
        {"space in an attribute", [](ObjectModel &m) { m.addEntity("E").addAttribute(AttributeDescription("a b", AttributeType::String)); }},
        {"duplicate property", [](ObjectModel &m) {
             // "x" and "X" count as the same property, as they would for SQLite, which ignores
             // case in column names.
             m.addEntity("E").addAttribute(AttributeDescription("x", AttributeType::String)).addAttribute(AttributeDescription("X", AttributeType::Int32));
         }},
        {"missing inverse", [](ObjectModel &m) { m.addEntity("E").addRelationship(RelationshipDescription("r", "E", "nope")); }},
        {"many-to-many", [](ObjectModel &m) {
             m.addEntity("E").addRelationship(RelationshipDescription("r", "E", "s", RelationshipKind::ToMany));
             // The two relationships name each other correctly as inverses, so the only thing left
             // to refuse is that both sides are to-many.
             m.entities()[0]->addRelationship(RelationshipDescription("s", "E", "r", RelationshipKind::ToMany));
         }},
        {"default of the wrong type", [](ObjectModel &m) {
             m.addEntity("E").addAttribute(AttributeDescription("d", AttributeType::Date).withDefault(QStringLiteral("today")));
         }},
        {"index on a string", [](ObjectModel &m) { m.addEntity("E").addAttribute(AttributeDescription("s", AttributeType::String).withIndex()); }},
    };
    for (const Case &c : cases) {
        // A new model for each case, so that nothing refused earlier can cause a later refusal.
        ObjectModel model(1);
        c.build(model);
        // Building the description reports nothing by itself; the problems are found here, once
        // the whole model is known. An inverse, for example, may be added after the relationship
        // that names it.
        const Status finalized = model.finalize();
        EXPECT_FALSE(finalized.ok()) << c.name;
        // A refused model must not pass for a finished one, so the failure has to leave this flag
        // unset.
        EXPECT_FALSE(model.isFinalized()) << c.name;
    }
}

} // namespace
