// The table of contents of a document of 200 sections x 10 chapters x 10 pages (20,000 pages, one
// paragraph each).
//
// BM_ShowTableOfContents/20000: every section open so that its chapters show (pages closed): building the
// page, laying it out at 900 x 700 and rendering it once. Floor BM_PlainTableOfContentsRows/20000: the
// same section and chapter titles as rows of a plain QListView, laid out and rendered at the same size.
// Target: within 3x. Counter `rows`: the lines the page made (a section's line and its chapters' lines),
// the titles the list view holds; `widgets`: alive under the page (the list view) once it is rendered.
// The floor leaves out what only the page has: page numbers, disclosure triangles, selection and the list
// pages' lines.
//
// BM_OpenAllTableOfContents/20000: every level open (42,200 lines), the page shown at 900 x 700, scrolled
// to the end and painted. Floor BM_OpenAllTableOfContentsPlain/20000: a QTreeView over a model of the
// same rows, every level expanded, scrolled to the end the same way and painted. Target: within 3x. Both
// count `rows` (the lines of the outline), `widgets` (alive under the page at the end) and `rss_mb` (the
// process's resident size at the end).
//
// BM_ToggleSection: closing or opening one section in the page; watched for change.

#include "BenchSupport.h"
#include "GeneratedDocument.h"
#include "views/ViewBenchSupport.h"

#include "lists/DynamicPages.h"
#include "model/Chapter.h"
#include "model/Page.h"
#include "model/Paragraph.h"
#include "model/PageController.h"
#include "model/Section.h"
#include "toc/TableOfContentObject.h"
#include "toc/views/SectionHeaderLine.h"
#include "toc/views/TOCSectionColumn.h"
#include "toc/views/TOCView.h"
#include "toc/views/TOCViewParagraphHeaderLine.h"
#include "toc/views/TOCViewState.h"
#include "window/ContentViewState.h"
#include "window/WindowContentViewState.h"

#include <QListView>
#include <QPixmap>
#include <QScrollArea>
#include <QStandardItemModel>
#include <QStringListModel>
#include <QTreeView>

#include <benchmark/benchmark.h>

namespace qw {
namespace {

constexpr QSize tocBenchPageArea{900, 700};

// The generated document, made once, with its window's record opening every section.
class TOCBenchDocument
{
public:
    static TOCBenchDocument &shared()
    {
        static std::unique_ptr<TOCBenchDocument> document;
        if (!document) {
            document.reset(new TOCBenchDocument);
            bench::releaseAtEnd([] { document.reset(); });
        }
        return *document;
    }

    // The page's state reads its record from the window the document is shown in: each of these makes
    // its window that one.
    ViewEnv env() { return envOf(window_); }
    // A window whose record opens every section, chapter and page.
    ViewEnv allOpenEnv() { return envOf(allOpenWindow_); }
    TableOfContentObject &tocObject() const
    {
        return *dynamic_cast<TableOfContentObject *>(
            document_->pageController()->dynamicPage(DynamicPageType::tableOfContent));
    }
    QList<Section *> sections() const { return document_->sortedSections(); }

private:
    ViewEnv envOf(ContentViewState &window)
    {
        setContentViewStateOf(document_.get(), &window);
        return ViewEnv{document_.get(), &window, {}};
    }

    TOCBenchDocument()
    {
        GeneratedDocumentShape shape;
        shape.sections = bench::benchSize(200, 5);
        shape.chaptersPerSection = 10;
        shape.pagesPerChapter = 10;
        shape.paragraphsPerPage = 1;
        shape.textLength = 40;
        shape.figureEvery = 1 << 30; // no figures
        shape.tableEvery = 1 << 30; // no tables
        const QString package = inBenchmarkFolder(QStringLiteral("TOCViews.qwr"));
        writeGeneratedPackage(package, shape);
        QuirewrightDocument::setDynamicPagesMaker(makeDynamicPages);
        document_ = openBenchmarkDocument(package);
        drainEvents();
        window_.setDocument(document_.get());
        window_.setContentSize(QSizeF(tocBenchPageArea));
        setContentViewStateOf(document_.get(), &window_);
        TOCViewState::Record record;
        for (const Section *section : document_->sortedSections())
            record.sections.insert(section->uuid(), true);
        window_.windowViewsStates().insert(tocObject().id().id(), TOCViewState::encodeRecord(record));

        allOpenWindow_.setDocument(document_.get());
        allOpenWindow_.setContentSize(QSizeF(tocBenchPageArea));
        for (const Section *section : document_->sortedSections()) {
            for (const Chapter *chapter : section->sortedChapters()) {
                record.chapters.insert(chapter->uuid(), true);
                for (const Page *page : chapter->sortedPages())
                    record.pages.insert(page->uuid(), true);
            }
        }
        allOpenWindow_.windowViewsStates().insert(tocObject().id().id(), TOCViewState::encodeRecord(record));
    }

