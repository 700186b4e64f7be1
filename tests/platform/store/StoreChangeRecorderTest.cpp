/*
 * Checks that changes recorded while a store is saved can be written into an earlier copy of its
 * file, so that the copy catches up without being copied again. The fixture saves a store, copies
 * the closed file and starts recording from that point; the tests then edit, save and write the
 * recorded changes to the copy. Success is judged by equal table contents and write stamps.
 * Refusal is judged by the error code and by the copy keeping its exact bytes, both when the copy
 * has diverged and when a failed write has spoiled the recording.
 */
#include "platform/store/StoreChangeRecorder.h"

#include "StoreTestModel.h"

#include "support/TemporaryFolder.h"

#include <QFile>

#include <sqlite3.h>

#include <functional>
#include <vector>

using namespace qw;
using namespace storetest;

namespace {

// The marker keeps a file that cannot be opened from being taken for an empty one.
QByteArray recorderTestFileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Changes a file through a connection of its own, past the object context and its recording. A
// failed ASSERT returns from this helper alone, and the calling test goes on.
void recorderTestSql(const QString &path, const char *sql)
{
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    char *message = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &message), SQLITE_OK) << (message ? message : "");
    sqlite3_free(message);
    sqlite3_close(db);
}

// Every row of every table, in a stable order, as text: two stores with equal dumps hold the same data.
QStringList dump(const QString &path)
{
    sqlite3 *db = nullptr;
    QStringList rows;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // SQLite usually hands out a connection even when opening fails, so it has to be closed on
        // this path too.
        sqlite3_close(db);
        return {QStringLiteral("<unreadable>")};
    }
    QStringList tables;
    sqlite3_stmt *names = nullptr;
    // Only table rows enter the dump; a difference in an index or in user_version does not show.
    // The names are gathered first, then each table is read with its own statement.
    sqlite3_prepare_v2(db, "SELECT name FROM sqlite_schema WHERE type = 'table' ORDER BY name", -1, &names, nullptr);
    while (sqlite3_step(names) == SQLITE_ROW)
        tables << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(names, 0)));
    sqlite3_finalize(names);
    for (const QString &table : std::as_const(tables)) {
        sqlite3_stmt *select = nullptr;
        sqlite3_prepare_v2(db, QStringLiteral("SELECT * FROM \"%1\" ORDER BY 1").arg(table).toUtf8().constData(), -1, &select, nullptr);
        while (sqlite3_step(select) == SQLITE_ROW) {
            // Each row starts with its table's name, so equal rows of different tables stay apart.
            // Values are the hex of their bytes: a title "A" becomes 41. NULL and an empty value
            // both become an empty field.
            QStringList values{table};
            for (int column = 0; column < sqlite3_column_count(select); ++column)
                values << QString::fromLatin1(QByteArray(static_cast<const char *>(sqlite3_column_blob(select, column)),
                                                         sqlite3_column_bytes(select, column))
                                                  .toHex());
            rows << values.join(QLatin1Char('|'));
        }
        sqlite3_finalize(select);
    }
    sqlite3_close(db);
    return rows;
}

// The write stamp of a closed store file; -1 when it cannot be read.
qint64 stampOf(const QString &path)
{
    const Result<qint64> stamp = PersistentStore::readWriteStamp(path);
    return stamp ? *stamp : -1;
}

class StoreChangeRecorderTest : public ::testing::Test
{
protected:
    QString path() const { return folder.filePath(QStringLiteral("contents.qwrsq")); }
    QString copyPath() const { return folder.filePath(QStringLiteral("copy.qwrsq")); }

