/*
 * Drives the functions that create, open, write back and clean up document packages, working on
 * real files below a temporary root. A package is a folder with a store file and two resource
 * folders. Many tests record the tree before a call and compare it afterwards, so a refusal is
 * shown to have changed nothing and not merely to have returned an error. Write-back goes from a
 * working copy into the package and reports a bad name, a failed store snapshot and a failed
 * resource move under separate codes: 58, 59 and 60.
 */
#include "app/DocumentPackage.h"
#include "app/FileOperations.h"
#include "app/ResourceManager.h"

#include "PackageTestSupport.h"

#include <QLockFile>
#include <QStandardPaths>
#include <QSysInfo>

#include <sys/stat.h>

using namespace packagetest;

namespace {

const QString notADocument =
    QStringLiteral("The file could not be opened because it seems not to be a Quirewright document");

// Builds the complete expected message, with a carriage return before the reason. All three values
// go into one arg() call, which substitutes in a single pass, so a percent sign inside a value
// cannot be taken for a placeholder.
QString wrongKind(const QString &entry, const QString &found, const QString &expected)
{
    return notADocument + QStringLiteral("\rReason: The entry \"%1\" of the document is %2 where %3 belongs.").arg(entry, found, expected);
}

using DocumentPackage = PackageTest;

TEST_F(DocumentPackage, NewMakesTheLayoutAndOpeningAGoodPackageChangesNothing)
{
    // The path runs through a folder that this test does not make first, so creation has to supply
    // the parents too.
    const QString fresh = root.filePath(QStringLiteral("nested/New.qwr"));
    ASSERT_TRUE(qw::createDocumentPackage(fresh).ok());
    EXPECT_EQ(qw::files::entryKind(fresh + QStringLiteral("/contents.qwrsq")), qw::files::EntryKind::File);
    // A new store is a file of zero bytes. The snapshot rules further down depend on this, because
    // an empty store is the one kind that an empty snapshot may replace.
    EXPECT_EQ(readFile(fresh + QStringLiteral("/contents.qwrsq")), QByteArray());
    EXPECT_TRUE(QFileInfo(fresh + QStringLiteral("/Resources")).isDir());
    EXPECT_TRUE(QFileInfo(fresh + QStringLiteral("/DeletedResources")).isDir());

    // Creating over a good package succeeds and does nothing, so a second call does not reset the
    // store or the resources.
    const auto before = treeState(package);
    EXPECT_TRUE(qw::prepareDocumentPackage(package).ok());
    EXPECT_TRUE(qw::createDocumentPackage(package).ok());
    EXPECT_EQ(treeState(package), before);
}

TEST_F(DocumentPackage, OpeningCreatesOnlyMissingResourceFolders)
{
    // The two resource folders are the part that opening may supply by itself. The store label
    // checked at the end shows that the existing contents were not rewritten along the way.
    ASSERT_TRUE(QDir(inPackage(QStringLiteral("Resources"))).removeRecursively());
    ASSERT_TRUE(QDir(inPackage(QStringLiteral("DeletedResources"))).removeRecursively());
    ASSERT_TRUE(qw::prepareDocumentPackage(package).ok());
    EXPECT_TRUE(QFileInfo(inPackage(QStringLiteral("Resources"))).isDir());
    EXPECT_TRUE(QFileInfo(inPackage(QStringLiteral("DeletedResources"))).isDir());
    EXPECT_EQ(storeLabel(inPackage(QStringLiteral("contents.qwrsq"))), QByteArray("STORE-1"));
}

TEST_F(DocumentPackage, OpeningRefusesWhatIsNotADocumentAndRemovesNothing)
{
    // One way to damage a package: spoil receives the full path of the named entry and replaces or
    // removes it, and expected is the whole error text.
    struct Case
    {
        const char *entry;
        std::function<void(const QString &)> spoil;
        QString expected;
    };
    // Targets for the links below. A link is judged as a link and is not followed, so the expected
    // text says "a symbolic link" whatever it points to.
    const QString outsideFile = outside + QStringLiteral("/secret.txt");
    const QString outsideFolder = outside + QStringLiteral("/folder");
    const std::vector<Case> cases{
        {"contents.qwrsq",
         [](const QString &path) { QFile::remove(path); QDir().mkdir(path); },
         wrongKind(QStringLiteral("contents.qwrsq"), QStringLiteral("a folder"), QStringLiteral("a file"))},
        {"contents.qwrsq",
         [&](const QString &path) { QFile::remove(path); QFile::link(outsideFile, path); },
         wrongKind(QStringLiteral("contents.qwrsq"), QStringLiteral("a symbolic link"), QStringLiteral("a file"))},
        {"contents.qwrsq", [](const QString &path) { QFile::remove(path); },
         wrongKind(QStringLiteral("contents.qwrsq"), QStringLiteral("missing"), QStringLiteral("a file"))},
        {"Resources",
         [](const QString &path) { QDir(path).removeRecursively(); writeFile(path, "x"); },
         wrongKind(QStringLiteral("Resources"), QStringLiteral("a file"), QStringLiteral("a folder"))},
        {"DeletedResources",
         [](const QString &path) { QDir(path).removeRecursively(); writeFile(path, "x"); },
         wrongKind(QStringLiteral("DeletedResources"), QStringLiteral("a file"), QStringLiteral("a folder"))},
        {"Resources",
         [&](const QString &path) { QDir(path).removeRecursively(); QFile::link(outsideFolder, path); },
         wrongKind(QStringLiteral("Resources"), QStringLiteral("a symbolic link"), QStringLiteral("a folder"))},
    };
    int index = 0;
    for (const Case &testCase : cases) {
        SCOPED_TRACE(index);
        // Every case damages a package of its own, Spoiled0.qwr to Spoiled5.qwr, so the cases do
        // not affect each other. The index is raised here, after the trace has taken its value.
        const QString spoiled = root.filePath(QStringLiteral("Spoiled%1.qwr").arg(index++));
        ASSERT_TRUE(qw::createDocumentPackage(spoiled).ok());
        testCase.spoil(spoiled + QLatin1Char('/') + QLatin1String(testCase.entry));
        // Taken after the damage is done, so the comparison covers only what opening did.
        const auto before = treeState(spoiled);

        const qw::Status opened = qw::prepareDocumentPackage(spoiled);
        ASSERT_FALSE(opened.ok());
        EXPECT_EQ(opened.error().domain, QStringLiteral("Quirewright_Error"));
        EXPECT_EQ(opened.error().code, 1);
        EXPECT_EQ(text(opened.error().localizedDescription), text(testCase.expected));
        EXPECT_EQ(treeState(spoiled), before);

        // "New..." on the same folder does not repair by removing either.
        if (QLatin1String(testCase.entry) != QLatin1String("contents.qwrsq") || QFileInfo::exists(spoiled + QStringLiteral("/contents.qwrsq"))) {
            // The case with the removed store does not get here. Supplying a store is part of this
            // call's work on a new package, so no refusal is demanded for it.
            EXPECT_FALSE(qw::createDocumentPackage(spoiled).ok());
            EXPECT_EQ(treeState(spoiled), before);
        }
    }
}

TEST_F(DocumentPackage, ARefusedOpeningCreatesNothing)
{
    // These folders lack resource folders as well as having a fault. Opening would normally add
    // the missing folders, so the test shows that all checks must come before the first folder is
    // made.
    struct Case
    {
        const char *name;
        std::function<void(const QString &)> fill;
    };
    const std::vector<Case> cases{
        {"Bare.qwr", [](const QString &) {}},
        {"StoreIsAFolder.qwr", [](const QString &path) { QDir().mkdir(path + QStringLiteral("/contents.qwrsq")); }},
        {"DeletedIsAFile.qwr",
         [](const QString &path) {
             // The store is good and Resources is missing, so the fault lies in the entry that is
             // likeliest to be checked last. Making Resources before looking at DeletedResources
             // would leave a new folder behind and fail the tree comparison.
             writeFile(path + QStringLiteral("/contents.qwrsq"), "STORE");
             writeFile(path + QStringLiteral("/DeletedResources"), "x");
         }},
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const QString folder = root.filePath(QLatin1String(testCase.name));
        // A plain mkdir and not createDocumentPackage, so that the folder starts with none of the
        // layout.
        ASSERT_TRUE(QDir().mkdir(folder));
        testCase.fill(folder);
        const auto before = treeState(folder);
        EXPECT_EQ(qw::prepareDocumentPackage(folder).error().code, 1);
        EXPECT_EQ(treeState(folder), before);
    }
}

TEST_F(DocumentPackage, APackageThatIsAFileOrMissingIsNotADocument)
{
    const QString file = root.filePath(QStringLiteral("File.qwr"));
    writeFile(file, "not a folder");
    const qw::Status fromFile = qw::prepareDocumentPackage(file);
    ASSERT_FALSE(fromFile.ok());
    EXPECT_EQ(fromFile.error().code, 1);
    EXPECT_TRUE(fromFile.error().localizedDescription.startsWith(notADocument + QStringLiteral("\rReason: ")));
    // Creating refuses as well when a file already has the name, and the bytes of that file must
    // survive.
    EXPECT_EQ(qw::createDocumentPackage(file).error().code, 1);
    EXPECT_EQ(readFile(file), QByteArray("not a folder"));

    const QString missing = root.filePath(QStringLiteral("Missing.qwr"));
    // Opening adds folders inside a package but does not make the package itself, so a missing
    // path stays missing.
    EXPECT_EQ(qw::prepareDocumentPackage(missing).error().code, 1);
    EXPECT_FALSE(QFileInfo::exists(missing));
}

TEST_F(DocumentPackage, ANameWithoutTheExactExtensionIsLeftAloneAndCannotBeMirrored)
{
    // The extension is compared by exact case, so "Doc.QWR" does not count as a package name. Both
    // calls then report success without touching the disk, which means that an ok status alone
    // does not prove that a package exists.
    const QString capitals = root.filePath(QStringLiteral("Doc.QWR"));
    EXPECT_TRUE(qw::prepareDocumentPackage(capitals).ok());
    EXPECT_TRUE(qw::createDocumentPackage(capitals).ok());
    EXPECT_FALSE(QFileInfo::exists(capitals));

    // Mirroring cannot pass over such a name in silence, because it would have no package to work
    // from. It fails with a code of its own.
    const qw::Status mirrored = qw::mirrorDocumentPackage(capitals, root.filePath(QStringLiteral("W.qwr")));
    ASSERT_FALSE(mirrored.ok());
    EXPECT_EQ(mirrored.error().code, 54);
    EXPECT_EQ(text(mirrored.error().localizedDescription),
              "Error in trying to open the document. The document has not the correct extension.");
}

TEST_F(DocumentPackage, WriteBackMovesRegularEntriesAndLeavesLinks)
{
    const QString working = root.filePath(QStringLiteral("Working.qwr"));
    ASSERT_TRUE(qw::createDocumentPackage(working).ok());
    writeStore(working + QStringLiteral("/contents.qwrsq"), "STORE-2");
    writeFile(working + QStringLiteral("/Resources/direct.png"), "direct");
    writeFile(working + QStringLiteral("/Resources/.hidden"), "hidden");
    // The file lives in the package and the working copy only links to it. Moving the link over
    // would put a link to itself in place of the real file, so write-back has to leave links
    // behind. The entry kind checked below proves that it does.
    writeFile(inPackage(QStringLiteral("Resources/kept.png")), "kept");
    makeLink(inPackage(QStringLiteral("Resources/kept.png")), working + QStringLiteral("/Resources/kept.png"));
    // The target of this link is not created, which makes it dangling.
    makeLink(inPackage(QStringLiteral("Resources/gone.png")), working + QStringLiteral("/Resources/gone.png"));
    writeFile(working + QStringLiteral("/DeletedResources/old.png"), "old");

    ASSERT_TRUE(qw::writeBackWorkingCopy(working, package).ok());
    EXPECT_EQ(storeLabel(inPackage(QStringLiteral("contents.qwrsq"))), QByteArray("STORE-2"));
    EXPECT_EQ(readFile(inPackage(QStringLiteral("Resources/direct.png"))), QByteArray("direct"));
    EXPECT_EQ(readFile(inPackage(QStringLiteral("DeletedResources/old.png"))), QByteArray("old"));
    EXPECT_EQ(qw::files::entryKind(inPackage(QStringLiteral("Resources/kept.png"))), qw::files::EntryKind::File);
    // A dangling link is never moved into the package; hidden entries stay behind.
    EXPECT_FALSE(qw::files::entryExists(inPackage(QStringLiteral("Resources/gone.png"))));
    EXPECT_TRUE(isLink(working + QStringLiteral("/Resources/gone.png")));
    EXPECT_FALSE(qw::files::entryExists(inPackage(QStringLiteral("Resources/.hidden"))));
    // New content reaches the package by way of temporary files, and none may remain after a
    // successful write-back.
    EXPECT_TRUE(leftoverTemporaries(package).isEmpty());
}

TEST_F(DocumentPackage, WriteBackNeverReplacesAnEntryOfThePackage)
{
    const QString working = root.filePath(QStringLiteral("Working.qwr"));
    ASSERT_TRUE(qw::createDocumentPackage(working).ok());
    writeStore(working + QStringLiteral("/contents.qwrsq"), "STORE-2");
    writeFile(working + QStringLiteral("/Resources/same.png"), "from working copy");
    // The same name exists on both sides with different content. Neither version may be lost, so
    // the move fails and both files keep their bytes.
    writeFile(inPackage(QStringLiteral("Resources/same.png")), "in package");

    const qw::Status written = qw::writeBackWorkingCopy(working, package);
    ASSERT_FALSE(written.ok());
    EXPECT_EQ(written.error().code, 60);
    EXPECT_TRUE(written.error().localizedDescription.startsWith(
        QStringLiteral("Error in trying to close the document. The document resources folder could not be properly saved.\rReason: ")));
    EXPECT_EQ(readFile(inPackage(QStringLiteral("Resources/same.png"))), QByteArray("in package"));
    EXPECT_EQ(readFile(working + QStringLiteral("/Resources/same.png")), QByteArray("from working copy"));

    // This working copy was not created either, but the name is enough to decide the result: the
    // extension is checked before the contents are looked at.
    const qw::Status wrongName = qw::writeBackWorkingCopy(root.filePath(QStringLiteral("Working.txt")), package);
    EXPECT_EQ(wrongName.error().code, 58);
    EXPECT_EQ(text(wrongName.error().localizedDescription),
              "Error in trying to close the document. The document has not the correct extension.");
}

TEST_F(DocumentPackage, AFailedOrEmptySnapshotNeverReplacesTheStore)
{
    const QString store = inPackage(QStringLiteral("contents.qwrsq"));
    const QString working = root.filePath(QStringLiteral("Working.qwr"));
    ASSERT_TRUE(qw::createDocumentPackage(working).ok());
    writeStore(working + QStringLiteral("/contents.qwrsq"), "STORE-2");

    // Imitates a backup that stops halfway: it leaves some bytes at the snapshot path and then
    // reports an error. The store still reads STORE-1 afterwards, which holds only if the writer
    // is given a path beside the store and not the store itself.
    const auto failingWriter = [](const QString &, const QString &snapshot) -> qw::Status {
        writeFile(snapshot, "half");
        return qw::Error{QStringLiteral("Store"), 3, QStringLiteral("The backup stopped."), {}};
    };
    const qw::Status failed = qw::writeBackWorkingCopy(working, package, failingWriter);
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error().code, 59);
    EXPECT_EQ(text(failed.error().localizedDescription),
              "Error in trying to close the document. The document contents file could not be properly saved.\r"
              "Reason: The backup stopped.");
    EXPECT_EQ(storeLabel(store), QByteArray("STORE-1"));

