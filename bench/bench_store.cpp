// Object store benchmarks. Fixture: N paragraph-like rows (uuid, title, a 1 KB binary text, a sort
// number, a parent relation forming a ten-way tree), written once per N through the store itself
// (in a child process).
//
// Targets: BM_StoreOpen/100000 within 3x BM_RawSqliteScan/100000; BM_SaveOneEdit/100000 within 2x
// BM_SaveOneEdit/1000; resident memory after opening 100k rows (counter rss_mb) under 200 MB.

#include "BenchSupport.h"

#include "platform/UndoManager.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/ObjectContext.h"
#include "platform/store/ObjectModel.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sqlite3.h>

#include <map>
#include <memory>

using namespace qw;

namespace {

std::shared_ptr<const ObjectModel> paragraphModel()
{
    static const std::shared_ptr<const ObjectModel> model = [] {
        auto built = std::make_shared<ObjectModel>(1);
        built->addEntity("Paragraph")
            .addAttribute(AttributeDescription("uuid", AttributeType::UUID).withIndex())
            .addAttribute(AttributeDescription("title", AttributeType::String))
            .addAttribute(AttributeDescription("text", AttributeType::Binary))
            .addAttribute(AttributeDescription("paragraphSortNumber", AttributeType::Double).withDefault(0.0))
            .addRelationship(RelationshipDescription("parent", "Paragraph", "children"))
            .addRelationship(RelationshipDescription("children", "Paragraph", "parent", RelationshipKind::ToMany,
                                                     DeleteRule::Cascade));
        if (!built->finalize())
            qFatal("The benchmark model is invalid.");
        return built;
    }();
    return model;
}

QTemporaryDir &fixtureFolder()
{
    static QTemporaryDir folder;
    return folder;
}

// Writes the fixture through the store itself.
void writeFixture(const QString &path, int count)
{
    Result<std::unique_ptr<ObjectContext>> context = ObjectContext::open(paragraphModel(), path);
    if (!context)
        qFatal("%s", qPrintable(context.error().localizedDescription));
    std::vector<ManagedObject *> rows;
    rows.reserve(count);
    const QByteArray text(1024, 't');
    for (int index = 0; index < count; ++index) {
        ManagedObject *row = (*context)->insert("Paragraph");
        row->setValue("uuid", QUuid::createUuid());
        row->setValue("title", QStringLiteral("Paragraph %1").arg(index));
        row->setValue("text", text);
        row->setValue("paragraphSortNumber", double(index % 10 + 1));
        if (index > 0)
            row->setRelatedObject("parent", rows[(index - 1) / 10]);
        rows.push_back(row);
    }
    if (Status saved = (*context)->save(); !saved)
        qFatal("%s", qPrintable(saved.error().localizedDescription));
}

const char *const kFixtureOption = "--write-store-fixture";

// The store file with `count` rows, made on first use by a child process, so that the fixture's own
// objects leave no trace in this process's heap or resident size.
QString fixture(int count)
{
    static std::map<int, QString> paths;
    if (paths.count(count))
        return paths[count];
    const QString path = fixtureFolder().filePath(QStringLiteral("paragraphs-%1.qwrsq").arg(count));
    const int exitCode = QProcess::execute(QCoreApplication::applicationFilePath(),
                                           {QString::fromLatin1(kFixtureOption), path, QString::number(count)});
    if (exitCode != 0)
        qFatal("The benchmark fixture could not be written.");
    paths[count] = path;
    return path;
}

double residentMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

std::unique_ptr<ObjectContext> openOrDie(const QString &path)
{
    Result<std::unique_ptr<ObjectContext>> context = ObjectContext::open(paragraphModel(), path);
    if (!context)
        qFatal("%s", qPrintable(context.error().localizedDescription));
    return std::move(context).value();
}

void BM_StoreOpen(benchmark::State &state)
{
    const QString path = fixture(int(state.range(0)));
    // One untimed opening first: the first one in a process also pays for growing the process heap
    // (page faults, costly on virtual machines), which is not the store's work. Each benchmark here
    // likewise starts with the file in the page cache.
    openOrDie(path).reset();
    double rss = 0;
    for (auto _ : state) {
        std::unique_ptr<ObjectContext> context = openOrDie(path);
        Result<QList<ManagedObject *>> all = context->fetch(FetchRequest("Paragraph"));
        if (!all || all->size() != state.range(0)) {
            state.SkipWithError("The fetch did not return every row.");
            break;
        }
        benchmark::DoNotOptimize(all->constData());
        state.PauseTiming();
        rss = residentMegabytes();
        context.reset();
        state.ResumeTiming();
    }
    state.counters["rss_mb"] = rss;
    state.counters["rows"] = double(state.range(0));
}
BENCHMARK(BM_StoreOpen)->Arg(1000)->Arg(qw::bench::benchSize(100000, 2000))->Unit(benchmark::kMillisecond);

qint64 rawScan(const QString &path)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *statement = nullptr;
    sqlite3_prepare_v2(db, "SELECT qw_pk, uuid, title, paragraphSortNumber, parent FROM Paragraph", -1, &statement,
                       nullptr);
    qint64 rows = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        benchmark::DoNotOptimize(sqlite3_column_int64(statement, 0));
        benchmark::DoNotOptimize(sqlite3_column_blob(statement, 1));
        benchmark::DoNotOptimize(sqlite3_column_text(statement, 2));
        benchmark::DoNotOptimize(sqlite3_column_double(statement, 3));
        benchmark::DoNotOptimize(sqlite3_column_int64(statement, 4));
        ++rows;
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return rows;
}

