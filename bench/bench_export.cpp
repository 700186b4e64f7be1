// The rich-text export ("Export as Rich Text...", an .rtfd folder) of a study document of 12 pages, with
// its items against the same document without them:
//   BM_ExportRichTextWithItems/scaled:S: the pages' texts, one photo-sized figure, a PDF item of 12 pages
//     and two 10 x 10 tables;
//   BM_ExportRichTextTextOnly/scaled:S: the same texts and titles, no item.
// S is the export dialog's choice to scale figures to their size in the document (0, the default, or 1).
// Both count the outline's `pages`, the document's `items` and the `bytes_written` into the package by
// one export. No target yet: the photo alone is most of what the export with items writes (its file and,
// for readers of TXT.rtf alone, its hex in the text), so the pair shows the cost per written byte.

#include "BenchSupport.h"
#include "GeneratedDocument.h"

#include "app/DocumentPackage.h"
#include "items/FigureImage.h"
#include "items/TextHolder.h"
#include "lists/DocumentExportText.h"
#include "model/Chapter.h"
#include "model/Figure.h"
#include "model/Page.h"
#include "model/Paragraph.h"
#include "model/Section.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>

#include <benchmark/benchmark.h>

#include <memory>

using namespace qw;

namespace {

constexpr int kPages = 12;
constexpr int kParagraphsPerPage = 12;
// A camera photo's size; a smoke run takes a small one.
const QSize kPhotoSize = bench::isSmokeRun() ? QSize(320, 240) : QSize(4000, 3000);
const int kPdfPages = bench::benchSize(12, 2);

// The shape's tables fall on the 8th and the 78th paragraph: two tables in 144 paragraphs. A text-only
// document places none.
GeneratedDocumentShape exportShape(bool withTables)
{
    GeneratedDocumentShape shape;
    shape.pagesPerChapter = kPages;
    shape.paragraphsPerPage = kParagraphsPerPage;
    shape.figureEvery = 0; // the figure is a photo, added on its own
    shape.tableEvery = withTables ? 70 : 0;
    return shape;
}

// A JPEG with the detail of a photo: smooth gradients that no encoder flattens to nothing.
QByteArray photoJpeg(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            line[x] = qRgb((x * 255 / size.width()) ^ (y & 0x3f), (y * 255 / size.height()) ^ (x & 0x1f), (x + y) & 0xff);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 85);
    return bytes;
}

// A PDF of `pages` pages of text, as a handout a student would attach.
QString writeHandoutPdf(int pages)
{
    const QString path = inBenchmarkFolder(QStringLiteral("handout.pdf"));
    QPdfWriter writer(path);
    writer.setResolution(300);
    QPainter painter(&writer);
    for (int page = 0; page < pages; ++page) {
        if (page > 0)
            writer.newPage();
        for (int line = 0; line < 60; ++line)
            painter.drawText(100, 150 + line * 50, QStringLiteral("Handout page %1, line %2: cell membranes and transport.").arg(page + 1).arg(line + 1));
    }
    return path;
}

Paragraph *paragraphOnPage(QuirewrightDocument &document, int pageIndex, int paragraphIndex)
{
    Section *section = document.sortedSections().value(0);
    Chapter *chapter = section ? section->firstChapter() : nullptr;
    Page *page = chapter ? chapter->sortedPages().value(pageIndex) : nullptr;
    return page ? page->sortedParagraphs().value(paragraphIndex) : nullptr;
}

void addFigureAndPdf(QuirewrightDocument &document)
{
    Paragraph *figureParagraph = paragraphOnPage(document, 2, 3);
    Paragraph *pdfParagraph = paragraphOnPage(document, 9, 4);
    if (!figureParagraph || !pdfParagraph)
        qFatal("The generated document lacks the paragraphs for its figure and PDF.");
    Figure *figure = TextHolder(figureParagraph).attachFigure(nullptr, figureParagraph->text()->length());
    if (Status stored = FigureImage::storeImageData(figure, photoJpeg(kPhotoSize), QStringLiteral("photo")); !stored)
        qFatal("%s", qPrintable(stored.error().localizedDescription));
    figure->setLegend(QStringLiteral("A cell under the microscope"));
    const Result<PDFObject *> pdf = TextHolder(pdfParagraph).addPDFFromFile(writeHandoutPdf(kPdfPages), pdfParagraph->text()->length());
    if (!pdf)
        qFatal("%s", qPrintable(pdf.error().localizedDescription));
}

