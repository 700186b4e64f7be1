/*
 * Builds repeatable study documents for benchmarks and measures work on them in child processes.
 * fillGeneratedDocument creates the outline through the model's own objects: the texts come from
 * one seeded generator, figures and tables from the paragraph's running number. For a measured
 * round, runChildRounds starts this same executable again; benchmarkMain there passes the command
 * line to the given child role, and measureInChild reports four figures on standard output, which
 * the parent parses. Each process has its own temporary folder, so a child must be told the full
 * path of a package it is to open. Errors while building, opening or closing a document end the
 * process through qFatal.
 */
#include "GeneratedDocument.h"

#include "BenchSupport.h"

#include "app/DocumentPackage.h"
#include "items/DataTableContent.h"
#include "items/FigureImage.h"
#include "items/TextHolder.h"
#include "lists/DynamicPages.h"
#include "model/Chapter.h"
#include "model/DataTable.h"
#include "model/DataTableRow.h"
#include "model/DocumentModel.h"
#include "model/Figure.h"
#include "model/NewTextDefaults.h"
#include "model/Note.h"
#include "model/Page.h"
#include "model/Paragraph.h"
#include "model/Section.h"
#include "model/TableCell.h"
#include "model/TableHeaderCell.h"
#include "platform/store/ObjectContext.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <sys/resource.h>

#include <numeric>

namespace qw {

namespace {

// Counts the columns, and the body rows below the header row. generatedTableValues numbers the
// cells of a table within a block of 100, so a size above 10 would make the values of successive
// paragraph numbers overlap.
constexpr int kTableSize = 10;
constexpr int kNoteLength = 200;
constexpr int kTitleLength = 24;

// One temporary root for the process: fixtures, working copies, settings and Trash.
QTemporaryDir &benchmarkFolder()
{
    // Made on the first call, which benchmarkMain makes before the application object exists, and
    // removed with its contents when statics are destroyed after main.
    static QTemporaryDir folder;
    return folder;
}

// The bold word is number 3 to 22 and the italic one number 40 to 59, counted from 0, so they stay
// apart in a text of 60 words. In a very short text generatedWordRange falls back to the last word
// for both.
AttributedString styledParagraphText(const NewTextDefaults &defaults, std::mt19937 &random, int length)
{
    const QString plain = generatedWords(random, length);
    AttributedString text = defaults.attributedText(plain);
    const QString fontKey = QString::fromLatin1(TextAttributeKey::font);
    text.addAttribute(fontKey, defaults.font.bold(), generatedWordRange(plain, 3 + int(random() % 20)));
    text.addAttribute(fontKey, defaults.font.withItalic(true), generatedWordRange(plain, 40 + int(random() % 20)));
    return text;
}

// The hue steps by 37 degrees per index and repeats only after 360 successive indices. Figures on
// every 100th paragraph step by 3700 % 360 = 100 degrees, so their colours repeat after 18
// figures: paragraph 5 gets hue 185, paragraph 105 gets 285.
QByteArray generatedPng(QSize size, int index)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor::fromHsv(index * 37 % 360, 160, 220));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Counts the UTF-8 bytes of the texts a user wrote.
struct TextBytes
{
    qint64 total = 0;
    void add(const QString &text) { total += text.toUtf8().size(); }
};

// Fills the table from generatedTableValues, whose row 0 is the header, so body row r takes values
// row r + 1. The bytes are counted from the text read back from each cell; the legend is not
// counted.
void attachGeneratedTable(Paragraph *paragraph, int index, TextBytes &bytes)
{
    auto *table = paragraph->context()->insert<DataTable>(EntityName::dataTable);
    DataTableContent::insertColumn(table, kTableSize);
    const QList<DataTableRow *> rows = DataTableContent::insertRow(table, kTableSize);
    const QList<QStringList> values = generatedTableValues(index);
    qsizetype column = 0;
    for (TableHeaderCell *header : table->headerCells()) {
        header->setText(values[0].value(column++));
        bytes.add(header->text());
    }
    for (qsizetype row = 0; row < rows.size(); ++row) {
        column = 0;
        for (TableCell *cell : rows[row]->cells()) {
            cell->setText(values.value(row + 1).value(column++));
            bytes.add(cell->text());
        }
    }
    table->setLegend(QStringLiteral("Table of paragraph %1").arg(index));
    // Goes at the present end of the text, so the paragraph's text must be set before anything is
    // attached.
    TextHolder(paragraph).attachTable(table, paragraph->text()->length());
}

// The figure is attached first because storeImageData needs an existing figure to put the PNG in.
// The legend is not counted among the text bytes.
void attachGeneratedFigure(Paragraph *paragraph, int index, QSize size)
{
    Figure *figure = TextHolder(paragraph).attachFigure(nullptr, paragraph->text()->length());
    if (Status stored = FigureImage::storeImageData(figure, generatedPng(size, index), QStringLiteral("figure")); !stored)
        qFatal("%s", qPrintable(stored.error().localizedDescription));
    figure->setLegend(QStringLiteral("Figure of paragraph %1").arg(index));
}

// The field must include its colon: for "VmRSS:" the line "VmRSS:   123456 kB" gives 123456. Gives
// 0 when the file cannot be opened or has no such line.
double statusKilobytes(const QByteArray &field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    // Read in one go: the kernel reports size 0 for files in /proc, so a loop on atEnd() would
    // stop before the first line.
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(field.size()).trimmed().split(' ').value(0).toDouble();
    }
    return 0;
}

} // namespace

