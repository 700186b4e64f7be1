// The page views: showing a page of 200 top-level paragraphs of about 600 characters each (20 with side
// notes, 20 with figures, 10 with tables of 10 x 10 cells, 10 with two levels of sub-paragraphs), every
// level open, built, laid out at 900 x 700 and rendered once; the same texts laid out and rendered in one
// plain QTextEdit (the floor); and turning from one such page to the next.

#include "BenchSupport.h"
#include "GeneratedDocument.h"

#include "model/Page.h"
#include "model/Paragraph.h"
#include "model/Section.h"
#include "platform/text/AttributedString.h"
#include "structure/PageView.h"
#include "window/ContentViewState.h"
#include "window/WindowContentViewState.h"

#include <QImage>
#include <QTextEdit>

#include <benchmark/benchmark.h>

namespace qw {
namespace {

constexpr QSize benchPageArea{900, 700};

// The generated document, opened once for all page benchmarks, with its window state: every paragraph open.
class PageBenchDocument
{
public:
    static PageBenchDocument &shared(int paragraphsPerPage)
    {
        static std::map<int, std::unique_ptr<PageBenchDocument>> documents;
        std::unique_ptr<PageBenchDocument> &document = documents[paragraphsPerPage];
        if (!document) {
            document.reset(new PageBenchDocument(paragraphsPerPage));
            bench::releaseAtEnd([paragraphsPerPage] { documents.erase(paragraphsPerPage); });
        }
        return *document;
    }

    ViewEnv env() { return ViewEnv{document_.get(), &window_, {}}; }
    Page *page(int index) const { return pages_.value(index); }

    // The texts of a page's paragraphs at every depth, in reading order, as one plain text.
    QString plainText(const Page *page) const
    {
        QStringList texts;
        std::function<void(const Paragraph *)> add = [&](const Paragraph *paragraph) {
            texts.append(paragraph->title());
            texts.append(paragraph->text().value_or(AttributedString()).string());
            for (const Paragraph *child : paragraph->sortedChildren())
                add(child);
        };
        for (const Paragraph *paragraph : page->sortedParagraphs())
            add(paragraph);
        return texts.join(QLatin1Char('\n'));
    }

private:
    explicit PageBenchDocument(int paragraphsPerPage)
    {
        GeneratedDocumentShape shape;
        shape.pagesPerChapter = 2;
        shape.paragraphsPerPage = paragraphsPerPage;
        shape.noteEvery = 10;
        shape.figureEvery = 10;
        shape.tableEvery = 20;
        const QString package = inBenchmarkFolder(QStringLiteral("PageViews%1.qwr").arg(paragraphsPerPage));
        writeGeneratedPackage(package, shape);
        document_ = openBenchmarkDocument(package);
        drainEvents();
        window_.setDocument(document_.get());
        window_.setContentSize(QSizeF(benchPageArea));
        document_->setContentWidth(benchPageArea.width());
        setContentViewStateOf(document_.get(), &window_);
        for (Section *section : document_->sortedSections()) {
            for (Chapter *chapter : section->sortedChapters())
                pages_.append(chapter->sortedPages());
        }
        for (Page *page : pages_)
            addSubParagraphsAndOpen(page);
        drainEvents();
    }

    // Every 20th paragraph gets a sub-paragraph with a sub-paragraph of its own, with the parent's text.
    void addSubParagraphsAndOpen(Page *page)
    {
        const QList<Paragraph *> paragraphs = page->sortedParagraphs();
        for (qsizetype index = 0; index < paragraphs.size(); ++index) {
            Paragraph *paragraph = paragraphs.at(index);
            open(paragraph);
            if (index % 20 != 5)
                continue;
            Paragraph *parent = paragraph;
            for (int level = 0; level < 2; ++level) {
                Paragraph *child = createSubParagraph(parent);
                child->setTitle(QStringLiteral("Level %1").arg(level + 1));
                child->setText(paragraph->text().value_or(AttributedString()));
                open(child);
                parent = child;
            }
        }
    }

    void open(const Paragraph *paragraph) { window_.paragraphDisplayStates().insert(paragraph->uuid(), true); }

    std::unique_ptr<QuirewrightDocument> document_;
    ContentViewState window_;
    QList<Page *> pages_;
};

// Lays the view out at the page area's size, lets the texts publish their measured sizes, and renders it.
void layOutAndRender(QWidget &view)
{
    view.resize(benchPageArea);
    view.show();
    drainEvents();
    QImage image(benchPageArea, QImage::Format_ARGB32_Premultiplied);
    view.render(&image);
    benchmark::DoNotOptimize(image.constBits());
}

void BM_ShowPage(benchmark::State &state)
{
    PageBenchDocument &fixture = PageBenchDocument::shared(int(state.range(0)));
    for (auto _ : state) {
        auto view = std::make_unique<PageView>(fixture.page(0), fixture.env());
        layOutAndRender(*view);
        state.PauseTiming();
        const qsizetype paragraphs = view->paragraphViews().size();
        state.counters["paragraphs"] = double(paragraphs);
        if (paragraphs == 0) {
            state.SkipWithError("The page shows no paragraph.");
            break;
        }
        view.reset();
        drainEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ShowPage)->Arg(bench::benchSize(200, 20))->Unit(benchmark::kMillisecond);

void BM_ShowPagePlain(benchmark::State &state)
{
    PageBenchDocument &fixture = PageBenchDocument::shared(int(state.range(0)));
    const QString text = fixture.plainText(fixture.page(0));
    for (auto _ : state) {
        QTextEdit edit;
        edit.setPlainText(text);
        edit.document()->setTextWidth(benchPageArea.width() - 60);
        benchmark::DoNotOptimize(edit.document()->size());
        layOutAndRender(edit);
        // The plain side's paragraphs are the blocks of its one text: a title or a text each.
        state.counters["blocks"] = edit.document()->blockCount();
    }
}
BENCHMARK(BM_ShowPagePlain)->Arg(bench::benchSize(200, 20))->Unit(benchmark::kMillisecond);

void BM_NextPage(benchmark::State &state)
{
    PageBenchDocument &fixture = PageBenchDocument::shared(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        auto shown = std::make_unique<PageView>(fixture.page(0), fixture.env());
        layOutAndRender(*shown);
        state.ResumeTiming();
        shown->willDisappear();
        shown.reset();
        auto next = std::make_unique<PageView>(fixture.page(1), fixture.env());
        layOutAndRender(*next);
        state.PauseTiming();
        next.reset();
        drainEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_NextPage)->Arg(bench::benchSize(200, 20))->Unit(benchmark::kMillisecond);

} // namespace
} // namespace qw
