#include "app/PackageErrors.h"
#include "app/ResourceManager.h"

#include "DocumentStoreTestSupport.h"

#include <QSysInfo>

using namespace packagetest;

namespace {

class PackageLockTest : public DocumentStoreTest
{
protected:
    QString inPackageLock() const { return inPackage(qw::kPackageInUseLockFileName); }

    QString otherBase = root.filePath(QStringLiteral("OtherUser/WorkingCopies"));
};

// Another user, or another computer sharing the volume, has a base folder of its own: only the lock in
// the package keeps it out.
TEST_F(PackageLockTest, APackageIsClaimedInItselfAgainstInstancesWithAnotherBaseFolder)
{
    auto document = openDocument();
    ASSERT_NE(document, nullptr);
    EXPECT_TRUE(QFileInfo(inPackageLock()).isFile());

    qw::ResourceManager elsewhere(package, otherBase);
    const qw::Result<QString> refused = elsewhere.openWorkingCopy();
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().code, qw::kPackageInUseCode);
    EXPECT_TRUE(refused.error().localizedDescription.contains(QStringLiteral("open in another Quirewright window")));
    EXPECT_FALSE(elsewhere.holdsPackageLock());
    EXPECT_TRUE(QDir(otherBase).entryList({QStringLiteral("*.qwr")}, QDir::Dirs).isEmpty());

    // The lock belongs to the open package only: it is never part of the working copy or a duplicate.
    const QString workingCopy = document->resourceManager()->activeBaseContainerURL();
    EXPECT_FALSE(qw::files::entryExists(workingCopy + QLatin1Char('/') + qw::kPackageInUseLockFileName));
    const QString duplicate = root.filePath(QStringLiteral("Duplicate.qwr"));
    ASSERT_TRUE(document->resourceManager()->duplicatePackage(duplicate).ok());
    EXPECT_FALSE(qw::files::entryExists(duplicate + QLatin1Char('/') + qw::kPackageInUseLockFileName));

    ASSERT_TRUE(document->close().ok());
    EXPECT_FALSE(qw::files::entryExists(inPackageLock()));
    ASSERT_TRUE(elsewhere.openWorkingCopy().ok());
    EXPECT_TRUE(QFileInfo(inPackageLock()).isFile());
    EXPECT_TRUE(elsewhere.closeWorkingCopy().ok());
    EXPECT_FALSE(qw::files::entryExists(inPackageLock()));
}

TEST_F(PackageLockTest, ALockLeftInThePackageIsTakenOverOnlyWhenItsOwnerHasDiedOnThisComputer)
{
    const QByteArray thisComputer = QSysInfo::machineHostName().toUtf8();
    struct Case
    {
        const char *what;
        QByteArray contents;
        bool takenOver;
    };
    const std::vector<Case> cases{
        {"a process of this computer that died", "2147483646\nquirewright\n" + thisComputer + "\n", true},
        {"a process that died before it wrote itself into the lock", "", true},
        {"a process on another computer", "1\nquirewright\nsome-other-computer\n", false},
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.what);
        writeFile(inPackageLock(), testCase.contents);
        qw::ResourceManager manager(package, base);
        const qw::Status locked = manager.lockPackage();
        EXPECT_EQ(locked.ok(), testCase.takenOver);
        if (!testCase.takenOver) {
            EXPECT_EQ(locked.error().code, qw::kPackageInUseCode);
            const QString description = locked.error().localizedDescription;
            EXPECT_TRUE(description.contains(QStringLiteral("\"some-other-computer\""))) << text(description);
            EXPECT_TRUE(description.contains(inPackageLock())) << text(description);
            EXPECT_EQ(readFile(inPackageLock()), testCase.contents);
            EXPECT_FALSE(manager.holdsPackageLock()) << "The lock in the base folder is not kept either.";
            ASSERT_TRUE(QFile::remove(inPackageLock()));
        }
    }
}

} // namespace
