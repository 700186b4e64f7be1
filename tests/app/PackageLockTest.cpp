#include "app/PackageErrors.h"
#include "app/ResourceManager.h"

#include "DocumentStoreTestSupport.h"
#include "support/FileSizeLimit.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSysInfo>
#include <QUrl>

#include <sys/stat.h>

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

TEST_F(PackageLockTest, ALockLeftInThePackageIsTakenOverOnlyWhenItsOwnerHasDiedOrItNamesAnotherFolder)
{
    const QByteArray thisComputer = QSysInfo::machineHostName().toUtf8();
    struct Case
    {
        const char *what;
        QByteArray contents;
        bool takenOver;
    };
    // This process stands for a live owner on this computer.
    const QByteArray living = QByteArray::number(QCoreApplication::applicationPid()) + '\n'
        + QFileInfo(QCoreApplication::applicationFilePath()).fileName().toUtf8() + '\n' + thisComputer + '\n';
    struct stat folder {};
    ASSERT_EQ(::stat(QFile::encodeName(package).constData(), &folder), 0);
    const auto naming = [&](quint64 device, quint64 inode) {
        return "locked-folder " + QByteArray::number(device) + ' ' + QByteArray::number(inode) + ' '
            + QUrl::toPercentEncoding(package, "/") + '\n';
    };
    const std::vector<Case> cases{
        {"a process of this computer that died", "2147483646\nquirewright\n" + thisComputer + "\n", true},
        {"a process that died before it wrote itself into the lock", "", true},
        {"a process on another computer", "1\nquirewright\nsome-other-computer\n", false},
        {"a process of this computer that names this folder", living + naming(folder.st_dev, folder.st_ino), false},
        {"a process of this computer that names another folder", living + naming(folder.st_dev, folder.st_ino + 1), true},
        {"a process of this computer that names a folder on another device", living + naming(folder.st_dev + 1, folder.st_ino), true},
        {"a process on another computer that names this folder",
         "1\nquirewright\nsome-other-computer\n" + naming(folder.st_dev + 1, folder.st_ino), false},
        {"a process on another computer that names another folder",
         "1\nquirewright\nsome-other-computer\n" + naming(folder.st_dev, folder.st_ino + 1), true},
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
            if (testCase.contents.contains("some-other-computer")) {
                EXPECT_TRUE(description.contains(QStringLiteral("\"some-other-computer\""))) << text(description);
                EXPECT_TRUE(description.contains(inPackageLock())) << text(description);
            }
            EXPECT_EQ(readFile(inPackageLock()), testCase.contents);
            EXPECT_FALSE(manager.holdsPackageLock()) << "The lock in the base folder is not kept either.";
            ASSERT_TRUE(QFile::remove(inPackageLock()));
        }
    }
}

// A process killed while the working copies' disk was full leaves its lock behind, and on that disk no new
// lock can be written: the opening fails for that reason, not as if the document were open elsewhere. So
// does a lock whose process number another program has taken since, or that comes from before the
// computer's last start; a lock of this program that runs still holds.
TEST_F(PackageLockTest, AGoneOwnersLockNeverHidesWhyANewLockCannotBeWritten)
{
    const QString lockPath = qw::packageLockPath(base, package);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(lockPath).path()));
    const QByteArray thisComputer = QSysInfo::machineHostName().toUtf8();
    const QByteArray thisProgram = QFileInfo(QCoreApplication::applicationFilePath()).fileName().toUtf8();
    QProcess otherProgram;
    otherProgram.start(QStringLiteral("sleep"), {QStringLiteral("60")});
    ASSERT_TRUE(otherProgram.waitForStarted());
    const QByteArray otherProgramId = QByteArray::number(otherProgram.processId());
    const QByteArray thisProcessId = QByteArray::number(QCoreApplication::applicationPid());
    const QByteArray thisMachine = QSysInfo::machineUniqueId();
    struct Case
    {
        const char *what;
        QByteArray contents;
        bool gone;
    };
    const Case cases[] = {
        {"a process that died", "2147483646\nquirewright\n" + thisComputer + "\n", true},
        {"a process number that another program has taken", otherProgramId + '\n' + thisProgram + '\n' + thisComputer + '\n', true},
        {"a process of an earlier start of this computer",
         thisProcessId + '\n' + thisProgram + '\n' + thisComputer + '\n' + thisMachine + "\nan-earlier-start\n", true},
        {"this program, running", thisProcessId + '\n' + thisProgram + '\n' + thisComputer + '\n', false},
        {"this program, running since this computer's start",
         thisProcessId + '\n' + thisProgram + '\n' + thisComputer + '\n' + thisMachine + '\n' + QSysInfo::bootUniqueId() + '\n',
         false},
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.what);
        writeFile(lockPath, testCase.contents);
        qw::ResourceManager manager(package, base);
        qw::Status locked;
        {
            const FileSizeLimit diskFull(0);
            locked = manager.lockPackage();
        }
        ASSERT_FALSE(locked.ok());
        const QString description = locked.error().localizedDescription;
        if (!testCase.gone) {
            EXPECT_EQ(locked.error().code, qw::kPackageInUseCode) << text(description);
            EXPECT_EQ(readFile(lockPath), testCase.contents);
            ASSERT_TRUE(QFile::remove(lockPath));
            continue;
        }
        EXPECT_NE(locked.error().code, qw::kPackageInUseCode) << text(description);
        EXPECT_TRUE(description.contains(QStringLiteral("The lock file \"%1\" could not be created.").arg(lockPath))) << text(description);
        EXPECT_FALSE(qw::files::entryExists(lockPath)) << "The gone owner's lock is still there.";

        EXPECT_TRUE(manager.lockPackage().ok()) << "Once the disk has room, the package can be claimed.";
    }
    otherProgram.kill();
    otherProgram.waitForFinished();
}

