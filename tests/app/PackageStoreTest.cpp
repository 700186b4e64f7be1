/*
 * Checks that a document and other programs can share the SQLite store in a package without losing
 * or mixing changes. Typically a test saves some sections, lets a child process or a plain SQLite
 * connection alter the store, then opens or saves the document and reads the store back
 * independently. The child has to be inside its transaction before the document acts, and killed
 * before the store is read back. The later tests count whole-store writes to tell them from
 * changes written in place.
 */
#include "app/PersistentDocument.h"
#include "app/ResourceManager.h"
#include "model/DocumentModel.h"
#include "model/Section.h"
#include "platform/store/PersistentStore.h"
#include "platform/store/StoreError.h"
#include "platform/store/StoreTestModel.h"

#include "DocumentStoreTestSupport.h"
#include "support/ChildTestProcess.h"
#include "support/PlainSqliteConnection.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

#include <sqlite3.h>
#include <sys/stat.h>

#include <cstdio>

using namespace packagetest;
using qw::PersistentDocument;

namespace {

// Run only as the child of the tests below: runs QW_CHANGE_SQL on QW_CHANGED_STORE in a transaction it
// never ends, holding the store's write lock until it is killed.
TEST(PackageStoreChild, DISABLED_ChangesTheStoreUntilKilled)
{
    const QString path = qEnvironmentVariable("QW_CHANGED_STORE");
    ASSERT_FALSE(path.isEmpty());
    PlainSqliteConnection store(path);
    // BEGIN IMMEDIATE takes the write lock before the first change. Ten cached pages cannot hold
    // the 400 * 4000 = 1,600,000 bytes of the large change, so SQLite has to write pages into the
    // file before any commit.
    store.run("PRAGMA cache_size = 10; BEGIN IMMEDIATE; " + qgetenv("QW_CHANGE_SQL"));
    // Printed only once the SQL has run, and flushed because output to a pipe is buffered and the
    // long sleep would hold the line back.
    std::fputs("changing\n", stdout);
    std::fflush(stdout);
    QThread::sleep(3600);
}

// Changes every section's title and adds far more than the page cache holds, so that part of the change
// is in the file already and its journal is hot.
const QByteArray kLargeChange = "UPDATE Section SET title = 'Half-written';"
                                "CREATE TABLE filler (body BLOB);"
                                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400) "
                                "INSERT INTO filler SELECT zeroblob(4000) FROM n;";
// Touches only the titles and is never committed, so what matters here is the write lock that the
// child keeps.
const QByteArray kSmallChange = "UPDATE Section SET title = 'Half-written';";

class PackageStoreTest : public DocumentStoreTest
{
protected:
    QString store() const { return inPackage(QStringLiteral("contents.qwrsq")); }

    // Opens the document, adds sections with these titles, saves and closes it.
    void saveSections(const QStringList &titles)
    {
        auto document = openDocument();
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_TRUE(document);
        for (const QString &title : titles)
            addSection(*document, title);
        // No save() comes first: close() itself writes the added sections into the package.
        ASSERT_TRUE(document->close().ok());
    }

    // The package's sections as any program sees them that opens the store with SQLite later (and so rolls
    // back a journal it finds beside it), provided the store is sound.
    QStringList titlesSeenLater() const
    {
        {
            // This connection has to come first: its first read makes SQLite roll back a hot
            // journal, which needs write access. The block closes it before the read-only opening
            // below.
            PlainSqliteConnection later(store());
            if (later.text("PRAGMA integrity_check") != QLatin1String("ok"))
                return {QStringLiteral("<damaged>")};
        }
        // A failure yields a marker in place of titles, which matches no expected list, so the
        // caller's comparison fails as well.
        auto opened = PersistentDocument::openStoreFile(store(), qw::PersistentStore::OpenMode::ReadOnly);
        EXPECT_TRUE(opened.ok()) << (opened.ok() ? std::string() : text(opened.error().localizedDescription));
        return opened.ok() ? sectionTitles(**opened) : QStringList{QStringLiteral("<unreadable>")};
    }

    // Starts another program that is in the middle of changing the package's store.
    void startChangingProgram(QProcess &child, const QByteArray &change) const
    {
        startChildTest(child, QStringLiteral("PackageStoreChild.*"),
                       {{QStringLiteral("QW_CHANGED_STORE"), store()}, {QStringLiteral("QW_CHANGE_SQL"), QString::fromUtf8(change)}});
    }

    // Counts the saves that write the whole store into the package.
    static void countWholeStoreWrites(PersistentDocument &document, int &writes)
    {
        // Wraps the usual backup writer, so the store is still written while being counted. The
        // counter is captured by reference and must outlive the writer's use; the wrapper belongs
        // to this document's manager, so a reopened document needs its own.
        document.resourceManager()->setStoreSnapshotWriter(
            [&writes, writer = qw::storeBackupWriter(document.objectContext())](const QString &source, const QString &snapshot) {
                ++writes;
                return writer(source, snapshot);
            });
    }

