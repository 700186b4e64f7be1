/*
 * Takes documents through their life on real package folders: created, edited, saved, closed,
 * reopened, refused, and disturbed from outside. Most tests go through the fixture's delegate,
 * which turns failures into recorded alerts; a few build a document directly to see the returned
 * status itself. Results are checked in the open document, in the store inside the package and in
 * the list of working copies, since the three can disagree. Closing leaves work on the main queue,
 * so some tests drain it before they look again. The last tests share a document of three sections
 * and check sort numbers and text widths.
 */
#include "LifecycleTestSupport.h"

#include "app/ResourceManager.h"
#include "model/DocumentRegistry.h"
#include "model/PageController.h"
#include "model/Paragraph.h"
#include "model/settings/DocumentDefaults.h"

#include <QDateTime>
#include <QFileInfo>

#include <cstdio>

#include <sys/stat.h>

#include <tuple>

using namespace qw;
using lifecycletest::text;

namespace {

class QuirewrightDocumentTest : public lifecycletest::LifecycleTest
{
protected:
    // Built from the fixture's settings for each test anew, so the list of open documents starts
    // empty and no test sees another's documents.
    AppDelegate delegate{settings()};
};

TEST_F(QuirewrightDocumentTest, NewDocumentIsEditedSavedClosedAndReopened)
{
    QuirewrightDocument *document = delegate.newDocument(place(QStringLiteral("Notes")));
    ASSERT_NE(document, nullptr);
    // Creation may leave work on the main queue; it is run here so that the checks below see the
    // settled document.
    test::drainMainQueue();
    const QString package = place(QStringLiteral("Notes.qwr"));
    EXPECT_EQ(document->packagePath(), package);
    EXPECT_EQ(document->databaseURL(), package + QStringLiteral("/contents.qwrsq"));
    EXPECT_TRUE(document->isInitialized());
    EXPECT_EQ(DocumentRegistry::documentForPackagePath(package), document);

    // The first section, chapter and page, all titled "Title"; the page is the current one.
    Section *section = firstSection(*document);
    ASSERT_NE(section, nullptr);
    ASSERT_EQ(document->sortedSections().size(), 1);
    EXPECT_EQ(section->title(), QStringLiteral("Title"));
    Chapter *chapter = section->firstChapter();
    ASSERT_NE(chapter, nullptr);
    EXPECT_EQ(chapter->title(), QStringLiteral("Title"));
    Page *page = chapter->firstPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->title(), QStringLiteral("Title"));
    ASSERT_NE(document->pageController(), nullptr);
    EXPECT_EQ(document->pageController()->pageID(), page->id());

    section->setTitle(QStringLiteral("Edited"));
    EXPECT_TRUE(document->isDocumentEdited());
    ASSERT_TRUE(delegate.saveDocument(document));
    EXPECT_FALSE(document->isDocumentEdited());
    // Read from the package rather than from the open document, so a title that only reached
    // memory or the working copy would not pass.
    EXPECT_EQ(storedSectionTitles(package), QStringList{QStringLiteral("Edited")});

    // No save follows this edit, so the title found after reopening can only have been written by
    // closing. That no alert was recorded shows that closing saved it without asking.
    page->setTitle(QStringLiteral("Unsaved until closing"));
    ASSERT_TRUE(delegate.closeDocument(document));
    test::drainMainQueue();
    EXPECT_TRUE(delegate.documents().isEmpty());
    EXPECT_EQ(DocumentRegistry::documentForPackagePath(package), nullptr);
    EXPECT_EQ(workingCopies(), QStringList());
    EXPECT_TRUE(alerts.alerts().empty());

    QuirewrightDocument *reopened = delegate.openDocument(package);
    ASSERT_NE(reopened, nullptr);
    ASSERT_EQ(reopened->sortedSections().size(), 1);
    Section *reopenedSection = firstSection(*reopened);
    EXPECT_EQ(reopenedSection->title(), QStringLiteral("Edited"));
    EXPECT_EQ(reopenedSection->firstChapter()->firstPage()->title(), QStringLiteral("Unsaved until closing"));
    // Connecting renumbers the sections, but numbers that are already right are not written again.
    EXPECT_FALSE(reopened->isDocumentEdited());
    // The reopened document is still open here, and it accounts for the one working copy; the
    // count was zero after closing.
    EXPECT_EQ(workingCopies().size(), 1);
}

