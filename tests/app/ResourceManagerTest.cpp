/*
 * Runs ResourceManager and the functions around it against real folders on disk: a document
 * package with a store, "Resources" and "DeletedResources", and a working copy under a separate
 * base folder whose resource entries are links into the package. A typical test opens a working
 * copy, changes files through the manager and then looks at both sides, because a change has to
 * show in each. Saving carries the store from the working copy into the package; closing saves as
 * well and then removes the copy. Refused operations are mostly checked together with what has to
 * stay as it was.
 */
#include "app/ResourceManager.h"

#include "PackageTestSupport.h"

#include <QLockFile>
#include <QRegularExpression>

#include <memory>

using namespace packagetest;
using qw::ResourceManager;
using qw::ResourcePaths;

namespace {

// The tests count on a package whose store starts out labelled "STORE-1"; none of them writes that
// label, so changing it in the shared setup breaks the comparisons here.
class ResourceManagerTest : public PackageTest
{
protected:
    // A manager with its working copy made.
    std::unique_ptr<ResourceManager> open()
    {
        // Held by pointer so that a test can destroy the manager and open the same package again
        // with a new one.
        auto manager = std::make_unique<ResourceManager>(package, base);
        const qw::Result<QString> made = manager->createWorkingCopy();
        // An ASSERT macro returns without a value and can't be used in a function that returns
        // one. A failed opening is therefore recorded here, and the test goes on with a manager
        // that has no working copy.
        EXPECT_TRUE(made.ok()) << (made.ok() ? std::string() : text(made.error().localizedDescription));
        return manager;
    }

    // Adds a resource the way an item does and returns its name.
    static QString add(ResourceManager &manager, const QString &wanted, const QByteArray &bytes)
    {
        const qw::Result<ResourcePaths> paths = manager.newResourceURLs(wanted);
        EXPECT_TRUE(paths.ok());
        // EXPECT does not stop the function, so this return keeps a failed result from being
        // dereferenced below.
        if (!paths.ok())
            return {};
        // Both paths are needed: the bytes become a regular file at the package path, and the
        // working copy gets a link to it at the other.
        EXPECT_TRUE(qw::writeDataIntoResources(bytes, *paths).ok());
        // Taken from the path rather than from the wanted name, since a taken name is changed: a
        // second "photo.jpg" comes back as "photo_1.jpg".
        return qw::files::fileName(paths->packagePath);
    }

    // Needs an open working copy. Before that the active base is empty, and "Resources/x" would
    // turn into "/Resources/x", a path from the root of the file system.
    QString working(const ResourceManager &manager, const QString &relative) const
    {
        return manager.activeBaseContainerURL() + QLatin1Char('/') + relative;
    }
};

TEST_F(ResourceManagerTest, AWorkingCopyHoldsTheStoreAndOneLinkPerVisibleEntry)
{
    writeFile(inPackage(QStringLiteral("Resources/photo.jpg")), "jpeg");
    // A hidden entry, which gets no link in the working copy.
    writeFile(inPackage(QStringLiteral("Resources/.DS_Store")), "hidden");
    // A folder among the resources is linked as one entry; its contents are not mirrored one by
    // one.
    ASSERT_TRUE(QDir().mkpath(inPackage(QStringLiteral("Resources/bundle"))));
    writeFile(inPackage(QStringLiteral("DeletedResources/old.png")), "old");
    makeLink(QStringLiteral("photo.jpg"), inPackage(QStringLiteral("Resources/alias.jpg")));

    // The trailing slash has to be dropped, or paths built from the base would not compare equal
    // to those built from the package path.
    ResourceManager manager(package + QStringLiteral("/"), base);
    EXPECT_EQ(manager.baseContainerURL(), package);
    EXPECT_TRUE(manager.activeBaseContainerURL().isEmpty());
    const qw::Result<QString> made = manager.createWorkingCopy();
    ASSERT_TRUE(made.ok());
    EXPECT_EQ(*made, manager.activeBaseContainerURL());
    // The copy lies directly in the base folder and is named by twelve letters or digits. The base
    // is escaped because a path may hold characters with a meaning in a regular expression.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^%1/[a-zA-Z0-9]{12}\\.qwr$").arg(QRegularExpression::escape(base)))
                    .match(*made)
                    .hasMatch())
        << text(*made);

