/*
 * Follows a document's data along its path: edits enter the object context in memory, a context
 * save carries them into a working copy of the store, and the document's own save or its closing
 * carries them on into the package folder. Several tests break that path with an unreadable store,
 * a folder or another store in the store's place, a wrong thread or an early close, and then check
 * what remains on disk. Others cover undo recording, store snapshots and the leftovers of
 * interrupted saves. The folders and the helpers for opening documents and listing sections come
 * from the fixture's base class.
 */
#include "app/InterruptedStoreWrites.h"
#include "app/PackageErrors.h"
#include "app/PersistentDocument.h"
#include "app/ResourceManager.h"
#include "app/WorkingCopyMarker.h"
#include "model/DocumentModel.h"
#include "model/Section.h"
#include "platform/UndoManager.h"
#include "platform/store/PersistentStore.h"
#include "support/MainQueueDrain.h"

#include "DocumentStoreTestSupport.h"

#include <QThread>

using namespace packagetest;
using qw::PersistentDocument;

namespace {

// Adds two helpers to the store fixture: one makes a figure that names an image file, the other
// looks at the package from outside the open document.
class PersistentDocumentTest : public DocumentStoreTest
{
protected:
    // Only inserts the figure into the context: the caller writes the image itself into Resources
    // and saves. The name is stored bare, "a.png" rather than "Resources/a.png".
    static void addFigure(PersistentDocument &document, const QString &fileName)
    {
        qw::ManagedObject *figure = document.objectContext()->insert(qw::EntityName::figure);
        figure->setValue(QStringLiteral("imageFileName"), fileName);
    }