void BM_RawSqliteScan(benchmark::State &state)
{
    const QString path = fixture(int(state.range(0)));
    rawScan(path); // untimed, as for BM_StoreOpen
    for (auto _ : state) {
        const qint64 rows = rawScan(path);
        if (rows != state.range(0)) {
            state.SkipWithError("The scan did not see every row.");
            break;
        }
    }
    state.counters["rows"] = double(state.range(0));
}
BENCHMARK(BM_RawSqliteScan)->Arg(1000)->Arg(qw::bench::benchSize(100000, 2000))->Unit(benchmark::kMillisecond);

void BM_SaveOneEdit(benchmark::State &state)
{
    // A copy, so the edits do not change the fixture the other benchmarks read.
    const QString path = fixtureFolder().filePath(QStringLiteral("save-%1.qwrsq").arg(state.range(0)));
    QFile::remove(path);
    QFile::copy(fixture(int(state.range(0))), path);
    std::unique_ptr<ObjectContext> context = openOrDie(path);
    ManagedObject *row = context->fetch(FetchRequest("Paragraph").limit(1))->first();
    int edit = 0;
    for (auto _ : state) {
        row->setValue("title", QStringLiteral("Edit %1").arg(++edit));
        if (!context->save())
            state.SkipWithError("The save failed.");
    }
}
BENCHMARK(BM_SaveOneEdit)->Arg(1000)->Arg(qw::bench::benchSize(100000, 2000))->Unit(benchmark::kMillisecond);

void BM_DeleteSubtreeUndoRedo(benchmark::State &state)
{
    std::unique_ptr<ObjectContext> context = openOrDie(fixture(int(state.range(0))));
    UndoManager undo;
    undo.setGroupsByEvent(false);
    context->setUndoManager(&undo);
    ManagedObject *root = context->fetch(FetchRequest("Paragraph").limit(1))->first();
    for (auto _ : state) {
        undo.beginUndoGrouping();
        if (!context->deleteObject(root))
            state.SkipWithError("The deletion failed.");
        undo.endUndoGrouping();
        undo.undo();
        undo.redo();
        state.PauseTiming();
        undo.undo(); // the next round starts from the whole tree again
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DeleteSubtreeUndoRedo)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    if (argc == 4 && qstrcmp(argv[1], kFixtureOption) == 0) {
        writeFixture(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toInt());
        return 0;
    }
    // Keep freed memory in the process between iterations: otherwise every opening pays again for
    // page faults of a heap that the previous iteration handed back to the kernel (expensive on
    // virtual machines), and the figures measure the kernel instead of the store.
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    return qw::bench::runBenchmarks(argc, argv);
}
