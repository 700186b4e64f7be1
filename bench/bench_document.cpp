// Whole-document benchmarks on a generated document package, written once per run through the program's
// own objects (in a child process, so the writing leaves no trace in this process's heap):
//   "large": 20 sections x 10 chapters x 10 pages x 25 paragraphs = 50,000 paragraphs,
//   "small": 2 sections x 2 chapters x 10 pages x 25 paragraphs = 1,000 paragraphs.
// Each paragraph holds about 600 characters of English-like words ("the" among them often) in the
// new-text font and style, with one bold and one italic word. Every 10th paragraph has a note, every
// 100th a figure (a small PNG), every 250th a table of 10 x 10 cells.
//
// Targets:
//   BM_SaveOneEdit/50000 within 1.5x BM_SaveOneEdit/1000 (one word changed, then the whole Save);
//   BM_OpenToFirstPage/50000 within 2x BM_RawScan/50000 (every table of the store read with SQLite);
//   BM_SearchCommonWord/50000 within 3x BM_ScanCommonWord/50000 (an ICU primary-strength scan);
//   BM_ExportRichText/50000: counter peak_rss_mb under 300;
//   counter store_bytes_per_text_byte (on BM_RawScan) at most 2.

#include "app/DocumentPackage.h"
#include "app/QuirewrightDocument.h"
#include "items/DataTableContent.h"
#include "items/FigureImage.h"
#include "items/TextHolder.h"
#include "lists/DocumentExportText.h"
#include "lists/DynamicPages.h"
#include "lists/ListOfSearchResultsObject.h"
#include "model/Chapter.h"
#include "model/DataTable.h"
#include "model/DataTableRow.h"
#include "model/DocumentModel.h"
#include "model/Figure.h"
#include "model/NewTextDefaults.h"
#include "model/Note.h"
#include "model/Page.h"
#include "model/PageController.h"
#include "model/Paragraph.h"
#include "model/Section.h"
#include "model/TableCell.h"
#include "model/TableHeaderCell.h"
#include "platform/store/ObjectContext.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unicode/coll.h>
#include <unicode/stsearch.h>
#include <unicode/tblcoll.h>

#include <map>
#include <memory>
#include <random>

using namespace qw;