    EXPECT_EQ(storeLabel(manager.workingStoreURL()), QByteArray("STORE-1"));
    for (const QString &name : {QStringLiteral("Resources/photo.jpg"), QStringLiteral("Resources/bundle"),
                                QStringLiteral("Resources/alias.jpg"), QStringLiteral("DeletedResources/old.png")}) {
        EXPECT_TRUE(isLink(working(manager, name))) << text(name);
        // The target is read one step deep. For "alias.jpg" it is the alias inside the package,
        // not the "photo.jpg" that the alias points to.
        EXPECT_EQ(QFileInfo(working(manager, name)).symLinkTarget(), inPackage(name));
    }
    EXPECT_FALSE(qw::files::entryExists(working(manager, QStringLiteral("Resources/.DS_Store"))));

    // The copy is locked for as long as the document is open.
    QLockFile other(working(manager, qw::kWorkingCopyLockFileName));
    // Zero keeps the lock from counting as stale because of its age, so a slow test run can't take
    // it over. The zero timeout below makes the attempt return at once instead of waiting.
    other.setStaleLockTime(0);
    EXPECT_FALSE(other.tryLock(0));
    // Clearing up leftovers has to pass over a copy that is still in use, even though it lies in
    // the same base folder.
    EXPECT_TRUE(qw::removeLeftoverWorkingCopies(base, {}).removed.isEmpty());
    EXPECT_TRUE(QFileInfo(*made).isDir());

    // A manager holds one working copy at a time; asking again while it is open is an error, not a
    // second copy.
    EXPECT_EQ(manager.createWorkingCopy().error().code, 65);
}

TEST_F(ResourceManagerTest, EditSaveCloseAndReopenKeepsEverything)
{
    auto manager = open();
    const QString photo = add(*manager, QStringLiteral("photo.jpg"), "jpeg");
    EXPECT_EQ(photo, QStringLiteral("photo.jpg"));
    EXPECT_EQ(readFile(working(*manager, QStringLiteral("Resources/photo.jpg"))), QByteArray("jpeg"));
    EXPECT_EQ(qw::files::entryKind(inPackage(QStringLiteral("Resources/photo.jpg"))), qw::files::EntryKind::File);

    // The working store is separate from the package's store, so this change reaches the package
    // only through the save on the next line.
    writeStore(manager->workingStoreURL(), "STORE-2");
    ASSERT_TRUE(manager->writeDatabaseToPackage().ok());
    EXPECT_EQ(storeLabel(inPackage(QStringLiteral("contents.qwrsq"))), QByteArray("STORE-2"));
    // A save may not leave its intermediate files behind in the package.
    EXPECT_TRUE(leftoverTemporaries(package).isEmpty());

    // Not saved explicitly: the package holds "STORE-2" until closing, so finding "STORE-3" there
    // afterwards proves that closing saves.
    writeStore(manager->workingStoreURL(), "STORE-3");
    const QString workingCopy = manager->activeBaseContainerURL();
    ASSERT_TRUE(manager->closeWorkingCopy().ok());
    EXPECT_FALSE(QFileInfo::exists(workingCopy));
    EXPECT_EQ(storeLabel(inPackage(QStringLiteral("contents.qwrsq"))), QByteArray("STORE-3"));
    // The first manager is gone before the package is opened again, so what the second one sees
    // can only come from disk.
    manager.reset();

    auto reopened = open();
    EXPECT_EQ(storeLabel(reopened->workingStoreURL()), QByteArray("STORE-3"));
    EXPECT_EQ(readFile(working(*reopened, QStringLiteral("Resources/photo.jpg"))), QByteArray("jpeg"));
    EXPECT_TRUE(qw::prepareDocumentPackage(package).ok());
}

