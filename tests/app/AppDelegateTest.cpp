/*
 * Drives an AppDelegate through launching, opening, saving, closing and quitting on real package
 * folders, and checks the section titles stored on disk, the working copies left in the base
 * folder and the alerts shown. A typical test makes a package, brings it into some state (edited,
 * killed, renamed, locked, damaged), opens it through the delegate and compares the outcome. A
 * kill is imitated by destroying a document without closing it, or by really killing a second
 * process that runs this same program. Alerts pile up in one recorder during a test, so tests
 * either count on from earlier alerts or clear them first.
 */
#include "LifecycleTestSupport.h"
#include "PackageTestSupport.h"
#include "PermissionTestSupport.h"

#include "app/FirstSection.h"
#include "app/PackageErrors.h"
#include "app/ResourceManager.h"
#include "app/WorkingCopyMarker.h"
#include "model/PageController.h"
#include "platform/MainQueue.h"
#include "platform/UndoManager.h"
#include "support/FileSizeLimit.h"
#include "support/PlainSqliteConnection.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include <cstdio>
#include <functional>
#include <optional>

using namespace qw;
using lifecycletest::text;

namespace {

// Adds to the lifecycle fixture a delegate under test and ways to leave a package as a killed
// process would. The helpers that open a QuirewrightDocument directly bypass the delegate, so it
// neither lists those documents nor closes them.
class AppDelegateTest : public lifecycletest::LifecycleTest
{
protected:
    // What a window writes into a document as its view state: a value of an object, and records that the
    // store's metadata keeps.
    static void writeAsViewState(QuirewrightDocument &document)
    {
        // The scope lasts to the end of the function and so covers both writes. The tests rely on
        // this: such a write must not make an unedited document count as edited, yet it must be
        // stored when the document is saved for another reason.
        const ObjectContext::BaselineScope asViewState(document.objectContext());
        firstSection(document)->setTitle(QStringLiteral("Written as a view state"));
        document.objectContext()->store()->holdBaselineMetadata(QStringLiteral("windowViewsStates"), "[]");
    }

    // Opens the package outside the delegate, saves an edit into the working copy only and goes away
    // without closing, as a process that is killed would. Gives the working copy left behind.
    QString editAndDieWithoutClosing(const QString &package, const QString &title)
    {
        // The document is destroyed on return with no close, so nothing is written back. The
        // returned path is read before that happens.
        auto document = std::make_unique<QuirewrightDocument>(base);
        EXPECT_TRUE(document->setDatabaseURL(package + QStringLiteral("/contents.qwrsq")).ok());
        firstSection(*document)->setTitle(title);
        // Saving the object context reaches the working copy's store alone; the package keeps its
        // old title until the document itself is saved.
        EXPECT_TRUE(document->objectContext()->save().ok());
        return document->activeContainerURL();
    }

    // The same with a save of the whole document after the edit, and a second save of the working copy
    // that has nothing to write: the package holds everything.
    QString editSaveAndDieWithoutClosing(const QString &package, const QString &title)
    {
        auto document = std::make_unique<QuirewrightDocument>(base);
        EXPECT_TRUE(document->setDatabaseURL(package + QStringLiteral("/contents.qwrsq")).ok());
        firstSection(*document)->setTitle(title);
        // Order matters here: the first save puts the edit into the working copy, the document's
        // save carries it into the package, and the last one finds nothing to write. That last
        // save must not mark the copy as holding changes again.
        EXPECT_TRUE(document->objectContext()->save().ok());
        EXPECT_TRUE(document->save().ok());
        EXPECT_TRUE(document->objectContext()->save().ok());
        return document->activeContainerURL();
    }

    // Starts this test program again as another running instance that opens the package with the
    // working-copy base folder given, saves an edit into its working copy and holds the package until it
    // is killed. Null when it did not get that far.
    static std::unique_ptr<QProcess> startInstanceHoldingOpen(const QString &package, const QString &workingCopyBase)
    {
        // The child inherits the whole environment and gets two more variables, which the
        // OpenElsewhere test reads. The offscreen platform lets it run without a display.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QW_OPEN_PACKAGE"), package);
        environment.insert(QStringLiteral("QW_OPEN_BASE"), workingCopyBase);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        auto child = std::make_unique<QProcess>();
        child->setProcessEnvironment(environment);
        // The child's error output goes straight to this program's, so its messages are seen,
        // while its standard output stays free to be read for the "ready" line.
        child->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // Both arguments are needed: a test with the DISABLED_ prefix is skipped without the
        // first, and without the filter the child would run the whole suite and start children of
        // its own.
        child->start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--gtest_also_run_disabled_tests"),
                      QStringLiteral("--gtest_filter=OpenElsewhere.DISABLED_ChildHoldsTheDocumentOpen")});
        if (!child->waitForStarted())
            return nullptr;
        QByteArray output;
        // The test framework prints lines of its own to the same output, so the text is searched
        // for "ready" instead of compared with it. The 30000 ms limit applies to each wait for
        // more output, not to the loop as a whole.
        while (!output.contains("ready\n") && child->waitForReadyRead(30000))
            output += child->readAllStandardOutput();
        EXPECT_TRUE(output.contains("ready\n")) << output.toStdString();
        // When null is returned, the QProcess is destroyed here, which also kills a child that is
        // still running.
        return output.contains("ready\n") ? std::move(child) : nullptr;
    }

    static int countAlerts(const std::vector<Alert> &alerts, const QString &messageText)
    {
        return int(std::count_if(alerts.begin(), alerts.end(), [&](const Alert &alert) { return alert.messageText == messageText; }));
    }

    // Declared in the derived class, the delegate is built after the base fixture's members, which
    // settings() may therefore use, and is destroyed before them.
    AppDelegate delegate{settings()};
};

// Launching twice must have the effect of launching once: the changed signal is counted over both
// calls and has to arrive a single time.
TEST_F(AppDelegateTest, LaunchingRegistersTheTwentyFourDefaultsOnce)
{
    int changed = 0;
    QObject::connect(&delegate, &AppDelegate::changed, [&changed] { ++changed; });
    delegate.applicationDidFinishLaunching();
    delegate.applicationDidFinishLaunching();
    EXPECT_TRUE(delegate.applicationFinishedLaunching());
    EXPECT_EQ(changed, 1);

    const QVariantMap registered = userDefaults.registeredDefaults();
    EXPECT_EQ(registered.size(), 24);
    EXPECT_EQ(registered, ApplicationDefaults::registrationValues());
    // The initial values must equal the registered ones, so nothing else has supplied a starting
    // value by then.
    EXPECT_EQ(userDefaults.initialValues(), registered);
    for (const QString &key : {DefaultsKey::tocTitleFont, DefaultsKey::tableFieldTextFont, DefaultsKey::paragraphTextStyle,
                               DefaultsKey::textLineColorLight, DefaultsKey::dateFormat, DefaultsKey::colorScheme})
        EXPECT_TRUE(registered.contains(key)) << text(key);
    EXPECT_EQ(userDefaults.integerForKey(DefaultsKey::paragraphIndent), 20);
    EXPECT_EQ(userDefaults.integerForKey(DefaultsKey::textLineColor), 0);
    EXPECT_TRUE(userDefaults.boolForKey(DefaultsKey::backgroundStandard));
    EXPECT_EQ(delegate.defaults().paragraphIndent(), 20);
    // Registered values are never written into the user's file.
    EXPECT_FALSE(userDefaults.isPersisted(DefaultsKey::paragraphIndent));
}