namespace {

const char *const kWriteFixtureOption = "--write-document-fixture";
const char *const kExportOption = "--export-document";

constexpr int kLargeParagraphs = 50000;
constexpr int kSmallParagraphs = 1000;
constexpr int kParagraphsPerPage = 25;
constexpr int kPagesPerChapter = 10;
constexpr int kNoteEvery = 10;
constexpr int kFigureEvery = 100;
constexpr int kTableEvery = 250;
constexpr int kTableSize = 10;
constexpr int kTextLength = 600;
constexpr int kNoteLength = 200;
const QString kCommonWord = QStringLiteral("the");

// One temporary root for the process: fixtures, working copies, settings and Trash.
QTemporaryDir &processFolder()
{
    static QTemporaryDir folder;
    return folder;
}

QString inProcessFolder(const QString &name)
{
    return processFolder().filePath(name);
}

QString workingCopyBase()
{
    const QString base = inProcessFolder(QStringLiteral("WorkingCopies"));
    QDir().mkpath(base);
    return base;
}

QString storeOf(const QString &package)
{
    return package + QStringLiteral("/contents.qwrsq");
}

void drainEvents()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// ---- The generated document ----

QString wordsText(std::mt19937 &random, int length)
{
    static const QStringList words = [] {
        const QString list = QStringLiteral(
            "study note chapter section figure table margin reading question answer theory method result "
            "experiment sample measure value history language science nature animal river mountain city "
            "market season winter summer morning evening student teacher lesson example problem solution "
            "structure pattern between because without through against during before after under over "
            "quickly slowly carefully often always never rarely simple complex early late bright dark "
            "cell membrane protein energy light water carbon oxygen planet orbit gravity motion force "
            "thought memory reason evidence argument claim source author letter word sentence paragraph");
        return list.split(QLatin1Char(' '));
    }();
    QString text;
    text.reserve(length + 16);
    bool sentenceStart = true;
    while (text.size() < length) {
        const bool common = random() % 5 == 0;
        QString word = common ? kCommonWord : words[qsizetype(random() % words.size())];
        if (sentenceStart)
            word[0] = word[0].toUpper();
        text += word;
        sentenceStart = random() % 12 == 0;
        text += sentenceStart ? QStringLiteral(". ") : QStringLiteral(" ");
    }
    text.chop(1);
    return text;
}

// The range of the `ordinal`-th word of `text` (the last one when there are fewer).
TextRange wordRange(const QString &text, int ordinal)
{
    int start = 0;
    for (int word = 0; word < ordinal; ++word) {
        const int space = int(text.indexOf(QLatin1Char(' '), start));
        if (space < 0)
            break;
        start = space + 1;
    }
    int end = int(text.indexOf(QLatin1Char(' '), start));
    if (end < 0)
        end = int(text.size());
    return {start, end - start};
}

AttributedString paragraphText(const NewTextDefaults &defaults, std::mt19937 &random)
{
    const QString plain = wordsText(random, kTextLength);
    AttributedString text = defaults.attributedText(plain);
    const QString fontKey = QString::fromLatin1(TextAttributeKey::font);
    text.addAttribute(fontKey, defaults.font.bold(), wordRange(plain, 3 + int(random() % 20)));
    text.addAttribute(fontKey, defaults.font.withItalic(true), wordRange(plain, 40 + int(random() % 20)));
    return text;
}

QByteArray pngBytes(int index)
{
    QImage image(32, 24, QImage::Format_RGB32);
    image.fill(QColor::fromHsv(index * 37 % 360, 160, 220));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

struct Shape
{
    int sections;
    int chaptersPerSection;
};

Shape shapeFor(int paragraphs)
{
    return paragraphs == kLargeParagraphs ? Shape{20, 10} : Shape{2, 2};
}

// Counts the UTF-8 bytes of every text a user wrote: titles, paragraph and note texts, cell values.
struct TextBytes
{
    qint64 total = 0;
    void add(const QString &text) { total += text.toUtf8().size(); }
};

void addTable(Paragraph *paragraph, int index, TextBytes &bytes)
{
    ObjectContext *context = paragraph->context();
    auto *table = context->insert<DataTable>(EntityName::dataTable);
    DataTableContent::insertColumn(table, kTableSize);
    const QList<DataTableRow *> rows = DataTableContent::insertRow(table, kTableSize);
    int column = 0;
    for (TableHeaderCell *header : table->headerCells()) {
        const QString value = QStringLiteral("Column %1").arg(++column);
        header->setText(value);
        bytes.add(value);
    }
    int cellNumber = 0;
    for (DataTableRow *row : rows) {
        for (TableCell *cell : row->cells()) {
            const QString value = QString::number(index * 100 + ++cellNumber);
            cell->setText(value);
            bytes.add(value);
        }
    }
    table->setLegend(QStringLiteral("Table of paragraph %1").arg(index));
    TextHolder(paragraph).attachTable(table, paragraph->text()->length());
}

void addFigure(Paragraph *paragraph, int index)
{
    Figure *figure = TextHolder(paragraph).attachFigure(nullptr, paragraph->text()->length());
    if (Status stored = FigureImage::storeImageData(figure, pngBytes(index), QStringLiteral("figure")); !stored)
        qFatal("%s", qPrintable(stored.error().localizedDescription));
    figure->setLegend(QStringLiteral("Figure of paragraph %1").arg(index));
}

// Fills a new, connected document and reports the UTF-8 bytes of its text.
qint64 fillDocument(QuirewrightDocument &document, int paragraphCount)
{
    ObjectContext *context = document.objectContext();
    // The first section a new document gets is replaced by the generated outline.
    for (Section *section : document.sortedSections()) {
        if (!context->deleteObject(section))
            qFatal("The first section could not be removed.");
    }
    const NewTextDefaults defaults = NewTextDefaults::forDocument(&document);
    const Shape shape = shapeFor(paragraphCount);
    std::mt19937 random(20240601);
    TextBytes bytes;
    const auto titled = [&bytes](auto *object, const QString &title) {
        object->setTitle(title);
        bytes.add(title);
    };
    int paragraphIndex = 0;
    for (int sectionNumber = 1; sectionNumber <= shape.sections; ++sectionNumber) {
        auto *section = context->insert<Section>(EntityName::section);
        section->setSectionSortNumber(sectionNumber);
        titled(section, QStringLiteral("Section %1").arg(sectionNumber));
        for (int chapterNumber = 1; chapterNumber <= shape.chaptersPerSection; ++chapterNumber) {
            auto *chapter = context->insert<Chapter>(EntityName::chapter);
            chapter->setChapterSortNumber(chapterNumber);
            chapter->setSection(section);
            titled(chapter, QStringLiteral("Chapter %1.%2").arg(sectionNumber).arg(chapterNumber));
            for (int pageNumber = 1; pageNumber <= kPagesPerChapter; ++pageNumber) {
                auto *page = context->insert<Page>(EntityName::page);
                page->setPageSortNumber(pageNumber);
                page->setChapter(chapter);
                titled(page, QStringLiteral("Page %1").arg(pageNumber));
                for (int number = 1; number <= kParagraphsPerPage; ++number, ++paragraphIndex) {
                    auto *paragraph = context->insert<Paragraph>(EntityName::paragraph);
                    paragraph->setParagraphSortNumber(number);
                    paragraph->setPage(page);
                    paragraph->setTextLines(defaults.textLines);
                    titled(paragraph, wordsText(random, 24));
                    const AttributedString text = paragraphText(defaults, random);
                    paragraph->setText(text);
                    bytes.add(text.string());
                    if (paragraphIndex % kNoteEvery == 3) {
                        auto *note = context->insert<Note>(EntityName::note);
                        note->setParagraph(paragraph);
                        note->setTextLines(defaults.textLines);
                        const QString noteText = wordsText(random, kNoteLength);
                        note->setText(defaults.attributedText(noteText));
                        bytes.add(noteText);
                    }
                    if (paragraphIndex % kFigureEvery == 5)
                        addFigure(paragraph, paragraphIndex);
                    if (paragraphIndex % kTableEvery == 7)
                        addTable(paragraph, paragraphIndex, bytes);
                }
            }
        }
    }
    return bytes.total;
}

// The child process's part: writes the package and, beside it, the UTF-8 byte count of its text.
int writeFixture(const QString &package, int paragraphCount)
{
    if (Status created = createDocumentPackage(package); !created)
        qFatal("%s", qPrintable(created.error().localizedDescription));
    qint64 textBytes = 0;
    {
        QuirewrightDocument document(workingCopyBase());
        if (Status connected = document.setDatabaseURL(storeOf(package)); !connected)
            qFatal("%s", qPrintable(connected.error().localizedDescription));
        drainEvents(); // the new document's own first save
        textBytes = fillDocument(document, paragraphCount);
        if (Status closed = document.close(); !closed)
            qFatal("%s", qPrintable(closed.error().localizedDescription));
    }
    QFile count(package + QStringLiteral(".textbytes"));
    if (!count.open(QIODevice::WriteOnly) || count.write(QByteArray::number(textBytes)) <= 0)
        qFatal("The text size of the fixture could not be written.");
    return 0;
}

// The pristine package with `paragraphs` paragraphs, written on first use.
QString fixturePackage(int paragraphs)
{
    static std::map<int, QString> packages;
    if (packages.count(paragraphs))
        return packages[paragraphs];
    const QString package = inProcessFolder(QStringLiteral("Fixture-%1.qwr").arg(paragraphs));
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
    const QString package = inProcessFolder(QStringLiteral("%1-%2.qwr").arg(purpose).arg(paragraphs));
    QDir(package).removeRecursively();
    copyFolder(fixturePackage(paragraphs), package);
    return package;
}

std::unique_ptr<QuirewrightDocument> openDocument(const QString &package)
{
    auto document = std::make_unique<QuirewrightDocument>(workingCopyBase());
    if (Status connected = document->setDatabaseURL(storeOf(package)); !connected)
        qFatal("%s", qPrintable(connected.error().localizedDescription));
    return document;
}

void closeDocument(std::unique_ptr<QuirewrightDocument> document)
{
    if (Status closed = document->close(); !closed)
        qFatal("%s", qPrintable(closed.error().localizedDescription));
    document.reset();
    drainEvents();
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

double statusKilobytes(const QByteArray &field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(field.size()).trimmed().split(' ').value(0).toDouble();
    }
    return 0;
}

// The child process's part of the export benchmark: opens the package, exports it, and prints the
// export's seconds, the resident size before it and the peak resident size (kB).
int exportInChild(const QString &package, const QString &destination)
{
    QuirewrightDocument::setDynamicPagesMaker(makeDynamicPages);
    std::unique_ptr<QuirewrightDocument> document = openDocument(package);
    drainEvents();
    const double residentBefore = statusKilobytes("VmRSS:");
    QElapsedTimer timer;
    timer.start();
    const Result<QStringList> written = DocumentExportText::writePackage(*document, false, destination);
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    if (!written)
        qFatal("%s", qPrintable(written.error().localizedDescription));
    const double peak = statusKilobytes("VmHWM:");
    QTextStream(stdout) << seconds << ' ' << residentBefore << ' ' << peak << '\n';
    closeDocument(std::move(document));
    return 0;
}

// ---- Benchmarks ----

void BM_SaveOneEdit(benchmark::State &state)
{
    const int paragraphs = int(state.range(0));
    std::unique_ptr<QuirewrightDocument> document = openDocument(packageCopy(paragraphs, QStringLiteral("Save")));
    drainEvents();
    Page *page = document->pageController()->page();
    Paragraph *paragraph = page ? page->sortedParagraphs().value(kParagraphsPerPage / 2) : nullptr;
    if (!paragraph) {
        state.SkipWithError("The document has no paragraph to edit.");
        return;
    }
    // The edited word becomes "edit" and then alternates with "EDIT". One untimed save first: the first
    // save after opening also writes what opening set up.
    const TextRange original = wordRange(paragraph->text()->string(), 10);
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
    closeDocument(std::move(document));
}
BENCHMARK(BM_SaveOneEdit)->Arg(kSmallParagraphs)->Arg(kLargeParagraphs)->Unit(benchmark::kMillisecond);

void BM_OpenToFirstPage(benchmark::State &state)
{
    const int paragraphs = int(state.range(0));
    const QString package = packageCopy(paragraphs, QStringLiteral("Open"));
    for (auto _ : state) {
        std::unique_ptr<QuirewrightDocument> document = openDocument(package);
        const qsizetype characters = loadFirstPage(*document);
        if (characters == 0)
            state.SkipWithError("The first page has no text.");
        benchmark::DoNotOptimize(characters);
        state.PauseTiming();
        closeDocument(std::move(document));
        state.ResumeTiming();
    }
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
    const QString store = storeOf(fixturePackage(paragraphs));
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
    static std::unique_ptr<QuirewrightDocument> document = [] {
        std::unique_ptr<QuirewrightDocument> opened = openDocument(packageCopy(kLargeParagraphs, QStringLiteral("Read")));
        drainEvents();
        return opened;
    }();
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
    for (auto _ : state) {
        list->search(kCommonWord, false);
        // The search streams its later hits through the main queue; the round ends with the last of them.
        while (list->isSearching())
            drainEvents();
        const QList<SearchResult> &results = list->searchResults();
        qsizetype shown = 0;
        for (qsizetype index = 0; index < results.size() && index < firstScreen; ++index)
            shown += results[index].displayContext().size();
        benchmark::DoNotOptimize(shown);
        state.counters["hits"] = double(list->numberOfEntries());
    }
}
BENCHMARK(BM_SearchCommonWord)->Name("BM_SearchCommonWord/50000")->Unit(benchmark::kMillisecond);

// The texts the search reads (paragraph and note texts, and titles), joined by line breaks.
QString joinedTexts(QuirewrightDocument &document)
{
    QString joined;
    ObjectContext *context = document.objectContext();
    const QList<Paragraph *> paragraphs = context->fetch<Paragraph>(Paragraph::fetchRequest()).value();
    const QList<Note *> notes = context->fetch<Note>(Note::fetchRequest()).value();
    for (Paragraph *paragraph : paragraphs) {
        joined += paragraph->title() + QLatin1Char('\n');
        if (const std::optional<AttributedString> text = paragraph->text())
            joined += text->string() + QLatin1Char('\n');
    }
    for (Note *note : notes) {
        if (const std::optional<AttributedString> text = note->text())
            joined += text->string() + QLatin1Char('\n');
    }
    return joined;
}

void BM_ScanCommonWord(benchmark::State &state)
{
    const QString joined = joinedTexts(readDocument());
    const icu::UnicodeString text(false, reinterpret_cast<const UChar *>(joined.utf16()), int32_t(joined.size()));
    const icu::UnicodeString pattern(false, reinterpret_cast<const UChar *>(kCommonWord.utf16()), int32_t(kCommonWord.size()));
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status)) {
        state.SkipWithError("The collator could not be made.");
        return;
    }
    collator->setStrength(icu::Collator::PRIMARY);
    icu::StringSearch search(pattern, text, static_cast<icu::RuleBasedCollator *>(collator.get()), nullptr, status);
    if (U_FAILURE(status)) {
        state.SkipWithError("The string search could not be made.");
        return;
    }
    for (auto _ : state) {
        search.reset();
        int64_t hits = 0;
        for (int32_t position = search.first(status); position != USEARCH_DONE && U_SUCCESS(status);
             position = search.next(status))
            ++hits;
        benchmark::DoNotOptimize(hits);
        state.counters["hits"] = double(hits);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(joined.size()) * 2);
}
BENCHMARK(BM_ScanCommonWord)->Name("BM_ScanCommonWord/50000")->Unit(benchmark::kMillisecond);