TEST_F(ResourceManagerTest, SavingNeverReplacesTheStoreWithAFailedOrEmptySnapshot)
{
    auto manager = open();
    const QString store = inPackage(QStringLiteral("contents.qwrsq"));

    // Stands in for the step that writes the snapshot. Its error, code 1, comes back wrapped: the
    // caller sees code 59, with the inner text after "\rReason: ".
    manager->setStoreSnapshotWriter([](const QString &, const QString &) {
        return qw::Status(qw::Error{QStringLiteral("Store"), 1, QStringLiteral("The store is busy."), {}});
    });
    const qw::Status failed = manager->writeDatabaseToPackage();
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error().code, 59);
    EXPECT_TRUE(failed.error().localizedDescription.endsWith(QStringLiteral("\rReason: The store is busy.")));
    EXPECT_EQ(storeLabel(store), QByteArray("STORE-1"));

    // This writer reports success but writes nothing. Saving has to look at the snapshot itself
    // before it replaces the store, as the status alone would let an empty one through.
    manager->setStoreSnapshotWriter([](const QString &, const QString &) { return qw::Status(); });
    EXPECT_FALSE(manager->writeDatabaseToPackage().ok());
    EXPECT_EQ(storeLabel(store), QByteArray("STORE-1"));

    // Closing with a failing snapshot keeps the working copy, marked, for the next opening to take up.
    const QString workingCopy = manager->activeBaseContainerURL();
    // Closing saves first, and the writer set above still produces nothing, so it fails with the
    // code of a failed save and must not delete the only copy of the unsaved work.
    const qw::Status closed = manager->closeWorkingCopy();
    EXPECT_EQ(closed.error().code, 59);
    // The message names the folder, so the user can find the data that did not reach the package.
    EXPECT_TRUE(closed.error().localizedDescription.contains(workingCopy)) << text(closed.error().localizedDescription);
    EXPECT_TRUE(QFileInfo(workingCopy).isDir());
    const qw::LeftoverWorkingCopies leftovers = qw::removeLeftoverWorkingCopies(base, {});
    EXPECT_TRUE(leftovers.removed.isEmpty());
    // A kept copy is reported with the package it belongs to, which is what ties it to a document
    // later.
    EXPECT_EQ(leftovers.kept, (QList<qw::KeptWorkingCopy>{{workingCopy, package}}));
    EXPECT_EQ(storeLabel(store), QByteArray("STORE-1"));
    EXPECT_TRUE(leftoverTemporaries(package).isEmpty());

    // Without a working copy there is no store to save from; the attempt is an error and leaves
    // the package's store alone.
    ResourceManager unopened(package, base);
    EXPECT_EQ(unopened.writeDatabaseToPackage().error().code, 59);
    EXPECT_EQ(storeLabel(store), QByteArray("STORE-1"));
}

TEST(ResourceNames, FollowTheFreeNameRule)
{
    struct Case
    {
        const char *name;
        int number;
        const char *expected;
    };
    // Number 0 gives the name unchanged; any other goes in as "_n" before the last dot, so
    // "archive.tar.gz" with 1 gives "archive.tar_1.gz". A name without an extension still gains a
    // dot: "notes" becomes "notes_1.". A leading dot does not start an extension, hence
    // ".profile_1.".
    const Case cases[] = {
        {"photo.jpg", 0, "photo.jpg"},   {"photo.jpg", 1, "photo_1.jpg"},         {"photo.jpg", 12, "photo_12.jpg"},
        {"notes", 0, "notes"},           {"notes", 1, "notes_1."},                {"notes", 2, "notes_2."},
        {"archive.tar.gz", 1, "archive.tar_1.gz"}, {"photo.", 1, "photo_1."},     {".profile", 1, ".profile_1."},
    };
    for (const Case &testCase : cases)
        EXPECT_EQ(text(qw::resourceNameCandidate(QString::fromUtf8(testCase.name), testCase.number)), testCase.expected)
            << testCase.name << " " << testCase.number;
}

