#include "app/PackageAccess.h"
#include "app/ResourceManager.h"
#include "app/WorkingCopyMarker.h"
#include "model/Section.h"

#include "DocumentStoreTestSupport.h"
#include "PermissionTestSupport.h"
#include "support/PlainSqliteConnection.h"

using namespace packagetest;

namespace {

// A package with a saved store whose folder this process, as an ordinary user, may read but not write.
class ReadOnlyPackageTest : public DocumentStoreTest
{
protected:
    void SetUp() override
    {
        DocumentStoreTest::SetUp();
        auto document = openDocument();
        ASSERT_NE(document, nullptr);
        ASSERT_TRUE(document->close().ok());
        letOrdinaryUserIn();
    }

    // The ordinary user reaches the package and makes working copies and locks in the base folder.
    void letOrdinaryUserIn()
    {
        permissiontest::openWorkingFoldersToOrdinaryUser(root.path(), base);
    }

    QStringList workingCopiesAnyKind() const
    {
        return QDir(base).entryList({QStringLiteral("*.qwr")}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    }
};

TEST_F(ReadOnlyPackageTest, AReadOnlyPackageOpensWithoutLockOrMarkerAndIsNeverWritten)
{
    const auto before = treeState(package);
    const permissiontest::ReadOnlyPackageScope readOnly(package);
    ASSERT_TRUE(readOnly.active()) << "The test runs as root and could not act as an ordinary user.";
    ASSERT_EQ(qw::packageAccess(package), qw::PackageAccess::ReadOnly);

    auto document = openDocument();
    ASSERT_NE(document, nullptr);
    EXPECT_TRUE(document->isReadOnly());
    EXPECT_TRUE(document->resourceManager()->isReadOnly());
    EXPECT_TRUE(document->resourceManager()->holdsPackageLock()) << "The lock in the base folder is still taken.";
    const QString workingCopy = document->resourceManager()->activeBaseContainerURL();
    EXPECT_FALSE(qw::hasWorkingCopyMarker(workingCopy)) << "The copy holds nothing the package lacks.";

    // Saving is refused without an error, even with changes; the store does not take them.
    document->objectContext()->insert(QStringLiteral("Section"));
    EXPECT_TRUE(document->save().ok());
    EXPECT_TRUE(document->close().ok());
    EXPECT_FALSE(QFileInfo::exists(workingCopy));
    EXPECT_EQ(workingCopiesAnyKind(), QStringList());
    EXPECT_EQ(treeState(package), before);
}

TEST_F(ReadOnlyPackageTest, AStoreOfAnOlderVersionOpensReadOnlyAndIsNeverWritten)
{
    // The store as the program before table rows kept their order wrote it.
    {
        PlainSqliteConnection store(inPackage(QStringLiteral("contents.qwrsq")));
        store.run("ALTER TABLE DataTableRow DROP COLUMN qw_pos_table");
        store.run("PRAGMA user_version = 1");
    }
    const auto before = treeState(package);
    const permissiontest::ReadOnlyPackageScope readOnly(package);
    ASSERT_TRUE(readOnly.active()) << "The test runs as root and could not act as an ordinary user.";

    auto document = openDocument();
    ASSERT_NE(document, nullptr);
    EXPECT_TRUE(document->isReadOnly());
    EXPECT_TRUE(document->close().ok());
    EXPECT_EQ(treeState(package), before);
}

TEST_F(ReadOnlyPackageTest, AChangedCopyLeftBehindIsKeptForAnOpeningThatCanSaveIt)
{
    // A former run saved a change into its working copy and was killed.
    {
        auto document = openDocument();
        ASSERT_NE(document, nullptr);
        document->objectContext()->insert(QStringLiteral("Section"));
        ASSERT_TRUE(document->objectContext()->save().ok());
        const QString leftBehind = document->resourceManager()->activeBaseContainerURL();
        ASSERT_TRUE(qw::hasWorkingCopyMarker(leftBehind));
    }
    ASSERT_EQ(workingCopiesAnyKind().size(), 1);
    const QString leftBehind = base + QLatin1Char('/') + workingCopiesAnyKind().constFirst();

    {
        const permissiontest::ReadOnlyPackageScope readOnly(package);
        ASSERT_TRUE(readOnly.active()) << "The test runs as root and could not act as an ordinary user.";
        auto document = openDocument();
        ASSERT_NE(document, nullptr);
        EXPECT_TRUE(document->isReadOnly());
        EXPECT_FALSE(document->resourceManager()->isRecoveredWorkingCopy());
        EXPECT_NE(document->resourceManager()->activeBaseContainerURL(), leftBehind);
        EXPECT_TRUE(document->close().ok());
    }
    EXPECT_TRUE(qw::hasWorkingCopyMarker(leftBehind));

    // Writable again, the package takes the change up.
    auto document = openDocument();
    ASSERT_NE(document, nullptr);
    EXPECT_TRUE(document->resourceManager()->isRecoveredWorkingCopy());
    EXPECT_EQ(document->resourceManager()->activeBaseContainerURL(), leftBehind);
    EXPECT_TRUE(document->close().ok());
}

} // namespace
