/*
 * Takes one package through opening, duplicating, saving the copy and closing the original while
 * its write permission is withdrawn. Commands act on the frontmost document, so the steps depend
 * on their order, and a listing taken at the start shows at the end whether the original package
 * was touched.
 */
#include "CommandTestSupport.h"

#include "app/PackageTestSupport.h"
#include "app/PermissionTestSupport.h"

using namespace qw;
using commandtest::text;

namespace {

using ReadOnlyDocumentCommandsTest = commandtest::CommandTest;

// A package this user may read but not write: the window says so, Save and Move To are off, and
// Duplicate makes a copy that can be edited.
TEST_F(ReadOnlyDocumentCommandsTest, AReadOnlyDocumentCanOnlyBeDuplicatedAndClosed)
{
    launch();
    const QString package = makeDocument(app.delegate(), QStringLiteral("Notes"));
    permissiontest::openWorkingFoldersToOrdinaryUser(root.path(), base);
    // Taken before the package is opened, so the comparison at the end covers opening, duplicating
    // and closing alike.
    const auto before = packagetest::treeState(package);
    // Lives until the end of the test, so the restriction also holds during the final comparison.
    const permissiontest::ReadOnlyPackageScope readOnly(package);
    ASSERT_TRUE(readOnly.active()) << "The test runs as root and could not act as an ordinary user.";

    ASSERT_NE(app.delegate().openDocument(package), nullptr);
    settle();
    QuirewrightDocument *document = frontmost();
    ASSERT_NE(document, nullptr);
    ASSERT_TRUE(document->isReadOnly());
    ASSERT_EQ(app.documentWindows().size(), 1);
    EXPECT_EQ(app.documentWindows().constFirst()->windowTitle(), QStringLiteral("Notes (Read-Only)[*]"));
    EXPECT_FALSE(isEnabled(commandIds::saveDocument));
    EXPECT_FALSE(isEnabled(commandIds::moveDocument));
    EXPECT_TRUE(isEnabled(commandIds::duplicateDocument));
    EXPECT_TRUE(isEnabled(commandIds::closeDocument));

    // Queued before the command runs, because a panel without a scripted answer counts as
    // cancelled. The answer has no suffix; the copy ends up at "Notes copy.qwr".
    user.answerPanel(place(QStringLiteral("Notes copy")));
    EXPECT_TRUE(trigger(commandIds::duplicateDocument));
    QuirewrightDocument *copy = frontmost();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->packagePath(), place(QStringLiteral("Notes copy.qwr")));
    EXPECT_FALSE(copy->isReadOnly());
    EXPECT_TRUE(isEnabled(commandIds::saveDocument));
    firstSection(*copy)->setTitle(QStringLiteral("Edited copy"));
    EXPECT_TRUE(trigger(commandIds::saveDocument));
    EXPECT_EQ(storedSectionTitles(copy->packagePath()), QStringList{QStringLiteral("Edited copy")});

    // The copy is in front after duplicating; without this, Close would take the copy instead of
    // the original.
    app.delegate().documentController().setFrontmostDocument(document);
    EXPECT_TRUE(trigger(commandIds::closeDocument));
    EXPECT_EQ(app.delegate().documents(), QList<QuirewrightDocument *>{copy});
    EXPECT_EQ(alerts.alerts().size(), 1u) << text(alertTexts().join(u'\n'));
    EXPECT_EQ(packagetest::treeState(package), before);
}

} // namespace