TEST_F(ResourceManagerTest, NewNamesSkipEverythingTakenInEitherFolder)
{
    auto manager = open();
    EXPECT_EQ(add(*manager, QStringLiteral("photo.jpg"), "1"), QStringLiteral("photo.jpg"));
    EXPECT_EQ(add(*manager, QStringLiteral("photo.jpg"), "2"), QStringLiteral("photo_1.jpg"));
    EXPECT_EQ(readFile(working(*manager, QStringLiteral("Resources/photo_1.jpg"))), QByteArray("2"));

    // Taken only in the working copy, by a file or by a dangling link.
    writeFile(working(*manager, QStringLiteral("Resources/photo_2.jpg")), "stray");
    // The target does not exist, so a check that follows links would take this name for free.
    makeLink(inPackage(QStringLiteral("Resources/nowhere.jpg")), working(*manager, QStringLiteral("Resources/photo_3.jpg")));
    // The search tries the numbers in order: the plain name and 1 are in use, 2 is the stray file
    // and 3 the dangling link, which leaves 4.
    EXPECT_EQ(add(*manager, QStringLiteral("photo.jpg"), "3"), QStringLiteral("photo_4.jpg"));

    add(*manager, QStringLiteral("notes"), "n");
    EXPECT_EQ(add(*manager, QStringLiteral("notes"), "n"), QStringLiteral("notes_1."));

    // The folders are numbered apart: "photo.jpg" is taken in "Resources", yet it is still free in
    // "DeletedResources".
    const qw::Result<ResourcePaths> deleted = manager->newDeletedResourceURLs(QStringLiteral("photo.jpg"));
    ASSERT_TRUE(deleted.ok());
    EXPECT_EQ(deleted->packagePath, inPackage(QStringLiteral("DeletedResources/photo.jpg")));
    EXPECT_EQ(deleted->workingCopyPath, working(*manager, QStringLiteral("DeletedResources/photo.jpg")));

    ResourceManager unopened(package, base);
    // A new name needs a path on both sides, so without a working copy none is given out.
    EXPECT_FALSE(unopened.newResourceURLs(QStringLiteral("photo.jpg")).ok());
}

TEST_F(ResourceManagerTest, NamesThatLeaveTheFolderAreRefused)
{
    auto manager = open();
    const auto packageBefore = treeState(package);
    // Covers the empty name, the two dot entries, separators, an absolute path and a NUL inside
    // the name. The explicit length 3 keeps that NUL in the string; without it the name would end
    // after "a" and be an ordinary one.
    const QStringList hostile{QString(),
                              QStringLiteral("."),
                              QStringLiteral(".."),
                              QStringLiteral("../evil.jpg"),
                              QStringLiteral("a/b.jpg"),
                              outside + QStringLiteral("/secret.txt"),
                              QString::fromUtf8("a\0b", 3)};
    for (const QString &name : hostile) {
        SCOPED_TRACE(text(name));
        EXPECT_FALSE(manager->newResourceURLs(name).ok());
        EXPECT_FALSE(manager->newDeletedResourceURLs(name).ok());
        EXPECT_FALSE(manager->restoreResource(name).ok());
        EXPECT_FALSE(manager->restoreResource(QStringLiteral("x"), name).ok());
    }
    // The path starts in "Resources", but its two ".." steps lead to the package and then to the
    // folder above it. The writing function has to check the paths it is given, even when they did
    // not come from newResourceURLs.
    const ResourcePaths escaping{inPackage(QStringLiteral("Resources/../../outside/secret.txt")),
                                 working(*manager, QStringLiteral("Resources/x"))};
    EXPECT_FALSE(qw::writeDataIntoResources("overwrite", escaping).ok());
    EXPECT_EQ(treeState(package), packageBefore);
}

