/*
 * Runs the File menu's commands through the command registry and checks what a user would find
 * afterwards: the open documents and windows, the alerts, and the packages on disk. A test queues
 * the answers a command will need, triggers the command by its id, and then reads back what was
 * asked and shown. The recorded panels, confirmations and alerts pile up from one command to the
 * next, so a test either clears them first or counts the earlier ones in. Refusals and
 * cancellations are proved by comparing folder listings or file contents taken before and after.
 * The tests of exporting and printing install handlers of their own and check which document and
 * window they receive.
 */
#include "CommandTestSupport.h"

#include "app/PackageTestSupport.h"

#include "app/DocumentPackage.h"
#include "app/FileOperations.h"
#include "commands/RecentDocumentsMenu.h"
#include "platform/store/PersistentStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <optional>

using namespace qw;
using commandtest::text;

namespace {

// Adds the steps these tests share on top of the base fixture: making documents through the panel,
// listing folders, and checking that Duplicate and Move To are refused. The helpers act on the
// frontmost document, so which document is in front when one is called matters.
class FileCommandsTest : public commandtest::CommandTest
{
protected:
    // "New..." through the registry, answering the panel with `place`.
    QuirewrightDocument *newDocumentAt(const QString &chosenPlace)
    {
        // The answer has to be queued before the command is triggered, because the command asks
        // for the place while it runs. One answer serves one panel; a panel that finds none counts
        // as cancelled, which CancelledPanelsChangeNothing relies on.
        user.answerPanel(chosenPlace);
        // EXPECT and not ASSERT, since a fatal assertion can stand only in a function that returns
        // void. Callers therefore check the returned pointer themselves.
        EXPECT_TRUE(trigger(commandIds::newDocument));
        // This is whatever document is in front after the command. If another one was already open
        // and New was refused, that older document comes back instead of null, so a non-null
        // result proves a new document only when none was open before.
        return frontmost();
    }

    // "New..." and "Close" through the registry: gives the package of the document made, empty when none was.
    QString newClosedDocument(const QString &name)
    {
        // The path is copied out before the close, because the document must not be touched once
        // it has been closed.
        QuirewrightDocument *made = newDocumentAt(place(name));
        const QString package = made ? made->packagePath() : QString();
        EXPECT_TRUE(trigger(commandIds::closeDocument));
        return package;
    }

    // Gives the Open Recent menu found among the window's children, freshly filled, or null when
    // there is no window or the window has no such menu.
    RecentDocumentsMenu *recentMenuOf(QWidget *window)
    {
        auto *menu = window ? window->findChild<RecentDocumentsMenu *>() : nullptr;
        // Refilled by hand because the menu is never popped up here; without this its items could
        // date from before the last change to the recent documents.
        if (menu)
            menu->rebuild();
        return menu;
    }

    // Lists names only, sorted, so that two listings can be compared directly. QDir::System brings
    // in broken symbolic links as well, while hidden entries stay out. A folder that does not
    // exist gives an empty list too, so an empty result alone does not prove that the folder is
    // there.
    static QStringList entries(const QString &folder)
    {
        return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
    }

    // Looks only at the part of the Trash that holds the discarded items themselves; the records a
    // desktop Trash keeps about them lie in a folder beside it and would upset the counts.
    QStringList trashed() const { return entries(root.filePath(QStringLiteral("data/Trash/files"))); }

    // Duplicate and Move To of `document` (named `name`) are refused before a place is asked for, with an
    // alert whose explanation begins with `reason`, and copy or move nothing.
    void expectDuplicateAndMoveRefused(QuirewrightDocument *document, const QString &name, const QString &reason)
    {
        // Taken once, before both commands, so a copy left behind by Duplicate would also fail the
        // check after Move To.
        const QStringList documentsBefore = entries(root.path());
        // Forgets the panels of the setup, such as the one of New, so that any panel found below
        // was put up by one of these two commands.
        user.panels.clear();
        const struct
        {
            QString command;
            QString headline;
        } cases[] = {
            {commandIds::duplicateDocument, QStringLiteral("Error in duplicating the document %1").arg(name)},
            {commandIds::moveDocument, QStringLiteral("The document could not be moved.")},
        };
        for (const auto &[command, headline] : cases) {
            SCOPED_TRACE(text(command));
            // Cleared in each round, so that exactly one alert has to come from the command at
            // hand and the second round does not see the first one's.
            alerts.clear();
            EXPECT_TRUE(trigger(command));
            EXPECT_TRUE(user.panels.empty()) << "A place was asked for.";
            // Guards the indexing below. A failed ASSERT leaves only this helper, not the test
            // that called it, which then goes on.
            ASSERT_EQ(alerts.alerts().size(), 1u);
            EXPECT_EQ(alerts.alerts()[0].messageText, headline);
            EXPECT_TRUE(alerts.alerts()[0].informativeText.startsWith(reason)) << text(alerts.alerts()[0].informativeText);
            // Compares pointers, not paths: the very same document object must still be open, so
            // closing it and opening it again from the same place would fail.
            EXPECT_EQ(app.delegate().documents(), QList<QuirewrightDocument *>{document});
            EXPECT_EQ(entries(root.path()), documentsBefore);
        }
    }
};

// The whole life of a document through the File menu, as a user goes through it.
TEST_F(FileCommandsTest, NewSaveCloseOpenRecentDuplicateAndMove)
{
    // The steps build on each other: each works on the document, the window or the recent list
    // that the one before left behind, so they cannot be reordered.
    launch();
    ASSERT_NE(app.startWindow(), nullptr);

    // New: the panel's texts, the forced extension, an open window in place of the start window.
    QuirewrightDocument *document = newDocumentAt(place(QStringLiteral("Biology")));
    // The panel was answered with "Biology", without an extension, and the package is expected at
    // "Biology.qwr".
    const QString package = place(QStringLiteral("Biology.qwr"));
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->packagePath(), package);
    ASSERT_EQ(user.panels.size(), 1u);
    EXPECT_EQ(user.panels[0].mode, PackagePanelRequest::Mode::Save);
    EXPECT_EQ(user.panels[0].title, QStringLiteral("Create a new document"));
    EXPECT_EQ(user.panels[0].prompt, QStringLiteral("New QuirewrightDocument"));
    EXPECT_EQ(user.panels[0].nameFieldLabel, QStringLiteral("File Name:"));
    ASSERT_EQ(app.documentWindows().size(), 1);
    DocumentWindow *window = app.documentWindows().constFirst();
    // The "[*]" is Qt's placeholder for the edited mark. windowTitle() returns it as it was set,
    // and it shows as an asterisk only while the window is marked as modified.
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Biology[*]"));
    EXPECT_EQ(app.startWindow(), nullptr);

