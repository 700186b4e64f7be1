// Document search benchmarks. Fixture: a document of 50,000 paragraphs of about 1 KB of text each (50 MB of
// UTF-16), on 500 pages, held in memory; one paragraph in ten mentions "Café" or "CAFE".
//
// Target: BM_SearchPlain/50MB and BM_SearchRegex/50MB each within 3x BM_GrepBaseline/50MB, a single
// case-insensitive ICU regular-expression scan of the same texts joined into one buffer.
// BM_SearchToFirstResults/50MB (a submitted search until the search page can show its first screenful of
// lines) within 1x BM_GrepBaseline/50MB: the first hits must be there before a plain scan would end.

#include "BenchSupport.h"

#include "lists/DocumentSearch.h"
#include "lists/ListOfSearchResultsObject.h"
#include "model/Chapter.h"
#include "model/DocumentModel.h"
#include "model/OwningDocument.h"
#include "model/Page.h"
#include "model/Paragraph.h"
#include "model/Section.h"
#include "platform/store/ObjectContext.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>
#include <unicode/regex.h>

#include <memory>
#include <random>

using namespace qw;

namespace {

// A smoke run searches 1,000 paragraphs.
const int paragraphCount = qw::bench::benchSize(50000, 1000);
constexpr int paragraphsPerPage = 100;
constexpr int textLength = 1024;
const char *const regexPattern = "caf[eé]";

struct Fixture
{
    std::unique_ptr<ObjectContext> context;
    QString joined;
};

QString paragraphText(std::mt19937 &random, int index)
{
    static const QStringList words = {QStringLiteral("lorem"), QStringLiteral("ipsum"), QStringLiteral("dolor"),
                                      QStringLiteral("sit"), QStringLiteral("amet"), QStringLiteral("élan"),
                                      QStringLiteral("Straße"), QStringLiteral("structure"), QStringLiteral("study"),
                                      QStringLiteral("chapter"), QStringLiteral("figure"), QStringLiteral("table")};
    QString text;
    text.reserve(textLength + 16);
    while (text.size() < textLength) {
        text += words[qsizetype(random() % words.size())];
        text += random() % 12 == 0 ? QLatin1Char('\n') : QLatin1Char(' ');
    }
    if (index % 10 == 0)
        text.insert(int(random() % 900), index % 20 == 0 ? QStringLiteral(" Café ") : QStringLiteral(" CAFE "));
    text.truncate(textLength);
    return text;
}

// Made on first use; released with the other shared fixtures, while the application exists.
const Fixture &fixture()
{
    static std::unique_ptr<Fixture> built;
    if (built)
        return *built;
    built = std::make_unique<Fixture>();
    qw::bench::releaseAtEnd([] { built.reset(); });
    {
        Fixture &made = *built;
        made.context = std::make_unique<ObjectContext>(DocumentModel::shared());
        ObjectContext &context = *made.context;
        std::mt19937 random(12345);
        auto *section = context.insert<Section>(EntityName::section);
        section->setTitle(QStringLiteral("Section"));
        Chapter *chapter = nullptr;
        Page *page = nullptr;
        for (int index = 0; index < paragraphCount; ++index) {
            if (index % (paragraphsPerPage * 100) == 0) {
                chapter = context.insert<Chapter>(EntityName::chapter);
                chapter->setSection(section);
                chapter->setChapterSortNumber(index);
            }
            if (index % paragraphsPerPage == 0) {
                page = context.insert<Page>(EntityName::page);
                page->setChapter(chapter);
                page->setPageSortNumber(index);
            }
            auto *paragraph = context.insert<Paragraph>(EntityName::paragraph);
            paragraph->setPage(page);
            paragraph->setParagraphSortNumber(index);
            paragraph->setTitle(QStringLiteral("Paragraph %1").arg(index));
            const QString text = paragraphText(random, index);
            paragraph->setText(AttributedString(text));
            made.joined += text;
            made.joined += QLatin1Char('\n');
        }
        context.processPendingChanges();
    }
    return *built;
}

void reportBytes(benchmark::State &state)
{
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(fixture().joined.size()) * 2);
}

