/*
 * Checks how a working copy left behind by a failed write-back or a dead process is found and
 * taken up again. A marker file in the copy names the package it belongs to, the age of its store
 * decides between several copies, and lock files keep a copy or a package from being used twice.
 * The first tests drive the resource manager on copies built by hand, while the last ones open
 * whole documents to see when a copy gets its marker and what happens if its store cannot be
 * opened. Cleaning up removes unmarked leftovers and keeps marked ones.
 */
#include "app/DocumentPackage.h"
#include "app/FileOperations.h"
#include "app/PackageErrors.h"
#include "app/PersistentDocument.h"
#include "app/ResourceManager.h"
#include "app/WorkingCopyMarker.h"

#include "DocumentStoreTestSupport.h"
#include "PackageTestSupport.h"

#include <QDateTime>
#include <QLockFile>
#include <QSysInfo>

#include <memory>

using namespace packagetest;
using qw::ResourceManager;

namespace {

// Builds leftover copies by hand in the base folder, so that each test can choose their marker,
// store content and age.
class WorkingCopyRecoveryTest : public PackageTest
{
protected:
    // A failed opening is reported but the manager is still returned, so callers go on and their
    // own checks may fail as well.
    std::unique_ptr<ResourceManager> openManager(const QString &packagePath)
    {
        auto manager = std::make_unique<ResourceManager>(packagePath, base);
        const qw::Result<QString> opened = manager->openWorkingCopy();
        EXPECT_TRUE(opened.ok()) << (opened.ok() ? std::string() : text(opened.error().localizedDescription));
        return manager;
    }

    // A complete working copy in the base folder, as a former run would have left it.
    QString leaveCopy(const QString &name, const QByteArray &marker, const QByteArray &store = "LEFT")
    {
        const QString copy = base + QLatin1Char('/') + name;
        // Both folders and the store are needed for a copy to count as complete. A test that wants
        // an incomplete one removes a folder afterwards.
        EXPECT_TRUE(QDir().mkpath(copy + QStringLiteral("/Resources")));
        EXPECT_TRUE(QDir().mkpath(copy + QStringLiteral("/DeletedResources")));
        writeStore(copy + QStringLiteral("/contents.qwrsq"), store);
        writeFile(copy + QLatin1Char('/') + qw::kWorkingCopyMarkerFileName, marker);
        return copy;
    }