    // A saved store with a book of chapters "A", "B" and "C", copied as it is, and opened again with its
    // changes recorded from there on.
    std::unique_ptr<ObjectContext> openWithCopy()
    {
        {
            // The inner scope destroys this context before the file is copied, so the copy is made
            // from a store that is no longer open here.
            std::unique_ptr<ObjectContext> context = openContext(path());
            insertBookOfThreeChapters(*context);
            EXPECT_TRUE(context->save().ok());
        }
        EXPECT_TRUE(QFile::copy(path(), copyPath()));
        std::unique_ptr<ObjectContext> context = openContext(path());
        // Recording has to start before the first edit: a change saved between the copy and this
        // call would be missing from the recording, and the copy could not catch up.
        EXPECT_TRUE(context->store()->restartChangeRecording().ok());
        return context;
    }

    static ManagedObject *chapter(ObjectContext &context, const QString &title)
    {
        // Returns the first match, or null when no chapter has the title. The tests use the result
        // unchecked, so they may ask only for titles that exist at that moment.
        for (ManagedObject *object : fetchAll(context, "Chapter")) {
            if (object->value("title").toString() == title)
                return object;
        }
        return nullptr;
    }

    // Renames "A", deletes "B" and adds "D", with new store metadata.
    static void editAndSave(ObjectContext &context)
    {
        // Together these edits cover an update, a delete, an insert and a metadata change in one
        // save. They need "A" and "B" to exist, so this can run only once on a store from
        // openWithCopy.
        chapter(context, "A")->setValue("title", "A renamed");
        ASSERT_TRUE(context.deleteObject(chapter(context, "B")).ok());
        context.insert("Chapter")->setValue("title", "D");
        context.store()->setMetadata(QStringLiteral("note"), "kept");
        ASSERT_TRUE(context.save().ok());
    }

    TemporaryFolder folder;
};

TEST_F(StoreChangeRecorderTest, TheChangesOfSeveralSavesBringTheCopyUpToDate)
{
    std::unique_ptr<ObjectContext> context = openWithCopy();
    editAndSave(*context);
    // A second save before anything is written out, so the recording has to span both saves.
    chapter(*context, "C")->setValue("text", QByteArray(5000, 'c'));
    ASSERT_TRUE(context->save().ok());

    ASSERT_TRUE(context->store()->writeRecordedChanges(copyPath()).ok());
    // Compares rows and not file bytes, since two SQLite files can hold the same data in
    // differently arranged pages.
    EXPECT_EQ(dump(copyPath()), dump(path()));
    EXPECT_FALSE(QFile::exists(copyPath() + QStringLiteral("-journal")));

    // The recording starts again from there; with nothing recorded the copy is not touched at all.
    const QByteArray written = recorderTestFileBytes(copyPath());
    ASSERT_TRUE(context->store()->writeRecordedChanges(copyPath()).ok());
    EXPECT_EQ(recorderTestFileBytes(copyPath()), written);
    // "D" reached the copy with the first batch, so this update finds its row there only if that
    // batch was really applied.
    chapter(*context, "D")->setValue("title", "D renamed");
    ASSERT_TRUE(context->save().ok());
    ASSERT_TRUE(context->store()->writeRecordedChanges(copyPath()).ok());
    EXPECT_EQ(dump(copyPath()), dump(path()));
}

// Two files with the same write stamp hold the same write: a copy taken along by the recorded changes or
// made by a backup carries the stamp of the write it holds, and every write stamps anew.
TEST_F(StoreChangeRecorderTest, EveryWriteStampsTheStoreAndCopiesCarryTheStampAlong)
{
    std::unique_ptr<ObjectContext> context = openWithCopy();
    const qint64 copied = context->store()->writeStamp();
    EXPECT_NE(copied, 0);
    // The copy got its stamp from the save before it was made, while the other value was read
    // after reopening and restarting the recording. Equality shows that neither of those stamps
    // the store.
    EXPECT_EQ(stampOf(copyPath()), copied);

    editAndSave(*context);
    const qint64 edited = context->store()->writeStamp();
    EXPECT_NE(edited, copied);
    EXPECT_EQ(stampOf(path()), edited);
    EXPECT_EQ(stampOf(copyPath()), copied) << "the copy lacks the edit";

    ASSERT_TRUE(context->store()->writeRecordedChanges(copyPath()).ok());
    EXPECT_EQ(stampOf(copyPath()), edited);
    const QString backup = folder.filePath(QStringLiteral("backup.qwrsq"));
    ASSERT_TRUE(context->store()->backupTo(backup).ok());
    EXPECT_EQ(stampOf(backup), edited);

    // A save with nothing to write leaves the file, and its stamp, as it was.
    ASSERT_TRUE(context->save().ok());
    EXPECT_EQ(context->store()->writeStamp(), edited);
}