TEST_F(ResourceManagerTest, DeletingAndRestoringRoundTrips)
{
    auto manager = open();
    add(*manager, QStringLiteral("photo.jpg"), "jpeg");
    const QString link = working(*manager, QStringLiteral("Resources/photo.jpg"));

    // The item passes the package's file: the working copy's link stays and dangles.
    const qw::Result<QString> deleted = manager->deleteResource(QFileInfo(link).canonicalFilePath());
    ASSERT_TRUE(deleted.ok());
    EXPECT_EQ(*deleted, inPackage(QStringLiteral("DeletedResources/photo.jpg")));
    EXPECT_EQ(readFile(*deleted), QByteArray("jpeg"));
    // The two checks differ on purpose: isLink looks at the entry itself, while exists follows it.
    // True and false together mean a dangling link.
    EXPECT_TRUE(isLink(link));
    EXPECT_FALSE(QFileInfo::exists(link));
    // While it dangles the name is not handed out again.
    EXPECT_EQ(manager->newResourceURLs(QStringLiteral("photo.jpg"))->packagePath, inPackage(QStringLiteral("Resources/photo_1.jpg")));

    // The first argument is the name in "DeletedResources", the second the one wanted in
    // "Resources". The dangling link that blocks the name for new resources does not block the
    // return of its own file, so the link resolves again.
    const qw::Result<QString> restored = manager->restoreResource(QStringLiteral("photo.jpg"), QStringLiteral("photo.jpg"));
    ASSERT_TRUE(restored.ok());
    EXPECT_EQ(*restored, inPackage(QStringLiteral("Resources/photo.jpg")));
    EXPECT_EQ(readFile(link), QByteArray("jpeg"));

    // Through the working copy's link: the link follows the file into "DeletedResources".
    const qw::Result<QString> viaLink = manager->deleteResource(link);
    ASSERT_TRUE(viaLink.ok());
    // Here the link itself is gone, unlike after the deletion by the package's path, where it
    // stayed behind.
    EXPECT_FALSE(qw::files::entryExists(link));
    EXPECT_EQ(readFile(working(*manager, QStringLiteral("DeletedResources/photo.jpg"))), QByteArray("jpeg"));
    // With no second argument the file returns under the name it has among the deleted files.
    ASSERT_TRUE(manager->restoreResource(QStringLiteral("photo.jpg")).ok());
    EXPECT_EQ(readFile(link), QByteArray("jpeg"));
}

TEST_F(ResourceManagerTest, TakenNamesGiveTheNextFreeNameAndRestoringAlwaysLinks)
{
    auto manager = open();
    add(*manager, QStringLiteral("photo.jpg"), "first");
    // Written straight into the package after opening, so the working copy has no link for it; the
    // clash shows only in the package.
    writeFile(inPackage(QStringLiteral("DeletedResources/photo.jpg")), "deleted earlier");
    const qw::Result<QString> deleted = manager->deleteResource(inPackage(QStringLiteral("Resources/photo.jpg")));
    ASSERT_TRUE(deleted.ok());
    EXPECT_EQ(*deleted, inPackage(QStringLiteral("DeletedResources/photo_1.jpg")));

    // The former name was taken in the meantime: the file comes back under the next free name, linked.
    add(*manager, QStringLiteral("other.jpg"), "other");
    // The deletion above went by the package's path and left the working copy's link in place.
    // This file makes that link resolve again, now to other contents.
    writeFile(inPackage(QStringLiteral("Resources/photo.jpg")), "newcomer");
    const qw::Result<QString> restored = manager->restoreResource(QStringLiteral("photo_1.jpg"), QStringLiteral("photo.jpg"));
    ASSERT_TRUE(restored.ok());
    EXPECT_EQ(*restored, inPackage(QStringLiteral("Resources/photo_1.jpg")));
    EXPECT_EQ(readFile(working(*manager, QStringLiteral("Resources/photo_1.jpg"))), QByteArray("first"));
    // Restoring must not overwrite the file that took the name.
    EXPECT_EQ(readFile(inPackage(QStringLiteral("Resources/photo.jpg"))), QByteArray("newcomer"));

    // A name not among the deleted files gives nothing and changes nothing.
    const auto before = treeState(package);
    const qw::Result<QString> unknown = manager->restoreResource(QStringLiteral("never.jpg"));
    ASSERT_FALSE(unknown.ok());
    EXPECT_TRUE(unknown.error().localizedDescription.startsWith(QStringLiteral("Error when trying to restore the file \"never.jpg\"")));
    EXPECT_EQ(treeState(package), before);
}