TEST_F(QuirewrightDocumentTest, ConnectingTwiceToTheSameStoreConnectsOnce)
{
    const QString package = makeDocument(delegate, QStringLiteral("Once"));
    // Made directly, outside the delegate, so the test gets the status of each connection and must
    // close the document itself at the end.
    QuirewrightDocument document(base);
    ASSERT_TRUE(document.setDatabaseURL(package + QStringLiteral("/contents.qwrsq")).ok());
    PersistentDocument *store = document.persistentDocument();
    EXPECT_TRUE(document.setDatabaseURL(package + QStringLiteral("/contents.qwrsq")).ok());
    // The same pointer shows that the second call kept the existing store object; a reconnection
    // would also show as a second working copy.
    EXPECT_EQ(document.persistentDocument(), store);
    EXPECT_EQ(workingCopies().size(), 1);

    // Another package is refused: the document keeps the one it has.
    const QString other = makeDocument(delegate, QStringLiteral("Other"));
    const Status refused = document.setDatabaseURL(other + QStringLiteral("/contents.qwrsq"));
    EXPECT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().code, 68);
    EXPECT_EQ(document.packagePath(), package);
    ASSERT_TRUE(document.close().ok());
}

TEST_F(QuirewrightDocumentTest, FilesNameTheirPackage)
{
    const QString package = place(QStringLiteral("Doc.qwr"));
    // The package itself, the package with a trailing slash and the store file inside it all give
    // the same path without a slash, so one document is not known under several names.
    EXPECT_EQ(*QuirewrightDocument::packagePathForFile(package), package);
    EXPECT_EQ(*QuirewrightDocument::packagePathForFile(package + QStringLiteral("/")), package);
    EXPECT_EQ(*QuirewrightDocument::packagePathForFile(package + QStringLiteral("/contents.qwrsq")), package);

    // Matching is exact: a different case in the extension or the store's name is refused, as is
    // another file inside a package, even one with the store's extension.
    for (const QString &name : {QStringLiteral("Doc.QWR"), QStringLiteral("Doc.qwr/CONTENTS.QWRSQ"),
                                QStringLiteral("Doc.qwr/other.qwrsq"), QStringLiteral("notes.txt")}) {
        const Result<QString> refused = QuirewrightDocument::packagePathForFile(place(name));
        ASSERT_FALSE(refused.ok()) << text(name);
        EXPECT_EQ(refused.error().code, 66);
        EXPECT_TRUE(refused.error().localizedDescription.startsWith(
            QStringLiteral("Error in initializing a QuirewrightDocument. The type ")))
            << text(refused.error().localizedDescription);
        EXPECT_TRUE(refused.error().localizedDescription.endsWith(QStringLiteral(" can not be initialized.")));
    }
}