struct ExportDocument
{
    std::unique_ptr<QuirewrightDocument> document;
    int pages = 0;
    int items = 0;
};

int countPages(QuirewrightDocument &document)
{
    int pages = 0;
    for (const Section *section : document.sortedSections()) {
        for (const Chapter *chapter : section->sortedChapters())
            pages += int(chapter->sortedPages().size());
    }
    return pages;
}

int countItems(QuirewrightDocument &document)
{
    int items = 0;
    for (const Section *section : document.sortedSections()) {
        for (const Chapter *chapter : section->sortedChapters()) {
            for (const Page *page : chapter->sortedPages()) {
                for (Paragraph *paragraph : page->sortedParagraphs())
                    items += int(TextHolder(paragraph).paragraphItems().size());
            }
        }
    }
    return items;
}

ExportDocument &exportDocument(bool withItems)
{
    static ExportDocument documents[2];
    ExportDocument &shared = documents[withItems ? 1 : 0];
    if (shared.document)
        return shared;
    const QString package = inBenchmarkFolder(withItems ? QStringLiteral("WithItems.qwr") : QStringLiteral("TextOnly.qwr"));
    QDir(package).removeRecursively();
    if (Status created = createDocumentPackage(package); !created)
        qFatal("%s", qPrintable(created.error().localizedDescription));
    shared.document = openBenchmarkDocument(package);
    drainEvents(); // the new document's own first save
    const GeneratedDocumentShape shape = exportShape(withItems);
    fillGeneratedDocument(*shared.document, shape);
    if (withItems)
        addFigureAndPdf(*shared.document);
    drainEvents();
    shared.pages = countPages(*shared.document);
    shared.items = countItems(*shared.document);
    bench::releaseAtEnd([&shared] {
        closeBenchmarkDocument(std::move(shared.document));
        shared.pages = 0;
        shared.items = 0;
    });
    return shared;
}

qint64 folderBytes(const QString &folder)
{
    qint64 total = 0;
    QDirIterator files(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext())
        total += QFileInfo(files.next()).size();
    return total;
}

void exportRichText(benchmark::State &state, bool withItems)
{
    const bool scaled = state.range(0) != 0;
    ExportDocument &shared = exportDocument(withItems);
    const QString destination =
        inBenchmarkFolder(QStringLiteral("Export-%1-%2.rtfd").arg(withItems ? QStringLiteral("items") : QStringLiteral("text")).arg(scaled));
    qint64 bytes = 0;
    qsizetype attachments = 0;
    for (auto _ : state) {
        const Result<RtfdPackageWriter::Summary> written =
            DocumentExportText::writeRichText(*shared.document, DocumentExportText::Options{scaled}, destination);
        if (!written) {
            state.SkipWithError(qPrintable(written.error().localizedDescription));
            return;
        }
        state.PauseTiming();
        bytes = folderBytes(destination);
        attachments = written->attachmentFileNames.size();
        state.ResumeTiming();
    }
    // The figure and the PDF are files in the package; the tables are text.
    if (bytes == 0 || shared.pages != kPages || (withItems && (shared.items != 4 || attachments < 2))) {
        state.SkipWithError("The export wrote no text, or the document or its package lacks items.");
        return;
    }
    state.counters["pages"] = shared.pages;
    state.counters["items"] = shared.items;
    state.counters["bytes_written"] = double(bytes);
}

void BM_ExportRichTextWithItems(benchmark::State &state)
{
    exportRichText(state, true);
}
BENCHMARK(BM_ExportRichTextWithItems)->ArgName("scaled")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_ExportRichTextTextOnly(benchmark::State &state)
{
    exportRichText(state, false);
}
BENCHMARK(BM_ExportRichTextTextOnly)->ArgName("scaled")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return benchmarkMain(argc, argv, [](const QStringList &) -> std::optional<int> { return std::nullopt; });
}