    // The sections of the package's own store file, read without opening the package.
    QStringList packageSectionTitles() const
    {
        // QFile::copy() refuses to overwrite, so a second call within one test would fail without
        // the removal. On the first call there is nothing to remove and the result of false is
        // ignored.
        const QString copy = root.filePath(QStringLiteral("inspect.qwrsq"));
        QFile::remove(copy);
        EXPECT_TRUE(QFile::copy(inPackage(QStringLiteral("contents.qwrsq")), copy));
        // Reading a copy keeps the open document and its package store out of the check, so the
        // titles can come only from what was written to disk.
        auto opened = PersistentDocument::openStoreFile(copy, qw::PersistentStore::OpenMode::ReadOnly);
        EXPECT_TRUE(opened.ok());
        // ASSERT_TRUE can't be used in a function that returns a value, so a failure yields a
        // marker title. An empty list instead could pass for a store without sections.
        return opened.ok() ? sectionTitles(**opened) : QStringList{QStringLiteral("<unreadable>")};
    }
};

// Covers both ways into the package: "One" by an explicit save, "Two" by closing alone.
TEST_F(PersistentDocumentTest, EditsReachThePackageOnSaveAndSurviveClosing)
{
    auto document = openDocument();
    ASSERT_TRUE(document);
    EXPECT_EQ(document->packagePath(), package);
    // While the document is open, its store is the one in the working copy; only packagePath()
    // names the package.
    EXPECT_EQ(document->storeURL(), working(*document, QStringLiteral("contents.qwrsq")));
    EXPECT_FALSE(document->isDocumentEdited());

    addSection(*document, QStringLiteral("One"));
    EXPECT_TRUE(document->isDocumentEdited());
    ASSERT_TRUE(document->save().ok());
    EXPECT_FALSE(document->isDocumentEdited());
    EXPECT_EQ(packageSectionTitles(), QStringList{QStringLiteral("One")});

    // Unsaved at closing: closing saves.
    addSection(*document, QStringLiteral("Two"));
    // Asked for while the document is open, because the check after closing needs the path of a
    // folder that is gone by then.
    const QString workingCopy = document->resourceManager()->activeBaseContainerURL();
    ASSERT_TRUE(document->close().ok());
    EXPECT_FALSE(document->isOpen());
    EXPECT_TRUE(document->storeURL().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(workingCopy));

    // The working copy has been removed, so "Two" can be found here only if closing wrote it into
    // the package.
    auto reopened = openDocument();
    ASSERT_TRUE(reopened);
    EXPECT_EQ(sectionTitles(*reopened), (QStringList{QStringLiteral("One"), QStringLiteral("Two")}));
    // The package's store is always one self-contained file; beside it only the lock of the open document.
    EXPECT_EQ(QDir(package).entryList(QDir::Files | QDir::Hidden),
              (QStringList{qw::kPackageInUseLockFileName, QStringLiteral("contents.qwrsq")}));
}

TEST_F(PersistentDocumentTest, AStoreThatCannotBeReadGivesTheCodeSevenErrorAndLeavesNothingBehind)
{
    writeFile(inPackage(QStringLiteral("contents.qwrsq")), "this is not a store, only some text that is long enough");
    // Taken after the bad store is in place, so that the comparison further down covers just what
    // the attempt to open did to the package.
    const auto before = treeState(package);
    auto opened = PersistentDocument::open(package, base);
    ASSERT_FALSE(opened.ok());
    EXPECT_EQ(opened.error().domain, QStringLiteral("Quirewright_Error"));
    EXPECT_EQ(opened.error().code, 7);
    EXPECT_TRUE(opened.error().localizedDescription.startsWith(QStringLiteral("Error in reading from the persistent store. Reason: ")))
        << text(opened.error().localizedDescription);
    // The fixed opening text is 52 characters long, its last space included; a greater length
    // means that a reason follows it.
    EXPECT_GT(opened.error().localizedDescription.size(), 52);
    EXPECT_TRUE(workingCopies().isEmpty());
    EXPECT_EQ(treeState(package), before);

    // Opening the file directly, with no package around it, must report the same code.
    auto bare = PersistentDocument::openStoreFile(inPackage(QStringLiteral("contents.qwrsq")));
    ASSERT_FALSE(bare.ok());
    EXPECT_EQ(bare.error().code, 7);
}

TEST_F(PersistentDocumentTest, APackageThatIsNotADocumentIsRefusedWithoutAWorkingCopy)
{
    // The name still exists but now belongs to a folder, so a mere check for existence would let
    // the package through. The refusal has its own code, 1, and not the 7 of a store that can't be
    // read.
    ASSERT_TRUE(QFile::remove(inPackage(QStringLiteral("contents.qwrsq"))));
    ASSERT_TRUE(QDir().mkdir(inPackage(QStringLiteral("contents.qwrsq"))));
    auto opened = PersistentDocument::open(package, base);
    ASSERT_FALSE(opened.ok());
    EXPECT_EQ(opened.error().code, 1);
    EXPECT_TRUE(opened.error().localizedDescription.contains(QStringLiteral("\"contents.qwrsq\"")));
    EXPECT_TRUE(QFileInfo(inPackage(QStringLiteral("contents.qwrsq"))).isDir());
    EXPECT_TRUE(workingCopies().isEmpty());
}

TEST_F(PersistentDocumentTest, TheUndoManagerRecordsChangesUntilItIsReplaced)
{
    // Declared before the document and therefore destroyed after it, so the document's pointer to
    // it stays valid if a failed assertion ends the test early.
    qw::UndoManager undoManager;
    // Without grouping by event, the explicit begin and end below mark exactly what one undo()
    // takes back.
    undoManager.setGroupsByEvent(false);
    auto document = openDocument();
    ASSERT_TRUE(document);
    EXPECT_EQ(document->undoManager(), nullptr);
    document->setUndoManager(&undoManager);
    EXPECT_EQ(document->undoManager(), &undoManager);

    undoManager.beginUndoGrouping();
    addSection(*document, QStringLiteral("Undone"));
    undoManager.endUndoGrouping();
    ASSERT_TRUE(undoManager.canUndo());
    undoManager.undo();
    EXPECT_TRUE(sectionTitles(*document).isEmpty());

    document->setUndoManager(nullptr);
    EXPECT_EQ(document->undoManager(), nullptr);
    // The undo above used up the one recorded group, so canUndo() could become true again only if
    // this change were recorded.
    addSection(*document, QStringLiteral("Kept"));
    EXPECT_FALSE(undoManager.canUndo());
    ASSERT_TRUE(document->close().ok());
}

TEST_F(PersistentDocumentTest, AFailedPackageWriteKeepsTheSavedStateAndItsFiles)
{
    auto document = openDocument();
    ASSERT_TRUE(document);
    addSection(*document, QStringLiteral("Saved"));
    // Saves four figures together with their files, so the stored state refers to a.png up to
    // d.png. The two files written after the save are named by no figure and would be candidates
    // for a clean-up.
    for (const QString &name : {QStringLiteral("a.png"), QStringLiteral("b.png"), QStringLiteral("c.png"), QStringLiteral("d.png")}) {
        writeFile(inPackage(QStringLiteral("Resources/") + name), "png");
        addFigure(*document, name);
    }
    ASSERT_TRUE(document->save().ok());
    // Enough references for the clean-up at closing, which a failed save must nevertheless prevent.
    writeFile(inPackage(QStringLiteral("Resources/unused.png")), "png");
    writeFile(inPackage(QStringLiteral("DeletedResources/deleted.png")), "png");

    // Something else took the store's place: saving cannot write the package.
    const QString store = inPackage(QStringLiteral("contents.qwrsq"));
    // The real store moves out of the package, and a folder takes its name, which a file can't
    // simply replace.
    const QString aside = root.filePath(QStringLiteral("aside.qwrsq"));
    ASSERT_TRUE(QFile::rename(store, aside));
    ASSERT_TRUE(QDir().mkdir(store));
    addSection(*document, QStringLiteral("Unsaved"));
    const qw::Status saved = document->save();
    ASSERT_FALSE(saved.ok());
    EXPECT_EQ(saved.error().code, 59);

    const QString workingCopy = document->resourceManager()->activeBaseContainerURL();
    // Closing reports the failure and still ends the document. A caller can't try again on the
    // same object; the edits have to be fetched from the working copy.
    EXPECT_FALSE(document->close().ok());
    EXPECT_FALSE(document->isOpen());
    // Nothing the package may still refer to went away, and the working copy waits with the edits.
    EXPECT_EQ(readFile(inPackage(QStringLiteral("Resources/unused.png"))), "png");
    EXPECT_EQ(readFile(inPackage(QStringLiteral("DeletedResources/deleted.png"))), "png");
    EXPECT_TRUE(QFileInfo::exists(workingCopy + QStringLiteral("/contents.qwrsq")));
}

// Another document's store and files in the package's place: closing writes nothing there and clears
// nothing away (their files are no unused files of this document); the changes wait in the marked working
// copy.
TEST_F(PersistentDocumentTest, ClosingOverAStoreAnotherProgramPutInPlaceLeavesThePackageAndKeepsTheWorkingCopy)
{
    auto document = openDocument();
    ASSERT_TRUE(document);
    addSection(*document, QStringLiteral("Saved"));
    ASSERT_TRUE(document->save().ok());
    addSection(*document, QStringLiteral("Unsaved"));

    const QString store = inPackage(QStringLiteral("contents.qwrsq"));
    const QString other = root.filePath(QStringLiteral("other.qwrsq"));
    {
        // No file has this name yet, so opening it in the default mode starts a new store. The
        // scope destroys this second document before its file is moved into the package.
        auto stored = PersistentDocument::openStoreFile(other);
        ASSERT_TRUE(stored.ok());
        addSection(**stored, QStringLiteral("Other"));
        ASSERT_TRUE((*stored)->save().ok());
    }
    ASSERT_TRUE(QFile::remove(store));
    ASSERT_TRUE(QFile::rename(other, store));
    writeFile(inPackage(QStringLiteral("Resources/others.png")), "png");
    writeFile(inPackage(QStringLiteral("DeletedResources/others-deleted.png")), "png");
    // Read after the swap, so the comparison after closing shows byte for byte that the other
    // store was left alone.
    const QByteArray otherStore = readFile(store);

    const QString workingCopy = document->resourceManager()->activeBaseContainerURL();
    const qw::Status closed = document->close();
    ASSERT_FALSE(closed.ok());
    EXPECT_EQ(closed.error().code, qw::kPackageStoreReplacedCode);
    EXPECT_FALSE(document->isOpen());
    EXPECT_EQ(readFile(store), otherStore);
    EXPECT_EQ(readFile(inPackage(QStringLiteral("Resources/others.png"))), "png");
    EXPECT_EQ(readFile(inPackage(QStringLiteral("DeletedResources/others-deleted.png"))), "png");
    EXPECT_TRUE(qw::hasWorkingCopyMarker(workingCopy));
    // "Unsaved" existed only in the context before closing, so finding it here shows that closing
    // saved the context into the working copy even though the package was refused.
    auto kept = PersistentDocument::openStoreFile(workingCopy + QStringLiteral("/contents.qwrsq"), qw::PersistentStore::OpenMode::ReadOnly);
    ASSERT_TRUE(kept.ok());
    EXPECT_EQ(sectionTitles(**kept), (QStringList{QStringLiteral("Saved"), QStringLiteral("Unsaved")}));
}

// Inserting a movie or a PDF saves the context at once, into the working copy: the document shows as
// edited (and is autosaved) until its package holds the change.
TEST_F(PersistentDocumentTest, AContextSavedOnItsOwnStaysEditedUntilThePackageHoldsIt)
{
    auto document = openDocument();
    ASSERT_TRUE(document);
    addSection(*document, QStringLiteral("One"));
    ASSERT_TRUE(document->objectContext()->save().ok());
    EXPECT_TRUE(document->isDocumentEdited());

    // The context has nothing pending any more. A save that asked only the context for changes
    // would skip the package and lose "One" from it.
    ASSERT_TRUE(document->save().ok());
    EXPECT_FALSE(document->isDocumentEdited());
    EXPECT_EQ(packageSectionTitles(), QStringList{QStringLiteral("One")});
}

TEST_F(PersistentDocumentTest, SavingFromAnotherThreadIsRefused)
{
    auto document = openDocument();
    ASSERT_TRUE(document);
    addSection(*document, QStringLiteral("One"));
    qw::Status saved;
    QThread *thread = QThread::create([&] { saved = document->save(); });
    thread->start();
    // wait() returns once the worker has ended, so reading the status afterwards doesn't race with
    // the write to it.
    thread->wait();
    delete thread;
    EXPECT_FALSE(saved.ok());
    EXPECT_TRUE(document->isDocumentEdited());
}

TEST_F(PersistentDocumentTest, SavingOnTheMainThreadReportsItsOutcomeThere)
{
    auto document = openDocument();
    ASSERT_TRUE(document);
    addSection(*document, QStringLiteral("One"));

    // Stays empty until the completion runs, which tells "not called yet" apart from "called with
    // a failure".
    std::optional<qw::Status> outcome;
    QThread *completionThread = nullptr;
    QThread *caller = QThread::create([&] {
        qw::saveContextOnMainThread(document->objectContext(), [&](const qw::Status &status) {
            outcome = status;
            completionThread = QThread::currentThread();
        });
    });
    caller->start();
    // wait() blocks this thread without handling its events, so the queued save can't run before
    // the queue is drained below. That is why the outcome must still be empty at first.
    caller->wait();
    delete caller;
    EXPECT_FALSE(outcome);
    qw::test::drainMainQueue();
    ASSERT_TRUE(outcome);
    EXPECT_TRUE(outcome->ok());
    EXPECT_EQ(completionThread, QThread::currentThread());
    // Saved into the working copy only: the package does not hold it yet.
    EXPECT_TRUE(document->isDocumentEdited());

    // A context that is gone before its turn is a failure, not silence.
    outcome.reset();
    // Called on the main thread this time and queued all the same: close() comes first, and the
    // context is gone when the queue is drained.
    qw::saveContextOnMainThread(document->objectContext(), [&](const qw::Status &status) { outcome = status; });
    ASSERT_TRUE(document->close().ok());
    qw::test::drainMainQueue();
    ASSERT_TRUE(outcome);
    EXPECT_FALSE(outcome->ok());
}

TEST_F(PersistentDocumentTest, TheSnapshotWriterCopiesTheStoreAsLastSaved)
{
    auto document = openDocument();
    ASSERT_TRUE(document);
    addSection(*document, QStringLiteral("Saved"));
    ASSERT_TRUE(document->objectContext()->save().ok());
    // Left in memory on purpose: the writer works from the store file, so this title must not show
    // up in the snapshot.
    addSection(*document, QStringLiteral("Pending"));

    const QString snapshot = root.filePath(QStringLiteral("snapshot.qwrsq"));
    // An empty file already holds the target name, so the writer has to cope with an existing
    // destination.
    writeFile(snapshot, QByteArray());
    const qw::StoreSnapshotWriter writer = qw::storeBackupWriter(document->objectContext());
    ASSERT_TRUE(writer(document->storeURL(), snapshot).ok());
    auto copy = PersistentDocument::openStoreFile(snapshot, qw::PersistentStore::OpenMode::ReadOnly);
    ASSERT_TRUE(copy.ok());
    EXPECT_EQ(sectionTitles(**copy), QStringList{QStringLiteral("Saved")});
    // The pattern also matches names such as "snapshot.qwrsq-journal", so a side file left next to
    // the snapshot would fail the comparison.
    EXPECT_EQ(QDir(root.path()).entryList({QStringLiteral("snapshot*")}, QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("snapshot.qwrsq")});
}

TEST_F(PersistentDocumentTest, OpeningRemovesOnlyWhatAnInterruptedSaveLeft)
{
    // The accepted form is a dot, the store's name, a dot, eight characters such as "aB3dE6gH" and
    // ".tmp". After it may come "-journal", "-wal" or "-shm", or ".tmp-" with 32 hexadecimal
    // digits, which may have a "-journal" of its own.
    const QStringList leftovers = {
        QStringLiteral(".contents.qwrsq.aB3dE6gH.tmp"),
        QStringLiteral(".contents.qwrsq.aB3dE6gH.tmp.tmp-0123456789abcdef0123456789abcdef"),
        QStringLiteral(".contents.qwrsq.aB3dE6gH.tmp.tmp-0123456789abcdef0123456789abcdef-journal"),
        QStringLiteral(".contents.qwrsq.aB3dE6gH.tmp-journal"),
        QStringLiteral(".contents.qwrsq.aB3dE6gH.tmp-wal"),
        QStringLiteral(".contents.qwrsq.aB3dE6gH.tmp-shm"),
    };
    const QStringList kept = {
        QStringLiteral(".contents.qwrsq.aB3dE6g.tmp"),           // seven characters
        QStringLiteral("contents.qwrsq.aB3dE6gH.tmp"),           // not hidden
        QStringLiteral(".contents.qwrsq.aB3dE6gH.tmp.bak"),
        QStringLiteral(".Resources.aB3dE6gH.tmp"),
        QStringLiteral(".contents.qwrsq.aB3dE6gH.tmp.tmp-0123"), // not a backup's name
    };
    for (const QString &name : leftovers + kept)
        writeFile(inPackage(name), "partial");
    // The right name in the wrong place: the removal must not reach into subfolders.
    writeFile(inPackage(QStringLiteral("Resources/.contents.qwrsq.aB3dE6gH.tmp")), "inside");
    // A link and a folder of that form are not files of an interrupted save.
    makeLink(outside + QStringLiteral("/secret.txt"), inPackage(QStringLiteral(".contents.qwrsq.LinkLink.tmp")));
    ASSERT_TRUE(QDir().mkdir(inPackage(QStringLiteral(".contents.qwrsq.FolderAa.tmp"))));

    for (const QString &name : leftovers)
        EXPECT_TRUE(qw::isInterruptedStoreWriteName(name)) << text(name);
    for (const QString &name : kept)
        EXPECT_FALSE(qw::isInterruptedStoreWriteName(name)) << text(name);
    // The package store's own journal is SQLite's record of a change to roll back, never a leftover.
    for (const QString &name : {QStringLiteral("contents.qwrsq-journal"), QStringLiteral("contents.qwrsq-wal")})
        EXPECT_FALSE(qw::isInterruptedStoreWriteName(name)) << text(name);

    // Opening is the step that clears up, so all the files had to be in place before it.
    auto document = openDocument();
    ASSERT_TRUE(document);
    for (const QString &name : leftovers)
        EXPECT_FALSE(QFileInfo::exists(inPackage(name))) << text(name);
    for (const QString &name : kept)
        EXPECT_TRUE(QFileInfo::exists(inPackage(name))) << text(name);
    // The link itself is tested, since QFileInfo::exists() follows a link and would answer for its
    // target.
    EXPECT_TRUE(isLink(inPackage(QStringLiteral(".contents.qwrsq.LinkLink.tmp"))));
    EXPECT_TRUE(QFileInfo(inPackage(QStringLiteral(".contents.qwrsq.FolderAa.tmp"))).isDir());
    EXPECT_TRUE(QFileInfo::exists(inPackage(QStringLiteral("Resources/.contents.qwrsq.aB3dE6gH.tmp"))));
    ASSERT_TRUE(document->close().ok());
}

} // namespace