// generatedWords capitalises it at the start of a sentence, so a case-sensitive search misses
// those places, while a search for parts of words also finds "theory".
QString generatedCommonWord()
{
    return QStringLiteral("the");
}

// Adds whole words until the length is reached, then drops the last space. The longest word has 10
// letters, so a positive length gives between length - 1 and length + 10 characters, within the
// reserve; a length of 0 gives an empty text.
QString generatedWords(std::mt19937 &random, int length)
{
    // Each piece but the last must end with a space, or its last word would join the first word of
    // the next piece.
    static const QStringList words = QStringLiteral(
        "study note chapter section figure table margin reading question answer theory method result "
        "experiment sample measure value history language science nature animal river mountain city "
        "market season winter summer morning evening student teacher lesson example problem solution "
        "structure pattern between because without through against during before after under over "
        "quickly slowly carefully often always never rarely simple complex early late bright dark "
        "cell membrane protein energy light water carbon oxygen planet orbit gravity motion force "
        "thought memory reason evidence argument claim source author letter word sentence paragraph")
                                         .split(QLatin1Char(' '));
    QString text;
    text.reserve(length + 16);
    bool sentenceStart = true;
    while (text.size() < length) {
        // Plain remainders of std::mt19937 keep a seed's text the same with every standard
        // library, which the std distributions do not promise. Adding, dropping or reordering a
        // draw changes all the text after it.
        const bool common = random() % 5 == 0;
        QString word = common ? generatedCommonWord() : words[qsizetype(random() % words.size())];
        if (sentenceStart)
            word[0] = word[0].toUpper();
        text += word;
        sentenceStart = random() % 12 == 0;
        text += sentenceStart ? QStringLiteral(". ") : QStringLiteral(" ");
    }
    text.chop(1);
    return text;
}

// Counts words from 0 and splits at spaces only, so a full stop belongs to its word: in "The cell.
// Water", ordinal 1 gives start 4 and length 5, "cell.". An empty text gives an empty range at 0.
TextRange generatedWordRange(const QString &text, int ordinal)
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

