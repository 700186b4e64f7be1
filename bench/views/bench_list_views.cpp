// The search page on screen. Fixture: the document of bench_search (50,000 paragraphs of about 1 KB of text
// each on 500 pages, held in memory; one paragraph in ten mentions "Café" or "CAFE").
//
// BM_SearchPageToFirstScreen/50MB: Return in the search field until the page has painted its first screenful
// of result lines (40 hits, or all there are). Target: within 1x BM_GrepBaseline/50MB of bench_search.

#include "BenchSupport.h"

#include "lists/ListOfSearchResultsObject.h"
#include "lists/views/SearchInterface.h"
#include "lists/views/SearchResultsPage.h"
#include "model/Chapter.h"
#include "model/DocumentModel.h"
#include "model/OwningDocument.h"
#include "model/Page.h"
#include "model/Paragraph.h"
#include "model/Section.h"
#include "platform/store/ObjectContext.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPixmap>

#include <benchmark/benchmark.h>

#include <memory>
#include <random>

using namespace qw;

namespace {

QString searchBenchParagraphText(std::mt19937 &random, int index)
{
    static const QStringList words = {QStringLiteral("lorem"), QStringLiteral("ipsum"), QStringLiteral("dolor"),
                                      QStringLiteral("sit"), QStringLiteral("amet"), QStringLiteral("élan"),
                                      QStringLiteral("Straße"), QStringLiteral("structure"), QStringLiteral("study"),
                                      QStringLiteral("chapter"), QStringLiteral("figure"), QStringLiteral("table")};
    QString text;
    while (text.size() < 1024) {
        text += words[qsizetype(random() % words.size())];
        text += random() % 12 == 0 ? QLatin1Char('\n') : QLatin1Char(' ');
    }
    if (index % 10 == 0)
        text.insert(int(random() % 900), index % 20 == 0 ? QStringLiteral(" Café ") : QStringLiteral(" CAFE "));
    text.truncate(1024);
    return text;
}

// Made on first use (1,000 paragraphs in a smoke run); released with the other shared fixtures.
ObjectContext &searchBenchContext()
{
    static std::unique_ptr<ObjectContext> context;
    if (!context) {
        context = std::make_unique<ObjectContext>(DocumentModel::shared());
        bench::releaseAtEnd([] { context.reset(); });
        ObjectContext *made = context.get();
        std::mt19937 random(12345);
        auto *section = made->insert<Section>(EntityName::section);
        auto *chapter = made->insert<Chapter>(EntityName::chapter);
        chapter->setSection(section);
        Page *page = nullptr;
        const int paragraphs = bench::benchSize(50000, 1000);
        for (int index = 0; index < paragraphs; ++index) {
            if (index % 100 == 0) {
                page = made->insert<Page>(EntityName::page);
                page->setChapter(chapter);
                page->setPageSortNumber(index);
            }
            auto *paragraph = made->insert<Paragraph>(EntityName::paragraph);
            paragraph->setPage(page);
            paragraph->setParagraphSortNumber(index);
            paragraph->setText(AttributedString(searchBenchParagraphText(random, index)));
        }
        made->processPendingChanges();
    }
    return *context;
}

void BM_SearchPageToFirstScreen(benchmark::State &state)
{
    constexpr qsizetype linesOnScreen = 40;
    OwningDocument document;
    document.setObjectContext(&searchBenchContext());
    ListOfSearchResultsObject searchObject(&document);
    ContentViewState viewState;
    ViewEnv env;
    env.contentViewState = &viewState;
    for (auto _ : state) {
        state.PauseTiming();
        SearchResultsPage page(searchObject, env);
        page.resize(1000, 800);
        page.show();
        page.searchInterface()->field()->setText(QStringLiteral("cafe"));
        state.ResumeTiming();
        page.searchInterface()->submit();
        // The first slice may end before any hit; the later ones run on the main queue, as in the window.
        while (searchObject.isSearching() && searchObject.searchResults().size() < linesOnScreen)
            QCoreApplication::processEvents();
        page.refreshNow();
        const QPixmap screen = page.grab();
        benchmark::DoNotOptimize(screen.cacheKey());
        const qsizetype firstHits = searchObject.searchResults().size();
        state.PauseTiming();
        searchObject.stopSearch();
        state.counters["hits"] = double(firstHits);
        if (firstHits == 0) {
            state.SkipWithError("The search found nothing to show.");
            break;
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SearchPageToFirstScreen)->Name("BM_SearchPageToFirstScreen/50MB")->Unit(benchmark::kMillisecond);

} // namespace
