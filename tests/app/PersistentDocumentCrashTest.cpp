#include "app/InterruptedStoreWrites.h"
#include "app/PackageStoreWriter.h"
#include "app/PersistentDocument.h"
#include "app/ResourceManager.h"
#include "model/Chapter.h"
#include "model/DocumentModel.h"
#include "model/Section.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/StoreFileLock.h"

#include "DocumentStoreTestSupport.h"
#include "support/SlowBuilds.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QSet>

#include <sqlite3.h>

#include <csignal>
#include <cstdio>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

using namespace packagetest;

namespace {

const QString kCounterTitle = QStringLiteral("Counter ");

// The state the child keeps in a document: one section titled "Counter N" with N chapters, and N figures
// whose files hold the numbers 1 to N. Each save adds a resource file, a figure naming it and a chapter,
// and counts up, so a save that is only partly in the package shows at once.
struct CounterState
{
    qw::Section *section = nullptr;
    int counter = 0;
};

CounterState readCounter(qw::ObjectContext &context)
{
    const auto sections = context.fetch<qw::Section>(qw::Section::fetchRequest());
    if (!sections || sections->isEmpty())
        return {};
    qw::Section *section = sections->first();
    return {section, section->title().mid(kCounterTitle.size()).toInt()};
}

void writeLine(const QByteArray &line)
{
    std::fputs((line + '\n').constData(), stdout);
    std::fflush(stdout);
}

// A save killed in the middle of writing the package's store: an SQLite file system that kills the
// process right after a chosen write into one store file (its pages, not its journal).
struct KillingFileSystem
{
    static inline sqlite3_vfs *system = nullptr;
    static inline sqlite3_vfs killing = {};
    static inline const sqlite3_io_methods *fileMethods = nullptr;
    static inline sqlite3_io_methods killingFileMethods = {};
    static inline QByteArray killedStore;
    // Set instead of killedStore: every store file "contents.qwrsq" below this folder.
    static inline QByteArray killedFolder;
    static inline int writesLeft = 0;

    static void install(const QString &storePath, int killAfterWrite)
    {
        killedStore = QFileInfo(storePath).canonicalFilePath().toUtf8();
        installFileSystem(killAfterWrite);
    }

    static void installForStoresIn(const QString &folder, int killAfterWrite)
    {
        killedFolder = QFileInfo(folder).canonicalFilePath().toUtf8() + '/';
        installFileSystem(killAfterWrite);
    }

    // Set instead of both: the clones of the store that a changes-only save writes beside it.
    static inline QByteArray killedClonePrefix;

    static void installForClonesOf(const QString &storePath, int killAfterWrite)
    {
        const QFileInfo store(storePath);
        killedClonePrefix = store.absoluteDir().canonicalPath().toUtf8() + "/." + store.fileName().toUtf8() + '.';
        installFileSystem(killAfterWrite);
    }

    static bool isKilledStore(const char *name)
    {
        if (!killedClonePrefix.isEmpty())
            return QByteArray(name).startsWith(killedClonePrefix);
        if (!killedFolder.isEmpty())
            return QByteArray(name).startsWith(killedFolder) && QByteArray(name).endsWith("/contents.qwrsq");
        return killedStore == name;
    }

    static void installFileSystem(int killAfterWrite)
    {
        writesLeft = killAfterWrite;
        system = sqlite3_vfs_find(nullptr);
        killing = *system;
        killing.zName = "quirewright-killing";
        killing.pNext = nullptr;
        killing.xOpen = open;
        sqlite3_vfs_register(&killing, 1);
    }

    static int open(sqlite3_vfs *, sqlite3_filename name, sqlite3_file *file, int flags, int *outFlags)
    {
        const int rc = system->xOpen(system, name, file, flags, outFlags);
        if (rc != SQLITE_OK || !(flags & SQLITE_OPEN_MAIN_DB) || !name || !isKilledStore(name) || !file->pMethods)
            return rc;
        if (!fileMethods) {
            fileMethods = file->pMethods;
            killingFileMethods = *fileMethods;
            killingFileMethods.xWrite = write;
        }
        if (file->pMethods == fileMethods)
            file->pMethods = &killingFileMethods;
        return rc;
    }