    // Reports success without writing anything. The result is checked as well as the status,
    // because otherwise a store with content would be exchanged for nothing.
    const auto emptyWriter = [](const QString &, const QString &) { return qw::Status(); };
    EXPECT_EQ(qw::writeBackWorkingCopy(working, package, emptyWriter).error().code, 59);
    EXPECT_EQ(storeLabel(store), QByteArray("STORE-1"));

    // A missing working store is a failed snapshot too.
    QFile::remove(working + QStringLiteral("/contents.qwrsq"));
    // No writer is passed here, so this goes through the default one.
    EXPECT_EQ(qw::writeBackWorkingCopy(working, package).error().code, 59);
    EXPECT_EQ(storeLabel(store), QByteArray("STORE-1"));
    // Covers all the failures above, including the half-written snapshot.
    EXPECT_TRUE(leftoverTemporaries(package).isEmpty());

    // An empty snapshot may replace an empty store (a package just made by "New...").
    writeFile(store, "");
    // The writer that was refused above is accepted here because the store was emptied first and
    // has no content to lose. The store can serve as both source and target since this writer
    // touches neither.
    EXPECT_TRUE(qw::writeStoreSnapshot(store, store, emptyWriter).ok());
}

TEST_F(DocumentPackage, LeftoverRemovalSkipsLockedInUseAndForeignEntries)
{
    ASSERT_TRUE(QDir().mkpath(base));
    // Makes a minimal working copy below the base folder. Its store file later serves as the sign
    // that the copy was kept.
    const auto makeCopy = [&](const QString &name) {
        const QString path = base + QLatin1Char('/') + name;
        EXPECT_TRUE(QDir().mkpath(path + QStringLiteral("/Resources")));
        writeFile(path + QStringLiteral("/contents.qwrsq"), "store");
        return path;
    };
    const QString leftover = makeCopy(QStringLiteral("aaaaaaaaaaaa.qwr"));
    const QString locked = makeCopy(QStringLiteral("bbbbbbbbbbbb.qwr"));
    const QString inUse = makeCopy(QStringLiteral("cccccccccccc.qwr"));
    // This copy has a lock file too, but one that no running process holds. The file's presence
    // alone must not protect a copy, so this one is removed together with the plain leftover.
    const QString staleLocked = makeCopy(QStringLiteral("dddddddddddd.qwr"));
    const QString capitals = makeCopy(QStringLiteral("eeeeeeeeeeee.QWR"));
    const QString hidden = makeCopy(QStringLiteral(".ffffffffffff.qwr"));
    const QString temporary = makeCopy(QStringLiteral("temporary"));
    // The name fits the pattern of a working copy, but the entry is a link to a folder outside the
    // base. It has to be skipped, or the removal could reach beyond the base.
    makeLink(outside + QStringLiteral("/folder"), base + QStringLiteral("/link.qwr"));

    // Stays locked until the end of the test. A stale time of 0 means that the lock does not
    // expire through age, so only the state of its owner counts.
    QLockFile holder(locked + QLatin1Char('/') + qw::kWorkingCopyLockFileName);
    holder.setStaleLockTime(0);
    ASSERT_TRUE(holder.tryLock(0));
    // The lock of a process that no longer runs.
    writeFile(staleLocked + QLatin1Char('/') + qw::kWorkingCopyLockFileName,
              "2147483646\nquirewright\n" + QSysInfo::machineHostName().toUtf8() + "\n");

    // The base ends in a slash and the path in use ends in "/.", so both have to be cleaned before
    // they are compared. Without that the copy in use would not be recognised and would be
    // deleted.
    const QStringList removed = qw::removeLeftoverWorkingCopies(base + QLatin1Char('/'), {inUse + QStringLiteral("/.")}).removed;
    EXPECT_EQ(removed, (QStringList{leftover, staleLocked}));
    EXPECT_FALSE(QFileInfo::exists(leftover));
    EXPECT_FALSE(QFileInfo::exists(staleLocked));
    for (const QString &kept : {locked, inUse, capitals, hidden, temporary})
        EXPECT_TRUE(QFileInfo(kept + QStringLiteral("/contents.qwrsq")).isFile()) << text(kept);
    EXPECT_TRUE(isLink(base + QStringLiteral("/link.qwr")));
}

