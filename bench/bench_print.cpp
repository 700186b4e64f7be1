// PDF output of a generated document of 200 pages: 2 sections x 10 chapters x 10 pages, each page 5
// paragraphs of about 600 characters of English-like words; 20 figures (small PNGs) and 10 tables of
// 10 x 10 cells in the paragraphs, so the table of contents and the lists of figures and tables print too.
//
// Each round runs in a fresh process that opens the document and reports the work's seconds and its
// peak resident size; the PDF is made the way "Print Document to PDF..." makes it (the application's
// printed views, save, read-only copy, one run with the application's settle timings and its progress
// window), the rich text as "As Rich Text..." writes it.
//
// BM_PrintFloor/200 is the floor under BM_PrintDocumentPdf/200: the same text (the titles of sections,
// chapters and pages, each starting a new PDF page, and every paragraph's title and text) in the same
// fonts, page size and margins, in one plain QTextDocument printed through QPdfWriter by
// QTextDocument::print, nothing of ours in the measured part. Both report the PDF's `pages`. Both hold the
// heap setting of our PDF writer (PdfHeapPad) while they write: without it Qt's PDF engine spends a third
// of either side's time on memory the system hands back and clears once per page, and the pair would
// compare the allocator rather than our printing.
//
// BM_PrintParagraphsPdf prints the whole-document benchmark document (see paragraphsDocumentShape) of
// 1,000 and of 50,000 paragraphs the same way; its counter ms_per_page is the median round's time per
// PDF page.
//
// Targets: BM_PrintDocumentPdf/200 within 1.3x BM_PrintFloor/200, their pages within 10%; its counter
// peak_rss_mb under 400. BM_PrintParagraphsPdf/50000: peak_rss_mb under 150 and ms_per_page within 1.3x
// that of BM_PrintParagraphsPdf/1000.

#include "BenchSupport.h"
#include "GeneratedDocument.h"

#include "lists/DocumentExportText.h"
#include "lists/views/ListViews.h"
#include "media/MediaViews.h"
#include "print/DocumentPdfOutput.h"
#include "print/PdfHeapPad.h"
#include "print/PrintPageSetup.h"
#include "print/PrintQueue.h"
#include "items/TextHolder.h"
#include "model/Chapter.h"
#include "model/DataTable.h"
#include "model/DataTableRow.h"
#include "model/Page.h"
#include "model/Paragraph.h"
#include "model/Section.h"
#include "model/TableCell.h"
#include "model/TableHeaderCell.h"
#include "model/settings/DocumentDefaults.h"
#include "platform/text/AttributedString.h"
#include "structure/PageTitleField.h"
#include "structure/PageViewRegistration.h"
#include "structure/ParagraphTitleField.h"
#include "structure/StructureOutlineViews.h"
#include "tables/TableViews.h"
#include "toc/views/TOCViews.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QPdfDocument>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QTextTable>
#include <QUrl>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <memory>

using namespace qw;