// The sweep at launch has to tell a leftover from its neighbours. Of the folders made here just
// a1b2c3d4e5f6.qwr goes; the copy in use, a folder without the suffix, a hidden one and one in
// upper case stay.
TEST_F(AppDelegateTest, LaunchingRemovesLeftoverWorkingCopiesOnly)
{
    QuirewrightDocument *open = delegate.openDocument(makeDocument(delegate, QStringLiteral("Open")));
    ASSERT_NE(open, nullptr);
    const QString inUse = open->activeContainerURL();

    // mkpath creates the parents as well, so the first entry makes both the leftover working copy
    // and a Resources folder inside it, and the sweep has to remove a folder that is not empty.
    for (const QString &folder : {QStringLiteral("a1b2c3d4e5f6.qwr/Resources"), QStringLiteral("temporary"),
                                  QStringLiteral(".hidden.qwr"), QStringLiteral("UPPER1234567.QWR")})
        ASSERT_TRUE(QDir().mkpath(base + QLatin1Char('/') + folder));
    // The leftover gets a store file but no working-copy marker, so nothing says that it holds
    // changes worth keeping.
    QFile leftoverStore(base + QStringLiteral("/a1b2c3d4e5f6.qwr/contents.qwrsq"));
    ASSERT_TRUE(leftoverStore.open(QIODevice::WriteOnly));
    leftoverStore.close();

    delegate.applicationDidFinishLaunching();
    EXPECT_FALSE(QFileInfo::exists(base + QStringLiteral("/a1b2c3d4e5f6.qwr")));
    for (const QString &kept : {inUse, base + QStringLiteral("/temporary"), base + QStringLiteral("/.hidden.qwr"),
                                base + QStringLiteral("/UPPER1234567.QWR")})
        EXPECT_TRUE(QFileInfo::exists(kept)) << text(kept);
    EXPECT_TRUE(delegate.closeDocument(open));
}

// Follows one unsaved edit through a kill, a launch with the package missing, a launch with it
// back, the recovery and a normal close. The number of alerts is checked along the way, because
// each event must be told once.
TEST_F(AppDelegateTest, TheChangesOfAKilledDocumentAreRecoveredWhenItsPackageIsOpened)
{
    const QString package = makeDocument(delegate, QStringLiteral("Killed"));
    const QString leftBehind = editAndDieWithoutClosing(package, QStringLiteral("Only in the working copy"));
    ASSERT_TRUE(QFileInfo(leftBehind).isDir());
    // The package still has the title it was made with, which proves that the edit exists in the
    // working copy alone.
    EXPECT_EQ(storedSectionTitles(package), QStringList{QStringLiteral("Title")});

    // While the package is away the copy is kept, and the user learns where it is.
    const QString away = place(QStringLiteral("Away.qwr"));
    ASSERT_TRUE(QDir().rename(package, away));
    delegate.applicationDidFinishLaunching();
    EXPECT_TRUE(QFileInfo(leftBehind).isDir());
    ASSERT_EQ(alerts.alerts().size(), 1u);
    EXPECT_EQ(alerts.alerts()[0].messageText, QStringLiteral("A working copy with changes was kept."));
    EXPECT_TRUE(alerts.alerts()[0].informativeText.contains(leftBehind));
    EXPECT_TRUE(alerts.alerts()[0].informativeText.contains(package));

    // Back in its place, the package is opened on the copy, with the change, and the user is told.
    ASSERT_TRUE(QDir().rename(away, package));
    // With the package back, launching neither deletes the copy nor speaks of it again: the count
    // stays at 1, and taking up the changes is left to the opening.
    delegate.applicationDidFinishLaunching();
    EXPECT_EQ(alerts.alerts().size(), 1u);
    QuirewrightDocument *document = delegate.openDocument(package);
    ASSERT_NE(document, nullptr);
    // The same folder is adopted, not a fresh copy of the package, which would have lost the edit.
    EXPECT_EQ(document->activeContainerURL(), leftBehind);
    EXPECT_TRUE(document->hasRecoveredChanges());
    EXPECT_EQ(firstSection(*document)->title(), QStringLiteral("Only in the working copy"));
    ASSERT_EQ(alerts.alerts().size(), 2u);
    EXPECT_EQ(alerts.alerts()[1].messageText, QStringLiteral("\"Killed.qwr\" was not closed properly, and its last changes were recovered."));
    EXPECT_TRUE(alerts.alerts()[1].informativeText.contains(leftBehind));
    EXPECT_EQ(alerts.alerts()[1].style, Alert::Style::Informational) << "a recovery that worked is no error";

    ASSERT_TRUE(delegate.closeDocument(document));
    EXPECT_EQ(storedSectionTitles(package), QStringList{QStringLiteral("Only in the working copy")});
    EXPECT_EQ(workingCopies(), QStringList());
    // Runs what closing left on the main queue before the package is opened again. The count must
    // stay at 2, since after a proper close there is nothing left to recover.
    test::drainMainQueue();
    ASSERT_NE(delegate.openDocument(package), nullptr);
    EXPECT_EQ(alerts.alerts().size(), 2u);
    EXPECT_TRUE(delegate.applicationShouldTerminate());
}

// The counterpart of the test above: here the package already holds the edit, so the leftover can
// go at launch and the opening has to be silent.
TEST_F(AppDelegateTest, ADocumentKilledAfterASaveOpensWithoutARecovery)
{
    const QString package = makeDocument(delegate, QStringLiteral("Saved"));
    const QString leftBehind = editSaveAndDieWithoutClosing(package, QStringLiteral("Saved before the kill"));
    EXPECT_EQ(storedSectionTitles(package), QStringList{QStringLiteral("Saved before the kill")});
    EXPECT_FALSE(hasWorkingCopyMarker(leftBehind)) << "the working copy holds nothing the package lacks";

    delegate.applicationDidFinishLaunching();
    // Without a marker the copy is deleted at launch. The title checked below therefore comes from
    // the package.
    EXPECT_FALSE(QFileInfo::exists(leftBehind));
    QuirewrightDocument *document = delegate.openDocument(package);
    ASSERT_NE(document, nullptr);
    EXPECT_FALSE(document->hasRecoveredChanges());
    EXPECT_EQ(firstSection(*document)->title(), QStringLiteral("Saved before the kill"));
    EXPECT_TRUE(alerts.alerts().empty());

    // An edit after the save marks the copy again: killed then, it is taken up at the next opening.
    firstSection(*document)->setTitle(QStringLiteral("Edited after the save"));
    // The save brings package and copy level. The next edit is saved through the object context
    // alone, which has to set the marker again.
    ASSERT_TRUE(document->save().ok());
    firstSection(*document)->setTitle(QStringLiteral("Only in the working copy"));
    ASSERT_TRUE(document->objectContext()->save().ok());
    EXPECT_TRUE(hasWorkingCopyMarker(document->activeContainerURL()));
    EXPECT_TRUE(delegate.closeDocument(document));
}