    static int write(sqlite3_file *file, const void *data, int amount, sqlite3_int64 offset)
    {
        const int rc = fileMethods->xWrite(file, data, amount, offset);
        if (--writesLeft == 0)
            std::raise(SIGKILL);
        return rc;
    }
};

// True when the file system of `folder` clones files (FICLONE).
bool fileSystemClones(const QString &folder)
{
    const QString source = folder + QStringLiteral("/clone-source");
    const QString clone = folder + QStringLiteral("/clone-target");
    writeFile(source, "bytes");
    writeFile(clone, QByteArray());
    const int from = ::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC);
    const int to = ::open(QFile::encodeName(clone).constData(), O_WRONLY | O_CLOEXEC);
    const bool cloned = from >= 0 && to >= 0 && ::ioctl(to, FICLONE, from) == 0;
    ::close(from);
    ::close(to);
    QFile::remove(source);
    QFile::remove(clone);
    return cloned;
}

// Run only as the child of the test below: edits, saves, and now and then closes and reopens the
// document, until it is killed.
TEST(PersistentDocumentCrash, DISABLED_ChildEditsAndSavesUntilKilled)
{
    const QString package = qEnvironmentVariable("QW_CRASH_PACKAGE");
    const QString base = qEnvironmentVariable("QW_CRASH_BASE");
    ASSERT_FALSE(package.isEmpty());
    // Where the file system clones, a changes-only save writes a clone of the package's store, not the store.
    if (const int write = qEnvironmentVariableIntValue("QW_CRASH_AFTER_PACKAGE_WRITE"); write > 0 && fileSystemClones(package))
        KillingFileSystem::installForClonesOf(package + QStringLiteral("/contents.qwrsq"), write);
    else if (write > 0)
        KillingFileSystem::install(package + QStringLiteral("/contents.qwrsq"), write);
    // Flushes into the working copy take the place of the saves, and the child dies inside one of them.
    const int workingWrite = qEnvironmentVariableIntValue("QW_CRASH_AFTER_WORKING_WRITE");
    if (workingWrite > 0)
        KillingFileSystem::installForStoresIn(base, workingWrite);
    for (;;) {
        auto opened = qw::PersistentDocument::open(package, base);
        ASSERT_TRUE(opened.ok()) << text(opened.error().localizedDescription);
        qw::PersistentDocument &document = **opened;
        qw::ObjectContext &context = *document.objectContext();
        CounterState state = readCounter(context);
        if (!state.section)
            state.section = context.insert<qw::Section>(qw::EntityName::section);

        for (int save = 0; save < 5; ++save) {
            const int counter = state.counter + 1;
            const auto paths = document.resourceManager()->newResourceURLs(QStringLiteral("number.txt"));
            ASSERT_TRUE(paths.ok());
            ASSERT_TRUE(qw::writeDataIntoResources(QByteArray::number(counter), *paths).ok());
            qw::ManagedObject *figure = context.insert(qw::EntityName::figure);
            figure->setValue(QStringLiteral("imageFileName"), qw::files::fileName(paths->packagePath));
            context.insert<qw::Chapter>(qw::EntityName::chapter)->setSection(state.section);
            state.section->setTitle(kCounterTitle + QString::number(counter));
            if (workingWrite > 0) {
                ASSERT_TRUE(document.flushToWorkingCopy().ok());
                ASSERT_FALSE(context.hasChanges());
            } else {
                ASSERT_TRUE(document.save().ok());
            }
            state.counter = counter;
            writeLine("saved " + QByteArray::number(counter));
        }
        writeLine("closing");
        ASSERT_TRUE(document.close().ok());
        writeLine("closed");
    }
}

struct ChildReport
{
    int lastSaved = 0;
    bool killedWhileClosing = false;
    bool reachedClosing = false;
};