// Reports the hits of the last round; a round that found nothing ends the benchmark with an error.
bool countHits(benchmark::State &state, qsizetype hits)
{
    state.counters["hits"] = double(hits);
    if (hits > 0)
        return true;
    state.SkipWithError("The search found nothing.");
    return false;
}

void BM_SearchPlain(benchmark::State &state)
{
    const Fixture &document = fixture();
    for (auto _ : state) {
        const QList<SearchResult> hits = searchDocument(document.context.get(), QStringLiteral("cafe"), false);
        if (!countHits(state, hits.size()))
            break;
    }
    reportBytes(state);
}
BENCHMARK(BM_SearchPlain)->Name("BM_SearchPlain/50MB")->Unit(benchmark::kMillisecond);

void BM_SearchRegex(benchmark::State &state)
{
    const Fixture &document = fixture();
    for (auto _ : state) {
        const QList<SearchResult> hits =
            searchDocument(document.context.get(), QString::fromUtf8(regexPattern), true);
        if (!countHits(state, hits.size()))
            break;
    }
    reportBytes(state);
}
BENCHMARK(BM_SearchRegex)->Name("BM_SearchRegex/50MB")->Unit(benchmark::kMillisecond);

// What a window does between Return in the search field and its first screenful of result lines: the
// search until it has a screenful of hits (its first slice may end before any, the later ones run on
// the main queue as in the window), then the context, tagged matches and place of each line of the
// screenful. The rest of the document would be searched in later slices; the search is stopped here.
void BM_SearchToFirstResults(benchmark::State &state)
{
    constexpr qsizetype linesOnScreen = 40;
    const Fixture &fixtureDocument = fixture();
    OwningDocument document;
    document.setObjectContext(fixtureDocument.context.get());
    ListOfSearchResultsObject searchPage(&document);
    for (auto _ : state) {
        searchPage.search(QStringLiteral("cafe"), false);
        while (searchPage.isSearching() && searchPage.searchResults().size() < linesOnScreen)
            QCoreApplication::processEvents();
        const QList<SearchResult> &hits = searchPage.searchResults();
        qsizetype pieces = 0;
        for (qsizetype row = 0; row < std::min(linesOnScreen, hits.size()); ++row)
            pieces += hits[row].taggedContext().size();
        benchmark::DoNotOptimize(pieces);
        const qsizetype firstHits = hits.size();
        searchPage.stopSearch();
        if (!countHits(state, firstHits))
            break;
    }
}
BENCHMARK(BM_SearchToFirstResults)->Name("BM_SearchToFirstResults/50MB")->Unit(benchmark::kMillisecond);

// The floor: one case-insensitive regular-expression scan of all paragraph texts joined into one buffer.
void BM_GrepBaseline(benchmark::State &state)
{
    const Fixture &document = fixture();
    const icu::UnicodeString input(false, reinterpret_cast<const UChar *>(document.joined.utf16()),
                                   int32_t(document.joined.size()));
    UErrorCode status = U_ZERO_ERROR;
    icu::RegexMatcher matcher(icu::UnicodeString::fromUTF8(regexPattern), UREGEX_CASE_INSENSITIVE, status);
    if (U_FAILURE(status))
        state.SkipWithError("The baseline pattern does not compile.");
    for (auto _ : state) {
        matcher.reset(input);
        int64_t matches = 0;
        while (matcher.find())
            ++matches;
        if (!countHits(state, matches))
            break;
    }
    reportBytes(state);
}
BENCHMARK(BM_GrepBaseline)->Name("BM_GrepBaseline/50MB")->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    return qw::bench::runBenchmarks(argc, argv);
}