    std::unique_ptr<QuirewrightDocument> document_;
    ContentViewState window_;
    ContentViewState allOpenWindow_;
};

void layOutAndRenderContents(QWidget &widget)
{
    widget.resize(tocBenchPageArea);
    if (widget.layout())
        widget.layout()->activate();
    // A widget never shown gets its size, and its children theirs, only when it is first rendered, and its
    // scroll areas hide the bars they do not need only in a later turn of the event loop: a full render
    // would paint the bars of its first default size. Rendering one pixel hands out the sizes, and the
    // drain hides those bars, as they are before a shown page's first paint.
    QPixmap pixel(1, 1);
    widget.render(&pixel, QPoint(), QRegion(0, 0, 1, 1));
    drainEvents();
    QPixmap pixmap(widget.size());
    widget.render(&pixmap);
    benchmark::DoNotOptimize(pixmap.cacheKey());
}

// The coalesced refreshes of the page and its lines run in later turns of the event loop.
void settleContents()
{
    for (int round = 0; round < 4; ++round)
        drainEvents();
}

void BM_ShowTableOfContents(benchmark::State &state)
{
    TOCBenchDocument &data = TOCBenchDocument::shared();
    qsizetype rows = 0;
    qsizetype widgets = 0;
    commandProfiler("enable\n");
    for (auto _ : state) {
        TOCView view(data.tocObject(), data.env());
        view.resize(tocBenchPageArea);
        settleContents();
        layOutAndRenderContents(view);
        widgets = bench::widgetsUnder(view);
        rows = 0;
        for (const Section *section : data.sections()) {
            if (const SectionHeaderLine *line = view.sections()->sectionLine(section->id()))
                rows += 1 + line->childLineCount();
        }
        if (rows == 0) {
            state.SkipWithError("The page made no lines.");
            break;
        }
    }
    commandProfiler("disable\n");
    state.counters["rows"] = double(rows);
    state.counters["widgets"] = double(widgets);
}
BENCHMARK(BM_ShowTableOfContents)->Arg(bench::benchSize(20000, 500))->Unit(benchmark::kMillisecond);

void BM_ToggleSection(benchmark::State &state)
{
    TOCBenchDocument &data = TOCBenchDocument::shared();
    TOCView view(data.tocObject(), data.env());
    settleContents();
    layOutAndRenderContents(view);
    // A section on the first screen: lines further down are made only as the reader scrolls to them.
    Section *second = data.sections().value(1);
    SectionHeaderLine *line = view.sections()->sectionLine(second->id());
    if (!line) {
        state.SkipWithError("The second section has no line.");
        return;
    }
    for (auto _ : state) {
        line->tap(Qt::NoModifier);
        settleContents();
        layOutAndRenderContents(view);
    }
}
BENCHMARK(BM_ToggleSection)->Arg(bench::benchSize(20000, 500))->Unit(benchmark::kMillisecond);

// The floor: the section and chapter titles as the rows of a plain list view.
void BM_PlainTableOfContentsRows(benchmark::State &state)
{
    TOCBenchDocument &data = TOCBenchDocument::shared();
    QStringList titles;
    for (const Section *section : data.sections()) {
        titles.append(section->title());
        for (const Chapter *chapter : section->sortedChapters())
            titles.append(chapter->title());
    }
    qsizetype rows = 0;
    qsizetype widgets = 0;
    for (auto _ : state) {
        QStringListModel model(titles);
        QListView view;
        view.setUniformItemSizes(true);
        view.setModel(&model);
        view.resize(tocBenchPageArea);
        view.doItemsLayout(); // a hidden view would lay its rows out only in a later turn of the event loop
        layOutAndRenderContents(view);
        widgets = bench::widgetsUnder(view);
        rows = model.rowCount();
        if (!view.indexAt(QPoint(1, 1)).isValid()) {
            state.SkipWithError("The list view shows no row.");
            break;
        }
    }
    state.counters["rows"] = double(rows);
    state.counters["widgets"] = double(widgets);
}
BENCHMARK(BM_PlainTableOfContentsRows)->Arg(bench::benchSize(20000, 500))->Unit(benchmark::kMillisecond);

// Every line of the outline: sections, chapters, pages and their paragraphs.
qsizetype outlineLineCount(const QList<Section *> &sections)
{
    qsizetype lines = 0;
    for (const Section *section : sections) {
        ++lines;
        for (const Chapter *chapter : section->sortedChapters()) {
            ++lines;
            for (const Page *page : chapter->sortedPages())
                lines += 1 + page->sortedParagraphs().size();
        }
    }
    return lines;
}

void BM_OpenAllTableOfContents(benchmark::State &state)
{
    TOCBenchDocument &data = TOCBenchDocument::shared();
    const QList<Section *> sections = data.sections();
    const Paragraph *lastParagraph = sections.constLast()->lastChapter()->lastPage()->sortedParagraphs().constLast();
    qsizetype widgets = 0;
    for (auto _ : state) {
        TOCView view(data.tocObject(), data.allOpenEnv());
        view.resize(tocBenchPageArea);
        view.show();
        settleContents();
        bench::scrollToTheEnd(*view.listArea());
        const QPixmap screen = view.grab();
        benchmark::DoNotOptimize(screen.cacheKey());
        widgets = bench::widgetsUnder(view);
        bool lastLineMade = false;
        for (const TOCViewParagraphHeaderLine *line : view.findChildren<TOCViewParagraphHeaderLine *>())
            lastLineMade = lastLineMade || line->paragraph() == lastParagraph;
        if (!lastLineMade) {
            state.SkipWithError("The page did not reach its last line.");
            break;
        }
    }
    state.counters["rows"] = double(outlineLineCount(sections));
    state.counters["widgets"] = double(widgets);
    state.counters["rss_mb"] = bench::residentMegabytes();
}
BENCHMARK(BM_OpenAllTableOfContents)->Arg(bench::benchSize(20000, 500))->Unit(benchmark::kMillisecond);

// The floor: the same rows in a tree view, every level expanded.
void BM_OpenAllTableOfContentsPlain(benchmark::State &state)
{
    TOCBenchDocument &data = TOCBenchDocument::shared();
    const QList<Section *> sections = data.sections();
    qsizetype widgets = 0;
    qsizetype rows = 0;
    for (auto _ : state) {
        QStandardItemModel model;
        rows = 0;
        for (const Section *section : sections) {
            auto *sectionRow = new QStandardItem(section->title());
            for (const Chapter *chapter : section->sortedChapters()) {
                auto *chapterRow = new QStandardItem(chapter->title());
                for (const Page *page : chapter->sortedPages()) {
                    auto *pageRow = new QStandardItem(page->title());
                    for (const Paragraph *paragraph : page->sortedParagraphs()) {
                        pageRow->appendRow(new QStandardItem(paragraph->title()));
                        ++rows;
                    }
                    chapterRow->appendRow(pageRow);
                    ++rows;
                }
                sectionRow->appendRow(chapterRow);
                ++rows;
            }
            model.appendRow(sectionRow);
            ++rows;
        }
        QTreeView view;
        view.setUniformRowHeights(true);
        view.setModel(&model);
        view.resize(tocBenchPageArea);
        view.expandAll();
        view.show();
        settleContents();
        bench::scrollToTheEnd(view);
        const QPixmap screen = view.grab();
        benchmark::DoNotOptimize(screen.cacheKey());
        widgets = bench::widgetsUnder(view);
        QModelIndex last = model.index(model.rowCount() - 1, 0);
        while (model.rowCount(last) > 0)
            last = model.index(model.rowCount(last) - 1, 0, last);
        if (!view.visualRect(last).intersects(view.viewport()->rect())) {
            state.SkipWithError("The tree view shows no row at its end.");
            break;
        }
    }
    state.counters["rows"] = double(rows);
    state.counters["widgets"] = double(widgets);
    state.counters["rss_mb"] = bench::residentMegabytes();
}
BENCHMARK(BM_OpenAllTableOfContentsPlain)->Arg(bench::benchSize(20000, 500))->Unit(benchmark::kMillisecond);

} // namespace
} // namespace qw