qint64 fillGeneratedDocument(QuirewrightDocument &document, const GeneratedDocumentShape &shape)
{
    ObjectContext *context = document.objectContext();
    // The first section a new document gets is replaced by the generated outline.
    for (Section *section : document.sortedSections()) {
        if (!context->deleteObject(section))
            qFatal("The first section could not be removed.");
    }
    const NewTextDefaults defaults = NewTextDefaults::forDocument(&document);
    // One generator serves the whole document, so seed and shape together fix its texts. Figures
    // and tables draw nothing from it, so changing how often they come leaves the texts alone,
    // whereas another note shifts every text after it.
    std::mt19937 random(shape.seed);
    TextBytes bytes;
    // Sets and counts a title in one step, for sections, chapters, pages and paragraphs alike, so
    // that none is missed in the total.
    const auto titled = [&bytes](auto *object, const QString &title) {
        object->setTitle(title);
        bytes.add(title);
    };
    // Runs on across pages, chapters and sections; the sort numbers start again at 1 in each
    // parent.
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
            for (int pageNumber = 1; pageNumber <= shape.pagesPerChapter; ++pageNumber) {
                auto *page = context->insert<Page>(EntityName::page);
                page->setPageSortNumber(pageNumber);
                page->setChapter(chapter);
                titled(page, QStringLiteral("Page %1").arg(pageNumber));
                for (int number = 1; number <= shape.paragraphsPerPage; ++number, ++paragraphIndex) {
                    auto *paragraph = context->insert<Paragraph>(EntityName::paragraph);
                    paragraph->setParagraphSortNumber(number);
                    paragraph->setPage(page);
                    paragraph->setTextLines(defaults.textLines);
                    titled(paragraph, generatedWords(random, kTitleLength));
                    const AttributedString text = styledParagraphText(defaults, random, shape.textLength);
                    paragraph->setText(text);
                    bytes.add(text.string());
                    if (shape.noteEvery > 0 && paragraphIndex % shape.noteEvery == 3) {
                        auto *note = context->insert<Note>(EntityName::note);
                        note->setParagraph(paragraph);
                        note->setTextLines(defaults.textLines);
                        const QString noteText = generatedWords(random, kNoteLength);
                        note->setText(defaults.attributedText(noteText));
                        bytes.add(noteText);
                    }
                    // The figure comes before the table in a paragraph that holds both, as each is
                    // attached at the end the text has by then.
                    if (holdsGeneratedFigure(shape, paragraphIndex))
                        attachGeneratedFigure(paragraph, paragraphIndex, shape.figureSize);
                    if (holdsGeneratedTable(shape, paragraphIndex))
                        attachGeneratedTable(paragraph, paragraphIndex, bytes);
                }
            }
        }
    }
    return bytes.total;
}

// The test for 0 comes first, as a remainder by 0 is undefined. Reducing the 5 as well keeps the
// offset reachable for short periods: with 100 the paragraphs are 5, 105, 205, with 4 they are 1,
// 5, 9.
bool holdsGeneratedFigure(const GeneratedDocumentShape &shape, int paragraphIndex)
{
    return shape.figureEvery > 0 && paragraphIndex % shape.figureEvery == 5 % shape.figureEvery;
}

// Works as for figures, with offset 7. At periods of 100 and 250 no paragraph gets both, since the
// numbers leave 5 and 7 when divided by 50.
bool holdsGeneratedTable(const GeneratedDocumentShape &shape, int paragraphIndex)
{
    return shape.tableEvery > 0 && paragraphIndex % shape.tableEvery == 7 % shape.tableEvery;
}

// Depends on the paragraph number alone, so expected values can be worked out without opening the
// document. Paragraph 7 gets 701 to 800 and paragraph 257 gets 25701 to 25800, row by row, so a
// value names one cell in the whole document.
QList<QStringList> generatedTableValues(int paragraphIndex)
{
    QList<QStringList> rows;
    QStringList header;
    for (int column = 1; column <= kTableSize; ++column)
        header.append(QStringLiteral("Column %1").arg(column));
    rows.append(header);
    int cellNumber = 0;
    for (int row = 0; row < kTableSize; ++row) {
        QStringList cells;
        for (int column = 0; column < kTableSize; ++column)
            cells.append(QString::number(paragraphIndex * 100 + ++cellNumber));
        rows.append(cells);
    }
    return rows;
}