    // Sets the age by which leftover copies are ordered. Call it after the store has been written,
    // since a later write would renew the time.
    static void setStoreTime(const QString &copy, const QDateTime &time)
    {
        QFile store(copy + QStringLiteral("/contents.qwrsq"));
        // ReadWrite keeps the store's content, where WriteOnly alone would truncate it.
        ASSERT_TRUE(store.open(QIODevice::ReadWrite));
        ASSERT_TRUE(store.setFileTime(time, QFileDevice::FileModificationTime));
    }
};

TEST_F(WorkingCopyRecoveryTest, AFailedWriteBackLeavesAMarkedCopyThatTheNextOpeningTakesUp)
{
    auto manager = openManager(package);
    const QString copy = manager->activeBaseContainerURL();
    EXPECT_FALSE(manager->isRecoveredWorkingCopy());
    // A new copy holds nothing the package lacks until its store is written, which marks it first.
    EXPECT_FALSE(qw::hasWorkingCopyMarker(copy));
    // The test writes the store file directly, so it has to set the marker itself before that
    // write.
    ASSERT_TRUE(manager->markWorkingCopy().ok());
    EXPECT_EQ(*qw::readWorkingCopyMarker(copy), package);

    // Changes that only the working copy has: a newer store and a file that never reached the package.
    writeStore(manager->workingStoreURL(), "STORE-2");
    writeFile(copy + QStringLiteral("/Resources/note.txt"), "note");
    // Replaces the step that writes the store into the package, so that closing fails while the
    // working copy stays intact.
    manager->setStoreSnapshotWriter([](const QString &, const QString &) {
        return qw::Status(qw::Error{QStringLiteral("Store"), 1, QStringLiteral("The disk is full."), {}});
    });
    ASSERT_FALSE(manager->closeWorkingCopy().ok());
    EXPECT_EQ(storeLabel(inPackage(QStringLiteral("contents.qwrsq"))), QByteArray("STORE-1"));
    // Nothing holds the copy or the package any more, although the object still lives.
    QLockFile copyLock(copy + QLatin1Char('/') + qw::kWorkingCopyLockFileName);
    // A stale time of 0 rules out a takeover because of age, so the lock can be had only if the
    // manager has let go of it.
    copyLock.setStaleLockTime(0);
    EXPECT_TRUE(copyLock.tryLock(0));
    // Released again, because the reopening below has to lock this same copy.
    copyLock.unlock();
    EXPECT_FALSE(manager->holdsPackageLock());

    // The clean-up at the next launch keeps the copy; meanwhile the package got a new resource.
    manager.reset();
    const qw::LeftoverWorkingCopies leftovers = qw::removeLeftoverWorkingCopies(base, {});
    EXPECT_TRUE(leftovers.removed.isEmpty());
    // The copy is kept together with the package path read from its marker.
    EXPECT_EQ(leftovers.kept, (QList<qw::KeptWorkingCopy>{{copy, package}}));
    writeFile(inPackage(QStringLiteral("Resources/added.jpg")), "jpeg");

    auto reopened = openManager(package);
    // The same folder is used again rather than a new one filled from the package.
    EXPECT_EQ(reopened->activeBaseContainerURL(), copy);
    EXPECT_TRUE(reopened->isRecoveredWorkingCopy());
    EXPECT_EQ(storeLabel(reopened->workingStoreURL()), QByteArray("STORE-2"));
    EXPECT_EQ(qw::files::entryKind(copy + QStringLiteral("/Resources/note.txt")), qw::files::EntryKind::File);
    // Taking up a copy also links what the package gained meanwhile, while note.txt stays a real
    // file because the package does not have it yet.
    EXPECT_EQ(QFileInfo(copy + QStringLiteral("/Resources/added.jpg")).symLinkTarget(), inPackage(QStringLiteral("Resources/added.jpg")));
    EXPECT_EQ(workingCopies().size(), 1);

    ASSERT_TRUE(reopened->closeWorkingCopy().ok());
    // This manager has no failing writer, so the changes held back earlier now reach the package.
    EXPECT_EQ(storeLabel(inPackage(QStringLiteral("contents.qwrsq"))), QByteArray("STORE-2"));
    EXPECT_EQ(readFile(inPackage(QStringLiteral("Resources/note.txt"))), QByteArray("note"));
    EXPECT_TRUE(workingCopies().isEmpty());
    reopened.reset();
    // The successful close removed the copy, so there is nothing left to recover.
    EXPECT_FALSE(openManager(package)->isRecoveredWorkingCopy());
}

TEST_F(WorkingCopyRecoveryTest, OnlyACompleteUnusedCopyOfThisPackageIsTakenUpNewestFirst)
{
    const QByteArray marker = package.toUtf8();
    const QString other = root.filePath(QStringLiteral("Other.qwr"));
    ASSERT_TRUE(qw::createDocumentPackage(other).ok());
    const QDateTime now = QDateTime::currentDateTime();

    const QString older = leaveCopy(QStringLiteral("older0000000.qwr"), marker, "OLDER");
    const QString newer = leaveCopy(QStringLiteral("newer0000000.qwr"), marker, "NEWER");
    // One hour old against one minute old: the second copy must be taken up first.
    setStoreTime(older, now.addSecs(-3600));
    setStoreTime(newer, now.addSecs(-60));
    // These are newer still, but none of them may be taken up, nor removed.
    const QString ofAnother = leaveCopy(QStringLiteral("another00000.qwr"), other.toUtf8());
    const QString inUse = leaveCopy(QStringLiteral("inuse0000000.qwr"), marker);
    const QString incomplete = leaveCopy(QStringLiteral("incomplete00.qwr"), marker);
    ASSERT_TRUE(QDir(incomplete + QStringLiteral("/DeletedResources")).removeRecursively());
    const QString elsewhere = root.filePath(QStringLiteral("elsewhere.qwr"));
    // The real folder now lies outside the base folder, and only a link in the base folder leads
    // to it. Its marker is valid, so the link alone must keep it from being taken up.
    ASSERT_TRUE(QDir().rename(leaveCopy(QStringLiteral("moved0000000.qwr"), marker), elsewhere));
    makeLink(elsewhere, base + QStringLiteral("/linked000000.qwr"));
    // All four are a minute newer than the best candidate, so a choice by time alone would pick
    // one of them.
    for (const QString &copy : {ofAnother, inUse, incomplete, elsewhere})
        setStoreTime(copy, now);
    // Held until the test ends, so this copy counts as in use during all the openings below.
    QLockFile holder(inUse + QLatin1Char('/') + qw::kWorkingCopyLockFileName);
    holder.setStaleLockTime(0);
    ASSERT_TRUE(holder.tryLock(0));

    // The list goes by marker and age only, so the incomplete and the locked copy are in it; it is
    // the opening that passes over them. The copy of the other package and the linked one are
    // missing.
    EXPECT_EQ(qw::markedWorkingCopiesOf(base, package), (QStringList{incomplete, inUse, newer, older}));
    auto first = openManager(package);
    EXPECT_EQ(first->activeBaseContainerURL(), newer);
    EXPECT_EQ(storeLabel(first->workingStoreURL()), QByteArray("NEWER"));
    // A successful close writes the copy back and removes it, which makes the older one the next
    // candidate.
    ASSERT_TRUE(first->closeWorkingCopy().ok());
    first.reset();

    auto second = openManager(package);
    EXPECT_EQ(second->activeBaseContainerURL(), older);
    ASSERT_TRUE(second->closeWorkingCopy().ok());
    second.reset();

    auto fresh = openManager(package);
    EXPECT_FALSE(fresh->isRecoveredWorkingCopy());
    // The copies that were passed over must still have their markers, since they may hold changes
    // found nowhere else.
    for (const QString &kept : {ofAnother, inUse, incomplete, elsewhere})
        EXPECT_TRUE(qw::hasWorkingCopyMarker(kept)) << text(kept);
    EXPECT_TRUE(isLink(base + QStringLiteral("/linked000000.qwr")));
    EXPECT_EQ(storeLabel(elsewhere + QStringLiteral("/contents.qwrsq")), QByteArray("LEFT"));
}

TEST_F(WorkingCopyRecoveryTest, AMarkerIsOnlyAStrictlyFormedPathAndIsNeverFollowed)
{
    // In order: empty, relative, ending in a slash, containing "..", with another extension, with
    // a trailing NUL byte, not valid UTF-8, and 20005 bytes long.
    const QList<QByteArray> refused{
        QByteArray(),
        QByteArray("Doc.qwr"),
        (package + QStringLiteral("/")).toUtf8(),
        (package + QStringLiteral("/../Doc.qwr")).toUtf8(),
        (root.filePath(QStringLiteral("notes.txt"))).toUtf8(),
        package.toUtf8() + '\0',
        QByteArray("\xff\xfe/x.qwr"),
        QByteArray(20000, '/') + "x.qwr",
    };
    QStringList copies;
    for (qsizetype index = 0; index < refused.size(); ++index) {
        // The index is padded to five digits, giving refused00000.qwr to refused00007.qwr.
        const QString copy = leaveCopy(QStringLiteral("refused%1.qwr").arg(index, 5, 10, QLatin1Char('0')), refused[index]);
        EXPECT_FALSE(qw::readWorkingCopyMarker(copy).ok()) << index;
        copies.append(copy);
    }
    // A marker that is a link, even to a file naming the package.
    writeFile(root.filePath(QStringLiteral("marker")), package.toUtf8());
    const QString linkedMarker = leaveCopy(QStringLiteral("linkedmarker.qwr"), QByteArray());
    // The marker written by leaveCopy() has to go first, because the link needs its name.
    ASSERT_TRUE(QFile::remove(linkedMarker + QLatin1Char('/') + qw::kWorkingCopyMarkerFileName));
    makeLink(root.filePath(QStringLiteral("marker")), linkedMarker + QLatin1Char('/') + qw::kWorkingCopyMarkerFileName);
    // The linked file holds a valid path, so the refusal can only come from the marker being a
    // link.
    EXPECT_FALSE(qw::readWorkingCopyMarker(linkedMarker).ok());
    copies.append(linkedMarker);
    // A marker naming a folder outside: only ever compared, never touched.
    const QString outsideMarker = leaveCopy(QStringLiteral("outside00000.qwr"), (outside + QStringLiteral("/folder.qwr")).toUtf8());
    copies.append(outsideMarker);

    EXPECT_TRUE(qw::markedWorkingCopiesOf(base, package).isEmpty());
    const qw::LeftoverWorkingCopies leftovers = qw::removeLeftoverWorkingCopies(base, {});
    EXPECT_TRUE(leftovers.removed.isEmpty());
    // Eight refused markers, the linked one and the one pointing outside make ten copies. An
    // unreadable marker does not make a copy disposable.
    ASSERT_EQ(leftovers.kept.size(), copies.size());
    // A copy whose marker cannot be read is reported with an empty package path.
    for (const qw::KeptWorkingCopy &kept : leftovers.kept)
        EXPECT_EQ(kept.packagePath, kept.workingCopyPath == outsideMarker ? outside + QStringLiteral("/folder.qwr") : QString());
    EXPECT_FALSE(openManager(package)->isRecoveredWorkingCopy());
}

TEST_F(WorkingCopyRecoveryTest, APackageIsClaimedByOneOpeningAtATime)
{
    auto first = openManager(package);
    // The same package through a link to it is the same package.
    const QString alias = root.filePath(QStringLiteral("Alias.qwr"));
    makeLink(package, alias);
    // The lock path is the same for the link and its target, which is what lets the second opening
    // notice the first.
    EXPECT_EQ(qw::packageLockPath(base, alias), qw::packageLockPath(base, package));
    ResourceManager second(alias, base);
    const qw::Result<QString> refused = second.openWorkingCopy();
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().code, qw::kPackageInUseCode);
    EXPECT_TRUE(refused.error().localizedDescription.contains(QStringLiteral("open in another Quirewright window")));
    // Creating a fresh copy is refused too, so the claim on the package cannot be bypassed by
    // skipping the recovery.
    EXPECT_EQ(second.createWorkingCopy().error().code, qw::kPackageInUseCode);
    // Only the first manager's copy exists: a refused opening leaves no folder behind.
    EXPECT_EQ(workingCopies().size(), 1);