// A lock file is removed only by the one who took it. The package folder was moved away while it was
// claimed and another document's folder, claimed by another running instance, put at its place; or its
// lock file was removed and another instance took the folder. Giving up the claim leaves the other
// instance's lock where it is, so a third opening of that folder is still refused.
TEST_F(PackageLockTest, GivingUpAClaimLeavesTheLockFileOfAnotherInstance)
{
    struct Case
    {
        const char *what;
        bool folderMovedAway;
    };
    const Case cases[] = {{"another document's folder put at the package's place", true},
                          {"the package's lock file removed and taken by another instance", false}};
    int round = 0;
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.what);
        const QString claimed = root.filePath(QStringLiteral("Claimed%1.qwr").arg(++round));
        const QString movedAway = root.filePath(QStringLiteral("MovedAway%1.qwr").arg(round));
        const QString other = testCase.folderMovedAway ? root.filePath(QStringLiteral("Other%1.qwr").arg(round)) : claimed;
        const QString lockInClaimed = claimed + QLatin1Char('/') + qw::kPackageInUseLockFileName;
        ASSERT_TRUE(QDir().mkpath(claimed));
        ASSERT_TRUE(QDir().mkpath(other));

        auto mine = std::make_unique<qw::ResourceManager>(claimed, base);
        ASSERT_TRUE(mine->lockPackage().ok());
        const bool replaced = testCase.folderMovedAway ? QDir().rename(claimed, movedAway) : QFile::remove(lockInClaimed);
        ASSERT_TRUE(replaced);
        qw::ResourceManager otherInstance(other, otherBase);
        ASSERT_TRUE(otherInstance.lockPackage().ok());
        if (testCase.folderMovedAway) {
            ASSERT_TRUE(QDir().rename(other, claimed));
        }
        const QByteArray othersLock = readFile(lockInClaimed);

        mine.reset();
        EXPECT_EQ(readFile(lockInClaimed), othersLock);
        EXPECT_FALSE(qw::files::entryExists(movedAway + QLatin1Char('/') + qw::kPackageInUseLockFileName));
        qw::ResourceManager third(claimed, root.filePath(QStringLiteral("Third/WorkingCopies")));
        const qw::Status refused = third.lockPackage();
        EXPECT_EQ(refused.ok() ? 0 : refused.error().code, qw::kPackageInUseCode);
    }
}

// A copy of an open package (made with "cp -a" or a file manager) carries the lock along: it names the
// folder it was copied from, so the copy opens as a document of its own, and its lock then names the copy.
TEST_F(PackageLockTest, ACopyOfAnOpenPackageOpensAsASecondDocument)
{
    auto document = openDocument();
    ASSERT_NE(document, nullptr);
    addSection(*document, QStringLiteral("Original"));
    ASSERT_TRUE(document->save().ok());
    const QString copy = root.filePath(QStringLiteral("Copy.qwr"));
    ASSERT_EQ(QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), package, copy}), 0);
    ASSERT_TRUE(QFileInfo(copy + QLatin1Char('/') + qw::kPackageInUseLockFileName).isFile());

    auto opened = qw::PersistentDocument::open(copy, otherBase);
    ASSERT_TRUE(opened.ok()) << text(opened.error().localizedDescription);
    EXPECT_EQ(sectionTitles(**opened), QStringList{QStringLiteral("Original")});
    // Both locks hold: neither package opens a second time elsewhere.
    for (const QString &locked : {package, copy}) {
        qw::ResourceManager elsewhere(locked, root.filePath(QStringLiteral("Third/WorkingCopies")));
        const qw::Status refused = elsewhere.lockPackage();
        ASSERT_FALSE(refused.ok()) << text(locked);
        EXPECT_EQ(refused.error().code, qw::kPackageInUseCode);
    }
    ASSERT_TRUE((*opened)->close().ok());
    ASSERT_TRUE(document->close().ok());
}

} // namespace