namespace {

const char *const kPrintOption = "--print-document";
const char *const kExportOption = "--export-document";
const char *const kFloorOption = "--print-floor";
// Writes the floor's text of a package as HTML, for printing the same content with another program
// (LibreOffice's `soffice --convert-to pdf`) by hand: bench_print --write-floor-html <package> <html>.
const char *const kFloorHtmlOption = "--write-floor-html";
// Writes the whole-document benchmark package of a number of paragraphs, for measuring one print by hand
// (with heaptrack, perf or beside LibreOffice): bench_print --write-paragraphs-package <count> <package>.
const char *const kParagraphsPackageOption = "--write-paragraphs-package";
// Writes the printed benchmark document of a number of pages (a multiple of 20), for comparing its PDF
// before and after a change by hand: bench_print --write-course-package <pages> <package>.
const char *const kCoursePackageOption = "--write-course-package";

// The document's pages; 20 in a smoke run.
const int kPages = bench::benchSize(200, 20);
const int kRounds = bench::benchSize(3, 1);
// The whole-document benchmark document; a smoke run's large one has 2,000 paragraphs.
constexpr int kSmallParagraphs = 1000;
const int kLargeParagraphs = bench::benchSize(50000, 2000);

// The printed benchmark document of `pages` pages: 2 sections of 10 chapters.
GeneratedDocumentShape courseDocumentShape(int pages)
{
    GeneratedDocumentShape shape;
    shape.sections = 2;
    shape.chaptersPerSection = 10;
    shape.pagesPerChapter = std::max(1, pages / 20);
    shape.paragraphsPerPage = 5;
    shape.figureEvery = 50;
    shape.tableEvery = 100;
    shape.figureSize = QSize(160, 120);
    shape.seed = 20261214;
    return shape;
}

// The pristine package, written on first use.
QString fixturePackage()
{
    static const QString package = [] {
        const QString path = inBenchmarkFolder(QStringLiteral("Course-%1.qwr").arg(kPages));
        writeGeneratedPackage(path, courseDocumentShape(kPages));
        return path;
    }();
    return package;
}

// The pristine whole-document benchmark package of `paragraphs` paragraphs, written on first use.
QString paragraphsPackage(int paragraphs)
{
    static std::map<int, QString> packages;
    if (const auto written = packages.find(paragraphs); written != packages.end())
        return written->second;
    const QString path = inBenchmarkFolder(QStringLiteral("Paragraphs-%1.qwr").arg(paragraphs));
    writeGeneratedPackage(path, paragraphsDocumentShape(paragraphs));
    return packages[paragraphs] = path;
}

// The printed forms the application registers at its start, so that every object prints as it does
// for the user rather than as its placeholder.
void registerPrintedViews()
{
    registerPageViews();
    registerListViews();
    registerMediaViews();
    registerTOCViews();
    registerTableViews();
    registerStructureOutlineViews();
}

// The child's part: makes the PDF the way "Print Document to PDF..." makes it.
void printToPdf(QuirewrightDocument &document, const QString &destination)
{
    QString written;
    DocumentPdfOutput::Interaction interaction;
    interaction.openInViewer = [&written](const QString &path) {
        written = path;
        return true;
    };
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

// The size and the number of pages of a written PDF.
void reportPdf(benchmark::State &state, const QString &pdfPath)
{
    state.counters["output_kb"] = double(QFileInfo(pdfPath).size()) / 1024.0;
    QPdfDocument pdf;
    state.counters["pages"] = pdf.load(pdfPath) == QPdfDocument::Error::None ? pdf.pageCount() : 0;
    if (state.counters["pages"] == 0)
        state.SkipWithError("The PDF has no pages.");
}

void BM_PrintDocumentPdf(benchmark::State &state)
{
    const QString destination = inBenchmarkFolder(QStringLiteral("Course.pdf"));
    runChildRounds(state, {QString::fromLatin1(kPrintOption), fixturePackage(), destination});
    reportPdf(state, destination);
}
BENCHMARK(BM_PrintDocumentPdf)->Arg(kPages)->UseManualTime()->Iterations(kRounds)->Unit(benchmark::kMillisecond);

void BM_PrintParagraphsPdf(benchmark::State &state)
{
    const int paragraphs = int(state.range(0));
    const QString destination = inBenchmarkFolder(QStringLiteral("Paragraphs-%1.pdf").arg(paragraphs));
    std::vector<double> seconds =
        runChildRounds(state, {QString::fromLatin1(kPrintOption), paragraphsPackage(paragraphs), destination});
    reportPdf(state, destination);
    const double pages = state.counters["pages"];
    if (seconds.empty() || pages <= 0)
        return;
    std::nth_element(seconds.begin(), seconds.begin() + seconds.size() / 2, seconds.end());
    state.counters["ms_per_page"] = seconds[seconds.size() / 2] * 1000.0 / pages;
}
BENCHMARK(BM_PrintParagraphsPdf)->Arg(kSmallParagraphs)->UseManualTime()->Iterations(kRounds)->Unit(benchmark::kMillisecond);
// One round: printing 50,000 paragraphs takes minutes.
BENCHMARK(BM_PrintParagraphsPdf)->Arg(kLargeParagraphs)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ExportRichText(benchmark::State &state)
{
    const QString destination = inBenchmarkFolder(QStringLiteral("Course.rtfd"));
    runModeRounds(state, kExportOption, destination, destination + QStringLiteral("/TXT.rtf"));
}
BENCHMARK(BM_ExportRichText)->Arg(kPages)->UseManualTime()->Iterations(kRounds)->Unit(benchmark::kMillisecond);

// The floor's content, page for page as the document prints: the table of contents (every title down to
// the paragraphs'), then every section and chapter with the outline it lists and every page, each starting
// a new PDF page with its header line and title in the page-title font; on a page each paragraph's title
// in the paragraph title font, its text with its own fonts, indented as printed pages indent them, and its
// items: a table's cells as a text table, any other item as a picture of the item's size; last the lists
// of figures and tables with one line per item. Page size, margins and text width as printed. Built
// before the clock starts.
struct FloorDocument
{
    std::unique_ptr<QTextDocument> text;
    PrintPageSetup setup;
};

class FloorWriter
{
public:
    FloorWriter(QTextDocument &text, const DocumentDefaults &defaults)
        : cursor_(&text)
        , indent_(std::max(0.0, defaults.paragraphIndent()))
        , pageTitleFont_(PageTitleField::titleFont(defaults, 1.0))
        , paragraphTitleFont_(ParagraphTitleField::titleFont(defaults, 1.0))
    {
        QImage blank(1, 1, QImage::Format_RGB32);
        blank.fill(Qt::white);
        text.addResource(QTextDocument::ImageResource, itemPicture(), blank);
    }

    QTextCursor &cursor() { return cursor_; }

    void newPrintedPage(const QString &header, const QString &title)
    {
        block(header, QFont(), true, 0);
        block(title, pageTitleFont_, false, 0, 20);
    }
    void line(const QString &text) { block(text, QFont(), false, indent_); }
    void paragraphTitle(const QString &title) { block(title, paragraphTitleFont_, false, indent_); }

    void paragraphText(const AttributedString &text)
    {
        QTextDocument paragraphText;
        text.writeTo(paragraphText);
        QTextBlockFormat indented;
        indented.setLeftMargin(indent_);
        QTextCursor whole(&paragraphText);
        whole.select(QTextCursor::Document);
        whole.mergeBlockFormat(indented);
        cursor_.insertBlock();
        cursor_.insertFragment(QTextDocumentFragment(&paragraphText));
    }

    void item(ParagraphItem &item)
    {
        if (auto *table = dynamic_cast<DataTable *>(&item)) {
            const QList<TableHeaderCell *> headers = table->headerCells();
            const QList<DataTableRow *> rows = table->rows();
            if (headers.isEmpty())
                return;
            cursor_.insertBlock();
            QTextTable *grid = cursor_.insertTable(int(rows.size()) + 1, int(headers.size()));
            for (int column = 0; column < headers.size(); ++column)
                grid->cellAt(0, column).firstCursorPosition().insertText(headers.at(column)->text());
            for (int row = 0; row < rows.size(); ++row) {
                const QList<TableCell *> cells = rows.at(row)->cells();
                for (int column = 0; column < cells.size() && column < headers.size(); ++column)
                    grid->cellAt(row + 1, column).firstCursorPosition().insertText(cells.at(column)->text());
            }
            cursor_.movePosition(QTextCursor::End);
            return;
        }
        QTextImageFormat picture;
        picture.setName(itemPicture().toString());
        picture.setWidth(item.size().width());
        picture.setHeight(item.size().height());
        cursor_.insertBlock();
        cursor_.insertImage(picture);
    }

private:
    static QUrl itemPicture() { return QUrl(QStringLiteral("floor://item")); }

    void block(const QString &text, const QFont &font, bool startsNewPage, double indent, double gapBelow = 6)
    {
        QTextBlockFormat format;
        format.setLeftMargin(indent);
        format.setBottomMargin(gapBelow);
        if (startsNewPage)
            format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        QTextCharFormat characters;
        characters.setFont(font);
        if (cursor_.atStart()) {
            cursor_.setBlockFormat(format);
            cursor_.setBlockCharFormat(characters);
        } else {
            cursor_.insertBlock(format, characters);
        }
        cursor_.insertText(text, characters);
    }

    QTextCursor cursor_;
    double indent_;
    QFont pageTitleFont_;
    QFont paragraphTitleFont_;
};

FloorDocument floorDocumentOf(QuirewrightDocument &document)
{
    FloorDocument floor;
    floor.setup = PrintPageSetup::forLocale();
    floor.text = std::make_unique<QTextDocument>();
    QTextDocument &text = *floor.text;
    text.setUndoRedoEnabled(false);
    text.setDocumentMargin(0);
    const DocumentDefaults fallback;
    const DocumentDefaults &defaults = document.documentDefaults() ? *document.documentDefaults() : fallback;
    const double border = std::max(0.0, defaults.pageBorderWidth());
    const QRect paper = floor.setup.pageLayout().paintRectPixels(floor.setup.resolution);
    text.setPageSize(QSizeF(paper.size()));
    QTextFrameFormat root = text.rootFrame()->frameFormat();
    root.setLeftMargin(border);
    root.setRightMargin(border + (paper.width() - floor.setup.printableContentWidth()));
    text.rootFrame()->setFrameFormat(root);

    FloorWriter writer(text, defaults);
    writer.cursor().beginEditBlock();
    const QList<Section *> sections = document.sortedSections();
    writer.newPrintedPage(QStringLiteral("1 (1)"), QStringLiteral("Table of Contents"));
    for (Section *section : sections) {
        writer.line(section->title());
        for (Chapter *chapter : section->sortedChapters()) {
            writer.line(chapter->title());
            for (Page *page : chapter->sortedPages()) {
                writer.line(page->title());
                for (Paragraph *paragraph : page->sortedParagraphs())
                    writer.line(paragraph->title());
            }
        }
    }
    QList<ParagraphItem *> figures;
    QList<ParagraphItem *> tables;
    // The outline a section's or chapter's printed page lists.
    const auto listPagesOf = [&writer](Chapter *chapter) {
        for (Page *page : chapter->sortedPages()) {
            writer.line(page->title());
            for (Paragraph *paragraph : page->sortedParagraphs())
                writer.line(paragraph->title());
        }
    };
    for (Section *section : sections) {
        writer.newPrintedPage(QStringLiteral("TOC"), section->title());
        for (Chapter *chapter : section->sortedChapters()) {
            writer.line(chapter->title());
            listPagesOf(chapter);
        }
        for (Chapter *chapter : section->sortedChapters()) {
            writer.newPrintedPage(QStringLiteral("TOC: Section"), chapter->title());
            listPagesOf(chapter);
            for (Page *page : chapter->sortedPages()) {
                writer.newPrintedPage(QStringLiteral("TOC: Section: Chapter 1 (1)"), page->title());
                for (Paragraph *paragraph : page->sortedParagraphs()) {
                    writer.paragraphTitle(paragraph->title());
                    writer.paragraphText(paragraph->text().value_or(AttributedString()));
                    for (ParagraphItem *item : TextHolder(paragraph).paragraphItems()) {
                        writer.item(*item);
                        (dynamic_cast<DataTable *>(item) ? tables : figures).append(item);
                    }
                }
            }
        }
    }
    for (const auto &[title, items] : {std::pair{QStringLiteral("List of Figures"), figures},
                                       std::pair{QStringLiteral("List of Tables"), tables}}) {
        writer.newPrintedPage(QStringLiteral("TOC"), title);
        for (const ParagraphItem *item : items)
            writer.line(item->legend());
    }
    writer.cursor().endEditBlock();
    return floor;
}

// The child's part of the floor: what QTextDocument::print alone costs for the document's text. The
// text is gathered from the document before the measured round opens it again.
int printFloorInChild(const QString &package, const QString &destination)
{
    FloorDocument floor;
    {
        std::unique_ptr<QuirewrightDocument> document = openBenchmarkDocument(package);
        drainEvents();
        floor = floorDocumentOf(*document);
        closeBenchmarkDocument(std::move(document));
    }
    return measureInChild(package, [&floor, &destination](QuirewrightDocument &) {
        // The heap setting our PDF writer holds while it writes: Qt's PDF path costs both sides the same.
        const PdfHeapPad heapPad;
        QPdfWriter writer(destination);
        writer.setResolution(floor.setup.resolution);
        writer.setPageLayout(floor.setup.pageLayout());
        writer.setCreator(QStringLiteral("Quirewright"));
        floor.text->print(&writer);
    });
}

int writeFloorHtml(const QString &package, const QString &destination)
{
    std::unique_ptr<QuirewrightDocument> document = openBenchmarkDocument(package);
    drainEvents();
    const FloorDocument floor = floorDocumentOf(*document);
    closeBenchmarkDocument(std::move(document));
    // With margins on its root frame Qt writes the whole text into one table cell, which other programs
    // lay out as a single cell thousands of pages long; the page's own margins stand in for them.
    QTextFrameFormat root = floor.text->rootFrame()->frameFormat();
    root.setLeftMargin(0);
    root.setRightMargin(0);
    floor.text->rootFrame()->setFrameFormat(root);
    QFile html(destination);
    if (!html.open(QIODevice::WriteOnly | QIODevice::Truncate) || html.write(floor.text->toHtml().toUtf8()) < 0) {
        qWarning("The HTML could not be written to %s.", qPrintable(destination));
        return 1;
    }
    return 0;
}

void BM_PrintFloor(benchmark::State &state)
{
    const QString destination = inBenchmarkFolder(QStringLiteral("CourseFloor.pdf"));
    runChildRounds(state, {QString::fromLatin1(kFloorOption), fixturePackage(), destination});
    reportPdf(state, destination);
}
BENCHMARK(BM_PrintFloor)->Arg(kPages)->UseManualTime()->Iterations(kRounds)->Unit(benchmark::kMillisecond);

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
        if (arguments[0] == QLatin1String(kFloorOption))
            return printFloorInChild(package, destination);
        if (arguments[0] == QLatin1String(kFloorHtmlOption))
            return writeFloorHtml(package, destination);
        if (arguments[0] == QLatin1String(kParagraphsPackageOption) || arguments[0] == QLatin1String(kCoursePackageOption)) {
            bool counted = false;
            const int count = arguments[1].toInt(&counted);
            if (!counted || count <= 0)
                return std::nullopt;
            writeGeneratedPackage(destination, arguments[0] == QLatin1String(kCoursePackageOption)
                                                   ? courseDocumentShape(count)
                                                   : paragraphsDocumentShape(count));
            return 0;
        }
        if (arguments[0] == QLatin1String(kExportOption))
            return measureInChild(package, [&destination](QuirewrightDocument &document) { exportRichText(document, destination); });
        return std::nullopt;
    });
}