// A run that edited a saved document is killed at some moment around its next save; the disk then holds
// the states below. The next opening says that changes were recovered only when the working copy held an
// edit that the package lacked, and shows the document with everything either of them held.
TEST_F(AppDelegateTest, TheRecoveryAlertTellsOfChangesOnlyWhenTheWorkingCopyHeldSome)
{
    // One moment of a kill and what the next opening must show. The moment serves as the trace
    // text when a check fails.
    struct KillCase
    {
        const char *moment;
        // Runs on the document edited after its save, up to the moment of the kill.
        std::function<void(QuirewrightDocument &)> untilTheKill;
        // Decides several checks at once: the document's recovered flag, whether it counts as
        // edited, and whether one alert or none appears.
        bool recovered;
        QString shownTitle;
    };
    // ASSERT_TRUE needs a function that returns void, which these lambdas do; a failure in one
    // leaves that lambda and is recorded for the test.
    const auto keptInWorkingCopy = [](QuirewrightDocument &document) { ASSERT_TRUE(document.objectContext()->save().ok()); };
    // The first and third cases share one function because the disk looks the same in both: the
    // copy is marked and holds "Edited", the package holds "Saved". The second and fourth have a
    // mark but no difference between the stores, so a mark by itself must not lead to a recovery
    // alert.
    const std::vector<KillCase> cases{
        {"before a save, the edit kept in the working copy", keptInWorkingCopy, true, QStringLiteral("Edited")},
        // A save first marks the working copy, then writes its store, then the package's.
        {"in a save, the working copy marked, its store not written yet",
         [](QuirewrightDocument &document) { ASSERT_TRUE(document.resourceManager()->markWorkingCopy().ok()); }, false,
         QStringLiteral("Saved")},
        {"in a save, the working copy's store written, the package's not yet", keptInWorkingCopy, true, QStringLiteral("Edited")},
        {"in a save, the package written, the working copy's mark not taken away yet",
         [](QuirewrightDocument &document) {
             // The save makes both stores hold "Edited" and clears the mark; setting it again by
             // hand gives the state in which just the last step of a save is missing.
             ASSERT_TRUE(document.save().ok());
             ASSERT_TRUE(document.resourceManager()->markWorkingCopy().ok());
         },
         false, QStringLiteral("Edited")},
        {"right after a save", [](QuirewrightDocument &document) { ASSERT_TRUE(document.save().ok()); }, false,
         QStringLiteral("Edited")},
        {"after a save and another edit kept in the working copy",
         [](QuirewrightDocument &document) {
             // The save takes "Edited" into the package, and the later edit goes into the working
             // copy only. The opening must prefer "Edited again" to the title in the package.
             ASSERT_TRUE(document.save().ok());
             firstSection(document)->setTitle(QStringLiteral("Edited again"));
             ASSERT_TRUE(document.objectContext()->save().ok());
         },
         true, QStringLiteral("Edited again")},
    };
    const QString recoveredMessage = QStringLiteral("\"Killed.qwr\" was not closed properly, and its last changes were recovered.");
    for (const KillCase &killed : cases) {
        SCOPED_TRACE(killed.moment);
        // The cases share one package name, so the package of the previous pass has to go before a
        // new one is made in its place.
        QDir(place(QStringLiteral("Killed.qwr"))).removeRecursively();
        const QString package = makeDocument(delegate, QStringLiteral("Killed"));
        {
            // Goes away without closing, as a process that is killed does.
            auto document = std::make_unique<QuirewrightDocument>(base);
            ASSERT_TRUE(document->setDatabaseURL(package + QStringLiteral("/contents.qwrsq")).ok());
            firstSection(*document)->setTitle(QStringLiteral("Saved"));
            ASSERT_TRUE(document->save().ok());
            // At this point the package holds "Saved" and the new title exists in memory alone.
            // What the case's function does next decides how much of it reaches the disk.
            firstSection(*document)->setTitle(QStringLiteral("Edited"));
            killed.untilTheKill(*document);
        }
        const size_t alertsBefore = alerts.alerts().size();
        QuirewrightDocument *document = delegate.openDocument(package);
        ASSERT_NE(document, nullptr);
        EXPECT_EQ(firstSection(*document)->title(), killed.shownTitle);
        EXPECT_EQ(document->hasRecoveredChanges(), killed.recovered);
        EXPECT_EQ(document->isDocumentEdited(), killed.recovered) << "the document is edited while the package lacks its changes";
        EXPECT_EQ(countAlerts(alerts.alerts(), recoveredMessage), killed.recovered ? 1 : 0);
        // The total is checked besides the count of the recovery message, so that no other alert
        // can slip in with it.
        EXPECT_EQ(alerts.alerts().size(), alertsBefore + (killed.recovered ? 1 : 0));
        ASSERT_TRUE(delegate.closeDocument(document));
        // After the close the package must hold the title that was shown, whether it came from the
        // copy or from the package.
        EXPECT_EQ(storedSectionTitles(package), QStringList{killed.shownTitle});
        alerts.clear();
    }
}

// A close can succeed in saving the store and still fail to bring the other files of the working
// copy into the package. The copy must then survive both the close and the next launch, and be
// taken up when the package is opened again.
TEST_F(AppDelegateTest, AFailedWriteBackIsTakenUpAtTheNextOpening)
{
    const QString package = makeDocument(delegate, QStringLiteral("Unwritten"));
    QuirewrightDocument *document = delegate.openDocument(package);
    ASSERT_NE(document, nullptr);
    const QString workingCopy = document->activeContainerURL();
    firstSection(*document)->setTitle(QStringLiteral("Edited"));
    // A file that only the working copy has, and a package whose "Resources" cannot take it.
    {
        QFile note(workingCopy + QStringLiteral("/Resources/note.txt"));
        ASSERT_TRUE(note.open(QIODevice::WriteOnly));
        note.write("note");
    }
    const QString resources = package + QStringLiteral("/Resources");
    // The folder is moved aside and an ordinary file takes its name, so the note has no folder to
    // go into. The store file is untouched and can still be written.
    ASSERT_TRUE(QDir().rename(resources, resources + QStringLiteral(".away")));
    {
        QFile blocker(resources);
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }

    // Closing reports success, because the document itself was saved. The alert speaks of the
    // working copy alone and names where it is.
    EXPECT_TRUE(delegate.closeDocument(document));
    ASSERT_EQ(alerts.alerts().size(), 1u);
    EXPECT_EQ(alerts.alerts()[0].messageText, QStringLiteral("The document was saved, but its working copy could not be written back."));
    EXPECT_TRUE(alerts.alerts()[0].informativeText.contains(workingCopy));
    EXPECT_TRUE(QFileInfo(workingCopy + QStringLiteral("/Resources/note.txt")).isFile());
    // The launch must not sweep the copy away: the note exists nowhere else.
    delegate.applicationDidFinishLaunching();
    EXPECT_TRUE(QFileInfo(workingCopy).isDir());

    // Opened again, even before the closed document object is gone, the package takes the copy up.
    ASSERT_TRUE(QFile::remove(resources));
    ASSERT_TRUE(QDir().rename(resources + QStringLiteral(".away"), resources));
    QuirewrightDocument *reopened = delegate.openDocument(package);
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->activeContainerURL(), workingCopy);
    ASSERT_TRUE(delegate.closeDocument(reopened));
    // The note has now reached the package, which shows that the second close finished what the
    // first could not.
    EXPECT_EQ(fileBytes(resources + QStringLiteral("/note.txt")), QByteArray("note"));
    EXPECT_EQ(storedSectionTitles(package), QStringList{QStringLiteral("Edited")});
    EXPECT_EQ(workingCopies(), QStringList());
}

// Run only as the child of the test below: opens the package, saves an edit into its working copy and
// holds the document open until it is killed or its input ends.
TEST(OpenElsewhere, DISABLED_ChildHoldsTheDocumentOpen)
{
    const QString package = qEnvironmentVariable("QW_OPEN_PACKAGE");
    const QString base = qEnvironmentVariable("QW_OPEN_BASE");
    ASSERT_FALSE(package.isEmpty());
    // Opens the persistent document directly, without a delegate, so a refusal shows up as a
    // failed assertion instead of an alert.
    auto opened = PersistentDocument::open(package, base);
    ASSERT_TRUE(opened.ok()) << text(opened.error().localizedDescription);
    OwningDocument document;
    document.setObjectContext((*opened)->objectContext());
    document.sortedSections().constFirst()->setTitle(QStringLiteral("Edited elsewhere"));
    // The edit goes into the working copy only, which gives the parent's test something to recover
    // after the kill.
    ASSERT_TRUE((*opened)->objectContext()->save().ok());
    std::fputs("ready\n", stdout);
    // Standard output is a pipe here and is buffered; without the flush the line could stay in the
    // buffer while this process waits for input and the parent waits for the line.
    std::fflush(stdout);
    // Waiting for input keeps the package held. If the parent goes away its end of the pipe
    // closes, getchar gives EOF, and the child does not linger.
    while (std::getchar() != EOF) {
    }
}