TEST_F(ResourceManagerTest, NothingOutsideTheDocumentIsMovedOrDeleted)
{
    auto manager = open();
    const QString secret = outside + QStringLiteral("/secret.txt");
    // A link planted in the working copy, and paths that are not resources at all.
    makeLink(secret, working(*manager, QStringLiteral("Resources/planted.txt")));
    // The third path begins inside "Resources" but leads to the store through "..", so comparing
    // the beginning of the path is not enough. The planted link lies in the right folder but
    // points outside.
    const QStringList refused{secret, working(*manager, QStringLiteral("Resources/planted.txt")),
                              inPackage(QStringLiteral("Resources/../contents.qwrsq")),
                              inPackage(QStringLiteral("Resources/missing.jpg")), outside + QStringLiteral("/folder")};
    for (const QString &path : refused) {
        const qw::Result<QString> deleted = manager->deleteResource(path);
        ASSERT_FALSE(deleted.ok()) << text(path);
        EXPECT_EQ(deleted.error().code, 7);
        EXPECT_TRUE(deleted.error().localizedDescription.startsWith(QStringLiteral("Error when trying to delete the file: ")));
    }
    EXPECT_EQ(storeLabel(inPackage(QStringLiteral("contents.qwrsq"))), QByteArray("STORE-1"));

    // A link in the package is moved and removed as a link, never through it.
    makeLink(secret, inPackage(QStringLiteral("Resources/evil.txt")));
    // Deleting accepts this path because the link itself is an entry of "Resources"; where it
    // points does not matter for the move.
    const qw::Result<QString> deleted = manager->deleteResource(inPackage(QStringLiteral("Resources/evil.txt")));
    ASSERT_TRUE(deleted.ok());
    EXPECT_TRUE(isLink(*deleted));
    // Restoring would put a link leading outside back among the resources, so it is refused and
    // the link stays for the purge below.
    EXPECT_FALSE(manager->restoreResource(QStringLiteral("evil.txt")).ok());
    EXPECT_TRUE(manager->purgeDeletedResources().empty());
    EXPECT_FALSE(qw::files::entryExists(*deleted));
    // The link is removed outright rather than put in the trash, where regular deleted files go.
    EXPECT_FALSE(QFileInfo::exists(trashFolder() + QStringLiteral("/evil.txt")));
}