// Each round opens the document in a fresh process, which exports it and reports its time and memory.
void BM_ExportRichText(benchmark::State &state)
{
    const int paragraphs = int(state.range(0));
    const QString package = packageCopy(paragraphs, QStringLiteral("Export"));
    const QString destination = inProcessFolder(QStringLiteral("Export-%1.rtfd").arg(paragraphs));
    double peakMegabytes = 0;
    double openMegabytes = 0;
    for (auto _ : state) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kExportOption), package, destination});
        if (!child.waitForFinished(-1) || child.exitCode() != 0) {
            state.SkipWithError("The export process failed.");
            break;
        }
        const QList<QByteArray> figures = child.readAllStandardOutput().trimmed().split(' ');
        if (figures.size() != 3) {
            state.SkipWithError("The export process reported nothing.");
            break;
        }
        state.SetIterationTime(figures[0].toDouble());
        openMegabytes = figures[1].toDouble() / 1024.0;
        peakMegabytes = figures[2].toDouble() / 1024.0;
    }
    state.counters["rss_open_mb"] = openMegabytes;
    state.counters["peak_rss_mb"] = peakMegabytes;
    state.counters["rtf_mb"] = double(QFileInfo(destination + QStringLiteral("/TXT.rtf")).size()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_ExportRichText)->Arg(kLargeParagraphs)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    // Settings and the Trash of this process stay in its temporary folder.
    qputenv("XDG_CONFIG_HOME", inProcessFolder(QStringLiteral("config")).toUtf8());
    qputenv("XDG_DATA_HOME", inProcessFolder(QStringLiteral("data")).toUtf8());
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("QuirewrightBenchmark"));
    QuirewrightDocument::setDynamicPagesMaker(makeDynamicPages);
    if (argc == 4 && qstrcmp(argv[1], kWriteFixtureOption) == 0)
        return writeFixture(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toInt());
    if (argc == 4 && qstrcmp(argv[1], kExportOption) == 0)
        return exportInChild(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
