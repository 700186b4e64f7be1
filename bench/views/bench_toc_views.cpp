// The table of contents of a document of 200 sections x 10 chapters x 10 pages (20,000 pages), every
// section open so that its chapters show (pages closed): building the page, laying it out at 900 x 700
// and rendering it once; closing or opening one section in it; and the floor, the same section and
// chapter titles as plain QLabel rows in a scroll area. Target: within 3x the floor. The page makes the
// lines of its first sections at once and the rest as the reader scrolls near them.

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

#include <QLabel>
#include <QPixmap>
#include <QScrollArea>
#include <QVBoxLayout>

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
        static TOCBenchDocument document;
        return document;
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
        shape.sections = 200;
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
    for (auto _ : state) {
        TOCView view(data.tocObject(), data.env());
        settleContents();
        layOutAndRenderContents(view);
    }
    state.counters["section_lines"] = double(data.sections().size());
}
BENCHMARK(BM_ShowTableOfContents)->Arg(20000)->Unit(benchmark::kMillisecond);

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
BENCHMARK(BM_ToggleSection)->Arg(20000)->Unit(benchmark::kMillisecond);

// The floor: the section and chapter titles as plain labels in a scroll area.
void BM_PlainTableOfContentsRows(benchmark::State &state)
{
    TOCBenchDocument &data = TOCBenchDocument::shared();
    QStringList titles;
    for (const Section *section : data.sections()) {
        titles.append(section->title());
        for (const Chapter *chapter : section->sortedChapters())
            titles.append(chapter->title());
    }
    for (auto _ : state) {
        QWidget view;
        auto *column = new QVBoxLayout(&view);
        auto *scrollArea = new QScrollArea;
        auto *list = new QWidget;
        auto *rows = new QVBoxLayout(list);
        for (const QString &title : std::as_const(titles))
            rows->addWidget(new QLabel(title));
        scrollArea->setWidgetResizable(true);
        scrollArea->setWidget(list);
        column->addWidget(scrollArea);
        layOutAndRenderContents(view);
    }
    state.counters["rows"] = double(titles.size());
}
BENCHMARK(BM_PlainTableOfContentsRows)->Arg(20000)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace qw
