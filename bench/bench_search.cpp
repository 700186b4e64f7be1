// Document search benchmarks. Fixture: a document of 50,000 paragraphs of about 1 KB of text each (50 MB of
// UTF-16), on 500 pages, held in memory; one paragraph in ten mentions "Café" or "CAFE".
//
// Target: BM_SearchPlain/50MB and BM_SearchRegex/50MB each within 3x BM_GrepBaseline/50MB, a single
// case-insensitive ICU regular-expression scan of the same texts joined into one buffer.
// BM_SearchToFirstResults/50MB (a submitted search until the search page can show its first screenful of
// lines) within 1x BM_GrepBaseline/50MB: the first hits must be there before a plain scan would end.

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

constexpr int paragraphCount = 50000;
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

const Fixture &fixture()
{
    static const Fixture built = [] {
        Fixture made;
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
        return made;
    }();
    return built;
}

void reportBytes(benchmark::State &state)
{
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(fixture().joined.size()) * 2);
}

void BM_SearchPlain(benchmark::State &state)
{
    const Fixture &document = fixture();
    for (auto _ : state) {
        const QList<SearchResult> hits = searchDocument(document.context.get(), QStringLiteral("cafe"), false);
        benchmark::DoNotOptimize(hits.size());
        state.counters["hits"] = double(hits.size());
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
        benchmark::DoNotOptimize(hits.size());
        state.counters["hits"] = double(hits.size());
    }
    reportBytes(state);
}
BENCHMARK(BM_SearchRegex)->Name("BM_SearchRegex/50MB")->Unit(benchmark::kMillisecond);

// What a window does between Return in the search field and its first screenful of result lines: the
// search up to its first hits, then the context, tagged matches and place of each line of the screenful.
// The rest of the document would be searched in later slices; the search is stopped here instead.
void BM_SearchToFirstResults(benchmark::State &state)
{
    constexpr qsizetype linesOnScreen = 40;
    const Fixture &fixtureDocument = fixture();
    OwningDocument document;
    document.setObjectContext(fixtureDocument.context.get());
    ListOfSearchResultsObject searchPage(&document);
    for (auto _ : state) {
        searchPage.search(QStringLiteral("cafe"), false);
        const QList<SearchResult> &hits = searchPage.searchResults();
        qsizetype pieces = 0;
        for (qsizetype row = 0; row < std::min(linesOnScreen, hits.size()); ++row)
            pieces += hits[row].taggedContext().size();
        benchmark::DoNotOptimize(pieces);
        state.counters["first hits"] = double(hits.size());
        searchPage.stopSearch();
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
        benchmark::DoNotOptimize(matches);
        state.counters["hits"] = double(matches);
    }
    reportBytes(state);
}
BENCHMARK(BM_GrepBaseline)->Name("BM_GrepBaseline/50MB")->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