    // Save: the change reaches the package and the edited mark goes.
    firstSection(*document)->setTitle(QStringLiteral("Cells"));
    // The title is changed directly on the document and not by a command, so the window is given
    // the chance to catch up before its edited mark is read.
    settle();
    EXPECT_TRUE(window->isWindowModified());
    EXPECT_TRUE(trigger(commandIds::saveDocument));
    EXPECT_FALSE(window->isWindowModified());
    // Read from the package by its path, so it shows what was written to disk and not what the
    // open document holds in memory.
    EXPECT_EQ(storedSectionTitles(package), QStringList{QStringLiteral("Cells")});

    // Close: the last window gives way to the start window.
    EXPECT_TRUE(trigger(commandIds::closeDocument));
    EXPECT_TRUE(app.delegate().documents().isEmpty());
    EXPECT_TRUE(app.documentWindows().isEmpty());
    ASSERT_NE(app.startWindow(), nullptr);
    // Closing has to clean up after itself: no working copy may remain once the last document is
    // closed.
    EXPECT_EQ(workingCopies(), QStringList());

    // Open Recent: the start window's menu lists the package and opens it.
    RecentDocumentsMenu *recent = recentMenuOf(app.startWindow());
    ASSERT_NE(recent, nullptr);
    ASSERT_EQ(recent->documentActions().size(), 1);
    EXPECT_EQ(recent->documentActions()[0]->text(), QStringLiteral("Biology.qwr"));
    // Triggers the menu item itself, as a click would, and not a registry command. The menu
    // belongs to the start window, which goes away when a document opens, so recent is not used
    // after this.
    recent->documentActions()[0]->trigger();
    settle();
    // The pointer from before the close is stale, so the reopened document is fetched anew.
    document = frontmost();
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->packagePath(), package);
    EXPECT_EQ(firstSection(*document)->title(), QStringLiteral("Cells"));

    // Duplicate: proposes "<name> copy", copies the saved state and opens the copy here.
    firstSection(*document)->setTitle(QStringLiteral("Tissues"));
    const QString copy = place(QStringLiteral("Biology copy.qwr"));
    user.answerPanel(place(QStringLiteral("Biology copy")));
    EXPECT_TRUE(trigger(commandIds::duplicateDocument));
    // The panels of this test are never cleared, so back() is the one just shown, while panels[0]
    // is still that of New.
    EXPECT_EQ(user.panels.back().title, QStringLiteral("Save duplicated document"));
    EXPECT_EQ(user.panels.back().prompt, QStringLiteral("Duplicate Document"));
    EXPECT_EQ(user.panels.back().proposedName, QStringLiteral("Biology copy"));
    ASSERT_EQ(app.delegate().documents().size(), 2);
    ASSERT_NE(frontmost(), nullptr);
    EXPECT_EQ(frontmost()->packagePath(), copy);
    // The title was changed to "Tissues" without a Save, so finding it in the copy shows that
    // Duplicate takes along changes not saved yet.
    EXPECT_EQ(firstSection(*frontmost())->title(), QStringLiteral("Tissues"));
    EXPECT_EQ(app.documentWindows().size(), 2);

    // Move To: the copy closes, moves and opens from its new place; the old place leaves the recent list.
    ASSERT_TRUE(QDir().mkpath(place(QStringLiteral("Archive"))));
    // The copy is in front after Duplicate, so it is the copy that moves: from "Biology copy.qwr"
    // to "Archive/Tissues.qwr". The original stays open where it is.
    const QString moved = place(QStringLiteral("Archive/Tissues.qwr"));
    user.answerPanel(place(QStringLiteral("Archive/Tissues")));
    EXPECT_TRUE(trigger(commandIds::moveDocument));
    EXPECT_EQ(user.panels.back().title, QStringLiteral("Move document to..."));
    EXPECT_EQ(user.panels.back().prompt, QStringLiteral("New location"));
    EXPECT_EQ(user.panels.back().proposedName, QString());
    EXPECT_FALSE(files::entryExists(copy));
    ASSERT_NE(frontmost(), nullptr);
    EXPECT_EQ(frontmost()->packagePath(), moved);
    // Still two: the original and the copy, now open from its new place. Fewer would mean the
    // moved document was not reopened, more that the old one was not closed.
    EXPECT_EQ(app.delegate().documents().size(), 2);
    EXPECT_EQ(app.documentWindows().size(), 2);
    EXPECT_EQ(app.startWindow(), nullptr);
    // Newest first: the moved copy was opened last, then comes the original. The path "Biology
    // copy.qwr" must not appear, since nothing is left there.
    EXPECT_EQ(app.delegate().documentController().recentDocumentPaths(), (QStringList{moved, package}));

    // Nothing was cleared on the way, so these two checks speak for every step above: no alert and
    // no question in the whole run.
    EXPECT_TRUE(alerts.alerts().empty()) << text(alertTexts().join(u'\n'));
    EXPECT_TRUE(user.confirmations.empty());
}