TEST_F(StoreChangeRecorderTest, ACopyThatIsNotWhereTheRecordingStartedIsLeftAsItWas)
{
    struct Case
    {
        const char *name;
        std::function<void(const QString &copy)> diverge;
    };
    // The two row cases alter chapters that editAndSave goes on to rename or delete, so the
    // recorded changes run into them: "A" has another title in the copy, and "B" is already gone.
    // The other two leave the rows' existing values alone and change the table's columns or the
    // version number.
    const std::vector<Case> cases{
        {"another schema", [](const QString &copy) { recorderTestSql(copy, "ALTER TABLE Book ADD COLUMN extra TEXT"); }},
        {"a changed row", [](const QString &copy) { recorderTestSql(copy, "UPDATE Chapter SET title = 'elsewhere' WHERE title = 'A'"); }},
        {"a missing row", [](const QString &copy) { recorderTestSql(copy, "DELETE FROM Chapter WHERE title = 'B'"); }},
        {"a newer version", [](const QString &copy) { recorderTestSql(copy, "PRAGMA user_version = 99"); }},
    };
    for (const Case &diverged : cases) {
        SCOPED_TRACE(diverged.name);
        // QFile::copy does not overwrite an existing file, so both files of the previous case must
        // be gone before openWithCopy runs again.
        QFile::remove(path());
        QFile::remove(copyPath());
        std::unique_ptr<ObjectContext> context = openWithCopy();
        diverged.diverge(copyPath());
        editAndSave(*context);
        // Taken after the copy was made to diverge, so the later comparison covers only what the
        // refused write did.
        const QByteArray before = recorderTestFileBytes(copyPath());

        const Status refused = context->store()->writeRecordedChanges(copyPath());
        ASSERT_FALSE(refused.ok());
        EXPECT_EQ(refused.error().code, int(StoreErrorCode::CopyOutOfStep)) << refused.error().localizedDescription.toStdString();
        EXPECT_EQ(recorderTestFileBytes(copyPath()), before);
        EXPECT_FALSE(QFile::exists(copyPath() + QStringLiteral("-journal")));
    }
}

TEST_F(StoreChangeRecorderTest, AWriteThatFailsLeavesTheRecordingIncomplete)
{
    std::unique_ptr<ObjectContext> context = openWithCopy();
    editAndSave(*context);
    // A row whose key is taken: the write fails part-way and is rolled back.
    const EntityDescription *chapterEntity = context->store()->model().entity(QStringLiteral("Chapter"));
    // "C" is the chapter that editAndSave leaves in place, so its key is still in use when the
    // insert below tries to take it.
    const qint64 takenKey = chapter(*context, "C")->objectID().key();
    const PersistentStore::RowChange clash{PersistentStore::RowChange::Kind::Insert, chapterEntity, takenKey, {}};
    // Goes straight to the store, since the context would not be asked to insert a row under a key
    // already in use.
    ASSERT_FALSE(context->store()->write({clash}, context->store()->nextKey()).ok());

    const QByteArray before = recorderTestFileBytes(copyPath());
    const Status refused = context->store()->writeRecordedChanges(copyPath());
    // The edits saved before the failure were recorded, yet they are not written out on their own:
    // the whole recording is refused, and the copy stays as openWithCopy made it.
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().code, int(StoreErrorCode::CopyOutOfStep));
    EXPECT_EQ(recorderTestFileBytes(copyPath()), before);
}

} // namespace