// The chapter count is a whole-number division: 5000 paragraphs give 5000 / (2 * 250) = 10
// chapters a section, 50000 give 50000 / (20 * 250) = 10. The count is exact only for multiples of
// 500 below 50000 and of 5000 from there on; others round down, and below 500 there are no
// chapters.
GeneratedDocumentShape paragraphsDocumentShape(int paragraphs)
{
    constexpr int paragraphsPerPage = 25;
    constexpr int pagesPerChapter = 10;
    GeneratedDocumentShape shape;
    shape.sections = paragraphs >= 50000 ? 20 : 2;
    shape.chaptersPerSection = paragraphs / (shape.sections * pagesPerChapter * paragraphsPerPage);
    shape.pagesPerChapter = pagesPerChapter;
    shape.paragraphsPerPage = paragraphsPerPage;
    shape.noteEvery = 10;
    shape.figureEvery = 100;
    shape.tableEvery = 250;
    shape.figureSize = QSize(32, 24);
    shape.seed = 20240601;
    return shape;
}

// The document is closed and destroyed before the return, so the caller can open the package again
// or pass it to a child process.
qint64 writeGeneratedPackage(const QString &package, const GeneratedDocumentShape &shape)
{
    if (Status created = createDocumentPackage(package); !created)
        qFatal("%s", qPrintable(created.error().localizedDescription));
    std::unique_ptr<QuirewrightDocument> document = openBenchmarkDocument(package);
    drainEvents(); // the new document's own first save
    const qint64 textBytes = fillGeneratedDocument(*document, shape);
    closeBenchmarkDocument(std::move(document));
    return textBytes;
}

// Only builds the path; creating the file or folder is left to the caller.
QString inBenchmarkFolder(const QString &name)
{
    return benchmarkFolder().filePath(name);
}

QString benchmarkWorkingCopyBase()
{
    const QString base = inBenchmarkFolder(QStringLiteral("WorkingCopies"));
    QDir().mkpath(base);
    return base;
}

QString storeOfPackage(const QString &package)
{
    return package + QStringLiteral("/contents.qwrsq");
}

double residentKilobytes()
{
    return statusKilobytes("VmRSS:");
}

// Does not wait for timers that are not yet due. Objects given to deleteLater() outside a running
// event loop also stay alive; code that needs them gone must send the DeferredDelete events
// itself.
void drainEvents()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// Leaves the events that opening posted to the caller, who drains them before filling or timing
// the document.
std::unique_ptr<QuirewrightDocument> openBenchmarkDocument(const QString &package)
{
    auto document = std::make_unique<QuirewrightDocument>(benchmarkWorkingCopyBase());
    if (Status connected = document->setDatabaseURL(storeOfPackage(package)); !connected)
        qFatal("%s", qPrintable(connected.error().localizedDescription));
    return document;
}

void closeBenchmarkDocument(std::unique_ptr<QuirewrightDocument> document)
{
    if (Status closed = document->close(); !closed)
        qFatal("%s", qPrintable(closed.error().localizedDescription));
    // Destroyed here rather than at the end of the function, so that events posted by the
    // destruction are still handled by the drain below.
    document.reset();
    drainEvents();
}