// No answers are queued for the commands under test, so each of their panels is cancelled.
TEST_F(FileCommandsTest, CancelledPanelsChangeNothing)
{
    launch();
    // Holds the contents of the files under the test's root by path, so a file that is added,
    // removed or altered would show in the comparison.
    const QMap<QString, QByteArray> before = packagetest::treeState(root.path());
    EXPECT_TRUE(trigger(commandIds::newDocument));
    EXPECT_TRUE(trigger(commandIds::openDocument));
    EXPECT_TRUE(app.delegate().documents().isEmpty());
    EXPECT_EQ(packagetest::treeState(root.path()), before);

    // The one answer queued here is used up by New, which leaves the panels of Duplicate and Move
    // To below without any.
    QuirewrightDocument *document = newDocumentAt(place(QStringLiteral("Stays")));
    ASSERT_NE(document, nullptr);
    EXPECT_TRUE(trigger(commandIds::duplicateDocument));
    EXPECT_TRUE(trigger(commandIds::moveDocument));
    // The same pointer as before: a cancelled Move To must not even close the document and open it
    // again.
    EXPECT_EQ(frontmost(), document);
    EXPECT_EQ(app.delegate().documents().size(), 1);
    EXPECT_TRUE(alerts.alerts().empty());
}

// "New...", "Duplicate" and "Move To..." never delete what they must not: each refuses with an alert
// and leaves the place as it was.
TEST_F(FileCommandsTest, PlacesThatMustNotBeReplacedAreRefused)
{
    // Sets up one open document and, around it, the kinds of places that may not be overwritten: a
    // plain folder and a plain file that both carry the extension, a symbolic link to the open
    // package, and a link to the root folder through which the open package has a second path.
    launch();
    QuirewrightDocument *document = newDocumentAt(place(QStringLiteral("Open")));
    ASSERT_NE(document, nullptr);
    const QString package = document->packagePath();
    ASSERT_TRUE(QDir().mkpath(place(QStringLiteral("Plain.qwr"))));
    packagetest::writeFile(place(QStringLiteral("File.qwr")), "not a document");
    ASSERT_TRUE(QFile::link(package, place(QStringLiteral("Link.qwr"))));
    ASSERT_TRUE(QFile::link(root.path(), place(QStringLiteral("Via"))));
    // The folder has to exist so that the case below is refused for lying among the working copies
    // and not because its parent folder is missing.
    ASSERT_TRUE(QDir().mkpath(base));

    struct Case
    {
        QString command;
        QString chosen;
        QString expectedReason;
    };
    // The same place is tried in several spellings, since comparing paths as text would miss some:
    // "Via/Open.qwr" leads through the link back to "Open.qwr". "Plain" and "Link" become
    // "Plain.qwr" and "Link.qwr" once the extension is added. The link is refused as no document
    // even though it points to one. For Duplicate and Move To the document's own place has a
    // reason of its own, not the "is open" of New.
    const std::vector<Case> cases = {
        {commandIds::newDocument, package, QStringLiteral("is open")},
        {commandIds::newDocument, package + QStringLiteral("/"), QStringLiteral("is open")},
        {commandIds::newDocument, place(QStringLiteral("Via/Open.qwr")), QStringLiteral("is open")},
        {commandIds::newDocument, package + QStringLiteral("/Resources/Inner"), QStringLiteral("inside another document")},
        {commandIds::newDocument, place(QStringLiteral("Plain")), QStringLiteral("not a Quirewright document")},
        {commandIds::newDocument, place(QStringLiteral("File.qwr")), QStringLiteral("not a Quirewright document")},
        {commandIds::newDocument, place(QStringLiteral("Link")), QStringLiteral("not a Quirewright document")},
        {commandIds::newDocument, base + QStringLiteral("/Copy"), QStringLiteral("working copies")},
        {commandIds::duplicateDocument, package, QStringLiteral("this document itself")},
        {commandIds::duplicateDocument, place(QStringLiteral("Via/Open.qwr/")), QStringLiteral("this document itself")},
        {commandIds::duplicateDocument, package + QStringLiteral("/Copy"), QStringLiteral("inside another document")},
        {commandIds::moveDocument, package, QStringLiteral("this document itself")},
        {commandIds::moveDocument, place(QStringLiteral("Plain.qwr")), QStringLiteral("not a Quirewright document")},
    };
    // The open document's working copy and its saved store may change; nothing else on disk may.
    const auto lastingState = [this, &package] {
        // The keys are paths relative to the root, so the store's absolute path is made relative
        // before it is compared: it becomes "Open.qwr/contents.qwrsq".
        QMap<QString, QByteArray> state = packagetest::treeState(root.path());
        state.removeIf([&](const auto &entry) {
            return entry.key().startsWith(QStringLiteral("WorkingCopies/"))
                   || entry.key() == QDir(root.path()).relativeFilePath(package + QStringLiteral("/contents.qwrsq"));
        });
        return state;
    };
    // Taken after the whole setup and before the first refusal, so that only what the refused
    // commands do could make a difference.
    const QMap<QString, QByteArray> before = lastingState();
    for (const Case &refusal : cases) {
        alerts.clear();
        user.answerPanel(refusal.chosen);
        EXPECT_TRUE(trigger(refusal.command));
        // Ends the test at the first case that is not refused exactly once, since the later cases
        // would then run against a changed disk or another frontmost document. The message names
        // the command and the place.
        ASSERT_EQ(alerts.alerts().size(), 1u) << text(refusal.command + QStringLiteral(" to ") + refusal.chosen);
        EXPECT_TRUE(alerts.alerts()[0].informativeText.contains(refusal.expectedReason))
            << text(refusal.chosen) << ": " << text(alerts.alerts()[0].informativeText);
        // Checked after each case, because Move To would otherwise have closed the document and
        // opened it from another place.
        EXPECT_EQ(frontmost(), document) << text(refusal.chosen);
    }
    // The refusal comes instead of the question whether to replace, not after it: the user is
    // never offered a choice that could not be honoured.
    EXPECT_TRUE(user.confirmations.empty());
    EXPECT_EQ(app.delegate().documents().size(), 1);
    EXPECT_EQ(lastingState(), before);
}

