#include "app/PackageErrors.h"
#include "app/PackageStoreWriter.h"
#include "app/PersistentDocument.h"
#include "platform/store/PersistentStore.h"
#include "platform/store/StoreFileLock.h"

#include "DocumentStoreTestSupport.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>

using namespace packagetest;

namespace {

// How another program puts its version of the store into the package while the document is open.
enum class Replacement {
    Renamed,                  // a sync client: a new file renamed over the store
    OverwrittenInPlace,       // a backup tool writing into the same file
    OverwrittenKeepingItsTime // the same, with the file's time set back as it was
};

struct ReplacementCase
{
    Replacement replacement;
    bool editedAfterwards;
};

class PackageStoreWriterTest : public DocumentStoreTest
{
protected:
    QString packageStore() const { return inPackage(QStringLiteral("contents.qwrsq")); }

    // A store that began as the package's and went its own way: it lacks what the document saves from
    // now on and holds a section the document never had.
    QString makeForeignStore()
    {
        const QString foreign = root.filePath(QStringLiteral("foreign.qwrsq"));
        QFile::remove(foreign);
        EXPECT_TRUE(QFile::copy(packageStore(), foreign));
        auto stored = qw::PersistentDocument::openStoreFile(foreign);
        EXPECT_TRUE(stored.ok());
        addSection(**stored, QStringLiteral("Foreign"));
        EXPECT_TRUE((*stored)->save().ok());
        return foreign;
    }

    void replacePackageStore(const QString &foreign, Replacement replacement)
    {
        if (replacement == Replacement::Renamed) {
            ASSERT_EQ(::rename(QFile::encodeName(foreign).constData(), QFile::encodeName(packageStore()).constData()), 0);
            return;
        }
        struct stat before {};
        ASSERT_EQ(::stat(QFile::encodeName(packageStore()).constData(), &before), 0);
        const QByteArray bytes = readFile(foreign);
        if (replacement == Replacement::OverwrittenKeepingItsTime) {
            ASSERT_EQ(bytes.size(), before.st_size) << "The case needs a foreign store of the same size.";
        }
        QFile file(packageStore());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        if (replacement == Replacement::OverwrittenKeepingItsTime) {
            const struct timespec times[2] = {before.st_atim, before.st_mtim};
            ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(packageStore()).constData(), times, 0), 0);
        }
    }

    // A document saved once with a section "First", recording its changes from there on for a writer.
    std::unique_ptr<qw::PersistentDocument> openDocumentRecordingChanges()
    {
        auto document = openDocument();
        EXPECT_NE(document, nullptr);
        if (!document)
            return nullptr;
        addSection(*document, QStringLiteral("First"));
        EXPECT_TRUE(document->save().ok());
        EXPECT_TRUE(document->objectContext()->store()->restartChangeRecording().ok());
        return document;
    }

    // The package store's inode: a store replaced whole gets a new one, a store written in place keeps it.
    ino_t packageStoreInode() const
    {
        struct stat status {};
        EXPECT_EQ(::stat(QFile::encodeName(packageStore()).constData(), &status), 0);
        return status.st_ino;
    }
};

// Another program's store in the package's place is never written over unasked: a save leaves it byte for
// byte and keeps the changes in the working copy; written over when the user says so, the package holds the
// window's content, nothing of the two mixed.
TEST_F(PackageStoreWriterTest, AStoreReplacedWhileTheDocumentIsOpenIsWrittenOverOnlyWhenAskedAndThenNothingMixed)
{
    const ReplacementCase cases[] = {
        {Replacement::Renamed, true},
        {Replacement::Renamed, false},
        {Replacement::OverwrittenInPlace, true},
        {Replacement::OverwrittenKeepingItsTime, true},
    };
    for (const ReplacementCase &replacementCase : cases) {
        SCOPED_TRACE(int(replacementCase.replacement));
        SCOPED_TRACE(replacementCase.editedAfterwards);
        writeFile(packageStore(), QByteArray());
        QStringList expected{QStringLiteral("First"), QStringLiteral("Second")};
        {
            auto document = openDocument();
            ASSERT_NE(document, nullptr);
            addSection(*document, QStringLiteral("First"));
            ASSERT_TRUE(document->save().ok());
            const QString foreign = makeForeignStore();
            // Saved only as changes, and lost if they were applied onto the replacement.
            addSection(*document, QStringLiteral("Second"));
            ASSERT_TRUE(document->save().ok());

            replacePackageStore(foreign, replacementCase.replacement);
            const QByteArray replacement = readFile(packageStore());
            if (replacementCase.editedAfterwards) {
                addSection(*document, QStringLiteral("Third"));
                expected.append(QStringLiteral("Third"));
            }
            EXPECT_TRUE(document->packageStoreReplaced());
            EXPECT_FALSE(document->packageHoldsAllChanges());
            const qw::Status refused = document->save();
            ASSERT_FALSE(refused.ok());
            EXPECT_TRUE(qw::isPackageStoreReplacedError(refused.error())) << refused.error().localizedDescription.toStdString();
            EXPECT_EQ(readFile(packageStore()), replacement);
            EXPECT_TRUE(document->isDocumentEdited() || !replacementCase.editedAfterwards);

            ASSERT_TRUE(document->save(qw::PersistentDocument::ReplacedStore::WriteOver).ok());
            EXPECT_FALSE(document->packageStoreReplaced());
            ASSERT_TRUE(document->close().ok());
        }
        auto reopened = openDocument();
        ASSERT_NE(reopened, nullptr);
        EXPECT_EQ(sectionTitles(*reopened), expected);
        ASSERT_TRUE(reopened->close().ok());
    }
}

