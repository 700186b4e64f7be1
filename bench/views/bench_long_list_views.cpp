// The list pages of a long document: 20,000 anchors, one in each paragraph, and 10,000 figures, one in
// every other paragraph (2 sections x 10 chapters x 50 pages x 20 paragraphs).
//
// BM_ScrollListOfAnchors/20000: the list of anchors shown at 900 x 700, scrolled to its end and painted.
// Floor BM_ScrollListOfAnchorsPlain/20000: a QListView over the same lines' texts, scrolled to its end the
// same way and painted. Target: within 3x.
// BM_ScrollListOfFigures/10000 and BM_ScrollListOfFiguresPlain/10000: the same for the list of figures.
// Target: within 3x.
// Each counts `rows` (the lines of the list), `widgets` (alive under the page at the end) and `rss_mb`
// (the process's resident size at the end). The floors leave out what only the pages have: the location
// numbers, the page-number links, the selection and the editable names.

#include "BenchSupport.h"
#include "GeneratedDocument.h"
#include "views/ViewBenchSupport.h"

#include "lists/DynamicPages.h"
#include "lists/ListOfLinkTargetsObject.h"
#include "lists/ListOfParagraphItemsObject.h"
#include "lists/views/ItemLine.h"
#include "lists/views/ItemLineList.h"
#include "lists/views/ItemListPage.h"
#include "lists/views/LinkTargetHeaderLine.h"
#include "lists/views/ListOfLinkTargetsView.h"
#include "model/Chapter.h"
#include "model/DocumentModel.h"
#include "model/Figure.h"
#include "model/LinkTarget.h"
#include "model/Page.h"
#include "model/PageController.h"
#include "model/Paragraph.h"
#include "model/Section.h"
#include "window/ContentViewState.h"
#include "window/WindowContentViewState.h"

#include <QLabel>
#include <QListView>
#include <QPixmap>
#include <QScrollArea>
#include <QStringListModel>

#include <benchmark/benchmark.h>

namespace qw {
namespace {

constexpr QSize longListPageArea{900, 700};

class LongListsDocument
{
public:
    static LongListsDocument &shared()
    {
        static std::unique_ptr<LongListsDocument> document;
        if (!document) {
            document.reset(new LongListsDocument);
            bench::releaseAtEnd([] { document.reset(); });
        }
        return *document;
    }

    ViewEnv env() { return ViewEnv{document_.get(), &window_, {}}; }
    ListOfLinkTargetsObject &anchors() const
    {
        return *dynamic_cast<ListOfLinkTargetsObject *>(document_->pageController()->dynamicPage(DynamicPageType::listOfLinkTargets));
    }
    ListOfParagraphItemsObject &figures() const
    {
        return *dynamic_cast<ListOfParagraphItemsObject *>(document_->pageController()->dynamicPage(DynamicPageType::listOfFigures));
    }
    const QStringList &anchorNames() const { return anchorNames_; }
    const QStringList &figureLegends() const { return figureLegends_; }

private:
    LongListsDocument()
    {
        GeneratedDocumentShape shape;
        shape.sections = 2;
        shape.chaptersPerSection = 10;
        shape.pagesPerChapter = bench::benchSize(50, 5);
        shape.paragraphsPerPage = 20;
        shape.textLength = 60;
        shape.figureEvery = 1 << 30; // the figures are added below, without image files
        shape.tableEvery = 1 << 30;
        const QString package = inBenchmarkFolder(QStringLiteral("LongLists.qwr"));
        writeGeneratedPackage(package, shape);
        QuirewrightDocument::setDynamicPagesMaker(makeDynamicPages);
        document_ = openBenchmarkDocument(package);
        drainEvents();
        window_.setDocument(document_.get());
        window_.setContentSize(QSizeF(longListPageArea));
        setContentViewStateOf(document_.get(), &window_);

        ObjectContext &context = *document_->objectContext();
        int index = 0;
        for (Section *section : document_->sortedSections()) {
            for (Chapter *chapter : section->sortedChapters()) {
                for (Page *page : chapter->sortedPages()) {
                    for (Paragraph *paragraph : page->sortedParagraphs()) {
                        anchorNames_ << QStringLiteral("Anchor %1").arg(index);
                        createLinkTarget(paragraph, 0, anchorNames_.constLast());
                        if (index % 2 == 0) {
                            auto *figure = context.insert<Figure>(EntityName::figure);
                            figure->setParagraph(paragraph);
                            figure->setCharacterIndex(1);
                            figureLegends_ << QStringLiteral("Figure legend %1").arg(index);
                            figure->setLegend(figureLegends_.constLast());
                        }
                        ++index;
                    }
                }
            }
        }
        context.processPendingChanges();
        drainEvents();
        paintFirstWindow();
    }