// Goes through the three outcomes in one run: declining, agreeing, and agreeing for Duplicate. The
// confirmations and the contents of the Trash add up from one part to the next.
TEST_F(FileCommandsTest, AClosedPackageIsReplacedOnlyWhenTheUserAgrees)
{
    launch();
    // The package is made and closed again, so it exists on disk while no document is open; an
    // open one would be refused without a question.
    const QString old = makeDocument(app.delegate(), QStringLiteral("Old"));
    const QByteArray oldStore = fileBytes(old + QStringLiteral("/contents.qwrsq"));

    // Declined: the old package stays as it is.
    user.answerPanel(place(QStringLiteral("Old")));
    // Both answers are queued ahead, because the command asks for the place and then, in the same
    // run, whether to replace what is there.
    user.answerConfirmation(false);
    EXPECT_TRUE(trigger(commandIds::newDocument));
    ASSERT_EQ(user.confirmations.size(), 1u);
    EXPECT_EQ(user.confirmations[0].messageText, QStringLiteral("“Old.qwr” already exists. Do you want to replace it?"));
    EXPECT_EQ(user.confirmations[0].confirmLabel, QStringLiteral("Replace"));
    EXPECT_TRUE(app.delegate().documents().isEmpty());
    EXPECT_EQ(fileBytes(old + QStringLiteral("/contents.qwrsq")), oldStore);

    // Agreed: the old package goes to the Trash and a new one opens in its place.
    user.answerPanel(place(QStringLiteral("Old.qwr")));
    user.answerConfirmation(true);
    EXPECT_TRUE(trigger(commandIds::newDocument));
    ASSERT_NE(frontmost(), nullptr);
    // Here the panel was answered with the extension and the first time without it, yet both lead
    // to the same package.
    EXPECT_EQ(frontmost()->packagePath(), old);
    EXPECT_EQ(trashed(), QStringList{QStringLiteral("Old.qwr")});
    EXPECT_TRUE(alerts.alerts().empty()) << text(alertTexts().join(u'\n'));

    // Duplicate onto another closed package asks too.
    const QString other = makeDocument(app.delegate(), QStringLiteral("Other"));
    user.answerPanel(other);
    user.answerConfirmation(true);
    EXPECT_TRUE(trigger(commandIds::duplicateDocument));
    // One question was declined, one was agreed to, and this is the third; none of them has been
    // cleared.
    EXPECT_EQ(user.confirmations.size(), 3u);
    // Duplicate copied the new "Old.qwr", which was in front, and the copy now stands where
    // "Other.qwr" was.
    ASSERT_NE(frontmost(), nullptr);
    EXPECT_EQ(frontmost()->packagePath(), other);
    // The replaced "Other.qwr" has joined "Old.qwr" in the Trash.
    EXPECT_EQ(trashed().size(), 2);
}

// The writes to the store are blocked for the middle of the test and allowed again at its end, so
// that it also shows the change outliving the failure.
TEST_F(FileCommandsTest, AFailedSaveIsReportedAndTheDocumentStaysEdited)
{
    launch();
    QuirewrightDocument *document = newDocumentAt(place(QStringLiteral("Blocked")));
    ASSERT_NE(document, nullptr);
    DocumentWindow *window = app.windowForDocument(document);
    const QString package = document->packagePath();
    firstSection(*document)->setTitle(QStringLiteral("Kept"));
    settle();
    // Blocked only after the document is open and changed, so that it is the saving that fails and
    // not the making of the document.
    blockStoreWrites(package);

    EXPECT_TRUE(trigger(commandIds::saveDocument));
    ASSERT_EQ(alerts.alerts().size(), 1u);
    EXPECT_EQ(alerts.alerts()[0].messageText, QStringLiteral("The document could not be saved."));
    EXPECT_TRUE(alerts.alerts()[0].informativeText.startsWith(
        QStringLiteral("Error when trying to save the document store. Reason: ")))
        << text(alerts.alerts()[0].informativeText);
    // Both the window and the document must keep their edited state; a lost mark would let the
    // user take the change for saved.
    EXPECT_TRUE(window->isWindowModified());
    EXPECT_TRUE(document->isDocumentEdited());

    // Move To does not move a document whose changes cannot be written back.
    user.answerPanel(place(QStringLiteral("Elsewhere")));
    EXPECT_TRUE(trigger(commandIds::moveDocument));
    // The same pointer shows that the document was not closed for the move, so its unsaved change
    // is still in memory.
    EXPECT_EQ(frontmost(), document);
    EXPECT_TRUE(files::entryExists(package));
    EXPECT_FALSE(files::entryExists(place(QStringLiteral("Elsewhere.qwr"))));

    unblockStoreWrites(package);
    // Drops the alerts of the failed attempts, so that the check after the next Save sees only
    // what that Save raises.
    alerts.clear();
    EXPECT_TRUE(trigger(commandIds::saveDocument));
    EXPECT_TRUE(alerts.alerts().empty()) << text(alertTexts().join(u'\n'));
    EXPECT_FALSE(window->isWindowModified());
    // The title typed before the failure reaches the package once writing is possible, without
    // being typed again.
    EXPECT_EQ(storedSectionTitles(package), QStringList{QStringLiteral("Kept")});
}