TEST_F(DocumentPackage, TheBookmarkNamesThePackageByItsCleanAbsolutePath)
{
    // The detour through Resources and back is removed, and the bookmark is simply the UTF-8 bytes
    // of the clean path.
    const QByteArray bookmark = qw::containerBookmark(package + QStringLiteral("/Resources/../"));
    EXPECT_EQ(bookmark, package.toUtf8());
    const qw::Result<QString> resolved = qw::resolveContainerBookmark(bookmark);
    ASSERT_TRUE(resolved.ok());
    EXPECT_EQ(*resolved, package);

    // Resolving is stricter than making: the bytes must already be a clean absolute path to an
    // existing package, so even one trailing slash is refused. The NUL case gives its length of 2
    // explicitly. Without it the text would end at the NUL, leaving the valid bookmark that was
    // accepted above.
    const QList<QByteArray> refused{
        QByteArray(),
        QByteArray("Doc.qwr"),
        (package + QStringLiteral("/../Doc.qwr")).toUtf8(),
        package.toUtf8() + '/',
        package.toUtf8() + QByteArray("\0x", 2),
        QByteArray("/tmp/\xff\xfe.qwr"),
        root.path().toUtf8(),
        root.filePath(QStringLiteral("Missing.qwr")).toUtf8(),
    };
    for (const QByteArray &bytes : refused) {
        const qw::Result<QString> result = qw::resolveContainerBookmark(bytes);
        ASSERT_FALSE(result.ok()) << bytes.toStdString();
        EXPECT_EQ(result.error().code, 1);
    }
}