    // A user opens a list page in a window that is already painted. The process's first window pays for
    // Qt's fonts, style and backing store once; painted here, untimed, neither side of a pair pays it in
    // its first round for the other.
    static void paintFirstWindow()
    {
        QLabel window(QStringLiteral("Figure legend 0"));
        window.resize(longListPageArea);
        window.show();
        bench::settleViews();
        const QPixmap screen = window.grab();
        benchmark::DoNotOptimize(screen.cacheKey());
    }

    std::unique_ptr<QuirewrightDocument> document_;
    ContentViewState window_;
    QStringList anchorNames_;
    QStringList figureLegends_;
};

// Shows `page`, scrolls `area` to its end and paints; false when the page made no line.
template<typename Page>
void showScrolledToTheEnd(Page &page, QScrollArea &area)
{
    page.resize(longListPageArea);
    page.show();
    bench::settleViews();
    bench::scrollToTheEnd(area);
    const QPixmap screen = page.grab();
    benchmark::DoNotOptimize(screen.cacheKey());
}

void reportLongList(benchmark::State &state, qsizetype rows, qsizetype widgets)
{
    state.counters["rows"] = double(rows);
    state.counters["widgets"] = double(widgets);
    state.counters["rss_mb"] = bench::residentMegabytes();
}

void BM_ScrollListOfAnchors(benchmark::State &state)
{
    LongListsDocument &data = LongListsDocument::shared();
    qsizetype widgets = 0;
    commandProfiler("enable\n");
    for (auto _ : state) {
        ListOfLinkTargetsView page(data.anchors(), data.env());
        showScrolledToTheEnd(page, *page.listArea());
        widgets = bench::widgetsUnder(page);
        const QList<LinkTargetHeaderLine *> lines = page.lines();
        if (lines.isEmpty() || lines.constLast()->linkTarget()->name() != data.anchorNames().constLast()) {
            state.SkipWithError("The list of anchors did not reach its last line.");
            break;
        }
    }
    commandProfiler("disable\n");
    reportLongList(state, data.anchorNames().size(), widgets);
}
BENCHMARK(BM_ScrollListOfAnchors)->Arg(bench::benchSize(20000, 2000))->Unit(benchmark::kMillisecond);

void BM_ScrollListOfFigures(benchmark::State &state)
{
    LongListsDocument &data = LongListsDocument::shared();
    qsizetype widgets = 0;
    commandProfiler("enable\n");
    for (auto _ : state) {
        ItemListPage page(data.figures(), data.env());
        showScrolledToTheEnd(page, *page.listArea());
        widgets = bench::widgetsUnder(page);
        const QList<ItemLine *> lines = page.lineList()->lines();
        if (lines.isEmpty() || lines.constLast()->item()->legend() != data.figureLegends().constLast()) {
            state.SkipWithError("The list of figures did not reach its last line.");
            break;
        }
    }
    commandProfiler("disable\n");
    reportLongList(state, data.figureLegends().size(), widgets);
}
BENCHMARK(BM_ScrollListOfFigures)->Arg(bench::benchSize(10000, 1000))->Unit(benchmark::kMillisecond);

// The floor of both: the lines' texts in a plain list view, shown, scrolled to the end and painted.
void scrollPlainList(benchmark::State &state, const QStringList &texts)
{
    qsizetype widgets = 0;
    for (auto _ : state) {
        QStringListModel model(texts);
        QListView view;
        view.setModel(&model);
        view.resize(longListPageArea);
        view.show();
        bench::settleViews();
        bench::scrollToTheEnd(view);
        const QPixmap screen = view.grab();
        benchmark::DoNotOptimize(screen.cacheKey());
        widgets = bench::widgetsUnder(view);
        if (!view.visualRect(model.index(int(texts.size() - 1))).intersects(view.viewport()->rect())) {
            state.SkipWithError("The list view does not show its last row at its end.");
            break;
        }
    }
    reportLongList(state, texts.size(), widgets);
}

void BM_ScrollListOfAnchorsPlain(benchmark::State &state)
{
    scrollPlainList(state, LongListsDocument::shared().anchorNames());
}
BENCHMARK(BM_ScrollListOfAnchorsPlain)->Arg(bench::benchSize(20000, 2000))->Unit(benchmark::kMillisecond);

void BM_ScrollListOfFiguresPlain(benchmark::State &state)
{
    scrollPlainList(state, LongListsDocument::shared().figureLegends());
}
BENCHMARK(BM_ScrollListOfFiguresPlain)->Arg(bench::benchSize(10000, 1000))->Unit(benchmark::kMillisecond);

} // namespace
} // namespace qw