// Both processes use the same base folder here, so the other's working copy is visible to this one
// and must be neither opened, nor swept, nor counted as its own.
TEST_F(AppDelegateTest, APackageOpenInAnotherProcessIsRefusedUntilThatProcessDies)
{
    const QString package = makeDocument(delegate, QStringLiteral("Shared"));
    const std::unique_ptr<QProcess> child = startInstanceHoldingOpen(package, base);
    ASSERT_NE(child, nullptr);

    // Counts documentOpened over the whole test: it stays 0 after the refusal and reaches 1 with
    // the opening that works.
    int opened = 0;
    QObject::connect(&delegate, &AppDelegate::documentOpened, [&opened] { ++opened; });
    EXPECT_EQ(delegate.openDocument(package), nullptr);
    ASSERT_EQ(alerts.alerts().size(), 1u);
    EXPECT_EQ(alerts.alerts()[0].messageText, QStringLiteral("\"Shared.qwr\" is already open in another Quirewright window."));
    EXPECT_TRUE(delegate.documents().isEmpty());
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(workingCopies().size(), 1) << "Only the other process's working copy.";
    // Its working copy is not another launch's leftover either.
    delegate.applicationDidFinishLaunching();
    EXPECT_EQ(workingCopies().size(), 1);

    // Killed, it leaves a stale lock and its working copy: the next opening takes over both.
    child->kill();
    // The lock is stale only once its process has ended, so the test waits for that before it
    // tries again.
    ASSERT_TRUE(child->waitForFinished());
    QuirewrightDocument *document = delegate.openDocument(package);
    ASSERT_NE(document, nullptr);
    // The child's edit was never written to the package, so seeing its title proves that the
    // killed process's copy was taken up.
    EXPECT_TRUE(document->hasRecoveredChanges());
    EXPECT_EQ(firstSection(*document)->title(), QStringLiteral("Edited elsewhere"));
    EXPECT_EQ(opened, 1);
    ASSERT_TRUE(delegate.closeDocument(document));
    EXPECT_EQ(storedSectionTitles(package), QStringList{QStringLiteral("Edited elsewhere")});
    EXPECT_EQ(workingCopies(), QStringList());
}

// Another user, or another computer on a shared volume: the other instance keeps its working copies
// elsewhere, and only the package tells that it is open.
TEST_F(AppDelegateTest, APackageOpenInAnInstanceWithAnotherDataFolderIsRefusedUntilThatInstanceDies)
{
    const QString package = makeDocument(delegate, QStringLiteral("Shared"));
    // A separate base folder takes the child's working copy out of this delegate's sight, so the
    // refusal can rest on the package alone.
    const QString otherBase = place(QStringLiteral("OtherUser/WorkingCopies"));
    const std::unique_ptr<QProcess> child = startInstanceHoldingOpen(package, otherBase);
    ASSERT_NE(child, nullptr);

    EXPECT_EQ(delegate.openDocument(package), nullptr);
    ASSERT_EQ(alerts.alerts().size(), 1u);
    EXPECT_EQ(alerts.alerts()[0].messageText, QStringLiteral("\"Shared.qwr\" is already open in another Quirewright window."));
    EXPECT_TRUE(delegate.documents().isEmpty());
    // The refused opening must not leave a working copy of its own behind.
    EXPECT_EQ(workingCopies(), QStringList());

    // Its lock in the package is stale once it is killed; its working copy stays where it was.
    child->kill();
    ASSERT_TRUE(child->waitForFinished());
    QuirewrightDocument *document = delegate.openDocument(package);
    ASSERT_NE(document, nullptr);
    // The child's edit lies in the other base folder, where this delegate does not look, so the
    // package opens as it was last saved and without a recovery.
    EXPECT_FALSE(document->hasRecoveredChanges());
    firstSection(*document)->setTitle(QStringLiteral("Edited here"));
    ASSERT_TRUE(delegate.closeDocument(document));
    EXPECT_EQ(storedSectionTitles(package), QStringList{QStringLiteral("Edited here")});
    // The close has to take the lock file out of the package, or the next instance would find it
    // there.
    EXPECT_FALSE(QFileInfo::exists(package + QLatin1Char('/') + kPackageInUseLockFileName));
}

// Quitting closes the open documents on the way, with no question asked when they can be saved: no
// documents, no working copies and no alerts may remain.
TEST_F(AppDelegateTest, QuittingWritesEveryEditedDocumentBack)
{
    const QString first = makeDocument(delegate, QStringLiteral("First"));
    const QString second = makeDocument(delegate, QStringLiteral("Second"));
    for (const QString &package : {first, second}) {
        QuirewrightDocument *document = delegate.openDocument(package);
        ASSERT_NE(document, nullptr);
        // The two titles differ, "First edited" and "Second edited", so a title written into the
        // wrong package would be noticed.
        firstSection(*document)->setTitle(QFileInfo(package).completeBaseName() + QStringLiteral(" edited"));
        ASSERT_TRUE(document->isDocumentEdited());
    }
    ASSERT_EQ(workingCopies().size(), 2);

    EXPECT_TRUE(delegate.applicationShouldTerminate());
    EXPECT_TRUE(delegate.documents().isEmpty());
    EXPECT_EQ(workingCopies(), QStringList());
    EXPECT_EQ(storedSectionTitles(first), QStringList{QStringLiteral("First edited")});
    EXPECT_EQ(storedSectionTitles(second), QStringList{QStringLiteral("Second edited")});
    EXPECT_TRUE(alerts.alerts().empty());
    EXPECT_TRUE(delegate.applicationShouldTerminate()) << "Nothing open: the application may end at once.";
}

// One document that cannot be saved stops the quit but not the saving of the other, which is
// closed and written back as usual.
TEST_F(AppDelegateTest, QuittingStopsAtADocumentThatCannotBeSaved)
{
    const QString saved = makeDocument(delegate, QStringLiteral("Saved"));
    const QString blocked = makeDocument(delegate, QStringLiteral("Blocked"));
    QuirewrightDocument *savedDocument = delegate.openDocument(saved);
    QuirewrightDocument *blockedDocument = delegate.openDocument(blocked);
    ASSERT_TRUE(savedDocument && blockedDocument);
    firstSection(*savedDocument)->setTitle(QStringLiteral("Saved edited"));
    firstSection(*blockedDocument)->setTitle(QStringLiteral("Blocked edited"));
    blockStoreWrites(blocked);

    EXPECT_FALSE(delegate.applicationShouldTerminate());
    // The blocked document alone remains, together with its working copy, so the edit is still
    // there to be saved.
    EXPECT_EQ(delegate.documents(), QList<QuirewrightDocument *>{blockedDocument});
    EXPECT_EQ(storedSectionTitles(saved), QStringList{QStringLiteral("Saved edited")});
    EXPECT_EQ(workingCopies().size(), 1);
    ASSERT_EQ(alerts.alerts().size(), 1u);
    EXPECT_EQ(alerts.alerts()[0].messageText, QStringLiteral("The document could not be saved, so it stays open."));

    // Once the store can be written again the same call succeeds, so a refused quit leaves nothing
    // behind that hinders a later one.
    unblockStoreWrites(blocked);
    EXPECT_TRUE(delegate.applicationShouldTerminate());
    EXPECT_EQ(storedSectionTitles(blocked), QStringList{QStringLiteral("Blocked edited")});
}