TEST_F(QuirewrightDocumentTest, DocumentsThatCannotConnectSayWhyAndLeaveNothingBehind)
{
    const QString missing = place(QStringLiteral("Missing.qwr"));
    const QString broken = place(QStringLiteral("Broken.qwr"));
    // The package is a proper one and only its store is bad, so this case gets past the folder
    // structure and fails on reading. The missing package fails earlier, which is why the two
    // reasons differ.
    ASSERT_TRUE(createDocumentPackage(broken).ok());
    {
        // The inner block closes the file, which puts the text on disk before a document tries to
        // read it.
        QFile store(broken + QStringLiteral("/contents.qwrsq"));
        ASSERT_TRUE(store.open(QIODevice::WriteOnly));
        store.write("This is not an object store, only some text that is long enough to be read as a header.");
    }
    struct Case
    {
        QString package;
        QString reasonStart;
    };
    const Case cases[] = {
        {missing, QStringLiteral("The internal document structure could not be created. Reason: ")},
        {broken, QStringLiteral("Error in reading from the persistent store. Reason: The file \"") + broken},
    };
    for (const Case &failing : cases) {
        QuirewrightDocument document(base);
        const Status connected = document.setDatabaseURL(failing.package + QStringLiteral("/contents.qwrsq"));
        ASSERT_FALSE(connected.ok()) << text(failing.package);
        EXPECT_EQ(connected.error().domain, quirewrightErrorDomain);
        EXPECT_EQ(connected.error().code, 68);
        // The outer message names the package and then carries the inner reason, as in "Error in
        // creating a document at: .../Missing.qwr.Reason: The internal document structure...".
        // Only the start is compared, because the inner reason goes on after it.
        const QString expectedStart =
            QStringLiteral("Error in creating a document at: ") + failing.package + QStringLiteral(".Reason: ") + failing.reasonStart;
        EXPECT_TRUE(connected.error().localizedDescription.startsWith(expectedStart))
            << text(connected.error().localizedDescription);
        // A failed connection must leave the document as if it had never been tried: no URL, no
        // entry in the registry and no working copy on disk.
        EXPECT_TRUE(document.databaseURL().isEmpty());
        EXPECT_FALSE(document.isInitialized());
        EXPECT_EQ(DocumentRegistry::documentForPackagePath(failing.package), nullptr);
        EXPECT_EQ(workingCopies(), QStringList());
    }

    // Through the delegate the reason reaches the user in an alert, and no document stays behind.
    EXPECT_EQ(delegate.openDocument(broken), nullptr);
    ASSERT_EQ(alerts.alerts().size(), 1u);
    EXPECT_EQ(alerts.alerts()[0].messageText, QStringLiteral("\"Broken.qwr\" could not be opened."));
    EXPECT_TRUE(alerts.alerts()[0].informativeText.startsWith(QStringLiteral("Error in creating a document at: ") + broken));
    EXPECT_TRUE(delegate.documents().isEmpty());

    // The type is refused before any store is looked for, so it does not matter that this file
    // does not exist. Alerts add up within a test, hence the second entry.
    EXPECT_EQ(delegate.openDocument(place(QStringLiteral("notes.txt"))), nullptr);
    ASSERT_EQ(alerts.alerts().size(), 2u);
    EXPECT_TRUE(alerts.alerts()[1].informativeText.startsWith(QStringLiteral("Error in initializing a QuirewrightDocument.")));
}

TEST_F(QuirewrightDocumentTest, AFailedSaveKeepsTheDocumentOpenEditedAndItsWorkingCopy)
{
    const QString package = makeDocument(delegate, QStringLiteral("Blocked"));
    QuirewrightDocument *document = delegate.openDocument(package);
    ASSERT_NE(document, nullptr);
    // Kept as a string now, because the path is needed after the document has been closed.
    const QString workingCopy = document->activeContainerURL();
    // A file of a deleted item waits in "DeletedResources" until the document is closed.
    {
        QFile waiting(package + QStringLiteral("/DeletedResources/old.png"));
        ASSERT_TRUE(waiting.open(QIODevice::WriteOnly));
        waiting.write("png");
    }
    // The edit comes before the block so that saving and closing both have something to write;
    // with no change neither would touch the store, and neither would fail.
    firstSection(*document)->setTitle(QStringLiteral("Kept"));
    blockStoreWrites(package);

    EXPECT_FALSE(delegate.saveDocument(document));
    EXPECT_TRUE(document->isDocumentEdited());
    EXPECT_FALSE(delegate.closeDocument(document));
    EXPECT_FALSE(document->isClosed());
    EXPECT_TRUE(document->isDocumentEdited());
    EXPECT_EQ(delegate.documents(), QList<QuirewrightDocument *>{document});
    EXPECT_TRUE(QFileInfo::exists(workingCopy));
    EXPECT_TRUE(QFileInfo::exists(package + QStringLiteral("/DeletedResources/old.png")));
    // One alert for each attempt, in order: the save first, then the close, whose text also says
    // that the document stays open.
    ASSERT_EQ(alerts.alerts().size(), 2u);
    EXPECT_EQ(alerts.alerts()[0].messageText, QStringLiteral("The document could not be saved."));
    EXPECT_EQ(alerts.alerts()[1].messageText, QStringLiteral("The document could not be saved, so it stays open."));

    // Once the package can be written again, closing goes through and nothing is lost.
    unblockStoreWrites(package);
    ASSERT_TRUE(delegate.closeDocument(document));
    EXPECT_EQ(storedSectionTitles(package), QStringList{QStringLiteral("Kept")});
    EXPECT_FALSE(QFileInfo::exists(workingCopy));
}

