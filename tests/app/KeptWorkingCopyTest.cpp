/*
 * Checks what becomes of a working copy that outlives its document. The marker in the copy records
 * the package's path, and where known the stamp of its store and the identity of its folder;
 * opening a document weighs these to take the copy's changes up, set them aside or report them.
 * The first tests drive the stamp rule, the marker's text form and the writing of a copy as a new
 * document on hand-made folders. The last two go through real documents, where saving, flushing,
 * renaming and closing must happen in the order shown for the stamps and paths to disagree as
 * intended.
 */
#include "app/DocumentPackage.h"
#include "app/FileOperations.h"
#include "app/PersistentDocument.h"
#include "app/ResourceManager.h"
#include "app/WorkingCopyMarker.h"

#include "DocumentStoreTestSupport.h"
#include "PackageTestSupport.h"

#include <QLockFile>

#include <optional>

using namespace packagetest;

namespace {

TEST(KeptWorkingCopyMatch, KeptChangesApplyOnlyToThePackageStateTheyWereMadeTo)
{
    const std::optional<qint64> none;
    struct Case
    {
        const char *what;
        // The stamp the marker holds for the package's store; the next two are the stamps read
        // from the copy's store and from the package's store now.
        std::optional<qint64> recorded;
        std::optional<qint64> copyStore;
        std::optional<qint64> packageStore;
        bool applies;
    };
    // With 11 recorded and 12 in the copy, a package at 11 or 12 is accepted, while 13 matches
    // neither and is refused. A recorded 0 is a stamp like any other and differs from 13, unlike
    // an absent one, which gives the changes the benefit of the doubt. In the last row the copy's
    // stamp is absent, but 11 against 13 is enough to refuse.
    const Case cases[] = {
        {"the package is as the changes found it", 11, 12, 11, true},
        {"the package holds the copy's last write already", 11, 12, 12, true},
        {"the package was saved since", 11, 12, 13, false},
        {"a package never stamped was saved since", 0, 12, 13, false},
        {"a marker without a stamp cannot tell", none, 12, 13, true},
        {"a package store without a readable stamp cannot tell", 11, 12, none, true},
        {"a copy store without a readable stamp, package saved since", 11, none, 13, false},
    };
    for (const Case &entry : cases)
        EXPECT_EQ(qw::keptChangesApplyTo({QStringLiteral("/d/Doc.qwr"), entry.recorded}, entry.copyStore, entry.packageStore), entry.applies)
            << entry.what;
}

using KeptWorkingCopyMarkerTest = PackageTest;

TEST_F(KeptWorkingCopyMarkerTest, TheMarkerRecordsThePackageStateAndRefusesAMalformedOne)
{
    const QString copy = base + QStringLiteral("/copy00000000.qwr");
    ASSERT_TRUE(QDir().mkpath(copy));
    // A stamp may be negative, so the minus sign has to survive the round trip, though a plus sign
    // is refused further down.
    ASSERT_TRUE(qw::writeWorkingCopyMarker(copy, package, -42).ok());
    EXPECT_EQ(*qw::readWorkingCopyOrigin(copy), (qw::WorkingCopyOrigin{package, -42}));
    EXPECT_EQ(*qw::readWorkingCopyMarker(copy), package);
    // A marker of a program that recorded no state names the package alone.
    ASSERT_TRUE(qw::writeWorkingCopyMarker(copy, package).ok());
    EXPECT_EQ(*qw::readWorkingCopyOrigin(copy), (qw::WorkingCopyOrigin{package, std::nullopt}));

    // A path may hold a line break of its own.
    const QString twoLines = root.filePath(QStringLiteral("Two\nLines.qwr"));
    // Without a stamp the text after the break, Lines.qwr, must come back as part of the path and
    // not be refused as a malformed stamp.
    for (const std::optional<qint64> stamp : {std::optional<qint64>(12), std::optional<qint64>()}) {
        ASSERT_TRUE(qw::writeWorkingCopyMarker(copy, twoLines, stamp).ok());
        EXPECT_EQ(*qw::readWorkingCopyOrigin(copy), (qw::WorkingCopyOrigin{twoLines, stamp}));
    }

    // The folder the links lead into follows on a line of its own, with or without a stamp.
    for (const std::optional<qint64> stamp : {std::optional<qint64>(12), std::optional<qint64>()}) {
        ASSERT_TRUE(qw::writeWorkingCopyMarker(copy, twoLines, stamp, qw::FolderIdentity{2049, 77}).ok());
        EXPECT_EQ(*qw::readWorkingCopyOrigin(copy), (qw::WorkingCopyOrigin{twoLines, stamp, qw::FolderIdentity{2049, 77}}));
    }

    // The malformed markers are written by hand as path, stamp and folder line, since the marker's
    // own writer is given no way here to produce them.
    const QString markerPath = copy + QLatin1Char('/') + qw::kWorkingCopyMarkerFileName;
    // The folder line needs exactly two plain decimal numbers: one or three of them, a leading
    // zero or a sign make the whole marker unreadable, although the path and the stamp 12 before
    // it are in order.
    for (const QByteArray &folderLine : {QByteArray("folder 1"), QByteArray("folder 1 2 3"), QByteArray("folder 01 2"), QByteArray("folder -1 2")}) {
        writeFile(markerPath, package.toUtf8() + "\n12\n" + folderLine);
        EXPECT_FALSE(qw::readWorkingCopyOrigin(copy).ok()) << text(QString::fromUtf8(folderLine));
    }
    // Each text differs from a plain number in one way: empty, a trailing letter, a plus sign, a
    // leading zero, a further line end, a leading space, and a value beyond the qint64 maximum of
    // 9223372036854775807.
    for (const QByteArray &stampLine : {QByteArray(), QByteArray("12a"), QByteArray("+12"), QByteArray("012"), QByteArray("12\n"),
                                        QByteArray(" 12"), QByteArray("99999999999999999999")}) {
        writeFile(markerPath, package.toUtf8() + '\n' + stampLine);
        EXPECT_FALSE(qw::readWorkingCopyOrigin(copy).ok()) << text(QString::fromUtf8(stampLine));
        // The reader that returns the path alone refuses as well, so a damaged marker never yields
        // a path that looks usable.
        EXPECT_FALSE(qw::readWorkingCopyMarker(copy).ok()) << text(QString::fromUtf8(stampLine));
    }
}

TEST_F(KeptWorkingCopyMarkerTest, AKeptCopyBecomesADocumentOfItsOwnBesideThePackage)
{
    // The package has a resource file; the kept copy links it and holds a file of its own.
    writeFile(inPackage(QStringLiteral("Resources/photo.jpg")), "jpeg");
    const QString copy = base + QStringLiteral("/kept00000000.qwr");
    for (const QString &folder : {QStringLiteral("/Resources"), QStringLiteral("/DeletedResources")})
        ASSERT_TRUE(QDir().mkpath(copy + folder));
    writeStore(copy + QStringLiteral("/contents.qwrsq"), "KEPT");
    // The copy holds only a link for the photo, so the new document has to fetch the bytes from
    // the package, while note.txt exists nowhere but in the copy.
    makeLink(inPackage(QStringLiteral("Resources/photo.jpg")), copy + QStringLiteral("/Resources/photo.jpg"));
    writeFile(copy + QStringLiteral("/Resources/note.txt"), "note");
    // No folder identity is recorded here, and the linked photo is still expected to be taken from
    // the package.
    ASSERT_TRUE(qw::writeWorkingCopyMarker(copy, package, 7).ok());
    // A name that is taken is passed over.
    ASSERT_TRUE(QDir().mkpath(root.filePath(QStringLiteral("Doc (kept changes).qwr"))));

    // In use by another running instance, it is left alone.
    {
        // The lock is the one a running instance would hold on the copy. A stale time of 0 keeps
        // its age from making it stale, and the end of this block releases it, without which the
        // second attempt below would be refused too.
        QLockFile holder(copy + QLatin1Char('/') + qw::kWorkingCopyLockFileName);
        holder.setStaleLockTime(0);
        ASSERT_TRUE(holder.tryLock(0));
        EXPECT_FALSE(qw::writeKeptWorkingCopyAsDocument(copy, package).ok());
        // A refused attempt must leave nothing behind under the next free name.
        EXPECT_FALSE(QFileInfo::exists(root.filePath(QStringLiteral("Doc (kept changes 2).qwr"))));
    }

    const qw::Result<QString> written = qw::writeKeptWorkingCopyAsDocument(copy, package);
    ASSERT_TRUE(written.ok()) << text(written.error().localizedDescription);
    // The plain name was taken by the folder made above, so the number starts at 2.
    EXPECT_EQ(*written, root.filePath(QStringLiteral("Doc (kept changes 2).qwr")));
    EXPECT_EQ(storeLabel(*written + QStringLiteral("/contents.qwrsq")), QByteArray("KEPT"));
    EXPECT_EQ(readFile(*written + QStringLiteral("/Resources/photo.jpg")), QByteArray("jpeg"));
    // A link would tie the new document to the old package and break once that is moved or
    // deleted, so a real file is required.
    EXPECT_FALSE(isLink(*written + QStringLiteral("/Resources/photo.jpg")));
    EXPECT_EQ(readFile(*written + QStringLiteral("/Resources/note.txt")), QByteArray("note"));
    EXPECT_EQ(qw::files::entryKind(*written + QStringLiteral("/DeletedResources")), qw::files::EntryKind::Folder);
    EXPECT_FALSE(QFileInfo::exists(copy)) << "The copy stayed although its changes are a document now.";
    // The package itself is as it was.
    EXPECT_EQ(storeLabel(inPackage(QStringLiteral("contents.qwrsq"))), QByteArray("STORE-1"));
    EXPECT_FALSE(QFileInfo::exists(inPackage(QStringLiteral("Resources/note.txt"))));
}

// After a crash, the folder at the package's path may be another document's, put there while this one was
// open: its files of the same names are not the kept copy's, and the kept document takes none of them. The
// folder the links were made into, as the marker records it, still gives its files wherever it lies.
TEST_F(KeptWorkingCopyMarkerTest, AKeptCopyTakesFilesOnlyFromTheFolderItsLinksWereMadeInto)
{
    writeFile(inPackage(QStringLiteral("Resources/photo.jpg")), "own jpeg");
    const QString copy = base + QStringLiteral("/kept00000000.qwr");
    for (const QString &folder : {QStringLiteral("/Resources"), QStringLiteral("/DeletedResources")})
        ASSERT_TRUE(QDir().mkpath(copy + folder));
    writeStore(copy + QStringLiteral("/contents.qwrsq"), "KEPT");
    makeLink(inPackage(QStringLiteral("Resources/photo.jpg")), copy + QStringLiteral("/Resources/photo.jpg"));
    writeFile(copy + QStringLiteral("/Resources/pasted.png"), "pasted");
    // Read before the rename, while the package's path still leads to the folder the link was made
    // into.
    const std::optional<qw::FolderIdentity> linkedFolder = qw::folderIdentity(package);
    ASSERT_TRUE(linkedFolder);
    ASSERT_TRUE(qw::writeWorkingCopyMarker(copy, package, 7, linkedFolder).ok());
    EXPECT_EQ(*qw::readWorkingCopyOrigin(copy), (qw::WorkingCopyOrigin{package, 7, linkedFolder}));

    const QString moved = root.filePath(QStringLiteral("Doc-moved.qwr"));
    ASSERT_TRUE(QDir().rename(package, moved));
    // The marker's path now leads to a different folder with a file of the same name, so the path
    // alone can no longer tell whose photo it is; the recorded identity can.
    ASSERT_TRUE(QDir().mkpath(package + QStringLiteral("/Resources")));
    writeFile(inPackage(QStringLiteral("Resources/photo.jpg")), "another document's jpeg");

    const qw::Result<QString> written = qw::writeKeptWorkingCopyAsDocument(copy, package);
    // A linked file that may not be taken does not fail the whole: the document is written without
    // it, and the pasted file still arrives.
    ASSERT_TRUE(written.ok()) << text(written.error().localizedDescription);
    EXPECT_FALSE(QFileInfo::exists(*written + QStringLiteral("/Resources/photo.jpg")))
        << "The kept changes took another document's file as their own: " << readFile(*written + QStringLiteral("/Resources/photo.jpg")).toStdString();
    EXPECT_EQ(readFile(*written + QStringLiteral("/Resources/pasted.png")), QByteArray("pasted"));
    EXPECT_EQ(readFile(inPackage(QStringLiteral("Resources/photo.jpg"))), QByteArray("another document's jpeg"));
    EXPECT_EQ(readFile(moved + QStringLiteral("/Resources/photo.jpg")), QByteArray("own jpeg"));
}

using KeptWorkingCopyTest = DocumentStoreTest;

TEST_F(KeptWorkingCopyTest, ACrashAfterASaveIsStillRecoveredIntoTheUnchangedPackage)
{
    {
        // The document is destroyed at the end of this block without close(), which stands for the
        // crash.
        auto document = openDocument();
        ASSERT_NE(document, nullptr);
        // The first save writes the whole store, the second only what changed.
        addSection(*document, QStringLiteral("first"));
        ASSERT_TRUE(document->save().ok());
        addSection(*document, QStringLiteral("second"));
        ASSERT_TRUE(document->save().ok());
        addSection(*document, QStringLiteral("unsaved"));
        // Flushing writes the third section into the working copy only; the package keeps the two
        // saved ones.
        ASSERT_TRUE(document->flushToWorkingCopy().ok());
        const qw::Result<qw::WorkingCopyOrigin> origin =
            qw::readWorkingCopyOrigin(document->resourceManager()->activeBaseContainerURL());
        ASSERT_TRUE(origin.ok());
        // Each save changes the package's store, so the marker must follow with the new stamp.
        // Left at an earlier one, it could make the document's own save look like a later save by
        // someone else.
        EXPECT_EQ(origin->packageStoreStamp, qw::storeFileWriteStamp(inPackage(QStringLiteral("contents.qwrsq"))));
    }
    auto reopened = openDocument();
    ASSERT_NE(reopened, nullptr);
    EXPECT_TRUE(reopened->holdsRecoveredChanges());
    // The copy was taken up as the document's state, so it is not also listed as set aside.
    EXPECT_TRUE(reopened->resourceManager()->workingCopiesSetAside().isEmpty());
    EXPECT_EQ(sectionTitles(*reopened), (QStringList{QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("unsaved")}));
    EXPECT_TRUE(reopened->close().ok());
}

// A document is closed while its folder is elsewhere, opened and saved at that place, and put back.
TEST_F(KeptWorkingCopyTest, AKeptCopyNeverOverwritesWhatWasSavedAfterIt)
{
    const QString moved = root.filePath(QStringLiteral("Doc-moved.qwr"));
    const QString packageStore = inPackage(QStringLiteral("contents.qwrsq"));
    QString kept;
    {
        auto document = openDocument();
        ASSERT_NE(document, nullptr);
        addSection(*document, QStringLiteral("first"));
        ASSERT_TRUE(document->save().ok());
        addSection(*document, QStringLiteral("unsaved"));
        ASSERT_TRUE(document->flushToWorkingCopy().ok());
        // Noted while the document is open, since the later steps look for this very folder after
        // it is closed.
        kept = document->resourceManager()->activeBaseContainerURL();
        // The rename comes before the close, so the copy stays marked for the former path and the
        // close has changes it must keep.
        ASSERT_TRUE(QDir().rename(package, moved));
        EXPECT_TRUE(document->closeKeepingWorkingCopy().ok());
    }
    ASSERT_TRUE(qw::hasWorkingCopyMarker(kept));

    {
        // At its new place the document opens as saved and learns of the copy kept for its former place.
        const auto opened = qw::PersistentDocument::open(moved, base);
        ASSERT_TRUE(opened.ok()) << text(opened.error().localizedDescription);
        qw::PersistentDocument &document = **opened;
        EXPECT_FALSE(document.holdsRecoveredChanges());
        EXPECT_EQ(document.resourceManager()->workingCopiesOfFormerPlaces(), QStringList{kept});
        EXPECT_EQ(sectionTitles(document), QStringList{QStringLiteral("first")});
        addSection(document, QStringLiteral("LATERSAVED"));
        // This save moves the store's stamp on from the one recorded in the kept copy, which is
        // what later rules the copy out.
        ASSERT_TRUE(document.save().ok());
        EXPECT_TRUE(document.close().ok());
    }
    // Back at the path the marker names, the package is matched with the copy again, but now the
    // stamps disagree.
    ASSERT_TRUE(QDir().rename(moved, package));
    const QByteArray savedStore = readFile(packageStore);

    auto document = openDocument();
    ASSERT_NE(document, nullptr);
    EXPECT_FALSE(document->holdsRecoveredChanges());
    EXPECT_FALSE(document->isDocumentEdited());
    EXPECT_EQ(document->resourceManager()->workingCopiesSetAside(), QStringList{kept});
    // The later section is expected first, as in an order by character code, where capitals
    // precede small letters; the list does not show the order of insertion.
    EXPECT_EQ(sectionTitles(*document), (QStringList{QStringLiteral("LATERSAVED"), QStringLiteral("first")}));
    // Compared as a plain truth value, so that a failure does not print the bytes of both stores.
    EXPECT_TRUE(readFile(packageStore) == savedStore) << "Opening wrote into the saved package.";
    EXPECT_TRUE(qw::hasWorkingCopyMarker(kept)) << "The set-aside copy lost its mark.";

    // This works while the document is open, because the set-aside copy is not the one the
    // document is using.
    const qw::Result<QString> own = qw::writeKeptWorkingCopyAsDocument(kept, package);
    ASSERT_TRUE(own.ok()) << text(own.error().localizedDescription);
    EXPECT_TRUE(document->close().ok());
    const auto ownOpened = qw::PersistentDocument::open(*own, base);
    ASSERT_TRUE(ownOpened.ok()) << text(ownOpened.error().localizedDescription);
    // The new document has the state of the flush: the unsaved section is there, the one saved
    // later is not.
    EXPECT_EQ(sectionTitles(**ownOpened), (QStringList{QStringLiteral("first"), QStringLiteral("unsaved")}));
    EXPECT_TRUE((*ownOpened)->close().ok());

    auto again = openDocument();
    ASSERT_NE(again, nullptr);
    // Writing the copy out as a document used it up, so nothing is left to set aside at this
    // opening.
    EXPECT_TRUE(again->resourceManager()->workingCopiesSetAside().isEmpty());
    EXPECT_EQ(sectionTitles(*again), (QStringList{QStringLiteral("LATERSAVED"), QStringLiteral("first")}));
    EXPECT_TRUE(again->close().ok());
}

} // namespace