// A byte copy stands in for the file system's clone where it has none, so the path runs everywhere.
qw::Result<bool> copyAsClone(qw::StoreFileLock &store, const QString &clonePath)
{
    const qw::Status copied = store.copyTo(clonePath);
    if (!copied)
        return copied.error();
    return true;
}

TEST_F(PackageStoreWriterTest, ChangesGoIntoACloneThatReplacesTheStoreWhole)
{
    auto document = openDocumentRecordingChanges();
    ASSERT_NE(document, nullptr);
    qw::ObjectContext &context = *document->objectContext();
    qw::PersistentStore &store = *context.store();

    qw::PackageStoreWriter writer(packageStore(), copyAsClone);
    ASSERT_TRUE(writer.recordPackageStore().ok());
    for (const QString &title : {QStringLiteral("Second"), QStringLiteral("Third")}) {
        SCOPED_TRACE(text(title));
        const ino_t before = packageStoreInode();
        addSection(*document, title);
        ASSERT_TRUE(context.save().ok());
        ASSERT_TRUE(writer.writeChanges(store).ok());
        EXPECT_NE(packageStoreInode(), before) << "The store was changed in place, not replaced.";
        EXPECT_TRUE(writer.holdsRecordedStore());
    }
    EXPECT_FALSE(QFileInfo::exists(packageStore() + QStringLiteral("-journal")));
    auto stored = qw::PersistentDocument::openStoreFile(packageStore(), qw::PersistentStore::OpenMode::ReadOnly);
    ASSERT_TRUE(stored.ok());
    EXPECT_EQ(sectionTitles(**stored), (QStringList{QStringLiteral("First"), QStringLiteral("Second"), QStringLiteral("Third")}));
    EXPECT_EQ((*stored)->objectContext()->store()->metadataValue(qw::kSaveGenerationKey), QByteArray("3"))
        << "The first save's snapshot and the two changes each count one save.";
}

TEST_F(PackageStoreWriterTest, WithoutCloningTheChangesGoIntoTheStoreItselfAndAReplacedStoreIsRefused)
{
    auto document = openDocumentRecordingChanges();
    ASSERT_NE(document, nullptr);
    qw::ObjectContext &context = *document->objectContext();
    qw::PersistentStore &store = *context.store();

    qw::PackageStoreWriter writer(packageStore(), [](qw::StoreFileLock &, const QString &) { return qw::Result<bool>(false); });
    ASSERT_TRUE(writer.recordPackageStore().ok());
    const ino_t before = packageStoreInode();
    addSection(*document, QStringLiteral("Second"));
    ASSERT_TRUE(context.save().ok());
    ASSERT_TRUE(writer.writeChanges(store).ok());
    EXPECT_EQ(packageStoreInode(), before);

    // Another program's write into the store: the next changes are refused and the store stays as it is.
    ASSERT_TRUE(qw::PersistentStore::writeMetadata(packageStore(), QStringLiteral("other"), "1").ok());
    const QByteArray replaced = readFile(packageStore());
    EXPECT_FALSE(writer.holdsRecordedStore());
    addSection(*document, QStringLiteral("Third"));
    ASSERT_TRUE(context.save().ok());
    EXPECT_FALSE(writer.writeChanges(store).ok());
    EXPECT_TRUE(readFile(packageStore()) == replaced) << "The replaced store was changed.";
}

} // namespace