// Unlike the refusals tested above, these places pass the first checks and fail only when the copy
// or the move is carried out.
TEST_F(FileCommandsTest, FailedDuplicateAndMoveAreReportedAndLeaveTheDocumentOpen)
{
    launch();
    QuirewrightDocument *document = newDocumentAt(place(QStringLiteral("Genetics")));
    ASSERT_NE(document, nullptr);
    const QString package = document->packagePath();
    // A file where the folder of the new place should be.
    packagetest::writeFile(place(QStringLiteral("Blocker")), "file");

    // "Blocker" is a file, so no folder can be made beneath it and nothing can be written to
    // "Blocker/Copy".
    user.answerPanel(place(QStringLiteral("Blocker/Copy")));
    EXPECT_TRUE(trigger(commandIds::duplicateDocument));
    ASSERT_EQ(alerts.alerts().size(), 1u);
    EXPECT_EQ(alerts.alerts()[0].style, Alert::Style::Critical);
    EXPECT_EQ(alerts.alerts()[0].messageText, QStringLiteral("Error in duplicating the document Genetics"));
    const QString informative = alerts.alerts()[0].informativeText;
    EXPECT_TRUE(informative.startsWith(QStringLiteral("The document could not be duplicated. Reason: Error in duplication of a document.")))
        << text(informative);
    EXPECT_TRUE(informative.endsWith(QStringLiteral(".\nClose the document and duplicate it in the file manager.")))
        << text(informative);
    // The reason is set into a longer text and may bring its own full stop; together with the
    // check before it, this requires exactly one before the line break.
    EXPECT_FALSE(informative.contains(QStringLiteral("..\n"))) << text(informative);
    EXPECT_EQ(app.delegate().documents().size(), 1);

    alerts.clear();
    user.answerPanel(place(QStringLiteral("Blocker/Moved")));
    EXPECT_TRUE(trigger(commandIds::moveDocument));
    ASSERT_EQ(alerts.alerts().size(), 1u);
    EXPECT_TRUE(alerts.alerts()[0].informativeText.startsWith(QStringLiteral("Error in renaming a document. Reason: ")))
        << text(alerts.alerts()[0].informativeText);
    // The document comes back from where it was.
    ASSERT_NE(frontmost(), nullptr);
    // Compared by its path and not with the earlier pointer, because a document that was closed
    // for the move and opened again is a new object.
    EXPECT_EQ(frontmost()->packagePath(), package);
    EXPECT_EQ(app.documentWindows().size(), 1);
}

// A document whose folder is gone has nothing to copy or move: both say so before asking for a place, and
// what can be done instead, never to duplicate it in the file manager.
TEST_F(FileCommandsTest, DuplicateAndMoveOfADocumentWhoseFolderIsGoneSayWhyAtOnce)
{
    launch();
    QuirewrightDocument *document = newDocumentAt(place(QStringLiteral("Vanished")));
    ASSERT_NE(document, nullptr);
    const QString package = document->packagePath();
    // Removed behind the program's back while the document is open, so the document is still there
    // in memory but its package is not.
    ASSERT_TRUE(QDir(package).removeRecursively());
    expectDuplicateAndMoveRefused(document, QStringLiteral("Vanished"),
                                  QStringLiteral("The document's folder is no longer at \"%1\"").arg(package));
}