    // The inode tells the two ways of saving apart: a store written in place keeps it, a new file
    // renamed over the store brings another.
    ino_t storeFileNumber() const
    {
        struct stat info = {};
        EXPECT_EQ(::stat(QFile::encodeName(store()).constData(), &info), 0);
        return info.st_ino;
    }
};

TEST_F(PackageStoreTest, AChangeThatAnotherProgramLeftUnfinishedIsRolledBackAndNeverComesBack)
{
    saveSections({QStringLiteral("Saved")});
    QProcess child;
    startChangingProgram(child, kLargeChange);
    killChildTest(child);
    // Proves the premise: without a journal left behind, the checks below would pass with nothing
    // to roll back.
    ASSERT_GT(readFile(store() + QStringLiteral("-journal")).size(), 0);

    auto document = openDocument();
    ASSERT_TRUE(document);
    EXPECT_EQ(sectionTitles(*document), QStringList{QStringLiteral("Saved")});
    EXPECT_FALSE(QFileInfo::exists(store() + QStringLiteral("-journal")));
    // Saving once more shows that the old journal is really finished with: if it survived, a later
    // opening could play its old pages back over this new content.
    addSection(*document, QStringLiteral("After"));
    ASSERT_TRUE(document->close().ok());
    EXPECT_EQ(titlesSeenLater(), (QStringList{QStringLiteral("After"), QStringLiteral("Saved")}));
}

TEST_F(PackageStoreTest, AStoreThatAnotherProgramIsChangingIsWaitedForThenRefused)
{
    saveSections({QStringLiteral("Saved")});
    {
        QProcess child;
        startChangingProgram(child, kSmallChange);
        const auto refused = PersistentDocument::open(package, base);
        ASSERT_FALSE(refused.ok());
        EXPECT_TRUE(refused.error().localizedDescription.contains(QStringLiteral("is being changed by another program")))
            << text(refused.error().localizedDescription);
        // A refused opening leaves no working copy that a later one could take for unsaved work.
        EXPECT_TRUE(workingCopies().isEmpty());
        killChildTest(child);
    }

    // The document is opened before the second child starts, since this time the save is to meet
    // the lock, not the opening.
    auto document = openDocument();
    ASSERT_TRUE(document);
    addSection(*document, QStringLiteral("Edited"));
    QProcess child;
    startChangingProgram(child, kSmallChange);
    const qw::Status refused = document->save();
    ASSERT_FALSE(refused.ok());
    EXPECT_TRUE(refused.error().localizedDescription.contains(QStringLiteral("is being changed by another program")))
        << text(refused.error().localizedDescription);
    killChildTest(child);
    // Neither side got through: the child's rename was never committed, and the refused save left
    // out "Edited".
    EXPECT_EQ(titlesSeenLater(), QStringList{QStringLiteral("Saved")});

    // Once the other program is gone, the same save goes through.
    ASSERT_TRUE(document->save().ok());
    EXPECT_EQ(titlesSeenLater(), (QStringList{QStringLiteral("Edited"), QStringLiteral("Saved")}));
    ASSERT_TRUE(document->close().ok());
}

TEST_F(PackageStoreTest, ChangesInAWriteAheadLogAreOpenedAndThePackageIsLeftInRollbackMode)
{
    saveSections({QStringLiteral("Saved")});
    {
        PlainSqliteConnection other(store());
        // Closing the last connection normally copies the log into the store and deletes it. With
        // that and the automatic checkpoints off, the new title stays in the -wal file alone, and
        // reading only the main file would still give "Saved".
        ASSERT_EQ(sqlite3_db_config(other.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr), SQLITE_OK);
        other.run("PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0; UPDATE Section SET title = 'In the log'");
    }
    ASSERT_GT(QFileInfo(store() + QStringLiteral("-wal")).size(), 0);

    auto document = openDocument();
    ASSERT_TRUE(document);
    EXPECT_EQ(sectionTitles(*document), QStringList{QStringLiteral("In the log")});
    ASSERT_TRUE(document->close().ok());
    // The pattern also matches -wal, -shm and -journal, so any file left beside the store makes
    // the list longer.
    EXPECT_EQ(QDir(package).entryList({QStringLiteral("contents.qwrsq*")}, QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("contents.qwrsq")});
    // WAL mode is recorded in the store file, so a fresh connection would still report it;
    // "delete" is SQLite's name for the default rollback journal.
    EXPECT_EQ(PlainSqliteConnection(store()).text("PRAGMA journal_mode"), QStringLiteral("delete"));
    EXPECT_EQ(titlesSeenLater(), QStringList{QStringLiteral("In the log")});
}

