/*
 * Checks that changes typed into an open document reach the store of its working copy after a
 * pause, without a save and without touching the package. A flush leaves the context without
 * changes but the document still edited, and only a save brings the package up to date. The tests
 * follow this through a normal flush, through writes that fail, and through a child process that
 * is killed after its flush and whose changes are taken up at the next opening.
 */
#include "app/PersistentDocument.h"
#include "app/WorkingCopyMarker.h"

#include "DocumentStoreTestSupport.h"
#include "support/ChildTestProcess.h"
#include "support/FileSizeLimit.h"

#include <QEventLoop>
#include <QProcess>
#include <QTimer>

#include <cerrno>
#include <cstdio>
#include <cstring>

using namespace packagetest;

namespace {

using WorkingCopyFlushTest = DocumentStoreTest;

// Long enough for the flush timer, which waits a few seconds after the last change.
constexpr int kFlushWaitMs = 4 * qw::PersistentDocument::kWorkingCopyFlushLimitMs;

// Runs the event loop until the context is saved; false when that does not happen within kFlushWaitMs.
bool waitForFlush(qw::ObjectContext &context)
{
    // Call this while the flush is still pending: a didSave sent before the connection below is
    // missed, and the wait then runs to its limit.
    QEventLoop loop;
    bool saved = false;
    // The loop is the context object of the connection, so the connection ends with it and the
    // lambda cannot run later on the dead locals.
    QObject::connect(&context, &qw::ObjectContext::didSave, &loop, [&] {
        saved = true;
        loop.quit();
    });
    QTimer::singleShot(kFlushWaitMs, &loop, &QEventLoop::quit);
    loop.exec();
    return saved;
}

TEST_F(WorkingCopyFlushTest, AChangeReachesTheWorkingCopyAfterAPauseButNotThePackage)
{
    auto document = openDocument();
    ASSERT_NE(document, nullptr);
    addSection(*document, QStringLiteral("Saved"));
    ASSERT_TRUE(document->save().ok());
    // Read after the first save, as the baseline that the flush must leave byte for byte
    // unchanged.
    const QByteArray packageStore = readFile(inPackage(QStringLiteral("contents.qwrsq")));
    EXPECT_FALSE(document->isDocumentEdited());

    addSection(*document, QStringLiteral("Typed"));
    // The window asks while the save notifies it.
    bool editedWhenNotified = false;
    QObject::connect(document->objectContext(), &qw::ObjectContext::didSave,
                     [&] { editedWhenNotified = document->isDocumentEdited(); });
    ASSERT_TRUE(waitForFlush(*document->objectContext()));
    // Already during the notification the document has to count as edited, or a window that
    // refreshes its state there would show it as saved.
    EXPECT_TRUE(editedWhenNotified);

    // The two states differ on purpose: the context has nothing left to write, yet the package
    // still lacks "Typed".
    EXPECT_FALSE(document->objectContext()->hasChanges());
    EXPECT_TRUE(document->isDocumentEdited()) << "A flush into the working copy is no save.";
    EXPECT_FALSE(document->packageHoldsAllChanges());
    EXPECT_TRUE(readFile(inPackage(QStringLiteral("contents.qwrsq"))) == packageStore) << "The flush wrote the package.";
    EXPECT_TRUE(qw::hasWorkingCopyMarker(document->resourceManager()->activeBaseContainerURL()));
    {
        // The block closes this second, read-only store before the document saves again.
        auto working = qw::PersistentDocument::openStoreFile(document->storeURL(), qw::PersistentStore::OpenMode::ReadOnly);
        ASSERT_TRUE(working.ok());
        EXPECT_EQ(sectionTitles(**working), (QStringList{QStringLiteral("Saved"), QStringLiteral("Typed")}));
    }

    // The context has no changes by now, so this save must not stop early: it still has to carry
    // the flushed "Typed" into the package.
    ASSERT_TRUE(document->save().ok());
    EXPECT_FALSE(document->isDocumentEdited());
    ASSERT_TRUE(document->close().ok());
    auto reopened = openDocument();
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(sectionTitles(*reopened), (QStringList{QStringLiteral("Saved"), QStringLiteral("Typed")}));
}

// A working copy that cannot be written leaves the changes since the last save unprotected against a crash:
// that is said once, the next change tries again, and the first write that succeeds ends it. A save then
// fails for the working copy's reason, not with the name of a hidden file in it.
TEST_F(WorkingCopyFlushTest, AWriteBackThatFailsIsToldOnceAndTriedAgainAtTheNextChange)
{
    auto document = openDocument();
    ASSERT_NE(document, nullptr);
    addSection(*document, QStringLiteral("Saved"));
    ASSERT_TRUE(document->save().ok());
    int notices = 0;
    QObject::connect(document.get(), &qw::PersistentDocument::workingCopyWriteFailureChanged, [&] { ++notices; });

    qw::Status saved;
    {
        // With a limit of 0 a write into a file fails with EFBIG, the error quoted in the expected
        // message. The block ends the limit before the flush that is meant to succeed.
        const FileSizeLimit cannotWrite(0);
        addSection(*document, QStringLiteral("Typed"));
        // Flushing directly brings the failure at once, without waiting for the timer.
        EXPECT_FALSE(document->flushToWorkingCopy().ok());
        addSection(*document, QStringLiteral("Typed on"));
        EXPECT_FALSE(document->flushToWorkingCopy().ok());
        // Only the result is kept here, to be checked once files can be written again.
        saved = document->save();
    }
    ASSERT_TRUE(document->workingCopyWriteFailure().has_value());
    // Two flushes and one save failed, but only the change from no failure to a failure sends a
    // notice.
    EXPECT_EQ(notices, 1) << "Every failed try was told.";
    const QString description = document->workingCopyWriteFailure()->localizedDescription;
    EXPECT_EQ(description, QStringLiteral("The changes could not be kept in the working copy in the folder \"%1\": %2.")
                               .arg(base, QString::fromLocal8Bit(std::strerror(EFBIG))))
        << text(description);
    ASSERT_FALSE(saved.ok());
    EXPECT_EQ(saved.error().localizedDescription, description);
    EXPECT_TRUE(document->isDocumentEdited());

    addSection(*document, QStringLiteral("Room again"));
    ASSERT_TRUE(waitForFlush(*document->objectContext())) << "The next change did not try again.";
    EXPECT_FALSE(document->workingCopyWriteFailure().has_value());
    // The second notice tells that the failure is over.
    EXPECT_EQ(notices, 2);
    ASSERT_TRUE(document->close().ok());
    auto reopened = openDocument();
    ASSERT_NE(reopened, nullptr);
    // "Room again" was added last but stands first: the titles are expected in alphabetical order,
    // not in the order of typing.
    EXPECT_EQ(sectionTitles(*reopened), (QStringList{QStringLiteral("Room again"), QStringLiteral("Saved"),
                                                     QStringLiteral("Typed"), QStringLiteral("Typed on")}));
}

// Run only as the child of the test below: types into an open document, says when the change has been
// flushed ("changing"), and waits to be killed.
TEST(WorkingCopyFlush, DISABLED_ChildTypesAndWaitsToBeKilled)
{
    const QString package = qEnvironmentVariable("QW_FLUSH_PACKAGE");
    const QString base = qEnvironmentVariable("QW_FLUSH_BASE");
    // Run without its parent, the test fails here instead of waiting forever in the event loop
    // below.
    ASSERT_FALSE(package.isEmpty());
    auto opened = qw::PersistentDocument::open(package, base);
    ASSERT_TRUE(opened.ok()) << text(opened.error().localizedDescription);
    qw::PersistentDocument &document = **opened;
    QObject::connect(document.objectContext(), &qw::ObjectContext::didSave, [] {
        std::fputs("changing\n", stdout);
        std::fflush(stdout);
    });
    // Nothing here saves. The connection is made before the change, so the flush started by the
    // timer is sure to be reported.
    document.objectContext()->insert<qw::Section>(qw::EntityName::section)->setTitle(QStringLiteral("Typed"));
    // The flush timer needs a running event loop. Nothing quits this one, so the process lasts
    // until it is killed.
    QEventLoop().exec();
}

TEST_F(WorkingCopyFlushTest, WhatWasTypedBeforeAKillIsBackWhenTheDocumentIsOpenedAgain)
{
    {
        auto document = openDocument();
        ASSERT_NE(document, nullptr);
        addSection(*document, QStringLiteral("Saved"));
        // Closing gives up the claim on the package, which the child needs for its own opening.
        ASSERT_TRUE(document->close().ok());
    }
    QProcess child;
    // The child gets the same base folder, so that its working copy lies where the reopening below
    // looks for one.
    startChildTest(child, QStringLiteral("WorkingCopyFlush.DISABLED_ChildTypesAndWaitsToBeKilled"),
                   {{QStringLiteral("QW_FLUSH_PACKAGE"), package}, {QStringLiteral("QW_FLUSH_BASE"), base},
                    {QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen")}});
    killChildTest(child);

    auto stored = qw::PersistentDocument::openStoreFile(inPackage(QStringLiteral("contents.qwrsq")),
                                                         qw::PersistentStore::OpenMode::ReadOnly);
    ASSERT_TRUE(stored.ok());
    EXPECT_EQ(sectionTitles(**stored), QStringList{QStringLiteral("Saved")}) << "The package holds only what was saved.";
    // Closes the package's store before the document is opened again.
    stored->reset();

    auto reopened = openDocument();
    ASSERT_NE(reopened, nullptr);
    EXPECT_TRUE(reopened->resourceManager()->isRecoveredWorkingCopy());
    EXPECT_TRUE(reopened->isDocumentEdited()) << "What was taken up is not in the package yet.";
    EXPECT_EQ(sectionTitles(*reopened), (QStringList{QStringLiteral("Saved"), QStringLiteral("Typed")}));
    ASSERT_TRUE(reopened->close().ok());
}

} // namespace
