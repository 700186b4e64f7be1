// The table of contents of a document of 200 sections x 10 chapters x 10 pages (20,000 pages), every
// section open so that its chapters show (pages closed): building the page, laying it out at 900 x 700
// and rendering it once; closing or opening one section in it; and the floor, the same section and
// chapter titles as rows of a plain QListView, laid out and rendered at the same size. Target: within 3x
// the floor. The page makes the lines of its first sections at once and the rest as the reader scrolls
// near them; the list view holds every title in its model and paints the rows on screen. Counter `rows`:
// the lines the page made (a section's line and its chapters' lines), the titles the list view holds.
// The floor leaves out what only the page has: page numbers, disclosure triangles, selection and the
// list pages' lines.

#include "BenchSupport.h"
#include "GeneratedDocument.h"

#include "lists/DynamicPages.h"
#include "model/Chapter.h"
#include "model/PageController.h"
#include "model/Section.h"
#include "toc/TableOfContentObject.h"
#include "toc/views/SectionHeaderLine.h"
#include "toc/views/TOCSectionColumn.h"
#include "toc/views/TOCView.h"
#include "toc/views/TOCViewState.h"
#include "window/ContentViewState.h"
#include "window/WindowContentViewState.h"

#include <QListView>
#include <QPixmap>
#include <QStringListModel>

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

    ViewEnv env() { return ViewEnv{document_.get(), &window_, {}}; }
    TableOfContentObject &tocObject() const
    {
        return *dynamic_cast<TableOfContentObject *>(
            document_->pageController()->dynamicPage(DynamicPageType::tableOfContent));
    }
    QList<Section *> sections() const { return document_->sortedSections(); }

private:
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
    }

    std::unique_ptr<QuirewrightDocument> document_;
    ContentViewState window_;
};

void layOutAndRenderContents(QWidget &widget)
{
    widget.resize(tocBenchPageArea);
    if (widget.layout())
        widget.layout()->activate();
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
    for (auto _ : state) {
        TOCView view(data.tocObject(), data.env());
        settleContents();
        layOutAndRenderContents(view);
        rows = 0;
        for (const Section *section : data.sections()) {
            if (view.sections()->sectionLine(section->id()))
                rows += 1 + section->sortedChapters().size();
        }
        if (rows == 0) {
            state.SkipWithError("The page made no lines.");
            break;
        }
    }
    state.counters["rows"] = double(rows);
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
    for (auto _ : state) {
        QStringListModel model(titles);
        QListView view;
        view.setUniformItemSizes(true);
        view.setModel(&model);
        view.resize(tocBenchPageArea);
        view.doItemsLayout(); // a hidden view would lay its rows out only in a later turn of the event loop
        layOutAndRenderContents(view);
        rows = model.rowCount();
        if (!view.indexAt(QPoint(1, 1)).isValid()) {
            state.SkipWithError("The list view shows no row.");
            break;
        }
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_PlainTableOfContentsRows)->Arg(bench::benchSize(20000, 500))->Unit(benchmark::kMillisecond);

} // namespace
} // namespace qw