// Another document's folder moved to the open document's place: neither is copied or moved before the user
// says where the open document's changes go, which File > Save asks; kept as a new document, they show in
// the window's place.
TEST_F(FileCommandsTest, ADocumentWhoseStoreAnotherProgramReplacedIsNotCopiedOrMovedAndSavingAsks)
{
    // The other package is made and closed first, so that its folder is free to be renamed and
    // Nine is the only open document.
    launch();
    const QString otherPackage = newClosedDocument(QStringLiteral("Other"));
    ASSERT_FALSE(otherPackage.isEmpty());
    QuirewrightDocument *document = newDocumentAt(place(QStringLiteral("Nine")));
    ASSERT_NE(document, nullptr);
    const QString package = document->packagePath();
    // Nine's folder has to leave first, because a rename does not replace a folder that has
    // contents. Afterwards the path Nine was opened from holds the store of Other.
    ASSERT_TRUE(QDir().rename(package, place(QStringLiteral("Nine-moved.qwr"))));
    ASSERT_TRUE(QDir().rename(otherPackage, package));
    expectDuplicateAndMoveRefused(document, QStringLiteral("Nine"),
                                  QStringLiteral("The store of \"%1\" is not the one this document saved last").arg(package));

    // Read after the swap, so these are the bytes of the other document's store; neither of the
    // two Saves below may alter them.
    const QByteArray otherStore = packagetest::readFile(package + QStringLiteral("/contents.qwrsq"));
    firstSection(*document)->setTitle(QStringLiteral("Typed in Nine"));
    alerts.clear();
    // First the question is dismissed without a choice: nothing is written, and the document stays
    // open with its change.
    alerts.setChoiceAnswer(std::nullopt);
    EXPECT_TRUE(trigger(commandIds::saveDocument));
    ASSERT_EQ(alerts.alerts().size(), 1u);
    EXPECT_EQ(alerts.alerts()[0].messageText,
              QStringLiteral("\"Nine.qwr\" was replaced by another program since this window last saved it."));
    EXPECT_EQ(frontmost(), document);
    EXPECT_TRUE(document->isDocumentEdited());
    EXPECT_EQ(packagetest::readFile(package + QStringLiteral("/contents.qwrsq")), otherStore);

    // Now the first choice is taken, which keeps the changes in a new package beside the old
    // place. The document in front is fetched anew from here on, since the new one has taken the
    // window's place.
    alerts.setChoiceAnswer(0);
    EXPECT_TRUE(trigger(commandIds::saveDocument));
    const QString kept = place(QStringLiteral("Nine (kept changes).qwr"));
    ASSERT_NE(frontmost(), nullptr);
    EXPECT_EQ(frontmost()->packagePath(), kept);
    EXPECT_EQ(firstSection(*frontmost())->title(), QStringLiteral("Typed in Nine"));
    EXPECT_EQ(app.documentWindows().size(), 1);
    EXPECT_EQ(packagetest::readFile(package + QStringLiteral("/contents.qwrsq")), otherStore);
}

// Another document's folder put in the open document's place while the panel of Duplicate or Move To is up:
// once the panel closes, neither copies nor moves anything, and each says why; the other document stays
// where it is, as it was.
TEST_F(FileCommandsTest, DuplicateAndMoveLookAgainOnceTheirPanelCloses)
{
    launch();
    const QString otherPackage = newClosedDocument(QStringLiteral("Other"));
    ASSERT_FALSE(otherPackage.isEmpty());
    // The keys are relative to the folder given, so this state can be compared later with the same
    // folder under another name.
    const QMap<QString, QByteArray> otherBefore = packagetest::treeState(otherPackage);
    QuirewrightDocument *document = newDocumentAt(place(QStringLiteral("Nine")));
    ASSERT_NE(document, nullptr);
    const QString package = document->packagePath();
    const QString moved = place(QStringLiteral("Nine-moved.qwr"));

    const struct
    {
        QString command;
        QString headline;
        QString chosen;
    } cases[] = {
        {commandIds::duplicateDocument, QStringLiteral("Error in duplicating the document Nine"), place(QStringLiteral("Nine copy"))},
        {commandIds::moveDocument, QStringLiteral("The document could not be moved."), place(QStringLiteral("Nine elsewhere"))},
    };
    for (const auto &[command, headline, chosen] : cases) {
        SCOPED_TRACE(text(command));
        // Leaves a change in the document, so that a command that wrote it back to the package's
        // path would hit the other document's store.
        firstSection(*document)->setTitle(QStringLiteral("Typed in Nine"));
        // Runs while the panel is up, so after the check made before asking and before the command
        // goes on with the answer. Only a second check after the panel can notice the swap.
        user.whilePanelIsOpen = [&] {
            ASSERT_TRUE(QDir().rename(package, moved));
            ASSERT_TRUE(QDir().rename(otherPackage, package));
        };
        user.answerPanel(chosen);
        alerts.clear();
        // Asked what becomes of the changes, keeping them as a new document would close the window.
        alerts.setChoiceAnswer(0);
        EXPECT_TRUE(trigger(command));
        // Taken away at once, because it refers to variables of this test and would swap the
        // folders again at the next panel.
        user.whilePanelIsOpen = nullptr;

        ASSERT_EQ(alerts.alerts().size(), 1u) << text(alertTexts().join(u'\n'));
        EXPECT_EQ(text(alerts.alerts()[0].messageText), text(headline));
        EXPECT_TRUE(alerts.alerts()[0].informativeText.startsWith(
            QStringLiteral("The store of \"%1\" is not the one this document saved last").arg(package)))
            << text(alerts.alerts()[0].informativeText);
        // Fatal, because the next round uses the document again and the pointer would be stale if
        // it had been closed.
        ASSERT_EQ(app.delegate().documents(), QList<QuirewrightDocument *>{document});
        // The places were chosen without the extension, so "Nine copy" would have become "Nine
        // copy.qwr".
        EXPECT_FALSE(files::entryExists(chosen + QStringLiteral(".qwr")));
        EXPECT_EQ(packagetest::treeState(package), otherBefore) << "The other document's folder was changed or moved.";

        // Undoes the swap in reverse order: the other folder has to free the path before Nine's
        // own can return. The second round then starts from the same state as the first.
        ASSERT_TRUE(QDir().rename(package, otherPackage));
        ASSERT_TRUE(QDir().rename(moved, package));
    }
}