// A document whose folder was deleted or moved while it was open can never be saved there again: closing
// and quitting ask once, saying what is kept and what is lost, and then close. The working copy keeps the
// changes, and the next start says where it is and where to put the document back.
TEST_F(AppDelegateTest, ADocumentWhoseFolderIsGoneClosesAfterOneQuestionAndKeepsItsWorkingCopy)
{
    // Pairs two ways of losing the folder with two ways of closing: the deleted one goes through
    // closeDocument, the renamed one through quitting. Both must ask the same question.
    const struct
    {
        const char *name;
        std::function<bool(const QString &)> takeAway;
        std::function<bool()> close;
    } cases[] = {
        {"Deleted", [](const QString &package) { return QDir(package).removeRecursively(); },
         [&] { return delegate.closeDocument(delegate.documents().value(0)); }},
        {"Renamed", [](const QString &package) { return QDir().rename(package, package + QStringLiteral(" moved.qwr")); },
         [&] { return delegate.applicationShouldTerminate(); }},
    };
    for (const auto &[name, takeAway, close] : cases) {
        SCOPED_TRACE(name);
        const QString package = makeDocument(delegate, QString::fromLatin1(name));
        QuirewrightDocument *document = delegate.openDocument(package);
        ASSERT_NE(document, nullptr);
        const QString workingCopy = document->activeContainerURL();
        ASSERT_TRUE(takeAway(package));
        firstSection(*document)->setTitle(QStringLiteral("Typed after the folder went"));

        // An explicit save fails with the reason that the closing question is later expected to
        // begin with, which is why the status is kept.
        const Status saved = document->save();
        ASSERT_FALSE(saved.ok());
        EXPECT_EQ(text(saved.error().localizedDescription),
                  text(QStringLiteral("The document's folder is no longer at \"%1\": it was deleted, moved or renamed "
                                      "while the document was open.")
                           .arg(package)));

        alerts.clear();
        // The answer no comes first and must leave the document open. The alerts are then cleared,
        // so the check below counts the questions of the second attempt alone.
        alerts.setConfirmationAnswer(false);
        EXPECT_FALSE(close());
        EXPECT_EQ(delegate.documents(), QList<QuirewrightDocument *>{document});
        alerts.clear();
        alerts.setConfirmationAnswer(true);
        EXPECT_TRUE(close());
        ASSERT_EQ(alerts.alerts().size(), 1u) << "Closing asked more than once, or said more.";
        const Alert question = alerts.alerts()[0];
        EXPECT_EQ(text(question.messageText),
                  text(QStringLiteral("\"%1.qwr\" cannot be saved, because its folder is gone. Close it anyway?").arg(name)));
        EXPECT_TRUE(question.informativeText.startsWith(saved.error().localizedDescription)) << text(question.informativeText);
        EXPECT_TRUE(question.informativeText.contains(workingCopy)) << text(question.informativeText);
        EXPECT_TRUE(delegate.documents().isEmpty());

        // The marker and the title in the copy's own store show that the edit was written there
        // although the package could not be saved.
        EXPECT_TRUE(hasWorkingCopyMarker(workingCopy));
        EXPECT_EQ(storedSectionTitles(workingCopy), QStringList{QStringLiteral("Typed after the folder went")});
        alerts.clear();
        delegate.applicationDidFinishLaunching();
        ASSERT_TRUE(QFileInfo(workingCopy).isDir());
        const std::vector<Alert> told = alerts.alerts();
        // The copy kept in the first pass is still in the base folder during the second, so the
        // alerts are filtered by the path of this pass's copy instead of being counted in total.
        EXPECT_EQ(std::count_if(told.begin(), told.end(),
                                [&](const Alert &alert) {
                                    return alert.informativeText.contains(workingCopy)
                                        && alert.informativeText.contains(QStringLiteral("Put the document back at that place"));
                                }),
                  1);
    }
}

// Changes kept on purpose by closing a document whose folder was gone are taken up once it is back, and the
// opening says so, not that the document was not closed properly.
TEST_F(AppDelegateTest, ChangesKeptOnClosingAreTakenUpAsKeptNotAsACrashsLeftovers)
{
    const QString package = makeDocument(delegate, QStringLiteral("Away"));
    QuirewrightDocument *document = delegate.openDocument(package);
    ASSERT_NE(document, nullptr);
    const QString away = package + QStringLiteral(" moved.qwr");
    ASSERT_TRUE(QDir().rename(package, away));
    firstSection(*document)->setTitle(QStringLiteral("Typed while away"));
    alerts.setConfirmationAnswer(true);
    // The package is at its other name during this close, so the edit can be kept in the working
    // copy only.
    ASSERT_TRUE(delegate.closeDocument(document));

    ASSERT_TRUE(QDir().rename(away, package));
    alerts.clear();
    QuirewrightDocument *reopened = delegate.openDocument(package);
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(firstSection(*reopened)->title(), QStringLiteral("Typed while away"));
    ASSERT_EQ(alerts.alerts().size(), 1u);
    EXPECT_EQ(text(alerts.alerts()[0].messageText), text(QStringLiteral("The changes kept when \"Away.qwr\" was closed are back.")));
    EXPECT_TRUE(delegate.closeDocument(reopened));
    EXPECT_EQ(storedSectionTitles(package), QStringList{QStringLiteral("Typed while away")});
}

// Closing a document whose folder is gone promises to keep its changes in the working copy: while they
// cannot be written there (the disk is full), it is not asked, and the document stays open with them.
TEST_F(AppDelegateTest, ADocumentWhoseFolderIsGoneStaysOpenWhileItsChangesCannotBeKept)
{
    const QString package = makeDocument(delegate, QStringLiteral("Seven"));
    QuirewrightDocument *document = delegate.openDocument(package);
    ASSERT_NE(document, nullptr);
    const QString workingCopy = document->activeContainerURL();
    ASSERT_TRUE(QDir(package).removeRecursively());
    firstSection(*document)->setTitle(QStringLiteral("Typed on a full disk"));

    alerts.clear();
    bool closed = true;
    {
        // With a limit of 0 bytes no file can grow. The object lasts for this block alone, so the
        // limit is lifted before the checks and the second attempt.
        const FileSizeLimit diskFull(0);
        closed = delegate.closeDocument(document);
    }
    EXPECT_FALSE(closed);
    EXPECT_FALSE(document->isClosed());
    EXPECT_EQ(delegate.documents(), QList<QuirewrightDocument *>{document});
    // One alert, and it is the refusal. The title checked below shows that the edit is still in
    // the open document.
    ASSERT_EQ(alerts.alerts().size(), 1u) << "Asked, although what the question promises cannot be done.";
    const Alert refusal = alerts.alerts()[0];
    EXPECT_EQ(text(refusal.messageText), text(QStringLiteral("\"Seven.qwr\" stays open, because its changes could not be kept.")));
    EXPECT_TRUE(refusal.informativeText.contains(QStringLiteral("The changes could not be kept in the working copy")))
        << text(refusal.informativeText);
    EXPECT_EQ(firstSection(*document)->title(), QStringLiteral("Typed on a full disk"));

    alerts.clear();
    alerts.setConfirmationAnswer(true);
    // The same document closes as soon as its changes can be written, and now the usual question
    // appears, once.
    ASSERT_TRUE(delegate.closeDocument(document));
    ASSERT_EQ(alerts.alerts().size(), 1u) << "Closing asked more than once, or said more.";
    EXPECT_EQ(text(alerts.alerts()[0].messageText),
              text(QStringLiteral("\"Seven.qwr\" cannot be saved, because its folder is gone. Close it anyway?")));
    EXPECT_TRUE(hasWorkingCopyMarker(workingCopy));
    EXPECT_EQ(storedSectionTitles(workingCopy), QStringList{QStringLiteral("Typed on a full disk")});
}

