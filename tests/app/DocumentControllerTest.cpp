/*
 * Checks the list of recent documents that the controller keeps in the user defaults: how paths
 * are ordered, capped and saved, and how an entry naming a store file is turned back into its
 * package. Each test has its own temporary preferences file, so no list carries over.
 */
#include "app/DocumentController.h"
#include "platform/UserDefaults.h"
#include "support/TemporaryFolder.h"


#include <gtest/gtest.h>

using namespace qw;

namespace {

class DocumentControllerTest : public ::testing::Test
{
protected:
    // The order of these members matters: the defaults need the folder's path, and the controller
    // needs the defaults.
    TemporaryFolder folder;
    UserDefaults userDefaults{folder.filePath(QStringLiteral("preferences.ini"))};
    DocumentController controller{userDefaults};
};

TEST_F(DocumentControllerTest, RecentDocumentsAreMostRecentFirstWithoutDuplicates)
{
    controller.noteRecentDocument(QStringLiteral("/a/A.qwr"));
    controller.noteRecentDocument(QStringLiteral("/b/B.qwr"));
    // The trailing slash is dropped before comparing, so this is A again. It moves to the front
    // and adds no third entry.
    controller.noteRecentDocument(QStringLiteral("/a/A.qwr/"));
    EXPECT_EQ(controller.recentDocumentPaths(), (QStringList{QStringLiteral("/a/A.qwr"), QStringLiteral("/b/B.qwr")}));

    for (int index = 0; index < 15; ++index)
        controller.noteRecentDocument(QStringLiteral("/many/D%1.qwr").arg(index));
    const QStringList paths = controller.recentDocumentPaths();
    // Seventeen different paths have been noted by now, and the oldest fall off the end.
    EXPECT_EQ(paths.size(), DocumentController::maximumRecentDocuments);
    EXPECT_EQ(paths.first(), QStringLiteral("/many/D14.qwr"));

    // The list survives in the preferences file.
    userDefaults.sync();
    UserDefaults reread(folder.filePath(QStringLiteral("preferences.ini")));
    EXPECT_EQ(DocumentController(reread).recentDocumentPaths(), paths);
}

TEST_F(DocumentControllerTest, RepairNamesPackagesAndKeepsTheOrder)
{
    struct Case
    {
        QStringList stored;
        QStringList repaired;
    };
    // In the second row the store path becomes "/b/B.qwr", which the next entry repeats, so three
    // entries shrink to two. The last row shows that the suffix is matched by exact case.
    const Case cases[] = {
        {{QStringLiteral("/a/A.qwr"), QStringLiteral("/b/B.qwr/contents.qwrsq"), QStringLiteral("/c/C.qwr")},
         {QStringLiteral("/a/A.qwr"), QStringLiteral("/b/B.qwr"), QStringLiteral("/c/C.qwr")}},
        {{QStringLiteral("/b/B.qwr/contents.qwrsq"), QStringLiteral("/b/B.qwr"), QStringLiteral("/a/A.qwr")},
         {QStringLiteral("/b/B.qwr"), QStringLiteral("/a/A.qwr")}},
        {{QStringLiteral("/x/store.qwrsq"), QStringLiteral("/y/Y.QWRSQ")}, {QStringLiteral("/x"), QStringLiteral("/y/Y.QWRSQ")}},
    };
    for (const Case &repair : cases) {
        userDefaults.setValue(DocumentController::recentDocumentsKey, repair.stored);
        controller.repairRecentDocuments();
        EXPECT_EQ(controller.recentDocumentPaths(), repair.repaired) << repair.stored.join(QLatin1Char(' ')).toStdString();
    }

    // A list without store files is left alone.
    userDefaults.setValue(DocumentController::recentDocumentsKey, QStringList{QStringLiteral("/a/A.qwr")});
    int rewritten = 0;
    QObject::connect(&controller, &DocumentController::recentDocumentsChanged, [&rewritten] { ++rewritten; });
    controller.repairRecentDocuments();
    EXPECT_EQ(rewritten, 0);
}

} // namespace