// Starts from a package renamed after it was closed, so that the path recorded in its store and
// its real place differ.
TEST_F(FileCommandsTest, OpenFindsThePackageAndNeverOpensItTwice)
{
    launch();
    // Renamed outside the program: the store still names the old place.
    const QString package = place(QStringLiteral("Chemistry.qwr"));
    ASSERT_TRUE(QDir().rename(makeDocument(app.delegate(), QStringLiteral("Renamed")), package));

    // Through its store file; the panel asks for an existing package.
    user.answerPanel(package + QStringLiteral("/contents.qwrsq"));
    EXPECT_TRUE(trigger(commandIds::openDocument));
    EXPECT_EQ(user.panels.back().mode, PackagePanelRequest::Mode::Open);
    EXPECT_EQ(user.panels.back().title, QStringLiteral("Open a document"));
    QuirewrightDocument *document = frontmost();
    ASSERT_NE(document, nullptr);
    // The panel was answered with the store file inside the package, and the document's path is
    // still that of the package.
    EXPECT_EQ(document->packagePath(), package);

    // Again, by its folder, with a trailing slash, and through a symbolic link: the same document.
    ASSERT_TRUE(QFile::link(package, place(QStringLiteral("Alias.qwr"))));
    for (const QString &again : {package, package + QStringLiteral("/"), place(QStringLiteral("Alias.qwr"))}) {
        user.answerPanel(again);
        EXPECT_TRUE(trigger(commandIds::openDocument));
        EXPECT_EQ(app.delegate().documents().size(), 1) << text(again);
        EXPECT_EQ(app.documentWindows().size(), 1) << text(again);
    }

    // Where the package was opened from goes into its store with the next change saved, not before: closed
    // unedited, the store is as it was, byte for byte.
    const QString store = package + QStringLiteral("/contents.qwrsq");
    // Read after all the openings above, so closing is compared with the state those openings
    // left.
    const QByteArray unedited = packagetest::readFile(store);
    EXPECT_TRUE(trigger(commandIds::closeDocument));
    EXPECT_EQ(packagetest::readFile(store), unedited);
    user.answerPanel(package);
    EXPECT_TRUE(trigger(commandIds::openDocument));
    ASSERT_NE(frontmost(), nullptr);
    firstSection(*frontmost())->setTitle(QStringLiteral("Edited"));
    // No Save comes before this, so the metadata read below depends on Close writing the change
    // itself.
    EXPECT_TRUE(trigger(commandIds::closeDocument));
    const auto metadata = PersistentStore::readMetadata(store);
    ASSERT_TRUE(metadata.ok());
    // The bookmark now holds the path after the renaming, as UTF-8, and no longer the place where
    // the package was made.
    EXPECT_EQ(metadata->value(kContainerBookmarkKey), package.toUtf8());

    // A folder with the extension but without its store: the open error, nothing opened.
    ASSERT_TRUE(QDir().mkpath(place(QStringLiteral("Empty.qwr"))));
    user.answerPanel(place(QStringLiteral("Empty.qwr")));
    EXPECT_TRUE(trigger(commandIds::openDocument));
    // The alerts were not cleared in this test, so a count of one also shows that none of the
    // earlier openings raised any.
    ASSERT_EQ(alerts.alerts().size(), 1u);
    EXPECT_EQ(alerts.alerts()[0].messageText, QStringLiteral("\"Empty.qwr\" could not be opened."));
    EXPECT_EQ(alerts.alerts()[0].informativeText,
              QStringLiteral("Error in opening a document. The document contents could not be read."));
    EXPECT_TRUE(app.delegate().documents().isEmpty());
    // The failed opening must not have put a new store or anything else into the folder.
    EXPECT_EQ(entries(place(QStringLiteral("Empty.qwr"))), QStringList());
}

// Files named on the command line that are no documents get the Open command's alert, one each, and
// are left as they were.
TEST_F(FileCommandsTest, LaunchingWithFilesThatAreNoDocumentsShowsTheOpenAlert)
{
    // The file and the folder are made before the launch, because their paths are handed to it as
    // arguments.
    const QString fake = place(QStringLiteral("Fake.qwr"));
    QFile file(fake);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a document");
    file.close();
    const QString folder = place(QStringLiteral("Notes"));
    ASSERT_TRUE(QDir().mkpath(folder));

    launch({fake, folder});
    // Fatal because both alerts are indexed below; they come in the order in which the files were
    // named.
    ASSERT_EQ(alerts.alerts().size(), 2u) << text(alertTexts().join(u'\n'));
    EXPECT_EQ(alerts.alerts()[0].messageText, QStringLiteral("\"Fake.qwr\" could not be opened."));
    EXPECT_EQ(alerts.alerts()[1].messageText, QStringLiteral("\"Notes\" could not be opened."));
    for (const Alert &alert : alerts.alerts())
        EXPECT_EQ(alert.informativeText, QStringLiteral("Error in opening a document. The document contents could not be read."));
    EXPECT_TRUE(app.delegate().documents().isEmpty());
    // With nothing opened, the start window appears as it does after a launch without files.
    EXPECT_NE(app.startWindow(), nullptr);
    EXPECT_EQ(entries(folder), QStringList());
    EXPECT_TRUE(QFileInfo(fake).isFile());
}

