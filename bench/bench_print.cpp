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
// BM_PrintFloor/200 is the floor: the same texts (titles, paragraph and note texts in reading order) in
// one plain QTextDocument, laid out and printed through QPdfWriter on the same page layout. It leaves
// out what only the program prints: the table of contents and the lists of figures and tables, the
// figures and tables themselves, the styled runs, and the page furniture. Both report `pages`, the
// pages of the PDF they wrote.

#include "BenchSupport.h"
#include "GeneratedDocument.h"

#include "lists/DocumentExportText.h"
#include "lists/views/ListViews.h"
#include "model/Chapter.h"
#include "model/Note.h"
#include "model/Page.h"
#include "model/Paragraph.h"
#include "model/Section.h"
#include "print/DocumentPdfOutput.h"
#include "print/PrintPageSetup.h"
#include "print/PrintQueue.h"
#include "platform/text/AttributedString.h"
#include "structure/PageViewRegistration.h"
#include "structure/StructureOutlineViews.h"
#include "tables/TableViews.h"
#include "toc/views/TOCViews.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFile>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTextDocument>

#include <benchmark/benchmark.h>

#include <memory>

using namespace qw;

namespace {

const char *const kPrintOption = "--print-document";
const char *const kExportOption = "--export-document";

// The document's pages; 20 in a smoke run.
const int kPages = bench::benchSize(200, 20);
const int kRounds = bench::benchSize(3, 1);
// The pristine package, written on first use.
QString fixturePackage()
{
    static const QString package = [] {
        GeneratedDocumentShape shape;
        shape.sections = kPages == 200 ? 2 : 1;
        shape.chaptersPerSection = kPages == 200 ? 10 : 2;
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

// The pages of a PDF that QPdfWriter wrote: its page objects.
qsizetype pdfPageCount(const QByteArray &pdf)
{
    static const QRegularExpression pageObject(QStringLiteral("/Type\\s*/Page(?![s])"));
    qsizetype pages = 0;
    for (auto match = pageObject.globalMatch(QString::fromLatin1(pdf)); match.hasNext(); match.next())
        ++pages;
    return pages;
}

// Reports the pages written; a PDF without pages is an error.
void reportPages(benchmark::State &state, const QByteArray &pdf)
{
    const qsizetype pages = pdfPageCount(pdf);
    state.counters["pages"] = double(pages);
    if (pages == 0)
        state.SkipWithError("The PDF has no pages.");
}

void BM_PrintDocumentPdf(benchmark::State &state)
{
    const QString destination = inBenchmarkFolder(QStringLiteral("Course.pdf"));
    runModeRounds(state, kPrintOption, destination, destination);
    QFile pdf(destination);
    reportPages(state, pdf.open(QIODevice::ReadOnly) ? pdf.readAll() : QByteArray());
}
BENCHMARK(BM_PrintDocumentPdf)->Arg(kPages)->UseManualTime()->Iterations(kRounds)->Unit(benchmark::kMillisecond);

void BM_ExportRichText(benchmark::State &state)
{
    const QString destination = inBenchmarkFolder(QStringLiteral("Course.rtfd"));
    runModeRounds(state, kExportOption, destination, destination + QStringLiteral("/TXT.rtf"));
}
BENCHMARK(BM_ExportRichText)->Arg(kPages)->UseManualTime()->Iterations(kRounds)->Unit(benchmark::kMillisecond);

// The texts the printed document holds, in reading order: each section's, chapter's and page's title,
// then each paragraph's title, text and note.
QString printedTexts(QuirewrightDocument &document)
{
    QStringList texts;
    const auto addText = [&texts](const std::optional<AttributedString> &text) {
        if (text)
            texts.append(text->string());
    };
    for (Section *section : document.sortedSections()) {
        texts.append(section->title());
        for (Chapter *chapter : section->sortedChapters()) {
            texts.append(chapter->title());
            for (Page *page : chapter->sortedPages()) {
                texts.append(page->title());
                for (Paragraph *paragraph : page->sortedParagraphs()) {
                    texts.append(paragraph->title());
                    addText(paragraph->text());
                    if (const Note *note = paragraph->note())
                        addText(note->text());
                }
            }
        }
    }
    return texts.join(QLatin1Char('\n'));
}

void BM_PrintFloor(benchmark::State &state)
{
    std::unique_ptr<QuirewrightDocument> document = openBenchmarkDocument(fixturePackage());
    drainEvents();
    const QString text = printedTexts(*document);
    closeBenchmarkDocument(std::move(document));
    const PrintPageSetup setup;
    const QFont font(QStringLiteral("DejaVu Sans"), 12);
    QByteArray pdf;
    for (auto _ : state) {
        pdf.clear();
        QBuffer output(&pdf);
        output.open(QIODevice::WriteOnly);
        QPdfWriter writer(&output);
        writer.setResolution(setup.resolution);
        writer.setPageLayout(setup.pageLayout());
        QTextDocument printed;
        printed.setDefaultFont(font);
        printed.setPlainText(text);
        printed.print(&writer);
    }
    state.counters["output_kb"] = double(pdf.size()) / 1024.0;
    reportPages(state, pdf);
}
BENCHMARK(BM_PrintFloor)->Arg(kPages)->Iterations(kRounds)->Unit(benchmark::kMillisecond);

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