TEST_F(QuirewrightDocumentTest, ClosingWritesOnlyTheChangesAndAnUnchangedDocumentNotAtAll)
{
    const QString package = makeDocument(delegate, QStringLiteral("Once"));
    const QString store = package + QStringLiteral("/contents.qwrsq");
    // Which file is at the path and when it was last written.
    const auto storeState = [&store] {
        struct stat info = {};
        EXPECT_EQ(::stat(QFile::encodeName(store).constData(), &info), 0);
        // The inode shows a file put in place of the old one, and the time down to nanoseconds
        // shows a rewrite within the same second. The bytes alone would miss a rewrite with equal
        // content.
        return std::tuple(info.st_ino, info.st_mtim.tv_sec, info.st_mtim.tv_nsec, fileBytes(store));
    };
    // The order matters: the edited pass stores "Closed once", and the unchanged pass must find
    // that title still there without having written it.
    for (const bool edited : {true, false}) {
        SCOPED_TRACE(edited ? "edited" : "unchanged");
        QuirewrightDocument *document = delegate.openDocument(package);
        ASSERT_NE(document, nullptr);
        ObjectContext *context = document->objectContext();
        int wholeStoreWrites = 0;
        int contextSaves = 0;
        // The wrapper counts and then passes the call on to the real writer, so closing behaves as
        // usual while a copy of the whole store would still be noticed.
        document->resourceManager()->setStoreSnapshotWriter(
            [&wholeStoreWrites, writer = storeBackupWriter(context)](const QString &source, const QString &snapshot) {
                ++wholeStoreWrites;
                return writer(source, snapshot);
            });
        QObject::connect(context, &ObjectContext::didSave, [&contextSaves] { ++contextSaves; });
        if (edited)
            firstSection(*document)->setTitle(QStringLiteral("Closed once"));
        // Taken after opening and editing, so a difference can only come from closing.
        const auto before = storeState();

        ASSERT_TRUE(delegate.closeDocument(document));
        EXPECT_EQ(wholeStoreWrites, 0);
        EXPECT_EQ(contextSaves, edited ? 1 : 0);
        EXPECT_EQ(storeState() == before, !edited);
        EXPECT_EQ(storedSectionTitles(package), QStringList{QStringLiteral("Closed once")});
        EXPECT_EQ(workingCopies(), QStringList());
        // The lambdas above refer to this pass's counters, so what closing has queued is run while
        // these still exist.
        test::drainMainQueue();
    }
}

// Another program may copy the store back or touch it (a sync client, a backup) without changing what it
// holds: File > Save and closing with no change leave it as it is; the next change is written whole.
TEST_F(QuirewrightDocumentTest, NoChangeWritesNothingIntoAStoreAnotherProgramCopiedBackOrTouched)
{
    const QString package = makeDocument(delegate, QStringLiteral("Synced"));
    const QString store = package + QStringLiteral("/contents.qwrsq");
    const QString copy = store + QStringLiteral(".copy");
    for (const bool copiedBack : {false, true}) {
        SCOPED_TRACE(copiedBack ? "copied back" : "touched");
        QuirewrightDocument *document = delegate.openDocument(package);
        ASSERT_NE(document, nullptr);
        if (copiedBack) {
            ASSERT_TRUE(QFile::copy(store, copy));
            // Renaming over the store leaves equal bytes in a different file, as a sync client
            // does. It also removes the copy's name, which QFile::copy would refuse to overwrite.
            ASSERT_EQ(::rename(QFile::encodeName(copy).constData(), QFile::encodeName(store).constData()), 0);
        } else {
            QFile file(store);
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            // An hour back gives a time that differs clearly from the last write, while the
            // content stays the same.
            ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
        }
        // Recorded after the disturbance, so the comparison covers just the save and the close
        // that follow.
        const QByteArray bytes = fileBytes(store);
        const QDateTime time = QFileInfo(store).lastModified();

        EXPECT_TRUE(delegate.saveDocument(document));
        EXPECT_FALSE(document->isDocumentEdited());
        EXPECT_TRUE(delegate.closeDocument(document));
        EXPECT_EQ(fileBytes(store), bytes);
        EXPECT_EQ(QFileInfo(store).lastModified(), time);
    }

    QuirewrightDocument *document = delegate.openDocument(package);
    ASSERT_NE(document, nullptr);
    QFile file(store);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-7200), QFileDevice::FileModificationTime));
    firstSection(*document)->setTitle(QStringLiteral("Changed after a touch"));
    EXPECT_TRUE(delegate.saveDocument(document));
    EXPECT_EQ(storedSectionTitles(package), QStringList{QStringLiteral("Changed after a touch")});
    EXPECT_TRUE(delegate.closeDocument(document));
}