void startChild(QProcess &child, const QProcessEnvironment &environment)
{
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_also_run_disabled_tests"),
                 QStringLiteral("--gtest_filter=PersistentDocumentCrash.DISABLED_ChildEditsAndSavesUntilKilled")});
    EXPECT_TRUE(child.waitForStarted());
}

ChildReport readReport(const QByteArray &output)
{
    ChildReport report;
    for (const QByteArray &line : output.split('\n')) {
        if (line.startsWith("saved "))
            report.lastSaved = line.mid(6).toInt();
        else if (line == "closing")
            report.killedWhileClosing = report.reachedClosing = true;
        else if (line == "closed")
            report.killedWhileClosing = false;
    }
    return report;
}

// Runs one child until it has saved at least once, kills it at a random moment after that, and gives what
// it reported before it died.
ChildReport runAndKillChild(const QProcessEnvironment &environment)
{
    QProcess child;
    startChild(child, environment);
    QByteArray output;
    while (!output.contains("saved ") && child.waitForReadyRead(30000))
        output += child.readAllStandardOutput();
    EXPECT_TRUE(output.contains("saved ")) << "The child stopped before it saved: " << output.toStdString();

    QElapsedTimer timer;
    timer.start();
    const int delay = QRandomGenerator::global()->bounded(300);
    while (timer.elapsed() < delay && child.state() == QProcess::Running) {
        child.waitForReadyRead(std::max<int>(1, delay - int(timer.elapsed())));
        output += child.readAllStandardOutput();
    }
    EXPECT_EQ(child.state(), QProcess::Running) << "The child ended by itself: " << output.toStdString();
    child.kill();
    EXPECT_TRUE(child.waitForFinished());
    output += child.readAllStandardOutput();
    return readReport(output);
}

// Runs one child that kills itself right after its `write`-th write into the package's store, and gives
// what it reported before it died.
ChildReport runChildKilledInPackageWrite(QProcessEnvironment environment, int write)
{
    environment.insert(QStringLiteral("QW_CRASH_AFTER_PACKAGE_WRITE"), QString::number(write));
    QProcess child;
    startChild(child, environment);
    QByteArray output;
    EXPECT_TRUE(slowbuilds::waitForFinishedWhileWriting(child, output)) << output.toStdString();
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
    return readReport(output);
}

// Runs one child that kills itself right after its `write`-th write into a working copy's store, where
// it only flushes its changes, and gives what it reported before it died.
ChildReport runChildKilledInWorkingCopyFlush(QProcessEnvironment environment, int write)
{
    environment.insert(QStringLiteral("QW_CRASH_AFTER_WORKING_WRITE"), QString::number(write));
    QProcess child;
    startChild(child, environment);
    QByteArray output;
    EXPECT_TRUE(slowbuilds::waitForFinishedWhileWriting(child, output)) << output.toStdString();
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
    return readReport(output);
}

// A rollback journal is hot, a record of a change to undo, when its header is filled in.
bool hasHotJournal(const QString &storePath)
{
    const QByteArray journal = readFile(storePath + QStringLiteral("-journal"));
    return !journal.isEmpty() && journal != "<unreadable>" && journal.front() != 0;
}

// Checks that an opened store holds one complete saved state, its files in the package; gives its counter.
int checkedCounter(qw::PersistentDocument &document, const QString &package)
{
    qw::ObjectContext &context = *document.objectContext();
    const CounterState state = readCounter(context);
    EXPECT_TRUE(state.section);
    if (!state.section)
        return -1;
    EXPECT_EQ(state.section->chapters().size(), state.counter);

    const auto figures = context.fetch(qw::FetchRequest(qw::EntityName::figure));
    EXPECT_TRUE(figures.ok());
    QSet<int> numbers;
    for (const qw::ManagedObject *figure : *figures) {
        const QString name = figure->value(QStringLiteral("imageFileName")).toString();
        numbers.insert(readFile(package + QStringLiteral("/Resources/") + name).toInt());
    }
    EXPECT_EQ(figures->size(), state.counter);
    for (int number = 1; number <= state.counter; ++number)
        EXPECT_TRUE(numbers.contains(number)) << "The file of save " << number << " is missing.";
    return state.counter;
}