    ASSERT_TRUE(first->closeWorkingCopy().ok());
    // The same object may try again after a refusal, once the package is free.
    EXPECT_TRUE(second.openWorkingCopy().ok());
    ASSERT_TRUE(second.closeWorkingCopy().ok());

    // The lock of a process that died is taken over.
    const QString lockPath = qw::packageLockPath(base, package);
    // Process id, application name and host name, one per line, as QLockFile writes them. The id
    // is far above what a running process gets, and the host must be this one, because a process
    // on another machine could not be checked.
    writeFile(lockPath, "2147483646\nquirewright\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    auto afterCrash = openManager(package);
    EXPECT_TRUE(afterCrash->holdsPackageLock());
    ASSERT_TRUE(afterCrash->closeWorkingCopy().ok());
    afterCrash.reset();

    // So is the lock file of a process that died before it wrote itself into it.
    writeFile(lockPath, "");
    auto afterEarlyCrash = openManager(package);
    // An empty lock file names no owner and must not keep the package closed for good.
    EXPECT_TRUE(afterEarlyCrash->holdsPackageLock());
}

using RecoveredStoreTest = DocumentStoreTest;

TEST_F(RecoveredStoreTest, AWorkingCopyIsMarkedByTheFirstWriteIntoItsStore)
{
    // Left behind before anything was written, the copy equals its package and is cleared away.
    QString copy;
    {
        auto document = openDocument();
        ASSERT_NE(document, nullptr);
        // The path is kept because the document is destroyed at the end of the block without
        // close(), as if its process had ended, and the folder stays behind.
        copy = document->resourceManager()->activeBaseContainerURL();
        EXPECT_FALSE(qw::hasWorkingCopyMarker(copy));
        ASSERT_TRUE(document->objectContext()->save().ok()) << "A save without changes writes nothing.";
        EXPECT_FALSE(qw::hasWorkingCopyMarker(copy));
    }
    // Without a marker the copy counts as equal to its package, so the clean-up may remove it.
    EXPECT_EQ(qw::removeLeftoverWorkingCopies(base, {}).removed, QStringList{copy});

    // Left behind after a store write, it is marked and taken up with the change.
    {
        auto document = openDocument();
        ASSERT_NE(document, nullptr);
        document->objectContext()->insert(QStringLiteral("Section"));
        // Saving the context writes the working copy's store only. The package does not get the
        // new section, which is why the marker is needed.
        ASSERT_TRUE(document->objectContext()->save().ok());
        EXPECT_TRUE(qw::hasWorkingCopyMarker(document->resourceManager()->activeBaseContainerURL()));
    }
    auto document = openDocument();
    ASSERT_NE(document, nullptr);
    EXPECT_TRUE(document->resourceManager()->isRecoveredWorkingCopy());
    // The package never received this section, so finding it proves that the store of the copy was
    // opened.
    EXPECT_EQ(document->objectContext()->fetch(qw::FetchRequest(QStringLiteral("Section")))->size(), 1);
    EXPECT_TRUE(document->close().ok());
}

TEST_F(RecoveredStoreTest, ARecoveredStoreThatCannotBeOpenedIsKeptAndNamed)
{
    // This fixture has no leaveCopy(), so a copy that looks complete is put together here, with a
    // store that is none.
    const QString copy = base + QStringLiteral("/broken000000.qwr");
    for (const QString &folder : {QStringLiteral("/Resources"), QStringLiteral("/DeletedResources")})
        ASSERT_TRUE(QDir().mkpath(copy + folder));
    writeFile(copy + QStringLiteral("/contents.qwrsq"), "This is not a store, only text that is long enough to be read as a header.");
    ASSERT_TRUE(qw::writeWorkingCopyMarker(copy, package).ok());

    const auto opened = qw::PersistentDocument::open(package, base);
    ASSERT_FALSE(opened.ok());
    EXPECT_EQ(opened.error().code, 7);
    // The message has to name the folder, so that the user can find the copy and move it away.
    EXPECT_TRUE(opened.error().localizedDescription.contains(copy)) << text(opened.error().localizedDescription);
    EXPECT_TRUE(qw::hasWorkingCopyMarker(copy));
    // The failed opening neither removed the broken copy nor left a new one beside it.
    EXPECT_EQ(workingCopies(), QStringList{QStringLiteral("broken000000.qwr")});

    // Moved out of the way, the document opens as last saved.
    ASSERT_TRUE(QDir().rename(copy, root.filePath(QStringLiteral("broken000000.qwr"))));
    // With no marked copy in the base folder, opening starts afresh from the package.
    auto document = openDocument();
    ASSERT_NE(document, nullptr);
    EXPECT_FALSE(document->resourceManager()->isRecoveredWorkingCopy());
    EXPECT_TRUE(document->close().ok());
}

} // namespace