// The lock in a package renamed while it was open goes with the package when the document closes, so
// the package opens again at its new place in the same running program.
TEST_F(AppDelegateTest, APackageRenamedWhileOpenOpensAtItsNewPlaceOnceClosed)
{
    const QString package = makeDocument(delegate, QStringLiteral("Notes"));
    QuirewrightDocument *document = delegate.openDocument(package);
    ASSERT_NE(document, nullptr);
    const QString moved = QFileInfo(package).dir().filePath(QStringLiteral("Moved.qwr"));
    // A failed assertion inside the helper leaves only the helper; this wrapper ends the test as
    // well, so the steps below do not run on a package that was never renamed.
    ASSERT_NO_FATAL_FAILURE(closeRenamedHoldingAChange(delegate, document, moved));
    EXPECT_FALSE(QFileInfo::exists(moved + QLatin1Char('/') + kPackageInUseLockFileName));

    // It opens as saved, and the one alert says where the changes typed after the rename are kept.
    alerts.clear();
    QuirewrightDocument *reopened = delegate.openDocument(moved);
    test::drainMainQueue();
    ASSERT_EQ(alerts.alerts().size(), 1u);
    EXPECT_TRUE(alerts.alerts()[0].messageText.contains(QStringLiteral("kept for the place its folder had before")));
    // The alert names the former path, since that is where the folder must be for the kept changes
    // to be taken up.
    EXPECT_TRUE(alerts.alerts()[0].informativeText.contains(package));
    ASSERT_NE(reopened, nullptr);
    EXPECT_NE(firstSection(*reopened)->title(), QStringLiteral("Typed after the rename"));

    // Saved at the new place and put back, it keeps what was saved; the older changes become a document
    // of their own beside it.
    firstSection(*reopened)->setTitle(QStringLiteral("Saved at the new place"));
    EXPECT_TRUE(delegate.closeDocument(reopened));
    ASSERT_TRUE(QDir().rename(moved, package));
    alerts.clear();
    QuirewrightDocument *putBack = delegate.openDocument(package);
    ASSERT_NE(putBack, nullptr);
    EXPECT_EQ(storedSectionTitles(package), QStringList{QStringLiteral("Saved at the new place")});
    // The document opens clean with the newer title, so the older changes were not merged into it.
    EXPECT_FALSE(putBack->isDocumentEdited());
    const QString keptChanges = QFileInfo(package).dir().filePath(QStringLiteral("Notes (kept changes).qwr"));
    EXPECT_EQ(storedSectionTitles(keptChanges), QStringList{QStringLiteral("Typed after the rename")});
    ASSERT_EQ(alerts.alerts().size(), 1u);
    EXPECT_TRUE(alerts.alerts()[0].messageText.contains(QStringLiteral("Notes (kept changes).qwr")));
    EXPECT_TRUE(delegate.closeDocument(putBack));
    EXPECT_EQ(storedSectionTitles(package), QStringList{QStringLiteral("Saved at the new place")});
}

// The alert that tells of changes kept for the place a folder had before advises closing the document
// unchanged, putting the folder back and opening it there. Opened (with where it was opened from) and closed
// unedited, with a view state written at closing, the package stays byte for byte as it was, so the changes
// are taken up at the former place instead of being set aside. An edited document keeps its view state.
TEST_F(AppDelegateTest, ADocumentOpenedAndClosedUneditedAtANewPlaceLetsItsFormerPlaceTakeUpTheKeptChanges)
{
    const QString package = makeDocument(delegate, QStringLiteral("Notes"));
    QuirewrightDocument *document = delegate.openDocument(package);
    ASSERT_NE(document, nullptr);
    const QString moved = QFileInfo(package).dir().filePath(QStringLiteral("Moved.qwr"));
    ASSERT_NO_FATAL_FAILURE(closeRenamedHoldingAChange(delegate, document, moved));
    const QString movedStore = moved + QStringLiteral("/contents.qwrsq");
    // The bytes and the modification time are both noted, because a rewrite with identical content
    // would show in the time alone.
    const QByteArray saved = fileBytes(movedStore);
    const QDateTime savedTime = QFileInfo(movedStore).lastModified();

    alerts.clear();
    QuirewrightDocument *reopened = delegate.openDocument(moved);
    ASSERT_NE(reopened, nullptr);
    ASSERT_EQ(alerts.alerts().size(), 1u);
    EXPECT_TRUE(alerts.alerts()[0].messageText.contains(QStringLiteral("kept for the place its folder had before")));
    // As File > Open and a window's view state do, its records kept in the store's metadata.
    writeContainerBookmark(*reopened->persistentDocument());
    // Passing the document as the connection's context ends the connection together with the
    // document, so the captured pointer is not used after that.
    QObject::connect(reopened, &QuirewrightDocument::aboutToSave, reopened, [reopened] {
        writeAsViewState(*reopened);
    });
    test::drainMainQueue();
    // A page turned (and the save that follows it), another program in front, File > Save.
    reopened->pageController()->navigate(firstSection(*reopened)->firstChapter()->id());
    test::drainMainQueue();
    delegate.applicationWillResignActive();
    test::drainMainQueueIncludingDelayed();
    // Saving reports success although there is no edit and the store must stay untouched.
    EXPECT_TRUE(delegate.saveDocument(reopened));
    EXPECT_TRUE(delegate.closeDocument(reopened));
    EXPECT_EQ(fileBytes(movedStore), saved) << "Opening and closing unedited wrote into the package.";
    EXPECT_EQ(QFileInfo(movedStore).lastModified(), savedTime);

    ASSERT_TRUE(QDir().rename(moved, package));
    alerts.clear();
    QuirewrightDocument *putBack = delegate.openDocument(package);
    ASSERT_NE(putBack, nullptr);
    // The package is as it was when the changes were kept, so they are taken up in place and no
    // second document is created.
    EXPECT_TRUE(putBack->hasRecoveredChanges());
    EXPECT_EQ(firstSection(*putBack)->title(), QStringLiteral("Typed after the rename"));
    EXPECT_FALSE(QFileInfo::exists(place(QStringLiteral("Notes (kept changes).qwr"))));
    QObject::connect(putBack, &QuirewrightDocument::aboutToSave, putBack, [putBack] { writeAsViewState(*putBack); });
    EXPECT_TRUE(delegate.closeDocument(putBack));
    // The recovered document counts as edited, so closing saves it, and aboutToSave first replaces
    // the title. The stored title is therefore the view state's and not "Typed after the rename".
    EXPECT_EQ(storedSectionTitles(package), QStringList{QStringLiteral("Written as a view state")});
    EXPECT_EQ(PersistentStore::readMetadata(package + QStringLiteral("/contents.qwrsq"))->value(QStringLiteral("windowViewsStates")),
              QByteArray("[]"));
}