// Does nothing when the variable is unset, so callers need no check. Opening a FIFO for writing
// blocks until a reader has it open, and the unbuffered write sends the command at once.
void commandProfiler(const char *command)
{
    const QString fifo = qEnvironmentVariable("QW_PROFILER_CONTROL");
    if (fifo.isEmpty())
        return;
    QFile control(fifo);
    if (control.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        control.write(command);
}

namespace {

// The processor time (user and system) the calling thread has used, in seconds.
double threadProcessorSeconds()
{
    rusage usage{};
    // RUSAGE_THREAD is particular to Linux and leaves out other threads, so two readings can be
    // subtracted only when both come from the same thread.
    if (getrusage(RUSAGE_THREAD, &usage) != 0)
        return 0;
    const auto seconds = [](const timeval &time) { return double(time.tv_sec) + double(time.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

} // namespace

// Work posted by opening is drained before the first readings, so it counts neither as time nor as
// growth. The peak covers the process's whole life up to the end of the work, opening included,
// but not the closing.
int measureInChild(const QString &package, const std::function<void(QuirewrightDocument &)> &work)
{
    std::unique_ptr<QuirewrightDocument> document = openBenchmarkDocument(package);
    drainEvents();
    const double residentBefore = statusKilobytes("VmRSS:");
    const double processorBefore = threadProcessorSeconds();
    QElapsedTimer timer;
    commandProfiler("enable\n");
    timer.start();
    work(*document);
    commandProfiler("disable\n");
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    const double mainThreadSeconds = threadProcessorSeconds() - processorBefore;
    const double peak = statusKilobytes("VmHWM:");
    // The parent expects exactly these four figures, so the work must print nothing to standard
    // output. The temporary stream flushes at the end of the statement.
    QTextStream(stdout) << seconds << ' ' << residentBefore << ' ' << peak << ' ' << mainThreadSeconds << '\n';
    closeBenchmarkDocument(std::move(document));
    return 0;
}

// The benchmark must be registered with UseManualTime, or the time set for each round is ignored
// in favour of the parent's own clock.
std::vector<double> runChildRounds(benchmark::State &state, const QStringList &arguments)
{
    std::vector<double> seconds;
    double peakMegabytes = 0;
    double openMegabytes = 0;
    double mainThreadSeconds = 0;
    for (auto _ : state) {
        QProcess child;
        // Standard error passes through to the console, so the child's messages are seen without
        // mixing with the figures.
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), arguments);
        if (!child.waitForFinished(-1) || child.exitCode() != 0) {
            state.SkipWithError("The child process failed.");
            break;
        }
        const QList<QByteArray> figures = child.readAllStandardOutput().trimmed().split(' ');
        // Empty output still splits into one empty item, so the count also catches a child that
        // printed nothing.
        if (figures.size() != 4) {
            state.SkipWithError("The child process reported nothing.");
            break;
        }
        seconds.push_back(figures[0].toDouble());
        state.SetIterationTime(seconds.back());
        // The sizes are those of the last round, turned from kB into MB (204800 becomes 200),
        // while the main thread's seconds add up over all rounds.
        openMegabytes = figures[1].toDouble() / 1024.0;
        peakMegabytes = figures[2].toDouble() / 1024.0;
        mainThreadSeconds += figures[3].toDouble();
    }
    state.counters["rss_open_mb"] = openMegabytes;
    state.counters["peak_rss_mb"] = peakMegabytes;
    // The share of the rounds' time in which the main thread ran: below 100 the work waited (on timers,
    // other threads or the disk) or other processes took the processor.
    const double totalSeconds = std::accumulate(seconds.cbegin(), seconds.cend(), 0.0);
    // Rounds of 2 s and 3 s with 1.5 s and 2.5 s on the main thread give 100 * 4 / 5 = 80. Without
    // a finished round the share is 0.
    state.counters["main_busy_pct"] = totalSeconds > 0 ? 100.0 * mainThreadSeconds / totalSeconds : 0;
    return seconds;
}

int benchmarkMain(int argc, char **argv, const ChildRole &runChildRole)
{
    // Must be set before the application object is made, which picks its platform then. A value
    // already in the environment is kept.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    // Settings and the Trash of this process stay in its temporary folder.
    qputenv("XDG_CONFIG_HOME", inBenchmarkFolder(QStringLiteral("config")).toUtf8());
    qputenv("XDG_DATA_HOME", inBenchmarkFolder(QStringLiteral("data")).toUtf8());
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("QuirewrightBenchmark"));
    QuirewrightDocument::setDynamicPagesMaker(makeDynamicPages);
    // Collected after the application object has removed the options Qt knows from argc and argv,
    // so the child role sees only the rest.
    QStringList arguments;
    for (int index = 1; index < argc; ++index)
        arguments.append(QString::fromLocal8Bit(argv[index]));
    // A child returns here, before the benchmark library reads the command line, so it runs no
    // benchmarks.
    if (const std::optional<int> childExit = runChildRole(arguments))
        return *childExit;
    return bench::runBenchmarks(argc, argv);
}

} // namespace qw