TEST_F(DocumentPackage, TheWorkingCopyBaseIsInTheApplicationDataFolder)
{
    EXPECT_EQ(text(qw::workingCopyBaseURL()),
              text(QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/WorkingCopies"))));
    // A length of zero is allowed and gives an empty string.
    EXPECT_EQ(qw::randomAlphanumericString(0), QString());
    const QString drawn = qw::randomAlphanumericString(200);
    EXPECT_EQ(drawn.size(), 200);
    // isLetterOrNumber also accepts letters of other scripts, so the second condition narrows the
    // set to ASCII.
    for (const QChar character : drawn)
        EXPECT_TRUE(character.isLetterOrNumber() && character.unicode() < 128);
}

TEST_F(DocumentPackage, MovesAcrossFileSystemsCopyFlushAndRename)
{
    // A rename works only within one file system, so the copying path is reached only when the two
    // device numbers differ. Where they are equal the test is skipped, since it would pass without
    // having tested that path.
    struct stat shared {}, temporary {};
    if (::stat("/dev/shm", &shared) != 0 || ::stat(QFile::encodeName(root.path()).constData(), &temporary) != 0
        || shared.st_dev == temporary.st_dev || !QFileInfo(QStringLiteral("/dev/shm")).isWritable())
        GTEST_SKIP() << "No second writable file system to move across.";

    QTemporaryDir otherDevice(QStringLiteral("/dev/shm/quirewright-test-XXXXXX"));
    ASSERT_TRUE(otherDevice.isValid());
    const QString working = otherDevice.filePath(QStringLiteral("Working.qwr"));
    ASSERT_TRUE(qw::createDocumentPackage(working).ok());
    writeStore(working + QStringLiteral("/contents.qwrsq"), "STORE-3");
    writeFile(working + QStringLiteral("/Resources/moved.png"), "moved");
    // A folder with a subfolder and a link checks that the copy descends into the tree and
    // recreates links as links.
    ASSERT_TRUE(QDir().mkpath(working + QStringLiteral("/Resources/bundle/inner")));
    writeFile(working + QStringLiteral("/Resources/bundle/inner/a.txt"), "a");
    makeLink(QStringLiteral("inner/a.txt"), working + QStringLiteral("/Resources/bundle/relative"));

    ASSERT_TRUE(qw::writeBackWorkingCopy(working, package).ok());
    EXPECT_EQ(storeLabel(inPackage(QStringLiteral("contents.qwrsq"))), QByteArray("STORE-3"));
    EXPECT_EQ(readFile(inPackage(QStringLiteral("Resources/moved.png"))), QByteArray("moved"));
    EXPECT_EQ(readFile(inPackage(QStringLiteral("Resources/bundle/inner/a.txt"))), QByteArray("a"));
    // symLinkTarget resolves a relative link against the folder that holds it. The answer lies
    // inside the package, so the link kept its relative form; one turned into an absolute path on
    // the way would still point into the working copy.
    EXPECT_EQ(QFileInfo(inPackage(QStringLiteral("Resources/bundle/relative"))).symLinkTarget(),
              inPackage(QStringLiteral("Resources/bundle/inner/a.txt")));
    // The sources must be gone, as after a rename. Otherwise this would be a copy and not a move.
    EXPECT_FALSE(QFileInfo::exists(working + QStringLiteral("/Resources/moved.png")));
    EXPECT_FALSE(QFileInfo::exists(working + QStringLiteral("/Resources/bundle")));
    EXPECT_TRUE(leftoverTemporaries(inPackage(QStringLiteral("Resources"))).isEmpty());
}

} // namespace