// Leaving the application asks for a save of the edited documents. Repeated requests must merge
// into one, and an untouched document must not even announce a save.
TEST_F(AppDelegateTest, AutosaveIsCoalescedAndSavesOnlyEditedDocuments)
{
    const QString edited = makeDocument(delegate, QStringLiteral("Edited"));
    const QString untouched = makeDocument(delegate, QStringLiteral("Untouched"));
    QuirewrightDocument *editedDocument = delegate.openDocument(edited);
    QuirewrightDocument *untouchedDocument = delegate.openDocument(untouched);
    ASSERT_TRUE(editedDocument && untouchedDocument);
    // Work queued by the openings runs first, so it falls neither into the noted bytes nor into
    // the save counts.
    test::drainMainQueue();
    const QByteArray untouchedStore = fileBytes(untouched + QStringLiteral("/contents.qwrsq"));
    int untouchedSaves = 0;
    int editedSaves = 0;
    QObject::connect(untouchedDocument, &QuirewrightDocument::aboutToSave, [&untouchedSaves] { ++untouchedSaves; });
    QObject::connect(editedDocument, &QuirewrightDocument::aboutToSave, [&editedSaves] { ++editedSaves; });

    firstSection(*editedDocument)->setTitle(QStringLiteral("Autosaved"));
    for (int deactivation = 0; deactivation < 5; ++deactivation)
        delegate.applicationWillResignActive();
    // Five requests were made; running the delayed work too shows that they lead to 1 save and not
    // to 5.
    test::drainMainQueueIncludingDelayed();
    EXPECT_EQ(editedSaves, 1);
    EXPECT_EQ(untouchedSaves, 0);
    EXPECT_FALSE(editedDocument->isDocumentEdited());
    EXPECT_EQ(storedSectionTitles(edited), QStringList{QStringLiteral("Autosaved")});
    EXPECT_EQ(fileBytes(untouched + QStringLiteral("/contents.qwrsq")), untouchedStore);

    // Right after an autosave the next one waits for the interval.
    firstSection(*editedDocument)->setTitle(QStringLiteral("Later"));
    delegate.applicationWillResignActive();
    // Runs just what is due now. The second save has to wait in the delayed queue, so the count
    // stays at 1 with one entry pending, and the next drain brings it to 2.
    test::drainMainQueue();
    EXPECT_EQ(editedSaves, 1);
    EXPECT_EQ(MainQueue::pendingDelayedCount(), 1);
    test::drainMainQueueIncludingDelayed();
    EXPECT_EQ(editedSaves, 2);
    EXPECT_EQ(storedSectionTitles(edited), QStringList{QStringLiteral("Later")});
    EXPECT_TRUE(delegate.applicationShouldTerminate());
}

// However the package is named, there must be one document for it, and asking again brings that
// document to the front instead of making another working copy.
TEST_F(AppDelegateTest, OpeningAPackageTwiceOrThroughItsStoreGivesTheOpenDocument)
{
    const QString package = makeDocument(delegate, QStringLiteral("Twice"));
    QuirewrightDocument *document = delegate.openDocument(package);
    ASSERT_NE(document, nullptr);
    QuirewrightDocument *other = delegate.openDocument(makeDocument(delegate, QStringLiteral("Other")));
    // The other document has to be in front at this point, or the activation checked below would
    // prove nothing.
    ASSERT_EQ(delegate.frontmostDocument(), other);

    int activated = 0;
    QObject::connect(&delegate, &AppDelegate::documentActivated, [&activated] { ++activated; });
    delegate.openFiles({package + QStringLiteral("/contents.qwrsq")});
    EXPECT_EQ(delegate.documents().size(), 2);
    EXPECT_EQ(delegate.frontmostDocument(), document);
    EXPECT_EQ(activated, 1);
    EXPECT_EQ(workingCopies().size(), 2);

    EXPECT_EQ(delegate.documentForURL(package), document);
    // Lookup by URL knows the package path and not the store inside it, unlike openFiles, which
    // resolves the store to its package.
    EXPECT_EQ(delegate.documentForURL(package + QStringLiteral("/contents.qwrsq")), nullptr);
    EXPECT_EQ(delegate.documentForStoreURL(document->persistentDocument()->storeURL()), document);
    EXPECT_EQ(delegate.documentForStoreURL(package + QStringLiteral("/contents.qwrsq")), nullptr)
        << "The open store is the working copy's, never the package's.";
    // The recent list holds the package path, although the last request named the store file.
    EXPECT_EQ(delegate.documentController().recentDocumentPaths().first(), package);
    EXPECT_TRUE(delegate.applicationShouldTerminate());
}

TEST_F(AppDelegateTest, OpeningTheOpenPackageThroughALinkGivesTheOpenDocument)
{
    const QString package = makeDocument(delegate, QStringLiteral("Linked"));
    QuirewrightDocument *document = delegate.openDocument(package);
    ASSERT_NE(document, nullptr);
    QuirewrightDocument *other = delegate.openDocument(makeDocument(delegate, QStringLiteral("Other")));
    ASSERT_NE(other, nullptr);
    // One link points to the package itself, the other to the folder around it, so the link can be
    // the last part of the path or one in the middle.
    ASSERT_TRUE(QFile::link(package, place(QStringLiteral("Alias.qwr"))));
    ASSERT_TRUE(QFile::link(root.path(), place(QStringLiteral("RootAlias"))));

    int activated = 0;
    QObject::connect(&delegate, &AppDelegate::documentActivated, [&activated] { ++activated; });
    const QStringList aliases{place(QStringLiteral("Alias.qwr")), place(QStringLiteral("Alias.qwr/contents.qwrsq")),
                              place(QStringLiteral("RootAlias/Linked.qwr"))};
    for (const QString &alias : aliases) {
        SCOPED_TRACE(text(alias));
        // Putting the other document in front before each pass forces each alias to cause its own
        // activation, which is what the count of 3 below relies on.
        delegate.documentController().setFrontmostDocument(other);
        EXPECT_EQ(delegate.openDocument(alias), document);
        EXPECT_EQ(delegate.frontmostDocument(), document);
    }
    EXPECT_EQ(activated, int(aliases.size()));
    EXPECT_EQ(delegate.documents().size(), 2);
    EXPECT_TRUE(alerts.alerts().empty()) << text(alerts.alerts().empty() ? QString() : alerts.alerts()[0].messageText);
    EXPECT_EQ(workingCopies().size(), 2);
    EXPECT_TRUE(delegate.applicationShouldTerminate());
}

// Takes read rights away from the package, parts of it or the folder around it. The alert must
// give the real cause, and the attempt must leave the package as it was.
TEST_F(AppDelegateTest, APackageThatCannotBeReadIsRefusedAsUnreadable)
{
    const QString package = makeDocument(delegate, QStringLiteral("Private"));
    const QString enclosed = makeDocument(delegate, QStringLiteral("Closed/Enclosed"));
    permissiontest::openToOrdinaryUser(root.path());
    struct Case
    {
        // The path that loses its rights, the mode it gets, and the path handed to the delegate;
        // the last two paths differ when a part of the package or an outer folder is locked.
        QString locked;
        mode_t mode;
        QString opened;
    };
    // Mode 0 takes all rights away. Mode 0311 leaves the owner write and enter but not read, so
    // the folder can be entered yet not listed, which a check for mere existence would miss.
    const std::vector<Case> cases{
        {package, 0, package},
        {package, 0311, package},
        {package + QStringLiteral("/contents.qwrsq"), 0, package},
        {package + QStringLiteral("/Resources"), 0, package},
        {package + QStringLiteral("/DeletedResources"), 0311, package + QStringLiteral("/contents.qwrsq")},
        {place(QStringLiteral("Closed")), 0, enclosed},
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(text(testCase.locked));
        alerts.clear();
        // Resolved while the path is still readable, because the tree has to be recorded before
        // the rights are taken away.
        const QString openedPackage = *QuirewrightDocument::packagePathForFile(testCase.opened);
        const auto before = packagetest::treeState(openedPackage);
        {
            // The order of these two objects matters: they are destroyed in reverse, so the
            // process gets its own user back before the rights are restored. Root is not held back
            // by file modes, hence the ordinary user.
            permissiontest::PermissionsChanged locked(testCase.locked, testCase.mode);
            permissiontest::OrdinaryUser user;
            ASSERT_TRUE(user.active()) << "The test runs as root and could not act as an ordinary user.";
            EXPECT_EQ(delegate.openDocument(testCase.opened), nullptr);
        }
        ASSERT_EQ(alerts.alerts().size(), 1u);
        const QString shown = alerts.alerts()[0].informativeText;
        EXPECT_TRUE(shown.contains(QStringLiteral("cannot be read: Permission denied."))) << text(shown);
        EXPECT_FALSE(shown.contains(QStringLiteral("regular file"))) << text(shown);
        // Compared after the block, when the tree can be read again and its modes are back to what
        // was recorded.
        EXPECT_EQ(packagetest::treeState(openedPackage), before);
    }
    EXPECT_TRUE(delegate.documents().isEmpty());
}

