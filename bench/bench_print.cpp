// PDF output of a generated document of 200 pages beside the rich-text export of the same document:
// 2 sections x 10 chapters x 10 pages, each page 5 paragraphs of about 600 characters of English-like
// words; 20 figures (small PNGs) and 10 tables of 10 x 10 cells in the paragraphs, so the table of
// contents and the lists of figures and tables print too.
//
// Each round runs in a fresh process that opens the document and reports the work's seconds and its
// peak resident size; the PDF is made the way "Print Document to PDF..." makes it (save, read-only
// copy, one run with the application's settle timings and its progress window), the rich text as
// "As Rich Text..." writes it.
//
// Targets: BM_PrintDocumentPdf/200 within 2x BM_ExportRichText/200; its counter peak_rss_mb under 400.

#include "app/DocumentPackage.h"
#include "app/QuirewrightDocument.h"
#include "items/DataTableContent.h"
#include "items/FigureImage.h"
#include "items/TextHolder.h"
#include "lists/DocumentExportText.h"
#include "lists/DynamicPages.h"
#include "model/Chapter.h"
#include "model/DataTable.h"
#include "model/DataTableRow.h"
#include "model/DocumentModel.h"
#include "model/Figure.h"
#include "model/NewTextDefaults.h"
#include "model/Page.h"
#include "model/Paragraph.h"
#include "model/Section.h"
#include "model/TableCell.h"
#include "model/TableHeaderCell.h"
#include "platform/store/ObjectContext.h"
#include "print/DocumentPdfOutput.h"
#include "print/PrintQueue.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <benchmark/benchmark.h>

#include <random>

using namespace qw;