TEST_F(ResourceManagerTest, AHostilePackageIsNotOpened)
{
    struct Case
    {
        const char *link;
        const char *destination;
        int code;
    };
    // The links lead to a file, to a folder and to a name not meant to exist, so the refusal can't
    // depend on the target being there. The last case shows that "DeletedResources" is checked
    // too.
    const Case cases[] = {
        {"Resources/escape.txt", "secret.txt", 56},
        {"Resources/escape", "folder", 56},
        {"Resources/dangling", "nothing-here", 56},
        {"DeletedResources/escape.txt", "secret.txt", 57},
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.link);
        const QString linkPath = inPackage(QString::fromUtf8(testCase.link));
        makeLink(outside + QLatin1Char('/') + QString::fromUtf8(testCase.destination), linkPath);

        ResourceManager manager(package, base);
        const qw::Result<QString> made = manager.createWorkingCopy();
        ASSERT_FALSE(made.ok());
        // The refusal is found while the package is being prepared and is passed on as a failed
        // working copy: code 65 on the outside, with the cause after "Reason:".
        EXPECT_EQ(made.error().code, 65);
        EXPECT_TRUE(made.error().localizedDescription.startsWith(
            QStringLiteral("Error in creating a mirrored document structure. Reason: Error in trying to open the document. The document ")));
        EXPECT_TRUE(made.error().localizedDescription.contains(QStringLiteral("is a symbolic link that leads outside the document.")))
            << text(made.error().localizedDescription);
        // A failed opening leaves neither an active path nor a half-made folder in the base.
        EXPECT_TRUE(manager.activeBaseContainerURL().isEmpty());
        EXPECT_TRUE(workingCopies().isEmpty());
        // Removes the link, not its target, so that each case meets only its own link and the
        // package can be opened at the end.
        QFile::remove(linkPath);
    }

    // A link that stays inside the package is fine.
    writeFile(inPackage(QStringLiteral("Resources/real.png")), "png");
    // A relative target is resolved from the folder of the link, so this one stays within
    // "Resources".
    makeLink(QStringLiteral("real.png"), inPackage(QStringLiteral("Resources/inside.png")));
    ResourceManager manager(package, base);
    EXPECT_TRUE(manager.createWorkingCopy().ok());
}