using PersistentDocumentCrashTest = DocumentStoreTest;

TEST_F(PersistentDocumentCrashTest, AKilledEditorLeavesTheLastSaveOrTheOneInProgressAlsoWhenKilledWritingThePackage)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QW_CRASH_PACKAGE"), package);
    environment.insert(QStringLiteral("QW_CRASH_BASE"), base);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));

    const QString store = inPackage(QStringLiteral("contents.qwrsq"));
    const bool clones = fileSystemClones(package);
    // Each round starts a child process and waits for its saves on the disk, every other one killed in a
    // write of the package's store.
    constexpr int rounds = slowbuilds::roundsForThisBuild(16);
    int previous = 0;
    int killsWhileClosing = 0;
    int killsAfterUnreportedSave = 0;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE(round);
        // Every other child kills itself in the middle of writing the package's store.
        const bool killedInPackageWrite = round % 2 == 1;
        const ChildReport report = killedInPackageWrite
                                       ? runChildKilledInPackageWrite(environment, QRandomGenerator::global()->bounded(1, 40))
                                       : runAndKillChild(environment);
        // A child killed in its first save reported none.
        const int lastSaved = report.lastSaved > 0 ? report.lastSaved : previous;
        ASSERT_GT(lastSaved, 0);
        killsWhileClosing += report.killedWhileClosing ? 1 : 0;
        // A store written through a clone is whole on its own; one written in place needs its journal.
        if (killedInPackageWrite) {
            EXPECT_EQ(hasHotJournal(store), !clones);
        }

        // Every reported save is in the package once SQLite has rolled back the one the child was killed
        // in, if it was killed in a write of the package's store; otherwise that save may be there too.
        ASSERT_TRUE(qw::rollBackInterruptedStoreChange(package).ok());
        EXPECT_FALSE(QFileInfo::exists(store + QStringLiteral("-journal")));
        {
            auto stored = qw::PersistentDocument::openStoreFile(store, qw::PersistentStore::OpenMode::ReadOnly);
            ASSERT_TRUE(stored.ok()) << text(stored.error().localizedDescription);
            const int storedCounter = checkedCounter(**stored, package);
            EXPECT_TRUE(storedCounter == lastSaved || (!killedInPackageWrite && storedCounter == lastSaved + 1))
                << "stored counter " << storedCounter << ", last reported save " << lastSaved;
        }

        // Opening takes up the working copy the child left behind, which may be one save ahead.
        auto opened = qw::PersistentDocument::open(package, base);
        ASSERT_TRUE(opened.ok()) << text(opened.error().localizedDescription);
        const int counter = checkedCounter(**opened, package);
        EXPECT_TRUE(counter == lastSaved || counter == lastSaved + 1) << "counter " << counter << ", last reported save " << lastSaved;
        EXPECT_GE(counter, previous);
        killsAfterUnreportedSave += counter == lastSaved + 1 ? 1 : 0;
        previous = counter;
        EXPECT_EQ(QDir(package).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name),
                  (QStringList{qw::kPackageInUseLockFileName, QStringLiteral("DeletedResources"), QStringLiteral("Resources"),
                               QStringLiteral("contents.qwrsq")}));
        ASSERT_TRUE((*opened)->close().ok());
    }
    std::printf("%d rounds, %d saves, %d kills while closing, %d kills after a save that was not reported yet\n", rounds,
                previous, killsWhileClosing, killsAfterUnreportedSave);

    // Each killed child's working copy was taken up by the opening after it and written back then; only
    // copies whose removal was cut short are left, unmarked, for the clean-up.
    qw::removeLeftoverWorkingCopies(base, {});
    EXPECT_TRUE(workingCopies().isEmpty());
}

