#include "app/ResourceManager.h"

#include "PackageTestSupport.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QThread>

using namespace packagetest;

namespace {

constexpr qsizetype kVersionSize = 1 << 20;

// Every saved version fills the store with one repeated letter, so a torn file shows at once.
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
    for (int number = 0;; ++number) {
        writeFile(manager.workingStoreURL(), version(number));
        ASSERT_TRUE(manager.writeDatabaseToPackage().ok());
    }
}

using StoreWriteCrashTest = PackageTest;

TEST_F(StoreWriteCrashTest, AKilledSaveLeavesACompleteStore)
{
    writeFile(inPackage(QStringLiteral("contents.qwrsq")), version(25));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QW_CRASH_PACKAGE"), package);
    environment.insert(QStringLiteral("QW_CRASH_BASE"), base);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));

    constexpr int rounds = 30;
    QByteArray previous = version(25);
    int changes = 0;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE(round);
        QProcess child;
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_also_run_disabled_tests"),
                     QStringLiteral("--gtest_filter=StoreWriteCrash.DISABLED_ChildSavesUntilKilled")});
        ASSERT_TRUE(child.waitForStarted());
        QThread::msleep(150 + QRandomGenerator::global()->bounded(300));
        ASSERT_EQ(child.state(), QProcess::Running) << "The child stopped on its own: "
                                                    << child.readAllStandardOutput().toStdString();
        child.kill();
        ASSERT_TRUE(child.waitForFinished());

        const QByteArray store = readFile(inPackage(QStringLiteral("contents.qwrsq")));
        EXPECT_TRUE(isCompleteVersion(store));
        if (store != previous)
            ++changes;
        previous = store;
        EXPECT_TRUE(qw::prepareDocumentPackage(package).ok());
    }
    EXPECT_GT(changes, rounds / 2) << "The children hardly ever saved before they were killed.";

    // The killed children's working copies are leftovers now: their locks died with them.
    EXPECT_FALSE(workingCopies().isEmpty());
    qw::removeLeftoverWorkingCopies(base, {});
    EXPECT_TRUE(workingCopies().isEmpty());
    qw::ResourceManager manager(package, base);
    ASSERT_TRUE(manager.createWorkingCopy().ok());
    EXPECT_TRUE(isCompleteVersion(readFile(manager.workingStoreURL())));
}

} // namespace
