// Opening a section page of N chapters with 20 pages each (all levels closed) and opening and closing one
// of its chapters, against the floor of the same chapter titles shown as plain QLabel rows. Each round
// builds or changes the view, lays it out and renders it once, offscreen. The section page makes only the
// lines in or near its view; BM_ShowWholeSectionView shows the page, scrolls it to its end (making the
// lines there as the reader would reach them) and renders it.

#include "BenchSupport.h"
#include "views/ViewBenchSupport.h"

#include "model/Chapter.h"
#include "model/DocumentModel.h"
#include "model/Page.h"
#include "model/Section.h"
#include "platform/store/ObjectContext.h"
#include "structure/SectionView.h"
#include "structure/SectionViewChapterHeaderLine.h"

#include <QApplication>
#include <QLabel>
#include <QPixmap>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

namespace {

constexpr int outlineBenchPagesPerChapter = 20;

// A store holding one section of `chapters` chapters of 20 pages each.
struct BenchSection
{
    explicit BenchSection(int chapters)
    {
        auto opened = qw::ObjectContext::open(qw::DocumentModel::shared(), folder.filePath(QStringLiteral("contents.qwrsq")));
        context = std::move(opened.value());
        section = context->insert<qw::Section>(qw::EntityName::section);
        section->setSectionSortNumber(1);
        section->setTitle(QStringLiteral("Biology"));
        for (int c = 0; c < chapters; ++c) {
            auto *chapter = context->insert<qw::Chapter>(qw::EntityName::chapter);
            chapter->setChapterSortNumber(c + 1);
            chapter->setTitle(QStringLiteral("Chapter title %1").arg(c + 1));
            chapter->setSection(section);
            for (int p = 0; p < outlineBenchPagesPerChapter; ++p) {
                auto *page = context->insert<qw::Page>(qw::EntityName::page);
                page->setPageSortNumber(p + 1);
                page->setTitle(QStringLiteral("Page title %1").arg(p + 1));
                page->setChapter(chapter);
            }
        }
        context->processPendingChanges();
    }

    QTemporaryDir folder;
    std::unique_ptr<qw::ObjectContext> context;
    qw::Section *section = nullptr;
};

void layOutAndRender(QWidget &widget)
{
    widget.resize(800, 900);
    widget.layout()->activate();
    QPixmap pixmap(widget.size());
    widget.render(&pixmap);
    benchmark::DoNotOptimize(pixmap.cacheKey());
}

// Counter `rows`: the chapter lines the section page has made.
qsizetype countChapterLines(benchmark::State &state, const qw::SectionView &view, const qw::Section *section)
{
    qsizetype lines = 0;
    for (qw::Chapter *chapter : section->sortedChapters())
        lines += view.chapterLine(chapter) ? 1 : 0;
    state.counters["rows"] = double(lines);
    if (lines == 0)
        state.SkipWithError("The section page made no chapter line.");
    return lines;
}

void BM_ShowSectionView(benchmark::State &state)
{
    BenchSection data(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        qw::SectionView view(data.section, qw::windowOutlineContext(qw::ViewEnv{}));
        layOutAndRender(view);
        if (countChapterLines(state, view, data.section) == 0)
            break;
    }
}
BENCHMARK(BM_ShowSectionView)->Arg(qw::bench::benchSize(200, 20))->Unit(benchmark::kMillisecond);

void BM_ShowWholeSectionView(benchmark::State &state)
{
    BenchSection data(static_cast<int>(state.range(0)));
    qw::Chapter *last = data.section->sortedChapters().constLast();
    for (auto _ : state) {
        qw::SectionView view(data.section, qw::windowOutlineContext(qw::ViewEnv{}));
        view.resize(800, 900);
        view.show();
        qw::bench::scrollToTheEnd(*view.scrollArea());
        if (!view.chapterLine(last)) {
            state.SkipWithError("The section page did not reach its last chapter.");
            break;
        }
        layOutAndRender(view);
        if (countChapterLines(state, view, data.section) == 0)
            break;
    }
}
BENCHMARK(BM_ShowWholeSectionView)->Arg(qw::bench::benchSize(200, 20))->Unit(benchmark::kMillisecond);

void BM_ToggleChapter(benchmark::State &state)
{
    BenchSection data(static_cast<int>(state.range(0)));
    qw::SectionView view(data.section, qw::windowOutlineContext(qw::ViewEnv{}));
    QApplication::processEvents();
    layOutAndRender(view);
    // A chapter on the first screen: lines further down are made only as the reader scrolls to them.
    qw::SectionViewChapterHeaderLine *line = view.chapterLine(data.section->sortedChapters().value(1));
    if (!line) {
        state.SkipWithError("The second chapter has no line.");
        return;
    }
    for (auto _ : state) {
        line->tap(Qt::NoModifier);
        QApplication::processEvents(); // the coalesced refreshes
        layOutAndRender(view);
    }
}
BENCHMARK(BM_ToggleChapter)->Arg(qw::bench::benchSize(200, 20))->Unit(benchmark::kMillisecond);

// The floor: the chapter titles as plain labels in a scroll area.
void BM_PlainListView(benchmark::State &state)
{
    BenchSection data(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        QWidget view;
        auto *column = new QVBoxLayout(&view);
        auto *scrollArea = new QScrollArea;
        auto *list = new QWidget;
        auto *rows = new QVBoxLayout(list);
        for (qw::Chapter *chapter : data.section->sortedChapters())
            rows->addWidget(new QLabel(chapter->title()));
        scrollArea->setWidgetResizable(true);
        scrollArea->setWidget(list);
        column->addWidget(scrollArea);
        layOutAndRender(view);
    }
    state.counters["rows"] = double(data.section->sortedChapters().size());
}
BENCHMARK(BM_PlainListView)->Arg(qw::bench::benchSize(200, 20))->Unit(benchmark::kMillisecond);

} // namespace