TEST_F(PersistentDocumentCrashTest, AKillInsideAWorkingCopyFlushLeavesTheFlushBeforeOrTheOneInProgress)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QW_CRASH_PACKAGE"), package);
    environment.insert(QStringLiteral("QW_CRASH_BASE"), base);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));

    // The state before the first flush is a document with its counter at 0.
    {
        auto opened = qw::PersistentDocument::open(package, base);
        ASSERT_TRUE(opened.ok()) << text(opened.error().localizedDescription);
        (*opened)->objectContext()->insert<qw::Section>(qw::EntityName::section)->setTitle(kCounterTitle + QStringLiteral("0"));
        ASSERT_TRUE((*opened)->close().ok());
    }
    const QString store = inPackage(QStringLiteral("contents.qwrsq"));
    constexpr int rounds = slowbuilds::roundsForThisBuild(20);
    int previous = 0;
    int killsInsideAFlush = 0;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE(round);
        const QByteArray packageBefore = readFile(store);
        const ChildReport report = runChildKilledInWorkingCopyFlush(environment, QRandomGenerator::global()->bounded(1, 40));
        const int lastFlushed = report.lastSaved > 0 ? report.lastSaved : previous;
        // The flushes never reach the package; only a child that got as far as closing wrote it.
        if (!report.reachedClosing) {
            EXPECT_TRUE(readFile(store) == packageBefore) << "A flush into the working copy changed the package.";
        }

        // The next opening takes up the killed child's working copy: as last flushed, or with the flush the
        // child died in, rolled back or complete.
        auto opened = qw::PersistentDocument::open(package, base);
        ASSERT_TRUE(opened.ok()) << text(opened.error().localizedDescription);
        const int counter = checkedCounter(**opened, package);
        EXPECT_TRUE(counter == lastFlushed || counter == lastFlushed + 1) << "counter " << counter << ", last reported flush " << lastFlushed;
        EXPECT_GE(counter, previous);
        killsInsideAFlush += report.killedWhileClosing ? 0 : 1;
        previous = counter;
        ASSERT_TRUE((*opened)->close().ok());
    }
    std::printf("%d rounds, %d flushes kept, %d kills inside a flush\n", rounds, previous, killsInsideAFlush);
    EXPECT_GT(previous, 0);
}

// A byte copy stands in for the file system's clone where it has none, so the clone path runs everywhere.
qw::Result<bool> copyInPlaceOfAClone(qw::StoreFileLock &store, const QString &clonePath)
{
    const qw::Status copied = store.copyTo(clonePath);
    if (!copied)
        return copied.error();
    return true;
}

// Run only as the child of the tests below: keeps a store of its own as the working store and writes only
// its changes into the package's store, each time through a clone, until it is killed inside one.
TEST(PersistentDocumentCrash, DISABLED_ChildWritesChangesThroughClonesUntilKilled)
{
    const QString package = qEnvironmentVariable("QW_CRASH_PACKAGE");
    const QString base = qEnvironmentVariable("QW_CRASH_BASE");
    ASSERT_FALSE(package.isEmpty());
    const QString packageStore = package + QStringLiteral("/contents.qwrsq");
    KillingFileSystem::installForClonesOf(packageStore, qEnvironmentVariableIntValue("QW_CRASH_AFTER_CLONE_WRITE"));
    ASSERT_TRUE(QDir().mkpath(base));
    auto opened = qw::PersistentDocument::openStoreFile(base + QStringLiteral("/working.qwrsq"));
    ASSERT_TRUE(opened.ok()) << text(opened.error().localizedDescription);
    qw::ObjectContext &context = *(*opened)->objectContext();
    qw::PersistentStore &store = *context.store();
    CounterState state = readCounter(context);
    if (!state.section)
        state.section = context.insert<qw::Section>(qw::EntityName::section);
    ASSERT_TRUE(context.save().ok());
    // The package starts from the working store as it is now.
    ASSERT_TRUE(store.backupTo(packageStore).ok());
    ASSERT_TRUE(store.restartChangeRecording().ok());
    qw::PackageStoreWriter writer(packageStore, qEnvironmentVariableIsSet("QW_CRASH_FILE_SYSTEM_CLONES")
                                                    ? qw::PackageStoreWriter::Cloner(qw::PackageStoreWriter::cloneWithFileSystem)
                                                    : qw::PackageStoreWriter::Cloner(copyInPlaceOfAClone));
    ASSERT_TRUE(writer.recordPackageStore().ok());
    writeLine("saved " + QByteArray::number(state.counter));
    for (;;) {
        const int counter = state.counter + 1;
        context.insert<qw::Chapter>(qw::EntityName::chapter)->setSection(state.section);
        state.section->setTitle(kCounterTitle + QString::number(counter));
        ASSERT_TRUE(context.save().ok());
        ASSERT_TRUE(writer.writeChanges(store).ok());
        state.counter = counter;
        writeLine("saved " + QByteArray::number(counter));
    }
}

