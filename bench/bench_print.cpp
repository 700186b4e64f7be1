// PDF output of a generated document of 200 pages beside the rich-text export of the same document:
// 2 sections x 10 chapters x 10 pages, each page 5 paragraphs of about 600 characters of English-like
// words; 20 figures (small PNGs) and 10 tables of 10 x 10 cells in the paragraphs, so the table of
// contents and the lists of figures and tables print too.
//
// Each round runs in a fresh process that opens the document and reports the work's seconds and its
// peak resident size; the PDF is made the way "Print Document to PDF..." makes it (the application's
// printed views, save, read-only copy, one run with the application's settle timings and its progress
// window), the rich text as "As Rich Text..." writes it.
//
// Targets: BM_PrintDocumentPdf/200 within 2x BM_ExportRichText/200; its counter peak_rss_mb under 400.
//
// BM_PdfEngineFloor/200 measures what Qt's PDF engine alone costs for text of that size: as many pages
// as the document prints, each with about as many characters, laid out before the clock starts and
// then painted into a QPdfWriter. The engine writes every glyph with a positioning operator of its own
// and compresses each page, neither of which QPdfWriter lets us change; this is the floor under
// BM_PrintDocumentPdf, whatever the printed views do.

#include "GeneratedDocument.h"

#include "lists/DocumentExportText.h"
#include "lists/views/ListViews.h"
#include "print/DocumentPdfOutput.h"
#include "print/PrintPageSetup.h"
#include "print/PrintQueue.h"
#include "print/PrintedTextView.h"
#include "platform/text/AttributedString.h"
#include "structure/PageViewRegistration.h"
#include "structure/StructureOutlineViews.h"
#include "tables/TableViews.h"
#include "toc/views/TOCViews.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace qw;

namespace {

const char *const kPrintOption = "--print-document";
const char *const kExportOption = "--export-document";

constexpr int kPages = 200;
// What BM_PrintDocumentPdf/200 writes: its PDF pages and the characters of text they hold.
constexpr int kPrintedPdfPages = 292;
constexpr int kPrintedCharacters = 742000;

// The pristine package, written on first use.
QString fixturePackage()
{
    static const QString package = [] {
        GeneratedDocumentShape shape;
        shape.sections = 2;
        shape.chaptersPerSection = 10;
        shape.pagesPerChapter = 10;
        shape.paragraphsPerPage = 5;
        shape.figureEvery = 50;
        shape.tableEvery = 100;
        shape.figureSize = QSize(160, 120);
        shape.seed = 20261214;
        const QString path = inBenchmarkFolder(QStringLiteral("Course-%1.qwr").arg(kPages));
        writeGeneratedPackage(path, shape);
        return path;
    }();
    return package;
}

// The printed forms the application registers at its start, so that every object prints as it does
// for the user rather than as its placeholder.
void registerPrintedViews()
{
    registerPageViews();
    registerListViews();
    registerTOCViews();
    registerTableViews();
    registerStructureOutlineViews();
}

// The child's part: makes the PDF the way "Print Document to PDF..." makes it.
void printToPdf(QuirewrightDocument &document, const QString &destination)
{
    QString written;
    DocumentPdfOutput::Interaction interaction;
    interaction.openInViewer = [&written](const QString &path) { written = path; };
    interaction.showAlert = [](const Alert &alert, QWidget *) {
        qFatal("%s %s", qPrintable(alert.messageText), qPrintable(alert.informativeText));
    };
    DocumentPdfOutput(interaction).generatePDF(document, destination, false, 1.0, nullptr);
    while (!PrintQueue::shared().isIdle())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (written != destination)
        qFatal("The PDF was not written.");
}

// The child's part: writes the rich text the way "As Rich Text..." writes it.
void exportRichText(QuirewrightDocument &document, const QString &destination)
{
    const Result<QStringList> written = DocumentExportText::writePackage(document, false, destination);
    if (!written)
        qFatal("%s", qPrintable(written.error().localizedDescription));
}

// Runs `mode` in a fresh process per round; reports its time, memory and the output's size.
void runModeRounds(benchmark::State &state, const char *mode, const QString &destination, const QString &outputFile)
{
    runChildRounds(state, {QString::fromLatin1(mode), fixturePackage(), destination});
    state.counters["output_kb"] = double(QFileInfo(outputFile).size()) / 1024.0;
}

void BM_PrintDocumentPdf(benchmark::State &state)
{
    const QString destination = inBenchmarkFolder(QStringLiteral("Course.pdf"));
    runModeRounds(state, kPrintOption, destination, destination);
}
BENCHMARK(BM_PrintDocumentPdf)->Arg(kPages)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_ExportRichText(benchmark::State &state)
{
    const QString destination = inBenchmarkFolder(QStringLiteral("Course.rtfd"));
    runModeRounds(state, kExportOption, destination, destination + QStringLiteral("/TXT.rtf"));
}
BENCHMARK(BM_ExportRichText)->Arg(kPages)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_PdfEngineFloor(benchmark::State &state)
{
    const int pdfPages = int(state.range(0)) * kPrintedPdfPages / kPages;
    const int paragraphLength = kPrintedCharacters / kPrintedPdfPages / 5;
    const PrintPageSetup setup;
    const int width = setup.printableContentWidth();
    std::mt19937 random(20261214);
    std::vector<std::unique_ptr<PrintedTextView>> pages;
    for (int page = 0; page < pdfPages; ++page) {
        QStringList paragraphs;
        for (int paragraph = 0; paragraph < 5; ++paragraph)
            paragraphs.append(generatedWords(random, paragraphLength));
        auto view = std::make_unique<PrintedTextView>(QString(), AttributedString(paragraphs.join(QLatin1Char('\n'))),
                                                      1.0, width);
        view->layoutForWidth(width);
        pages.push_back(std::move(view));
    }
    qint64 bytes = 0;
    for (auto _ : state) {
        QByteArray pdf;
        QBuffer output(&pdf);
        output.open(QIODevice::WriteOnly);
        QPdfWriter writer(&output);
        writer.setResolution(setup.resolution);
        writer.setPageLayout(setup.pageLayout());
        QPainter painter(&writer);
        for (std::size_t page = 0; page < pages.size(); ++page) {
            if (page > 0)
                writer.newPage();
            pages[page]->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
        }
        painter.end();
        bytes = pdf.size();
    }
    state.counters["output_kb"] = double(bytes) / 1024.0;
}
BENCHMARK(BM_PdfEngineFloor)->Arg(kPages)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return benchmarkMain(argc, argv, [](const QStringList &arguments) -> std::optional<int> {
        if (arguments.size() != 3)
            return std::nullopt;
        const QString &package = arguments[1];
        const QString &destination = arguments[2];
        if (arguments[0] == QLatin1String(kPrintOption)) {
            registerPrintedViews();
            return measureInChild(package, [&destination](QuirewrightDocument &document) { printToPdf(document, destination); });
        }
        if (arguments[0] == QLatin1String(kExportOption))
            return measureInChild(package, [&destination](QuirewrightDocument &document) { exportRichText(document, destination); });
        return std::nullopt;
    });
}