// Gives each test an open document with three sections numbered 1, 2 and 3, and closes it
// afterwards, which has to succeed with whatever edits the test left.
class SectionOrderTest : public QuirewrightDocumentTest
{
protected:
    void SetUp() override
    {
        document = delegate.openDocument(makeDocument(delegate, QStringLiteral("Sections")));
        ASSERT_NE(document, nullptr);
        for (int added = 0; added < 2; ++added)
            ASSERT_NE(firstSection(*document)->insertSectionAfter(), nullptr);
        document->renumberSections();
        sections = document->sortedSections();
        ASSERT_EQ(sections.size(), 3);
    }
    void TearDown() override { EXPECT_TRUE(delegate.closeDocument(document)); }

    QuirewrightDocument *document = nullptr;
    QList<Section *> sections;
};

TEST_F(SectionOrderTest, SectionsMoveAndInsertByTheirSortNumbers)
{
    struct Move
    {
        qint64 from;
        qint64 to;
        double expected;
    };
    // The target counts places in the list before the move. From [1, 2, 3], moving 0 to 2 lands
    // between 2 and 3, giving 2.5; target 3 is past the end, giving 3 + 1 = 4. Renumbering before
    // each move brings back whole numbers, and these halves are exact in a double, so they can be
    // compared directly.
    for (const Move move : {Move{0, 2, 2.5}, Move{0, 3, 4.0}, Move{2, 0, 0.5}, Move{2, 1, 1.5}}) {
        document->renumberSections();
        Section *moved = document->sortedSections()[move.from];
        document->moveSection(move.from, move.to);
        EXPECT_EQ(moved->sectionSortNumber(), move.expected) << move.from << " to " << move.to;
    }
    document->renumberSections();
    for (qsizetype index = 0; index < sections.size(); ++index)
        EXPECT_EQ(document->sortedSections()[index]->sectionSortNumber(), double(index + 1));

    // Placing a section among [1, 2, 3].
    Section *placed = sections[2];
    for (const auto &[index, expected] : {std::pair{0, 0.5}, std::pair{1, 1.5}, std::pair{5, 4.0}}) {
        document->renumberSections();
        document->insertSection(placed, index);
        EXPECT_EQ(placed->sectionSortNumber(), expected) << index;
    }
}

TEST_F(SectionOrderTest, LastPageNumberAndParagraphTextWidth)
{
    Section *last = document->sortedSections().constLast();
    Page *lastPage = last->lastChapter()->lastPage();
    ASSERT_NE(lastPage, nullptr);
    EXPECT_EQ(document->lastPageNumber(), lastPage->pageNumber());

    Paragraph *topLevel = lastPage->firstParagraph();
    ASSERT_NE(topLevel, nullptr);
    auto *child = document->objectContext()->insert<Paragraph>(QStringLiteral("Paragraph"));
    auto *grandchild = document->objectContext()->insert<Paragraph>(QStringLiteral("Paragraph"));
    topLevel->insertChild(child, 0);
    child->insertChild(grandchild, 0);
    ASSERT_EQ(grandchild->nestingLevel(), 2);

    EXPECT_EQ(document->paragraphTextWidth(*grandchild), 0.0) << "No window, no width.";
    document->documentDefaults()->setPageBorderWidth(30);
    document->documentDefaults()->setParagraphIndent(20);
    document->setContentWidth(600);
    // The expected widths fit 600 less a border of 30 on both sides, 540, less an indent of 20 for
    // each level, the top one included: three indents leave 480 for the grandchild, one leaves 520
    // for the top level.
    EXPECT_EQ(document->paragraphTextWidth(*grandchild), 480.0);
    EXPECT_EQ(document->paragraphTextWidth(*topLevel), 520.0);
    // The same sum would be 50 - 60 - 60 = -70; the width stops at zero instead of going negative.
    document->setContentWidth(50);
    EXPECT_EQ(document->paragraphTextWidth(*grandchild), 0.0);
}

} // namespace
