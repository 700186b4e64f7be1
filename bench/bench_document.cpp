// Whole-document benchmarks on a generated document package (see GeneratedDocument.h), written once
// per run in a child process, so the writing leaves no trace in this process's heap:
//   "large": 20 sections x 10 chapters x 10 pages x 25 paragraphs = 50,000 paragraphs,
//   "small": 2 sections x 2 chapters x 10 pages x 25 paragraphs = 1,000 paragraphs.
// Every 10th paragraph has a note, every 100th a figure (a small PNG), every 250th a table.
//
// Targets:
//   BM_SaveOneEdit/50000 within 1.5x BM_SaveOneEdit/1000 (one word changed, then the whole Save);
//   BM_OpenToFirstPage/50000 within 2x BM_RawScan/50000 (every table of the store read with SQLite);
//   BM_SearchCommonWord/50000 within 3x BM_ScanCommonWord/50000 (an ICU regular-expression scan that
//   finds the same hits);
//   BM_SlowPatternToFirstSlice/50000 within 1.5x BM_SlowPatternOnFirstPage/50000 (a slow regular
//   expression's first slice, until the page can paint, against its matching of the first page's texts);
//   BM_ExportRichText/50000: counter peak_rss_mb under 300;
//   counter store_bytes_per_text_byte (on BM_RawScan) at most 2;
//   BM_OpenAndClose/50000: counter rss_after_close_mb within 20 of rss_before_open_mb.

#include "BenchSupport.h"
#include "GeneratedDocument.h"

#include "lists/DocumentExportText.h"
#include "lists/DocumentSearch.h"
#include "lists/DynamicPages.h"
#include "lists/ListOfSearchResultsObject.h"
#include "lists/TextMatcher.h"
#include "model/Note.h"
#include "model/Page.h"
#include "model/PageController.h"
#include "model/Paragraph.h"
#include "platform/store/ObjectContext.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTextStream>

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unicode/regex.h>

#include <algorithm>
#include <map>
#include <memory>

#include <sys/resource.h>

using namespace qw;