TEST_F(PackageStoreTest, SavesWriteTheChangesInPlaceAndTheWholeStoreOnlyWhenThePackageIsNotTheirBase)
{
    saveSections({QStringLiteral("A"), QStringLiteral("B")});
    auto document = openDocument();
    ASSERT_TRUE(document);
    int wholeStoreWrites = 0;
    countWholeStoreWrites(*document, wholeStoreWrites);
    const ino_t inPlace = storeFileNumber();
    addSection(*document, QStringLiteral("C"));
    ASSERT_TRUE(document->save().ok());
    EXPECT_EQ(wholeStoreWrites, 0);
    EXPECT_EQ(storeFileNumber(), inPlace);
    EXPECT_EQ(titlesSeenLater(), (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));

    // Another program renames the section that the next save renames too: the changes do not fit, and the
    // working copy's state is written whole.
    PlainSqliteConnection(store()).run("UPDATE Section SET title = 'Elsewhere' WHERE title = 'A'");
    // The working copy still says "A", as the other program renamed only the package's row.
    const auto sections = document->objectContext()->fetch<qw::Section>(qw::Section::fetchRequest());
    for (qw::Section *section : *sections) {
        if (section->title() == QLatin1String("A"))
            section->setTitle(QStringLiteral("A2"));
    }
    ASSERT_TRUE(document->save().ok());
    EXPECT_EQ(wholeStoreWrites, 1);
    // "Elsewhere" is gone: the whole write lets the working copy's state win over the other
    // program's change.
    EXPECT_EQ(titlesSeenLater(), (QStringList{QStringLiteral("A2"), QStringLiteral("B"), QStringLiteral("C")}));
    // The whole write made the package the base again, so "D" goes in as a change and the count
    // stays at 1.
    addSection(*document, QStringLiteral("D"));
    ASSERT_TRUE(document->save().ok());
    EXPECT_EQ(wholeStoreWrites, 1);

    // A working copy left behind by a run that ended without closing is written whole at its first save.
    addSection(*document, QStringLiteral("Unsaved"));
    // Saving the context reaches only the working copy; dropping the document without close() then
    // leaves "Unsaved" there and not in the package.
    ASSERT_TRUE(document->objectContext()->save().ok());
    document.reset();
    auto recovered = openDocument();
    ASSERT_TRUE(recovered);
    ASSERT_TRUE(recovered->resourceManager()->isRecoveredWorkingCopy());
    countWholeStoreWrites(*recovered, wholeStoreWrites);
    ASSERT_TRUE(recovered->save().ok());
    // The counter carries on from 1, so this is exactly one more whole write.
    EXPECT_EQ(wholeStoreWrites, 2);
    EXPECT_EQ(titlesSeenLater(),
              (QStringList{QStringLiteral("A2"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D"), QStringLiteral("Unsaved")}));
    ASSERT_TRUE(recovered->close().ok());
}

TEST_F(PackageStoreTest, AnOlderStoreIsUpgradedAndWrittenWholeWithoutLoss)
{
    {
        auto older = PersistentDocument::openStoreFile(store(), qw::PersistentStore::OpenMode::ReadWrite, storetest::makeModel(1));
        ASSERT_TRUE(older.ok());
        (*older)->objectContext()->insert(QStringLiteral("Book"))->setValue(QStringLiteral("title"), QStringLiteral("Kept"));
        ASSERT_TRUE((*older)->save().ok());
    }
    const auto newerModel = storetest::makeModel(2, true);
    auto document = PersistentDocument::open(package, base, newerModel);
    ASSERT_TRUE(document.ok());
    int wholeStoreWrites = 0;
    // Installed after the opening, so the single write counted below comes from closing.
    countWholeStoreWrites(**document, wholeStoreWrites);
    // Closing unchanged still writes the upgraded store.
    ASSERT_TRUE((*document)->close().ok());
    EXPECT_EQ(wholeStoreWrites, 1);

    auto upgraded = PersistentDocument::openStoreFile(store(), qw::PersistentStore::OpenMode::ReadOnly, newerModel);
    ASSERT_TRUE(upgraded.ok()) << text(upgraded.error().localizedDescription);
    const QList<qw::ManagedObject *> books = storetest::fetchAll(*(*upgraded)->objectContext(), QStringLiteral("Book"));
    ASSERT_EQ(books.size(), 1);
    EXPECT_EQ(books[0]->value(QStringLiteral("title")).toString(), QStringLiteral("Kept"));
    // The older store was never given a subtitle, so this value comes from the upgrade, while the
    // title shows that existing data survived it.
    EXPECT_EQ(books[0]->value(QStringLiteral("subtitle")).toString(), QStringLiteral("None yet"));
}

} // namespace