// Every way an opening can fail ends in one alert that names the user's document by its file name,
// gives each reason once and never shows the working copy, which the user does not know about.
TEST_F(AppDelegateTest, AnOpeningThatFailsNamesTheDocumentAndGivesEachReasonOnce)
{
    permissiontest::openToOrdinaryUser(root.path());
    const auto store = [](const QString &package) { return package + QStringLiteral("/contents.qwrsq"); };
    const auto writeFile = [](const QString &path, const QByteArray &bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << text(path);
        file.write(bytes);
    };
    struct Case
    {
        QString name;
        // Spoils the saved package; none for a package that is not there at all.
        std::function<void(const QString &package)> spoil;
        // Needed where the damage consists of missing rights, which root would not notice.
        bool asOrdinaryUser = false;
    };
    const std::vector<Case> cases{
        {QStringLiteral("Damaged"),
         [&](const QString &package) {
             // The text is no database but is long enough for a header to be read from it, so the
             // refusal comes from the content and not from the length.
             writeFile(store(package), QByteArray("This is not an object store, only text long enough to be read as a header."));
         }},
        {QStringLiteral("Store Folder"),
         [&](const QString &package) {
             ASSERT_TRUE(QFile::remove(store(package)));
             ASSERT_TRUE(QDir().mkdir(store(package)));
         }},
        {QStringLiteral("No Store"), [&](const QString &package) { ASSERT_TRUE(QFile::remove(store(package))); }},
        {QStringLiteral("Gone"), nullptr},
        {QStringLiteral("Unreadable"),
         [&](const QString &package) { ASSERT_EQ(::chmod(QFile::encodeName(store(package)).constData(), 0), 0); },
         true},
        {QStringLiteral("Linked Journal"),
         [&](const QString &package) {
             // The journal beside the store is a link back to the store itself, not a file of its
             // own.
             ASSERT_TRUE(QFile::link(store(package), store(package) + QStringLiteral("-journal")));
         }},
        {QStringLiteral("Foreign Journal"),
         [&](const QString &package) {
             // A journal that ends in the journal's magic number names a super-journal elsewhere.
             writeFile(store(package) + QStringLiteral("-journal"),
                       QByteArray(16, 'x') + QByteArray::fromHex("d9d505f920a163d7"));
         }},
        {QStringLiteral("Newer"),
         [&](const QString &package) { PlainSqliteConnection(store(package)).run("PRAGMA user_version = 999999"); }},
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(text(testCase.name));
        alerts.clear();
        // An empty function marks the package that was never made: for "Gone" just the path is
        // formed, and nothing is created there.
        const QString package = testCase.spoil ? makeDocument(delegate, testCase.name)
                                               : place(testCase.name + QStringLiteral(".qwr"));
        if (testCase.spoil)
            testCase.spoil(package);
        {
            // The optional lets the change of user apply to one case and end with this block,
            // before the checks and the next package.
            std::optional<permissiontest::OrdinaryUser> user;
            if (testCase.asOrdinaryUser) {
                user.emplace();
                ASSERT_TRUE(user->active()) << "The test runs as root and could not act as an ordinary user.";
            }
            EXPECT_EQ(delegate.openDocument(package), nullptr);
        }
        ASSERT_EQ(alerts.alerts().size(), 1u);
        const Alert alert = alerts.alerts()[0];
        // Title and details are joined so that the checks for a doubled reason and for the base
        // folder cover both parts of the alert.
        const QString shown = alert.messageText + u'\n' + alert.informativeText;
        EXPECT_EQ(alert.messageText, QStringLiteral("\"%1.qwr\" could not be opened.").arg(testCase.name)) << text(shown);
        EXPECT_FALSE(shown.contains(QStringLiteral("Reason: Reason:"))) << text(shown);
        EXPECT_FALSE(shown.contains(base)) << text(shown);
        EXPECT_TRUE(alert.informativeText.contains(testCase.name + QStringLiteral(".qwr"))) << text(shown);
    }
    EXPECT_TRUE(delegate.documents().isEmpty());
    // A failed opening must clean up after itself: after all the cases no working copy remains.
    EXPECT_EQ(workingCopies(), QStringList());
}

// A package on a read-only medium, or another user's: it is shown, and closing and quitting work without
// writing anything.
TEST_F(AppDelegateTest, APackageThatCannotBeWrittenOpensReadOnlyAndClosesAndQuitsWithoutWriting)
{
    const QString package = makeDocument(delegate, QStringLiteral("Notes"));
    permissiontest::openWorkingFoldersToOrdinaryUser(root.path(), base);
    // Recorded before the package becomes read-only and compared at the very end, so it covers
    // both openings.
    const auto before = packagetest::treeState(package);
    // The scope is a local of the test and so lasts through both openings, the quit and the final
    // comparison.
    const permissiontest::ReadOnlyPackageScope readOnly(package);
    ASSERT_TRUE(readOnly.active()) << "The test runs as root and could not act as an ordinary user.";

    QuirewrightDocument *document = delegate.openDocument(package);
    ASSERT_NE(document, nullptr);
    EXPECT_TRUE(document->isReadOnly());
    ASSERT_EQ(alerts.alerts().size(), 1u);
    EXPECT_EQ(alerts.alerts()[0].messageText, QStringLiteral("\"Notes.qwr\" is opened read-only."));
    EXPECT_TRUE(alerts.alerts()[0].informativeText.contains(QStringLiteral("cannot be written")))
        << text(alerts.alerts()[0].informativeText);

    UndoManager undoManager;
    document->setUndoManager(&undoManager);
    document->attachUndoManager();
    firstSection(*document)->setTitle(QStringLiteral("Changed"));
    test::drainMainQueue();
    // The undo manager is attached before the title is set, and the queue is drained, so an undo
    // step would be there by now if the change had been recorded.
    EXPECT_FALSE(undoManager.canUndo());
    EXPECT_FALSE(document->isDocumentEdited());
    EXPECT_TRUE(delegate.saveDocument(document));
    EXPECT_TRUE(delegate.closeDocument(document));
    EXPECT_TRUE(delegate.documents().isEmpty());

    // The second opening brings its own read-only notice, which makes the total of 2 below. Its
    // change is dropped by the quit without a question.
    ASSERT_NE(delegate.openDocument(package), nullptr);
    firstSection(*delegate.frontmostDocument())->setTitle(QStringLiteral("Changed"));
    EXPECT_TRUE(delegate.applicationShouldTerminate());
    EXPECT_TRUE(delegate.documents().isEmpty());
    EXPECT_EQ(alerts.alerts().size(), 2u) << "Only the two read-only notices.";
    EXPECT_EQ(workingCopies(), QStringList());
    EXPECT_EQ(packagetest::treeState(package), before);
}

// Asking for a new document at a path that is taken gives null and an alert. The store is compared
// byte for byte, since replacing it with an empty one would destroy the existing document.
TEST_F(AppDelegateTest, NewNeverReplacesWhatIsThere)
{
    const QString package = makeDocument(delegate, QStringLiteral("Existing"));
    const QByteArray store = fileBytes(package + QStringLiteral("/contents.qwrsq"));
    EXPECT_EQ(delegate.newDocument(package), nullptr);
    EXPECT_EQ(fileBytes(package + QStringLiteral("/contents.qwrsq")), store);
    ASSERT_EQ(alerts.alerts().size(), 1u);
    EXPECT_EQ(alerts.alerts()[0].messageText, QStringLiteral("The document could not be created."));
    EXPECT_TRUE(delegate.documents().isEmpty());
}

} // namespace