// The documents are made and closed before launch(), so that the same menu can be looked at before
// and after launching has finished.
TEST_F(FileCommandsTest, RecentDocumentsAppearAfterLaunchingAndClearMenuEmptiesThem)
{
    const QString first = makeDocument(app.delegate(), QStringLiteral("Same"));
    ASSERT_TRUE(QDir().mkpath(place(QStringLiteral("Other"))));
    // Made in a second folder, which gives two packages with the file name "Same.qwr".
    QuirewrightDocument *second = app.delegate().newDocument(place(QStringLiteral("Other/Same")));
    ASSERT_NE(second, nullptr);
    settle();
    ASSERT_TRUE(app.delegate().closeDocument(second));
    settle();

    // A plain window given the menus by hand, as there is no start window to take them from before
    // the launch.
    QMainWindow window;
    commands.decorate(window, nullptr);
    // Before launching has finished the submenu holds only the separator and "Clear Menu".
    RecentDocumentsMenu *recent = recentMenuOf(&window);
    ASSERT_NE(recent, nullptr);
    EXPECT_TRUE(recent->documentActions().isEmpty());
    ASSERT_EQ(recent->actions().size(), 2);
    EXPECT_TRUE(recent->actions()[0]->isSeparator());
    // The same action object as the registry's, so triggering the command below is the same as
    // choosing this menu item.
    EXPECT_EQ(recent->actions()[1], action(commandIds::clearRecentDocuments));

    launch();
    recent->rebuild();
    // The newest comes first: "Other/Same.qwr" was opened after the other one. The tool tip
    // carries the full path in each case.
    ASSERT_EQ(recent->documentActions().size(), 2);
    // The two documents share a name, so each item names its folder too.
    EXPECT_EQ(recent->documentActions()[0]->text(),
              QStringLiteral("Same.qwr \u2014 ") + QFileInfo(place(QStringLiteral("Other/Same.qwr"))).absolutePath());
    EXPECT_EQ(recent->documentActions()[0]->toolTip(), place(QStringLiteral("Other/Same.qwr")));
    EXPECT_EQ(recent->documentActions()[1]->text(), QStringLiteral("Same.qwr \u2014 ") + QFileInfo(first).absolutePath());
    EXPECT_EQ(recent->documentActions()[1]->toolTip(), first);

    EXPECT_TRUE(trigger(commandIds::clearRecentDocuments));
    // The menu keeps its items until it is rebuilt, after which only the separator and "Clear
    // Menu" are left, as before the launch.
    recent->rebuild();
    EXPECT_TRUE(recent->documentActions().isEmpty());
    EXPECT_EQ(recent->actions().size(), 2);
}

// Three of the four paths end in "Biology.qwr" and get their folder added, with the home folder
// shortened to "~"; "/srv/notes" lies outside it and stays in full. "Chemistry.qwr" occurs once
// and keeps its bare name. No paths give no titles.
TEST(RecentDocumentTitles, NameTheFolderOnlyWhereTwoDocumentsShareAName)
{
    const QString home = QDir::homePath();
    const QStringList paths{home + QStringLiteral("/Biology.qwr"), home + QStringLiteral("/Courses/Biology.qwr"),
                            QStringLiteral("/srv/notes/Biology.qwr"), home + QStringLiteral("/Chemistry.qwr")};
    EXPECT_EQ(RecentDocumentsMenu::itemTitles(paths),
              (QStringList{QStringLiteral("Biology.qwr \u2014 ~"), QStringLiteral("Biology.qwr \u2014 ~/Courses"),
                           QStringLiteral("Biology.qwr \u2014 /srv/notes"), QStringLiteral("Chemistry.qwr")}));
    EXPECT_EQ(RecentDocumentsMenu::itemTitles({}), QStringList());
}

// Without a handler the command is disabled even though a document is open; installing one is what
// makes it available.
TEST_F(FileCommandsTest, RichTextExportRunsTheInstalledHandlerForTheFrontmostDocument)
{
    launch();
    QuirewrightDocument *document = newDocumentAt(place(QStringLiteral("Export")));
    ASSERT_NE(document, nullptr);
    EXPECT_FALSE(isEnabled(commandIds::exportAsRichText));

    // Keeps each call's document and parent, so the test can tell that the handler ran exactly
    // once and for which window.
    QList<QPair<QuirewrightDocument *, QWidget *>> calls;
    commands.setExportDocumentAsRichText([&calls](QuirewrightDocument &exported, QWidget *parent) {
        calls.append({&exported, parent});
    });
    EXPECT_TRUE(trigger(commandIds::exportAsRichText));
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0].first, document);
    EXPECT_EQ(calls[0].second, app.windowForDocument(document));
}

// The three commands share one setter, so the test has to show that each runs its own handler and
// not a neighbour's.
TEST_F(FileCommandsTest, PdfCommandsRunTheirInstalledHandlersForTheFrontmostDocument)
{
    launch();
    QuirewrightDocument *document = newDocumentAt(place(QStringLiteral("Printed")));
    ASSERT_NE(document, nullptr);
    // In the same order as the handlers are installed below, so the recorded names must come out
    // as export, page, document.
    const QStringList ids{commandIds::exportAsPDF, commandIds::printPageToPDF, commandIds::printDocumentToPDF};
    for (const QString &id : ids)
        EXPECT_FALSE(isEnabled(id)) << text(id);

    QStringList calls;
    // Makes one handler for each name. All of them append to the same list by reference, so calls
    // must outlive every trigger; the name is copied, since each handler needs its own.
    const auto recorder = [&calls, document, this](const QString &name) {
        return [&calls, document, name, this](QuirewrightDocument &target, QWidget *parent) {
            EXPECT_EQ(&target, document);
            EXPECT_EQ(parent, app.windowForDocument(document));
            calls.append(name);
        };
    };
    commands.setPdfOutput(recorder(QStringLiteral("export")), recorder(QStringLiteral("page")),
                          recorder(QStringLiteral("document")));
    for (const QString &id : ids)
        EXPECT_TRUE(trigger(id)) << text(id);
    // Compares names and order at once: two handlers swapped in setPdfOutput, one left out or one
    // run twice would each give a different list.
    EXPECT_EQ(calls, (QStringList{QStringLiteral("export"), QStringLiteral("page"), QStringLiteral("document")}));
}

} // namespace
