#include "app/ResourceManager.h"

#include "PackageTestSupport.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QThread>

#include <cstdio>

using namespace packagetest;

namespace {

// Many pages of the file system, so a torn write shows, yet small enough that the rounds below stay quick
// under the sanitizers on a busy machine.
constexpr qsizetype kVersionSize = 256 << 10;

// Every saved version labels the store with one repeated letter, so a torn store shows at once.
QByteArray version(int number)
{
    return QByteArray(kVersionSize, char('a' + number % 26));
}

bool isCompleteVersion(const QByteArray &store)
{
    return store.size() == kVersionSize && store.count(store.front()) == kVersionSize;
}

// Run only as the child of the test below: saves new versions of the document until it is killed.
TEST(StoreWriteCrash, DISABLED_ChildSavesUntilKilled)
{
    const QString package = qEnvironmentVariable("QW_CRASH_PACKAGE");
    const QString base = qEnvironmentVariable("QW_CRASH_BASE");
    ASSERT_FALSE(package.isEmpty());
    qw::ResourceManager manager(package, base);
    ASSERT_TRUE(manager.createWorkingCopy().ok());
    // As the open store does before its first write.
    ASSERT_TRUE(manager.markWorkingCopy().ok());
    for (int number = 0;; ++number) {
        writeStore(manager.workingStoreURL(), version(number));
        ASSERT_TRUE(manager.writeDatabaseToPackage().ok());
        if (number == 0) {
            std::fputs("saved\n", stdout);
            std::fflush(stdout);
        }
    }
}

using StoreWriteCrashTest = PackageTest;

TEST_F(StoreWriteCrashTest, AKilledSaveLeavesACompleteStore)
{
    writeStore(inPackage(QStringLiteral("contents.qwrsq")), version(25));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QW_CRASH_PACKAGE"), package);
    environment.insert(QStringLiteral("QW_CRASH_BASE"), base);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));

    // Each round starts a child process and waits for its saves on the disk: sixteen kill it at enough
    // different moments and finish well inside the timeout under the sanitizers on a busy machine.
    constexpr int rounds = 16;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE(round);
        QProcess child;
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_also_run_disabled_tests"),
                     QStringLiteral("--gtest_filter=StoreWriteCrash.DISABLED_ChildSavesUntilKilled")});
        ASSERT_TRUE(child.waitForStarted());
        // Once the child has saved, kill it at a random moment of the saves that follow.
        QByteArray output;
        while (!output.contains("saved\n") && child.waitForReadyRead(30000))
            output += child.readAllStandardOutput();
        ASSERT_TRUE(output.contains("saved\n")) << "The child stopped before it saved: " << output.toStdString();
        QThread::usleep(QRandomGenerator::global()->bounded(50000));
        child.kill();
        ASSERT_TRUE(child.waitForFinished());

        EXPECT_TRUE(isCompleteVersion(storeLabel(inPackage(QStringLiteral("contents.qwrsq")))));
        EXPECT_TRUE(qw::prepareDocumentPackage(package).ok());
    }

    // The killed children's locks died with them, but their working copies were never written back:
    // the clean-up keeps them for the package's next opening.
    const QStringList killedCopies = workingCopies();
    EXPECT_EQ(killedCopies.size(), rounds);
    EXPECT_TRUE(qw::removeLeftoverWorkingCopies(base, {}).removed.isEmpty());
    EXPECT_EQ(workingCopies(), killedCopies);
    qw::ResourceManager manager(package, base);
    ASSERT_TRUE(manager.createWorkingCopy().ok());
    EXPECT_TRUE(isCompleteVersion(storeLabel(manager.workingStoreURL())));
}

} // namespace
