// The page size of store files: new stores take the larger pages that suit rows of stored text; stores made
// with other page sizes open, read and save as before, keeping theirs.

#include "StoreTestModel.h"

#include "support/TemporaryFolder.h"

#include <QFile>

#include <sqlite3.h>

using namespace qw;
using namespace storetest;

namespace {

qint64 pragmaValue(const QString &path, const char *pragma)
{
    sqlite3 *db = nullptr;
    qint64 value = -1;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt *statement = nullptr;
        const QByteArray sql = QByteArray("PRAGMA ") + pragma;
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &statement, nullptr) == SQLITE_OK
            && sqlite3_step(statement) == SQLITE_ROW)
            value = sqlite3_column_int64(statement, 0);
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return value;
}

// Runs SQL on the file through a plain connection, as another program would.
void runSql(const QString &path, const char *sql)
{
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

void saveChapter(const QString &path, const QByteArray &text)
{
    std::unique_ptr<ObjectContext> context = openContext(path);
    ASSERT_NE(context, nullptr);
    context->insert("Chapter")->setValue("text", text);
    ASSERT_TRUE(context->save().ok());
}

} // namespace

TEST(StorePageSize, NewStoresTakeEightKilobytePages)
{
    TemporaryFolder folder;
    const QString missing = folder.filePath(QStringLiteral("missing.qwrsq"));
    const QString empty = folder.filePath(QStringLiteral("empty.qwrsq"));
    QFile emptyFile(empty);
    ASSERT_TRUE(emptyFile.open(QIODevice::WriteOnly));
    emptyFile.close();
    // What a copy of an empty store made by SQLite looks like: its first page, with 4 KB pages and no tables.
    const QString copiedEmpty = folder.filePath(QStringLiteral("copied.qwrsq"));
    runSql(QStringLiteral(":memory:"), QByteArray("VACUUM INTO '" + copiedEmpty.toUtf8() + "'").constData());
    ASSERT_EQ(pragmaValue(copiedEmpty, "page_size"), 4096);
    for (const QString &path : {missing, empty, copiedEmpty}) {
        saveChapter(path, QByteArray(900, 't'));
        EXPECT_EQ(pragmaValue(path, "page_size"), 8192) << path.toStdString();
    }
}

TEST(StorePageSize, AStoreWithSmallerPagesOpensAndSavesKeepingThem)
{
    TemporaryFolder folder;
    const QString path = folder.filePath(QStringLiteral("older.qwrsq"));
    saveChapter(path, QByteArray(900, 'a'));
    runSql(path, "PRAGMA page_size = 4096; VACUUM");
    ASSERT_EQ(pragmaValue(path, "page_size"), 4096);

    saveChapter(path, QByteArray(900, 'b'));
    std::unique_ptr<ObjectContext> context = openContext(path);
    ASSERT_NE(context, nullptr);
    QList<QByteArray> texts;
    for (ManagedObject *chapter : fetchAll(*context, "Chapter"))
        texts << chapter->value("text").toByteArray();
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts, (QList<QByteArray>{QByteArray(900, 'a'), QByteArray(900, 'b')}));
    EXPECT_EQ(pragmaValue(path, "page_size"), 4096);
}