TEST_F(ResourceManagerTest, PurgingEmptiesDeletedResourcesIntoTheTrash)
{
    auto manager = open();
    add(*manager, QStringLiteral("photo.jpg"), "jpeg");
    // Deleting through the working copy moves its link along, so the purge has something to clear
    // on both sides.
    ASSERT_TRUE(manager->deleteResource(working(*manager, QStringLiteral("Resources/photo.jpg"))).ok());
    EXPECT_TRUE(isLink(working(*manager, QStringLiteral("DeletedResources/photo.jpg"))));

    EXPECT_TRUE(manager->purgeDeletedResources().empty());
    // The wide filter matters: by default isEmpty leaves out hidden entries and broken links, and
    // a link whose file was purged would go unnoticed.
    EXPECT_TRUE(QDir(working(*manager, QStringLiteral("DeletedResources"))).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
    EXPECT_TRUE(QDir(inPackage(QStringLiteral("DeletedResources"))).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
    EXPECT_EQ(readFile(trashFolder() + QStringLiteral("/photo.jpg")), QByteArray("jpeg"));

    // Without a working copy the package's deleted files still go.
    writeFile(inPackage(QStringLiteral("DeletedResources/late.png")), "late");
    // Purging does not depend on an open working copy; it works on the package's folder directly.
    ResourceManager unopened(package, base);
    EXPECT_TRUE(unopened.purgeDeletedResources().empty());
    EXPECT_EQ(readFile(trashFolder() + QStringLiteral("/late.png")), QByteArray("late"));
}

TEST_F(ResourceManagerTest, DuplicatingWritesACompletePackage)
{
    auto manager = open();
    add(*manager, QStringLiteral("photo.jpg"), "jpeg");
    writeFile(inPackage(QStringLiteral("DeletedResources/old.png")), "old");
    // Left unsaved, so the duplicate can have this label only if its store is taken from the
    // working copy and not from the package.
    writeStore(manager->workingStoreURL(), "STORE-UNSAVED");

    const QString copy = root.filePath(QStringLiteral("Copy.qwr"));
    ASSERT_TRUE(manager->duplicatePackage(copy).ok());
    EXPECT_EQ(storeLabel(copy + QStringLiteral("/contents.qwrsq")), QByteArray("STORE-UNSAVED"));
    // The duplicate must hold the files themselves; links would tie it to the original package.
    EXPECT_EQ(qw::files::entryKind(copy + QStringLiteral("/Resources/photo.jpg")), qw::files::EntryKind::File);
    EXPECT_EQ(readFile(copy + QStringLiteral("/Resources/photo.jpg")), QByteArray("jpeg"));
    EXPECT_EQ(readFile(copy + QStringLiteral("/DeletedResources/old.png")), QByteArray("old"));
    EXPECT_TRUE(qw::prepareDocumentPackage(copy).ok());

    // An existing destination is refused rather than replaced, and the first duplicate stays
    // intact.
    const qw::Status again = manager->duplicatePackage(copy);
    ASSERT_FALSE(again.ok());
    EXPECT_EQ(again.error().code, 69);
    EXPECT_TRUE(again.error().localizedDescription.startsWith(
        QStringLiteral("Error in duplication of a document. The document contents could not be written. Reason:")));
    EXPECT_EQ(storeLabel(copy + QStringLiteral("/contents.qwrsq")), QByteArray("STORE-UNSAVED"));

    // A destination inside the package itself is refused; the copy would otherwise become part of
    // what is being copied.
    EXPECT_EQ(manager->duplicatePackage(inPackage(QStringLiteral("Resources/Inner.qwr"))).error().code, 69);
    ResourceManager unopened(package, base);
    // Without a working copy, duplicating reports success but writes nothing, so a caller can't
    // take the status as proof that the new package exists.
    EXPECT_TRUE(unopened.duplicatePackage(root.filePath(QStringLiteral("Never.qwr"))).ok());
    EXPECT_FALSE(QFileInfo::exists(root.filePath(QStringLiteral("Never.qwr"))));
}

TEST_F(ResourceManagerTest, TemporaryNamesAreFreshAndCopiedFilesAreLinked)
{
    ResourceManager manager(package, base);
    // Temporary names are given out before any working copy is made, and asking for one also
    // creates the folder they belong in.
    const qw::Result<QString> pdf = manager.newTemporaryFileURL(QStringLiteral("pdf"));
    ASSERT_TRUE(pdf.ok());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("/temporary/[a-zA-Z0-9]{12}\\.pdf$")).match(*pdf).hasMatch()) << text(*pdf);
    EXPECT_TRUE(QFileInfo(manager.temporaryFolderURL()).isDir());
    // An empty suffix differs from none: passing QString() still adds the dot, while leaving the
    // argument out gives the bare twelve characters.
    EXPECT_TRUE(manager.newTemporaryFileURL(QString())->endsWith(QLatin1Char('.')));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("/temporary/[a-zA-Z0-9]{12}$")).match(*manager.newTemporaryFileURL()).hasMatch());
    // The suffix becomes part of the path, so one with separators could lead out of the temporary
    // folder.
    EXPECT_FALSE(manager.newTemporaryFileURL(QStringLiteral("/../x")).ok());

    // A file from elsewhere, handed in through a link, is copied as a regular file.
    ASSERT_TRUE(manager.createWorkingCopy().ok());
    const QString source = root.filePath(QStringLiteral("dropped.png"));
    writeFile(source, "dropped");
    makeLink(source, root.filePath(QStringLiteral("alias.png")));
    const qw::Result<ResourcePaths> paths = manager.newResourceURLs(QStringLiteral("alias.png"));
    ASSERT_TRUE(paths.ok());
    ASSERT_TRUE(qw::copyFileIntoResources(root.filePath(QStringLiteral("alias.png")), *paths).ok());
    // The link is followed when copying. Keeping it as a link would put an entry leading outside
    // into the package, and the next opening would refuse it.
    EXPECT_EQ(qw::files::entryKind(paths->packagePath), qw::files::EntryKind::File);
    EXPECT_EQ(readFile(paths->workingCopyPath), QByteArray("dropped"));
    // Copying onto a taken name fails and keeps what is there.
    const qw::Status again = qw::copyFileIntoResources(source, *paths);
    EXPECT_FALSE(again.ok());
    EXPECT_EQ(readFile(paths->packagePath), QByteArray("dropped"));
}

} // namespace