namespace {

const char *const kWriteFixtureOption = "--write-document-fixture";
const char *const kExportOption = "--export-document";
const char *const kOpenCloseOption = "--open-and-close-document";
// Memory that a closed document keeps shows as growth over repeated rounds, so the child opens it this
// many times.
constexpr int kOpenCloseRounds = 4;

// A smoke run's large document has 2,000 paragraphs.
const int kLargeParagraphs = bench::benchSize(50000, 2000);
constexpr int kSmallParagraphs = 1000;
constexpr int kParagraphsPerPage = 25;

// The child process's part: writes the package and, beside it, the UTF-8 byte count of its text.
int writeFixture(const QString &package, int paragraphCount)
{
    const qint64 textBytes = writeGeneratedPackage(package, paragraphsDocumentShape(paragraphCount));
    QFile count(package + QStringLiteral(".textbytes"));
    if (!count.open(QIODevice::WriteOnly) || count.write(QByteArray::number(textBytes)) <= 0)
        qFatal("The text size of the fixture could not be written.");
    return 0;
}

// The pristine package with `paragraphs` paragraphs, written on first use in a child process, so the
// writing leaves no trace in this process's heap.
QString fixturePackage(int paragraphs)
{
    static std::map<int, QString> packages;
    if (packages.count(paragraphs))
        return packages[paragraphs];
    const QString package = inBenchmarkFolder(QStringLiteral("Fixture-%1.qwr").arg(paragraphs));
    const int exitCode = QProcess::execute(QCoreApplication::applicationFilePath(),
                                           {QString::fromLatin1(kWriteFixtureOption), package, QString::number(paragraphs)});
    if (exitCode != 0)
        qFatal("The benchmark document could not be written.");
    packages[paragraphs] = package;
    return package;
}

qint64 fixtureTextBytes(int paragraphs)
{
    QFile count(fixturePackage(paragraphs) + QStringLiteral(".textbytes"));
    return count.open(QIODevice::ReadOnly) ? count.readAll().toLongLong() : 0;
}

void copyFolder(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    QDirIterator entries(from, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QString path = entries.next();
        const QString target = to + QLatin1Char('/') + QDir(from).relativeFilePath(path);
        if (QFileInfo(path).isDir())
            QDir().mkpath(target);
        else if (!QFile::copy(path, target))
            qFatal("The benchmark document could not be copied.");
    }
}

// A fresh copy of the fixture for one benchmark, which may change it.
QString packageCopy(int paragraphs, const QString &purpose)
{
    const QString package = inBenchmarkFolder(QStringLiteral("%1-%2.qwr").arg(purpose).arg(paragraphs));
    QDir(package).removeRecursively();
    copyFolder(fixturePackage(paragraphs), package);
    return package;
}

// The paragraphs of the document's current page with their texts, as the page view needs them.
qsizetype loadFirstPage(QuirewrightDocument &document)
{
    Page *page = document.pageController() ? document.pageController()->page() : nullptr;
    if (!page)
        return 0;
    qsizetype characters = 0;
    for (Paragraph *paragraph : page->sortedParagraphs()) {
        const std::optional<AttributedString> text = paragraph->text();
        characters += text ? text->length() : 0;
        characters += paragraph->title().size();
    }
    return characters;
}

// The child process's part of the export benchmark.
int exportInChild(const QString &package, const QString &destination)
{
    return measureInChild(package, [&destination](QuirewrightDocument &document) {
        const Result<QStringList> written = DocumentExportText::writePackage(document, false, destination);
        if (!written)
            qFatal("%s", qPrintable(written.error().localizedDescription));
    });
}

// The child process's part of the open-and-close benchmark: opens the document, reads its first page and
// closes it, kOpenCloseRounds times, then prints the seconds all rounds took and the resident sizes (kB)
// before the first opening and after the last closing.
int openAndCloseInChild(const QString &package)
{
    drainEvents();
    const double residentBefore = residentKilobytes();
    QElapsedTimer timer;
    timer.start();
    for (int round = 0; round < kOpenCloseRounds; ++round) {
        std::unique_ptr<QuirewrightDocument> document = openBenchmarkDocument(package);
        if (loadFirstPage(*document) == 0)
            qFatal("The first page of the benchmark document has no text.");
        closeBenchmarkDocument(std::move(document));
    }
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    QTextStream(stdout) << seconds << ' ' << residentBefore << ' ' << residentKilobytes() << '\n';
    return 0;
}

// ---- Benchmarks ----

void BM_SaveOneEdit(benchmark::State &state)
{
    const int paragraphs = int(state.range(0));
    std::unique_ptr<QuirewrightDocument> document = openBenchmarkDocument(packageCopy(paragraphs, QStringLiteral("Save")));
    drainEvents();
    Page *page = document->pageController()->page();
    Paragraph *paragraph = page ? page->sortedParagraphs().value(kParagraphsPerPage / 2) : nullptr;
    if (!paragraph) {
        state.SkipWithError("The document has no paragraph to edit.");
        return;
    }
    // The edited word becomes "edit" and then alternates with "EDIT". One untimed save first: the first
    // save after opening also writes what opening set up.
    const TextRange original = generatedWordRange(paragraph->text()->string(), 10);
    const auto changeWord = [paragraph](TextRange word, const QString &replacement) {
        AttributedString text = *paragraph->text();
        text.replace(word, replacement);
        paragraph->setText(text);
    };
    changeWord(original, QStringLiteral("edit"));
    const TextRange edited{original.location, 4};
    if (!document->save())
        state.SkipWithError("The first save failed.");
    int edit = 0;
    for (auto _ : state) {
        changeWord(edited, ++edit % 2 ? QStringLiteral("EDIT") : QStringLiteral("edit"));
        if (!document->save())
            state.SkipWithError("The save failed.");
    }
    closeBenchmarkDocument(std::move(document));
}
BENCHMARK(BM_SaveOneEdit)->Arg(kSmallParagraphs)->Arg(kLargeParagraphs)->Unit(benchmark::kMillisecond);

long minorPageFaults()
{
    struct rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// Only the first round opens as a user's first opening does: a closed document gives its memory back, so
// later rounds fault their pages in again, and page_faults shows whether they did (see README.md).
void BM_OpenToFirstPage(benchmark::State &state)
{
    const int paragraphs = int(state.range(0));
    const QString package = packageCopy(paragraphs, QStringLiteral("Open"));
    long pageFaults = 0;
    for (auto _ : state) {
        const long faultsBefore = minorPageFaults();
        std::unique_ptr<QuirewrightDocument> document = openBenchmarkDocument(package);
        const qsizetype characters = loadFirstPage(*document);
        pageFaults += minorPageFaults() - faultsBefore;
        if (characters == 0)
            state.SkipWithError("The first page has no text.");
        benchmark::DoNotOptimize(characters);
        state.PauseTiming();
        closeBenchmarkDocument(std::move(document));
        state.ResumeTiming();
    }
    state.counters["page_faults"] = benchmark::Counter(double(pageFaults), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_OpenToFirstPage)->Arg(kLargeParagraphs)->Unit(benchmark::kMillisecond)->Iterations(3);

// Every row of every table of the store, every column touched, with plain SQLite.
qint64 rawScan(const QString &storePath)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(storePath.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return -1;
    QList<QByteArray> tables;
    sqlite3_stmt *statement = nullptr;
    sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table'", -1, &statement, nullptr);
    while (sqlite3_step(statement) == SQLITE_ROW)
        tables.append(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
    sqlite3_finalize(statement);
    qint64 cells = 0;
    for (const QByteArray &table : tables) {
        const QByteArray sql = "SELECT * FROM \"" + table + '"';
        sqlite3_prepare_v2(db, sql.constData(), -1, &statement, nullptr);
        const int columns = sqlite3_column_count(statement);
        while (sqlite3_step(statement) == SQLITE_ROW) {
            for (int column = 0; column < columns; ++column) {
                switch (sqlite3_column_type(statement, column)) {
                case SQLITE_INTEGER:
                    benchmark::DoNotOptimize(sqlite3_column_int64(statement, column));
                    break;
                case SQLITE_FLOAT:
                    benchmark::DoNotOptimize(sqlite3_column_double(statement, column));
                    break;
                case SQLITE_TEXT:
                    benchmark::DoNotOptimize(sqlite3_column_text(statement, column));
                    break;
                case SQLITE_BLOB:
                    benchmark::DoNotOptimize(sqlite3_column_blob(statement, column));
                    break;
                default:
                    break;
                }
                ++cells;
            }
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return cells;
}

void BM_RawScan(benchmark::State &state)
{
    const int paragraphs = int(state.range(0));
    const QString store = storeOfPackage(fixturePackage(paragraphs));
    for (auto _ : state) {
        const qint64 cells = rawScan(store);
        if (cells <= 0)
            state.SkipWithError("The store could not be scanned.");
        benchmark::DoNotOptimize(cells);
    }
    const double storeBytes = double(QFileInfo(store).size());
    state.counters["store_mb"] = storeBytes / (1024.0 * 1024.0);
    state.counters["text_mb"] = double(fixtureTextBytes(paragraphs)) / (1024.0 * 1024.0);
    state.counters["store_bytes_per_text_byte"] = storeBytes / double(std::max<qint64>(fixtureTextBytes(paragraphs), 1));
}
BENCHMARK(BM_RawScan)->Arg(kLargeParagraphs)->Unit(benchmark::kMillisecond);

// The large document, open for the benchmarks that only read it.
QuirewrightDocument &readDocument()
{
    static std::unique_ptr<QuirewrightDocument> document;
    if (!document) {
        document = openBenchmarkDocument(packageCopy(kLargeParagraphs, QStringLiteral("Read")));
        drainEvents();
        bench::releaseAtEnd([] { closeBenchmarkDocument(std::move(document)); });
    }
    return *document;
}

void BM_SearchCommonWord(benchmark::State &state)
{
    QuirewrightDocument &document = readDocument();
    auto *list = dynamic_cast<ListOfSearchResultsObject *>(
        document.pageController()->dynamicPage(DynamicPageType::listOfSearchResults));
    if (!list) {
        state.SkipWithError("The document has no search page.");
        return;
    }
    constexpr int firstScreen = 40;
    commandProfiler("enable\n");
    for (auto _ : state) {
        list->search(generatedCommonWord(), false);
        // The search streams its later hits through the main queue; the round ends with the last of them.
        while (list->isSearching())
            drainEvents();
        const QList<SearchResult> &results = list->searchResults();
        qsizetype shown = 0;
        for (qsizetype index = 0; index < results.size() && index < firstScreen; ++index)
            shown += results[index].displayContext().size();
        benchmark::DoNotOptimize(shown);
        state.counters["hits"] = double(list->numberOfEntries());
        if (results.isEmpty()) {
            state.SkipWithError("The search found nothing.");
            break;
        }
    }
    commandProfiler("disable\n");
}
BENCHMARK(BM_SearchCommonWord)->Name("BM_SearchCommonWord/50000")->Unit(benchmark::kMillisecond);

// What the search reads, as the floor reads it: the paragraph and note texts, in each of which it finds
// every match, joined by line breaks, and the titles, in each of which it finds the first match. Only the
// paragraphs' titles can hold the common word (pages, chapters and sections are numbered).
struct SearchedTexts
{
    QString joinedBodies;
    QStringList titles;
};

SearchedTexts searchedTexts(QuirewrightDocument &document)
{
    SearchedTexts texts;
    ObjectContext *context = document.objectContext();
    const QList<Paragraph *> paragraphs = context->fetch<Paragraph>(Paragraph::fetchRequest()).value();
    const QList<Note *> notes = context->fetch<Note>(Note::fetchRequest()).value();
    for (Paragraph *paragraph : paragraphs) {
        texts.titles.append(paragraph->title());
        if (const std::optional<AttributedString> text = paragraph->text())
            texts.joinedBodies += text->string() + QLatin1Char('\n');
    }
    for (Note *note : notes) {
        if (const std::optional<AttributedString> text = note->text())
            texts.joinedBodies += text->string() + QLatin1Char('\n');
    }
    return texts;
}

icu::UnicodeString icuText(const QString &text)
{
    return icu::UnicodeString(false, reinterpret_cast<const UChar *>(text.utf16()), int32_t(text.size()));
}

// The floor: one case-insensitive ICU regular-expression scan of the texts for the common word, which
// holds no letter with a diacritic, so it finds what the search finds. It leaves out what the search adds
// to each hit: its place in the reading order and the context the result line shows.
void BM_ScanCommonWord(benchmark::State &state)
{
    QuirewrightDocument &document = readDocument();
    const SearchedTexts texts = searchedTexts(document);
    const icu::UnicodeString bodies = icuText(texts.joinedBodies);
    std::vector<icu::UnicodeString> titles;
    for (const QString &title : texts.titles)
        titles.push_back(icuText(title));
    UErrorCode status = U_ZERO_ERROR;
    icu::RegexMatcher matcher(icuText(generatedCommonWord()), UREGEX_CASE_INSENSITIVE | UREGEX_LITERAL, status);
    if (U_FAILURE(status)) {
        state.SkipWithError("The pattern does not compile.");
        return;
    }
    const qsizetype searchHits = searchDocument(document.objectContext(), generatedCommonWord(), false).size();
    int64_t hits = 0;
    for (auto _ : state) {
        hits = 0;
        matcher.reset(bodies);
        while (matcher.find())
            ++hits;
        for (const icu::UnicodeString &title : titles) {
            matcher.reset(title);
            hits += matcher.find() ? 1 : 0;
        }
        if (hits != searchHits) {
            state.SkipWithError("The scan and the search found different hits.");
            break;
        }
    }
    state.counters["hits"] = double(hits);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(texts.joinedBodies.size()) * 2);
}
BENCHMARK(BM_ScanCommonWord)->Name("BM_ScanCommonWord/50000")->Unit(benchmark::kMillisecond);

// A regular expression that takes the matcher some milliseconds on each text and never its time limit:
// the sentences' periods do not end its stretch of letters, spaces and periods, which it tries from every
// place. The common word gives it hits.
QString slowPattern()
{
    return QStringLiteral("(\\w|\\s|\\.)*zzq|") + generatedCommonWord();
}

// What a window does between Return in the search field and its first paint: the search's first slice,
// which the search page stores before it is shown, here with texts read from the file (a document of its
// own, whose texts nothing else reads into memory). The rest of the search is stopped.
void BM_SlowPatternToFirstSlice(benchmark::State &state)
{
    static std::unique_ptr<QuirewrightDocument> document;
    if (!document) {
        document = openBenchmarkDocument(packageCopy(kLargeParagraphs, QStringLiteral("SlowPattern")));
        drainEvents();
        bench::releaseAtEnd([] { closeBenchmarkDocument(std::move(document)); });
    }
    auto *list = dynamic_cast<ListOfSearchResultsObject *>(
        document->pageController()->dynamicPage(DynamicPageType::listOfSearchResults));
    if (!list) {
        state.SkipWithError("The document has no search page.");
        return;
    }
    qsizetype hits = 0;
    for (auto _ : state) {
        list->search(slowPattern(), true);
        hits = list->searchResults().size();
        list->stopSearch();
    }
    state.counters["hits"] = double(hits);
    if (hits == 0)
        state.SkipWithError("The first slice found nothing.");
}
BENCHMARK(BM_SlowPatternToFirstSlice)->Name("BM_SlowPatternToFirstSlice/50000")->Unit(benchmark::kMillisecond);

// The floor: the same pattern matched in the texts of the first page, all in memory, the least a slice
// searches (a whole page number). It leaves out the reading of the texts and the titles.
void BM_SlowPatternOnFirstPage(benchmark::State &state)
{
    QuirewrightDocument &document = readDocument();
    const QList<Page *> pages = document.objectContext()->fetch<Page>(Page::fetchRequest()).value();
    const auto first = std::min_element(pages.begin(), pages.end(),
                                        [](const Page *a, const Page *b) { return a->pageNumber() < b->pageNumber(); });
    QStringList texts;
    for (const Paragraph *paragraph : first == pages.end() ? QList<Paragraph *>() : (*first)->sortedParagraphs()) {
        if (const std::optional<AttributedString> text = paragraph->text())
            texts.append(text->string());
        if (const Note *note = paragraph->note(); note && note->text())
            texts.append(note->text()->string());
    }
    TextMatcher matcher(slowPattern(), true);
    qsizetype hits = 0;
    for (auto _ : state) {
        hits = 0;
        for (const QString &text : texts)
            hits += matcher.allMatches(text).size();
    }
    state.counters["hits"] = double(hits);
    if (hits == 0 || matcher.timedOut())
        state.SkipWithError("The pattern found nothing, or ran into its time limit.");
}
BENCHMARK(BM_SlowPatternOnFirstPage)->Name("BM_SlowPatternOnFirstPage/50000")->Unit(benchmark::kMillisecond);

// Each round opens the document in a fresh process, which exports it and reports its time and memory.
void BM_ExportRichText(benchmark::State &state)
{
    const int paragraphs = int(state.range(0));
    const QString package = packageCopy(paragraphs, QStringLiteral("Export"));
    const QString destination = inBenchmarkFolder(QStringLiteral("Export-%1.rtfd").arg(paragraphs));
    runChildRounds(state, {QString::fromLatin1(kExportOption), package, destination});
    state.counters["rtf_mb"] = double(QFileInfo(destination + QStringLiteral("/TXT.rtf")).size()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_ExportRichText)->Arg(kLargeParagraphs)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// A fresh process opens and closes the document a few times; what it holds afterwards beyond what it held
// before the first opening is memory the closed documents kept.
void BM_OpenAndClose(benchmark::State &state)
{
    const QString package = packageCopy(int(state.range(0)), QStringLiteral("OpenClose"));
    double beforeMegabytes = 0;
    double afterMegabytes = 0;
    for (auto _ : state) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kOpenCloseOption), package});
        const QList<QByteArray> figures = child.waitForFinished(-1) && child.exitCode() == 0
                                              ? child.readAllStandardOutput().trimmed().split(' ')
                                              : QList<QByteArray>();
        if (figures.size() != 3) {
            state.SkipWithError("The child process failed or reported nothing.");
            break;
        }
        state.SetIterationTime(figures[0].toDouble());
        beforeMegabytes = figures[1].toDouble() / 1024.0;
        afterMegabytes = figures[2].toDouble() / 1024.0;
    }
    state.counters["rounds"] = kOpenCloseRounds;
    state.counters["rss_before_open_mb"] = beforeMegabytes;
    state.counters["rss_after_close_mb"] = afterMegabytes;
}
BENCHMARK(BM_OpenAndClose)->Arg(kLargeParagraphs)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return benchmarkMain(argc, argv, [](const QStringList &arguments) -> std::optional<int> {
        if (arguments.size() == 3 && arguments[0] == QLatin1String(kWriteFixtureOption))
            return writeFixture(arguments[1], arguments[2].toInt());
        if (arguments.size() == 3 && arguments[0] == QLatin1String(kExportOption))
            return exportInChild(arguments[1], arguments[2]);
        if (arguments.size() == 2 && arguments[0] == QLatin1String(kOpenCloseOption))
            return openAndCloseInChild(arguments[1]);
        return std::nullopt;
    });
}