namespace {

const char *const kPrintOption = "--print-document";
const char *const kExportOption = "--export-document";

constexpr int kPages = 200;
constexpr int kSections = 2;
constexpr int kChaptersPerSection = 10;
constexpr int kPagesPerChapter = 10;
constexpr int kParagraphsPerPage = 5;
constexpr int kFigureEvery = 50;
constexpr int kTableEvery = 100;
constexpr int kTableSize = 10;
constexpr int kTextLength = 600;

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

QString generatedWords(std::mt19937 &random, int length)
{
    static const QStringList words = QStringLiteral(
        "study note chapter section figure table margin reading question answer theory method result "
        "experiment sample measure value history language science nature animal river mountain city "
        "market season winter summer morning evening student teacher lesson example problem solution "
        "structure pattern between because without through against during before after under over "
        "thought memory reason evidence argument claim source author letter word sentence paragraph the")
                                         .split(QLatin1Char(' '));
    QString text;
    bool sentenceStart = true;
    while (text.size() < length) {
        QString word = words[qsizetype(random() % words.size())];
        if (sentenceStart)
            word[0] = word[0].toUpper();
        text += word;
        sentenceStart = random() % 12 == 0;
        text += sentenceStart ? QStringLiteral(". ") : QStringLiteral(" ");
    }
    text.chop(1);
    return text;
}

QByteArray figurePng(int index)
{
    QImage image(160, 120, QImage::Format_RGB32);
    image.fill(QColor::fromHsv(index * 37 % 360, 160, 220));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

void attachTable(Paragraph *paragraph, int index)
{
    auto *table = paragraph->context()->insert<DataTable>(EntityName::dataTable);
    DataTableContent::insertColumn(table, kTableSize);
    const QList<DataTableRow *> rows = DataTableContent::insertRow(table, kTableSize);
    int column = 0;
    for (TableHeaderCell *header : table->headerCells())
        header->setText(QStringLiteral("Column %1").arg(++column));
    int cellNumber = 0;
    for (DataTableRow *row : rows) {
        for (TableCell *cell : row->cells())
            cell->setText(QString::number(index * 100 + ++cellNumber));
    }
    table->setLegend(QStringLiteral("Table of paragraph %1").arg(index));
    TextHolder(paragraph).attachTable(table, paragraph->text()->length());
}

void attachFigure(Paragraph *paragraph, int index)
{
    Figure *figure = TextHolder(paragraph).attachFigure(nullptr, paragraph->text()->length());
    if (Status stored = FigureImage::storeImageData(figure, figurePng(index), QStringLiteral("figure")); !stored)
        qFatal("%s", qPrintable(stored.error().localizedDescription));
    figure->setLegend(QStringLiteral("Figure of paragraph %1").arg(index));
}

void fillDocument(QuirewrightDocument &document)
{
    ObjectContext *context = document.objectContext();
    for (Section *section : document.sortedSections()) {
        if (!context->deleteObject(section))
            qFatal("The first section could not be removed.");
    }
    const NewTextDefaults defaults = NewTextDefaults::forDocument(&document);
    std::mt19937 random(20261214);
    int paragraphIndex = 0;
    for (int sectionNumber = 1; sectionNumber <= kSections; ++sectionNumber) {
        auto *section = context->insert<Section>(EntityName::section);
        section->setSectionSortNumber(sectionNumber);
        section->setTitle(QStringLiteral("Section %1").arg(sectionNumber));
        for (int chapterNumber = 1; chapterNumber <= kChaptersPerSection; ++chapterNumber) {
            auto *chapter = context->insert<Chapter>(EntityName::chapter);
            chapter->setChapterSortNumber(chapterNumber);
            chapter->setSection(section);
            chapter->setTitle(QStringLiteral("Chapter %1.%2").arg(sectionNumber).arg(chapterNumber));
            for (int pageNumber = 1; pageNumber <= kPagesPerChapter; ++pageNumber) {
                auto *page = context->insert<Page>(EntityName::page);
                page->setPageSortNumber(pageNumber);
                page->setChapter(chapter);
                page->setTitle(QStringLiteral("Page %1").arg(pageNumber));
                for (int number = 1; number <= kParagraphsPerPage; ++number, ++paragraphIndex) {
                    auto *paragraph = context->insert<Paragraph>(EntityName::paragraph);
                    paragraph->setParagraphSortNumber(number);
                    paragraph->setPage(page);
                    paragraph->setTitle(generatedWords(random, 24));
                    paragraph->setText(defaults.attributedText(generatedWords(random, kTextLength)));
                    if (paragraphIndex % kFigureEvery == 5)
                        attachFigure(paragraph, paragraphIndex);
                    if (paragraphIndex % kTableEvery == 7)
                        attachTable(paragraph, paragraphIndex);
                }
            }
        }
    }
}

// The pristine package, written on first use.
QString fixturePackage()
{
    static const QString package = [] {
        const QString path = inProcessFolder(QStringLiteral("Course-%1.qwr").arg(kPages));
        if (Status created = createDocumentPackage(path); !created)
            qFatal("%s", qPrintable(created.error().localizedDescription));
        QuirewrightDocument document(workingCopyBase());
        if (Status connected = document.setDatabaseURL(storeOf(path)); !connected)
            qFatal("%s", qPrintable(connected.error().localizedDescription));
        drainEvents();
        fillDocument(document);
        if (Status closed = document.close(); !closed)
            qFatal("%s", qPrintable(closed.error().localizedDescription));
        drainEvents();
        return path;
    }();
    return package;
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

// The child's part: opens the package, makes the output at `destination`, and prints the work's
// seconds, the resident size before it and the peak resident size (kB).
int runInChild(const QString &mode, const QString &package, const QString &destination)
{
    auto document = std::make_unique<QuirewrightDocument>(workingCopyBase());
    if (Status connected = document->setDatabaseURL(storeOf(package)); !connected)
        qFatal("%s", qPrintable(connected.error().localizedDescription));
    drainEvents();
    const double residentBefore = statusKilobytes("VmRSS:");
    QElapsedTimer timer;
    timer.start();
    if (mode == QLatin1String(kPrintOption)) {
        QString written;
        DocumentPdfOutput::Interaction interaction;
        interaction.openInViewer = [&written](const QString &path) { written = path; };
        interaction.showAlert = [](const Alert &alert, QWidget *) {
            qFatal("%s %s", qPrintable(alert.messageText), qPrintable(alert.informativeText));
        };
        DocumentPdfOutput(interaction).generatePDF(*document, destination, false, 1.0, nullptr);
        while (!PrintQueue::shared().isIdle())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (written != destination)
            qFatal("The PDF was not written.");
    } else {
        const Result<QStringList> written = DocumentExportText::writePackage(*document, false, destination);
        if (!written)
            qFatal("%s", qPrintable(written.error().localizedDescription));
    }
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    const double peak = statusKilobytes("VmHWM:");
    QTextStream(stdout) << seconds << ' ' << residentBefore << ' ' << peak << '\n';
    if (Status closed = document->close(); !closed)
        qFatal("%s", qPrintable(closed.error().localizedDescription));
    return 0;
}

// Runs `mode` in a fresh process per round; reports its time, memory and the output's size.
void runChildRounds(benchmark::State &state, const char *mode, const QString &destination, const QString &outputFile)
{
    const QString package = fixturePackage();
    double peakMegabytes = 0;
    double openMegabytes = 0;
    for (auto _ : state) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(mode), package, destination});
        if (!child.waitForFinished(-1) || child.exitCode() != 0) {
            state.SkipWithError("The child process failed.");
            break;
        }
        const QList<QByteArray> figures = child.readAllStandardOutput().trimmed().split(' ');
        if (figures.size() != 3) {
            state.SkipWithError("The child process reported nothing.");
            break;
        }
        state.SetIterationTime(figures[0].toDouble());
        openMegabytes = figures[1].toDouble() / 1024.0;
        peakMegabytes = figures[2].toDouble() / 1024.0;
    }
    state.counters["rss_open_mb"] = openMegabytes;
    state.counters["peak_rss_mb"] = peakMegabytes;
    state.counters["output_kb"] = double(QFileInfo(outputFile).size()) / 1024.0;
}

void BM_PrintDocumentPdf(benchmark::State &state)
{
    const QString destination = inProcessFolder(QStringLiteral("Course.pdf"));
    runChildRounds(state, kPrintOption, destination, destination);
}
BENCHMARK(BM_PrintDocumentPdf)->Arg(kPages)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_ExportRichText(benchmark::State &state)
{
    const QString destination = inProcessFolder(QStringLiteral("Course.rtfd"));
    runChildRounds(state, kExportOption, destination, destination + QStringLiteral("/TXT.rtf"));
}
BENCHMARK(BM_ExportRichText)->Arg(kPages)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    qputenv("XDG_CONFIG_HOME", inProcessFolder(QStringLiteral("config")).toUtf8());
    qputenv("XDG_DATA_HOME", inProcessFolder(QStringLiteral("data")).toUtf8());
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("QuirewrightBenchmark"));
    QuirewrightDocument::setDynamicPagesMaker(makeDynamicPages);
    if (argc == 4 && (qstrcmp(argv[1], kPrintOption) == 0 || qstrcmp(argv[1], kExportOption) == 0))
        return runInChild(QString::fromLatin1(argv[1]), QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