// Kills children inside the changes-only saves that go through a clone: after each kill the package's
// store file alone, without any journal, is sound and holds the last save.
void checkKillsInsideCloneSaves(const QString &package, const QString &base, const QString &scratch, bool fileSystemClone)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QW_CRASH_PACKAGE"), package);
    environment.insert(QStringLiteral("QW_CRASH_BASE"), base);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    if (fileSystemClone)
        environment.insert(QStringLiteral("QW_CRASH_FILE_SYSTEM_CLONES"), QStringLiteral("1"));
    const QString store = package + QStringLiteral("/contents.qwrsq");
    const QString alone = scratch + QStringLiteral("/alone.qwrsq");
    constexpr int rounds = slowbuilds::roundsForThisBuild(20);
    int lastSaved = 0;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE(round);
        environment.insert(QStringLiteral("QW_CRASH_AFTER_CLONE_WRITE"), QString::number(QRandomGenerator::global()->bounded(1, 10)));
        QProcess child;
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_also_run_disabled_tests"),
                     QStringLiteral("--gtest_filter=PersistentDocumentCrash.DISABLED_ChildWritesChangesThroughClonesUntilKilled")});
        ASSERT_TRUE(child.waitForStarted());
        QByteArray output;
        ASSERT_TRUE(slowbuilds::waitForFinishedWhileWriting(child, output)) << output.toStdString();
        ASSERT_EQ(child.exitStatus(), QProcess::CrashExit);
        const ChildReport report = readReport(output);
        ASSERT_GE(report.lastSaved, lastSaved);
        lastSaved = report.lastSaved;

        EXPECT_FALSE(QFileInfo::exists(store + QStringLiteral("-journal")));
        QFile::remove(alone);
        ASSERT_TRUE(QFile::copy(store, alone));
        {
            qw::SqliteDatabase db;
            ASSERT_TRUE(db.open(alone, SQLITE_OPEN_READONLY));
            qw::SqliteStatement check = db.prepare(QStringLiteral("PRAGMA integrity_check"));
            ASSERT_EQ(check.step(), SQLITE_ROW);
            EXPECT_EQ(text(check.columnText(0)), "ok");
        }
        auto stored = qw::PersistentDocument::openStoreFile(alone, qw::PersistentStore::OpenMode::ReadOnly);
        ASSERT_TRUE(stored.ok()) << text(stored.error().localizedDescription);
        const CounterState state = readCounter(*(*stored)->objectContext());
        EXPECT_EQ(state.counter, lastSaved) << "The store file alone is not the last save.";
        EXPECT_FALSE(qw::removeInterruptedStoreWrites(package).isEmpty()) << "The child was not killed inside a clone.";
    }
    EXPECT_GT(lastSaved, 0);
}

TEST_F(PersistentDocumentCrashTest, AKillInsideAChangesOnlySaveThroughACloneLeavesTheStoreFileWholeOnItsOwn)
{
    checkKillsInsideCloneSaves(package, base, root.path(), false);
}

TEST_F(PersistentDocumentCrashTest, AKillInsideAChangesOnlySaveThroughAFileSystemCloneLeavesTheStoreFileWholeOnItsOwn)
{
    if (!fileSystemClones(package))
        GTEST_SKIP() << "The file system of " << text(package)
                     << " cannot clone files (FICLONE); the clone path runs with a byte copy in the test above, and "
                        "changes-only saves go into the store in one transaction here.";
    checkKillsInsideCloneSaves(package, base, root.path(), true);
}

} // namespace
