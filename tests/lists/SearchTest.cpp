#include "ListsFixture.h"

#include "lists/DocumentSearch.h"
#include "lists/SearchRun.h"
#include "lists/TextMatcher.h"

#include <QSet>

#include <unicode/coll.h>
#include <unicode/stsearch.h>
#include <unicode/tblcoll.h>

#include <algorithm>
#include <chrono>
#include <limits>
#include <memory>
#include <tuple>

namespace qw {

// Failures then show ranges as numbers rather than bytes.
static void PrintTo(const TextRange &range, std::ostream *out)
{
    *out << '{' << range.location << ", " << range.length << '}';
}

namespace test {
namespace {

using Pieces = QList<TaggedSubstring>;

TaggedSubstring plain(const QString &text) { return {false, text}; }
TaggedSubstring match(const QString &text) { return {true, text}; }

struct TaggingCase
{
    const char *name;
    QString searchString;
    bool regularExpression;
    QString context;
    Pieces expected;
};

TEST(SearchResultTagging, TagsEveryMatchInTheDisplayContext)
{
    const QList<TaggingCase> cases = {
        {"line breaks become spaces", "b", false, "ab\ncb",
         {plain("...a"), match("b"), plain(" c"), match("b"), plain("...")}},
        {"the added dots can match", ".", false, "x",
         {match("."), match("."), match("."), plain("x"), match("."), match("."), match(".")}},
        {"touching matches", "ab", false, "abab", {plain("..."), match("ab"), match("ab"), plain("...")}},
        {"a whole title in other case", "title", false, "TITLE", {plain("..."), match("TITLE"), plain("...")}},
        {"case and accents ignored", "cafe", false, "Café\r", {plain("..."), match("Café"), plain(" ...")}},
        {"anchored at a start the context no longer has", "^ab", true, "abc", {plain("...abc...")}},
        {"empty matches give no pieces", "x?", true, "axb", {plain("...a"), match("x"), plain("b...")}},
        {"an invalid pattern tags nothing", "(", true, "a(b", {plain("...a(b...")}},
    };
    for (const TaggingCase &each : cases) {
        const SearchResult result(each.searchString, each.regularExpression, {0, 1}, {}, 3, each.context,
                                  TypeOfSearchResult::paragraph);
        EXPECT_EQ(result.taggedContext(), each.expected) << each.name;
        EXPECT_EQ(result.searchString(), each.searchString);
        EXPECT_EQ(result.pageNumber(), 3);
    }
}

// A common word gives a million hits, which the search page keeps in hashes keyed by their identifiers:
// every hit needs its own identifier, and the identifiers of many hits close together in many texts must
// spread over a hash's buckets (its low bits), or the hashes fall into long probe runs.
TEST(SearchResultTagging, HitIdentifiersAreDistinctAndSpreadOverHashBuckets)
{
    SearchRun run(QStringLiteral("the"), false);
    constexpr int texts = 500;
    constexpr int hitsPerText = 20;
    QSet<QUuid> ids;
    QSet<size_t> lowBits;
    for (int text = 0; text < texts; ++text) {
        const quint32 source = run.addSource({});
        for (int hit = 0; hit < hitsPerText; ++hit) {
            const QUuid id = run.hitID(source, TextRange{hit * 30, 3});
            ids.insert(id);
            lowBits.insert(qHash(id, 0) & 0xffff);
        }
    }
    EXPECT_EQ(ids.size(), texts * hitsPerText);
    // 10,000 values spread at random over 65,536 buckets fill about 9,300 of them.
    EXPECT_GT(lowBits.size(), 9000);
}

struct MatchCase
{
    const char *name;
    QString searchString;
    bool regularExpression;
    QString text;
    QList<TextRange> expected;
};

TEST(TextMatcherTest, FindsPlainStringsAndRegularExpressionsInUtf16)
{
    const QString decomposed = QStringLiteral("Cafe\u0301");
    const QList<MatchCase> cases = {
        {"plain ignores case and accents", "cafe", false, "Café CAFÉ " + decomposed, {{0, 4}, {5, 4}, {10, 5}}},
        {"plain accents in the pattern too", "CAFÉ", false, "cafe", {{0, 4}}},
        {"plain: expansions", "strasse", false, "Straße", {{0, 6}}},
        {"plain: full-width letters", "cafe", false, "ＣＡＦＥ", {{0, 4}}},
        {"plain: supplementary letters", "cafe", false, QStringLiteral("𝐜𝐚𝐟𝐞"), {{0, 8}}},
        {"plain: a contraction in the text", "l", false, QStringLiteral("al·a"), {{1, 1}}},
        {"regex ignores case only", "caf.", true, "CAFE café", {{0, 4}, {5, 4}}},
        {"regex keeps accents", "cafe", true, "café", {}},
        {"positions count UTF-16 units", "needle", false, QStringLiteral("😀 needle"), {{3, 6}}},
        {"plain special characters are literal", "a.b", false, "axb a.b", {{4, 3}}},
        {"empty-match pattern", "x?", true, "axbx", {{1, 1}, {3, 1}}},
        {"start anchor", "^", true, "abc", {}},
        {"word boundary", "\\b", true, "ab cd", {}},
        {"empty match before a surrogate pair", "y?", true, QStringLiteral("😀y"), {{2, 1}}},
        {"invalid pattern", "([", true, "([", {}},
        {"unbalanced parenthesis", "a)", true, "a)", {}},
    };
    for (const MatchCase &each : cases) {
        TextMatcher matcher(each.searchString, each.regularExpression);
        EXPECT_EQ(matcher.allMatches(each.text), each.expected) << each.name;
    }
    EXPECT_FALSE(TextMatcher(QStringLiteral("(["), true).isValid());
    EXPECT_FALSE(TextMatcher(QString(), false).isValid());
}

TEST(TextMatcherTest, ARunawayPatternStopsWithWhatItFound)
{
    TextMatcher matcher(QStringLiteral("(a|aa)+$"), true);
    const QString runaway = QString(40, QLatin1Char('a')) + QLatin1Char('b');
    EXPECT_TRUE(matcher.allMatches(runaway).isEmpty());
    EXPECT_TRUE(matcher.timedOut());
    EXPECT_TRUE(matcher.allMatches(QStringLiteral("aa")).isEmpty()) << "nothing more is searched";
}

// Every match of a plain ICU collation search at primary strength over the whole text, the way the plain
// search is defined; the matcher's shortcuts must never change it.
QList<TextRange> collationSearchMatches(const QString &pattern, const QString &text)
{
    QList<TextRange> found;
    if (text.isEmpty())
        return found;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(icu::Locale::getRoot(), status));
    auto *ruleBased = dynamic_cast<icu::RuleBasedCollator *>(collator.get());
    if (U_FAILURE(status) || !ruleBased)
        return {{-1, -1}};
    ruleBased->setStrength(icu::Collator::PRIMARY);
    const icu::UnicodeString patternString(false, reinterpret_cast<const UChar *>(pattern.utf16()), int32_t(pattern.size()));
    const icu::UnicodeString textString(false, reinterpret_cast<const UChar *>(text.utf16()), int32_t(text.size()));
    icu::StringSearch search(patternString, textString, ruleBased, nullptr, status);
    for (int32_t at = search.first(status); U_SUCCESS(status) && at != USEARCH_DONE; at = search.next(status))
        found.append({at, search.getMatchedLength()});
    return U_SUCCESS(status) ? found : QList<TextRange>{{-1, -1}};
}

TEST(TextMatcherTest, PlainMatchesEqualThoseOfAWholeTextCollationSearch)
{
    const QStringList patterns = {
        "cafe", "CAFÉ", "the", "e", "fi", "ffi", "ae", "oe", "ss", "s", "SS", "i", "I", "ı", "İ", "l", "la", "dz", "n", "ʼn",
        "a", "ab", "и", "й", "ij", "12", "1/2", "e\u0301", "x", "xx", "😀", "𝐜𝐚𝐟𝐞", "한", "ᄒ", "ー", "a-b", "ab ",
        "\uFDD1L",
    };
    const QString block = QStringLiteral("0123456789abcdefghijklmnopqrstuv"); // 32 units
    const QStringList texts = {
        "",
        "cafe",
        "Café CAFÉ cafe\u0301 CAFE\u0301\u0323 ca\u0301fe c\u00ADafe",
        "ﬁne ﬃ oﬃce ﬀ Æsop æ œuvre Œ",
        "Straße STRASSE strasse ẞ ß ss",
        "İstanbul ıi Iı İİ i\u0307 I\u0307",
        "al·la l·l L·L ŀl Ŀl",
        "Дж ДЗ ǆ Ǳ ǅ dz",
        "ŉ n ʼn",
        "ИЙ й и\u0306 и\u0323\u0306",
        "ĳ Ĳ ij",
        "½ 1⁄2 1/2 ¹²",
        "😀cafe😀 𝐜𝐚𝐟𝐞 x😀x",
        "한국 한 한",
        "カー かあ ｶｰ",
        "ＣＡＦＥ ｃａｆｅ",
        "\u0301\u0301\u0301 e\u0301\u0301 \u200Dcafe\u200C",
        "a-b a\u2010b a b ab\u00A0 ab\t",
        "\uFFFCcafe\uFFFC \uFEFFcafe",
        block.left(31) + "cafe" + block + "Café" + block.left(28) + "CAFE\u0301" + block,
        QString(40, QLatin1Char('x')) + "e" + QString(30, QLatin1Char('e')) + "ss" + block + "ß",
        QStringLiteral("\xD83D") + "cafe" + QStringLiteral("\xDE00") + " lone surrogates",
        // Matches next to characters that join, expand, vanish or combine.
        "the THE xthey the\u0301 thé the\u00AD \u00ADthe the\u200D ©the the😀 ᄀthe the\u0E33 the\r\nthe\n The.",
        "the\u0308the thethe tHe\u0332 \u0600the \u0D4Ethe the\u0903 ｔｈｅ ŧhe the\u034F ᄒᄒ ᄒ\u1161",
        // Characters that only a contraction beginning with a noncharacter goes on with.
        "Lesson the Lthe theL 4the the4 LL “the” the\u00A0the Яthe €the カthe",
        "l\u00B7the L\u00B7the",
        "\uFDD1L the \uFDD14the the\uFDD1L",
    };
    for (const QString &pattern : patterns) {
        TextMatcher matcher(pattern, false);
        for (const QString &text : texts)
            EXPECT_EQ(matcher.allMatches(text), collationSearchMatches(pattern, text)) << pattern.toStdString() << " in " << text.toStdString();
    }
}

class DocumentSearchTest : public ListsFixture
{
protected:
    QList<SearchResult> search(const QString &searchString, bool regularExpression = false)
    {
        return searchDocument(context.get(), searchString, regularExpression);
    }

    static QList<TypeOfSearchResult> types(const QList<SearchResult> &results)
    {
        QList<TypeOfSearchResult> list;
        for (const SearchResult &each : results)
            list.append(each.type());
        return list;
    }

    // What tells hits apart apart from their identifiers, which are new for every search.
    using HitFacts = std::tuple<TypeOfSearchResult, QUuid, int, int, qint64>;
    static QList<HitFacts> facts(const QList<SearchResult> &results)
    {
        QList<HitFacts> list;
        for (const SearchResult &each : results)
            list.append({each.type(), each.displayedPageID().id(), each.foundRange().location,
                         each.foundRange().length, each.pageNumber()});
        return list;
    }

    // Saves the document and opens its file again: no text of the new context has been read yet.
    void saveAndReopen()
    {
        ASSERT_TRUE(context->save().ok());
        TearDown();
        document.reset();
        context.reset();
        SetUp();
    }

    Paragraph *paragraphTitled(const QString &title) const
    {
        for (Paragraph *paragraph : context->fetch<Paragraph>(Paragraph::fetchRequest()).value()) {
            if (paragraph->title() == title)
                return paragraph;
        }
        return nullptr;
    }

    static QStringList contexts(const QList<SearchResult> &results)
    {
        QStringList list;
        for (const SearchResult &each : results)
            list.append(each.displayContext());
        return list;
    }

    // Pages of one chapter, each with a paragraph holding `hitsPerPage` times "x".
    QList<Paragraph *> makePagesOfHits(int pageCount, qsizetype hitsPerPage)
    {
        Chapter *chapter = makeChapter(makeSection(1.0), 1.0);
        const QString text = QStringLiteral("x ").repeated(hitsPerPage);
        QList<Paragraph *> paragraphs;
        for (int index = 0; index < pageCount; ++index)
            paragraphs.append(makeParagraph(makePage(chapter, index + 1.0), 1.0, text));
        return paragraphs;
    }
};

// On one page number: titles, then paragraph texts, then notes; titles of paragraphs before those of pages,
// chapters and sections, whatever their reading order; paragraphs and notes in reading order.
TEST_F(DocumentSearchTest, HitsOnOnePageNumberListTitlesOfParagraphsFirstThenTextsThenNotes)
{
    Section *section = makeSection(1.0, QStringLiteral("Alpha section"));
    // A hidden chapter takes the page number of its section.
    Chapter *chapter = makeChapter(section, 1.0, QStringLiteral("alpha chapter"));
    chapter->setHidden(true);
    Page *page = makePage(chapter, 1.0, QStringLiteral("alpha page"));
    // Made out of reading order on purpose.
    Paragraph *second = makeParagraph(page, 2.0, QStringLiteral("ALPHA"));
    Paragraph *first = makeParagraph(page, 1.0, QStringLiteral("alpha and alpha"), QStringLiteral("Alpha alpha alpha"));
    makeNote(first, QStringLiteral("álpha"));
    Paragraph *sub = makeSubParagraph(first, 1.0, QStringLiteral("alpha"));
    ASSERT_EQ(chapter->pageNumber(), section->pageNumber());

    const QList<SearchResult> results = search(QStringLiteral("alpha"));
    struct Expected
    {
        TypeOfSearchResult type;
        DisplayableID shown;
        TextRange range;
        qint64 pageNumber;
    };
    const QList<Expected> expected = {
        {TypeOfSearchResult::title, chapter->id(), {0, 5}, section->pageNumber()},
        {TypeOfSearchResult::title, section->id(), {0, 5}, section->pageNumber()},
        {TypeOfSearchResult::title, first->id(), {0, 5}, page->pageNumber()},
        {TypeOfSearchResult::title, page->id(), {0, 5}, page->pageNumber()},
        {TypeOfSearchResult::paragraph, first->id(), {0, 5}, page->pageNumber()},
        {TypeOfSearchResult::paragraph, first->id(), {10, 5}, page->pageNumber()},
        {TypeOfSearchResult::paragraph, sub->id(), {0, 5}, page->pageNumber()},
        {TypeOfSearchResult::paragraph, second->id(), {0, 5}, page->pageNumber()},
        {TypeOfSearchResult::note, first->id(), {0, 5}, page->pageNumber()},
    };
    ASSERT_EQ(results.size(), expected.size());
    for (qsizetype index = 0; index < expected.size(); ++index) {
        EXPECT_EQ(results[index].type(), expected[index].type) << index;
        EXPECT_EQ(results[index].displayedPageID(), expected[index].shown) << index;
        EXPECT_EQ(results[index].foundRange(), expected[index].range) << index;
        EXPECT_EQ(results[index].pageNumber(), expected[index].pageNumber) << index;
    }
    EXPECT_EQ(results[2].displayContext(), QStringLiteral("...Alpha alpha alpha..."));
}

TEST_F(DocumentSearchTest, PlainAndRegularExpressionSearches)
{
    Page *page = makePage(makeChapter(makeSection(1.0), 1.0), 1.0);
    makeParagraph(page, 1.0, QStringLiteral("Café, CAFE and cafe\u0301."));

    struct Case
    {
        const char *name;
        QString searchString;
        bool regularExpression;
        qsizetype hits;
    };
    const QList<Case> cases = {
        {"plain: case and accents", "cafe", false, 3},
        {"regex: case only", "cafe", true, 2},
        {"regex: alternatives", "caf(é|e)", true, 3},
        {"empty string", "", false, 0},
        {"empty-match patterns end", "x?", true, 0},
        {"start anchor", "^", true, 0},
        {"word boundaries", "\\b", true, 0},
        {"invalid pattern", "caf(", true, 0},
        {"plain parenthesis is literal", "caf(", false, 0},
    };
    for (const Case &each : cases)
        EXPECT_EQ(search(each.searchString, each.regularExpression).size(), each.hits) << each.name;
}

TEST_F(DocumentSearchTest, ContextTakesFiftyUserPerceivedCharactersEachSide)
{
    Page *page = makePage(makeChapter(makeSection(1.0), 1.0), 1.0);
    const QString accented = QStringLiteral("e\u0301");
    QString before;
    for (int n = 0; n < 60; ++n)
        before += accented;
    const QString after = QString(60, QLatin1Char('y'));
    makeParagraph(page, 1.0, before + QStringLiteral("needle") + after);
    makeParagraph(page, 2.0, QStringLiteral("short needle text"));

    const QList<SearchResult> results = search(QStringLiteral("needle"));
    ASSERT_EQ(results.size(), 2);
    EXPECT_EQ(results[0].foundRange(), (TextRange{120, 6}));
    EXPECT_EQ(results[0].taggedContext(),
              (Pieces{plain("..." + before.right(100)), match("needle"), plain(after.left(50) + "...")}));
    EXPECT_EQ(results[1].taggedContext(), (Pieces{plain("...short "), match("needle"), plain(" text...")}));
}

TEST_F(DocumentSearchTest, EveryTextMatchButOnlyTheFirstTitleMatch)
{
    Section *hidden = makeSection(1.0, QStringLiteral("x x x"));
    hidden->setHidden(true);
    Page *page = makePage(makeChapter(hidden, 1.0), 1.0);
    makeParagraph(page, 1.0, QStringLiteral("x x x"), QStringLiteral("x x"));
    auto *loose = context->insert<Note>(EntityName::note);
    loose->setText(AttributedString(QStringLiteral("x")));
    Paragraph *orphan = context->insert<Paragraph>(EntityName::paragraph);
    orphan->setText(AttributedString(QStringLiteral("x")));

    const QList<SearchResult> results = search(QStringLiteral("x"));
    // The orphan's page number 0 sorts first; the hidden section's title is searched; the loose note is not.
    ASSERT_EQ(results.size(), 6);
    EXPECT_EQ(results[0].displayedPageID(), orphan->id());
    EXPECT_EQ(results[0].pageNumber(), 0);
    EXPECT_EQ(types(results).count(TypeOfSearchResult::title), 2);
    EXPECT_EQ(types(results).count(TypeOfSearchResult::paragraph), 4);
}

TEST_F(DocumentSearchTest, AStreamedSearchGivesTheWholeSearchsHitsAPageNumberAtATime)
{
    Chapter *chapter = makeChapter(makeSection(1.0, QStringLiteral("x")), 1.0, QStringLiteral("x"));
    for (int index = 0; index < 3; ++index) {
        Paragraph *paragraph = makeParagraph(makePage(chapter, index + 1.0, QStringLiteral("x")), 1.0,
                                             QStringLiteral("x x"), QStringLiteral("x"));
        makeNote(paragraph, QStringLiteral("x"));
    }
    context->insert<Paragraph>(EntityName::paragraph)->setText(AttributedString(QStringLiteral("x")));

    DocumentSearch streamed(context.get(), QStringLiteral("x"), false);
    QList<SearchResult> joined;
    while (!streamed.isFinished()) {
        const QList<SearchResult> more = streamed.searchMore(1);
        QSet<qint64> pageNumbers;
        for (const SearchResult &each : more)
            pageNumbers.insert(each.pageNumber());
        EXPECT_LE(pageNumbers.size(), 1);
        joined.append(more);
    }
    const QList<SearchResult> whole = search(QStringLiteral("x"));
    EXPECT_EQ(whole.size(), 1 + 2 + 3 * 5);
    EXPECT_EQ(facts(joined), facts(whole));
    QSet<QUuid> ids;
    for (const SearchResult &each : whole + joined)
        ids.insert(each.id());
    EXPECT_EQ(ids.size(), whole.size() + joined.size()) << "every hit has an identifier of its own";
}

TEST_F(DocumentSearchTest, TheSearchPageStoresTheFirstScreenAtOnceAndTheRestFromTheMainQueue)
{
    constexpr qsizetype hitsPerPage = ListOfSearchResultsObject::firstScreenHits / 2;
    const QList<Paragraph *> paragraphs = makePagesOfHits(6, hitsPerPage);
    int changes = 0;
    QObject receiver;
    searchResults()->onObjectDidChange(&receiver, [&changes] { ++changes; });

    searchResults()->search(QStringLiteral("x"), false);
    EXPECT_TRUE(searchResults()->isSearching());
    EXPECT_GT(searchResults()->numberOfEntries(), 0);
    EXPECT_LT(searchResults()->numberOfEntries(), 6 * hitsPerPage);
    EXPECT_EQ(changes, 1);
    // A paragraph deleted while the search runs is passed over.
    ASSERT_TRUE(context->deleteObject(paragraphs.constLast()));

    drainMainQueue();
    EXPECT_FALSE(searchResults()->isSearching());
    EXPECT_GT(changes, 1);
    EXPECT_EQ(facts(searchResults()->searchResults()), facts(search(QStringLiteral("x"))));
    EXPECT_EQ(searchResults()->numberOfEntries(), 5 * hitsPerPage);

    // A new search, or hits stored from elsewhere, stop the search that is still running.
    searchResults()->search(QStringLiteral("x"), false);
    ASSERT_TRUE(searchResults()->isSearching());
    searchResults()->search(QStringLiteral("absent"), false);
    drainMainQueue();
    EXPECT_EQ(searchResults()->numberOfEntries(), 0);
    searchResults()->search(QStringLiteral("x"), false);
    searchResults()->setSearchResults({});
    EXPECT_FALSE(searchResults()->isSearching());
    drainMainQueue();
    EXPECT_EQ(searchResults()->numberOfEntries(), 0);
}

// A slice ends at whichever comes first, a screenful of hits or its time, measured by a clock the test moves.
TEST_F(DocumentSearchTest, ASearchSliceEndsWithAScreenOfHitsOrWhenItsTimeIsUp)
{
    constexpr qsizetype hitsPerPage = ListOfSearchResultsObject::firstScreenHits / 4;
    makePagesOfHits(8, hitsPerPage);
    using std::chrono::milliseconds;
    std::chrono::steady_clock::time_point now;
    QList<qsizetype> sizes;
    QObject receiver;
    searchResults()->onObjectDidChange(&receiver, [&] { sizes.append(searchResults()->numberOfEntries()); });

    // A clock that stands still: the first slice takes whole pages until it holds a screenful.
    searchResults()->setClock([&now] { return now; });
    searchResults()->search(QStringLiteral("x"), false);
    EXPECT_EQ(searchResults()->numberOfEntries(), ListOfSearchResultsObject::firstScreenHits);
    drainMainQueue();
    EXPECT_EQ(searchResults()->numberOfEntries(), 8 * hitsPerPage);

    // A clock that moves past a first slice's time at every reading: each slice searches one page number.
    sizes.clear();
    searchResults()->setClock([&now] { return now += milliseconds(ListOfSearchResultsObject::firstSliceMilliseconds); });
    searchResults()->search(QStringLiteral("x"), false);
    EXPECT_LE(searchResults()->numberOfEntries(), hitsPerPage);
    EXPECT_TRUE(searchResults()->isSearching());
    drainMainQueue();
    EXPECT_EQ(searchResults()->numberOfEntries(), 8 * hitsPerPage);
    ASSERT_FALSE(sizes.isEmpty());
    for (qsizetype index = 1; index < sizes.size(); ++index)
        EXPECT_LE(sizes[index] - sizes[index - 1], hitsPerPage) << "slice " << index << " ran past its time";
}

// A regular expression that keeps the matcher busy past its time limit stops the search there: the page
// keeps the hits found until then and says the search was stopped. The time limit counts the matcher's
// steps, so a long text without punctuation stops the same patterns on every machine.
TEST_F(DocumentSearchTest, ARunawayPatternKeepsItsHitsAndTheSearchPageSaysItWasStopped)
{
    Chapter *chapter = makeChapter(makeSection(1.0), 1.0);
    makeParagraph(makePage(chapter, 1.0), 1.0, QStringLiteral("The sidemark stays. A second sidemark"));
    makeParagraph(makePage(chapter, 2.0), 1.0,
                  QStringLiteral("sidemark ") + QStringLiteral("lorem ipsum dolor sit amet ").repeated(400) + QStringLiteral("end."));
    makeParagraph(makePage(chapter, 3.0), 1.0, QStringLiteral("A last sidemark"));

    struct Case
    {
        QString searchString;
        bool regularExpression;
        qsizetype hits;
        bool stoppedByTimeLimit;
    };
    // Each search after a stopped one shows that a new search starts without the notice.
    const QList<Case> cases = {
        {"(\\w|\\s)*sidemark", true, 2 + 1, true},
        {"sidemark", false, 2 + 1 + 1, false},
        {"(\\w+\\s?)+$", true, 1, true},
        {"(\\w+)$", true, 1 + 1, false},
    };
    for (const Case &each : cases) {
        searchResults()->search(each.searchString, each.regularExpression);
        drainMainQueue();
        ASSERT_FALSE(searchResults()->isSearching()) << each.searchString.toStdString();
        EXPECT_EQ(searchResults()->numberOfEntries(), each.hits) << each.searchString.toStdString();
        EXPECT_EQ(searchResults()->searchStoppedByTimeLimit(), each.stoppedByTimeLimit) << each.searchString.toStdString();
    }
}

// Where, in a document, lies the text in which the pattern below runs away.
enum class RunawayPlace {
    // The only paragraph's text, under a section, chapter, page and paragraph whose titles match.
    onlyParagraphUnderMatchingTitles,
    // The middle paragraph of page 16 of 30, the pages made last to first: the file gives the texts in
    // another order than the search lists them.
    middleOfPagesMadeLastToFirst,
    // The side note of the middle paragraph of a page, after the texts of its page.
    sideNoteAmongOthers,
};

struct StoppedSearchCase
{
    const char *name;
    RunawayPlace place;
    // The hits the whole search lists before the runaway text's own.
    qsizetype hitsBefore;
};

void PrintTo(const StoppedSearchCase &each, std::ostream *out)
{
    *out << each.name;
}

// A search that the time limit stops lists what the whole search lists up to the text where the limit
// struck: every title, text and note before it, then the matches found in that text before the limit. The
// texts may be in memory, or read from the file, where they are read and searched ahead of the page number
// being listed, in the file's order.
class StoppedSearchTest : public DocumentSearchTest, public ::testing::WithParamInterface<StoppedSearchCase>
{
protected:
    const QString pattern = QStringLiteral("(\\w|\\s)*sidemark");
    const QString runawayTitle = QStringLiteral("Sidemark runaway");
    // Its one match comes before the stretch without punctuation in which the pattern runs away.
    const QString runaway =
        QStringLiteral("sidemark ") + QStringLiteral("lorem ipsum dolor sit amet ").repeated(400) + QStringLiteral("end.");

    void build(RunawayPlace place)
    {
        switch (place) {
        case RunawayPlace::onlyParagraphUnderMatchingTitles: {
            Section *section = makeSection(1.0, QStringLiteral("Sidemark section"));
            Page *page = makePage(makeChapter(section, 1.0, QStringLiteral("Sidemark chapter")), 1.0,
                                  QStringLiteral("Sidemark page"));
            makeParagraph(page, 1.0, runaway, runawayTitle);
            break;
        }
        case RunawayPlace::middleOfPagesMadeLastToFirst: {
            Chapter *chapter = makeChapter(makeSection(1.0, QStringLiteral("Sidemark section")), 1.0);
            for (int number = 30; number >= 1; --number) {
                Page *page = makePage(chapter, number, QStringLiteral("Sidemark page %1").arg(number));
                makeNote(makeParagraph(page, 1.0, QStringLiteral("a sidemark")), QStringLiteral("a noted sidemark"));
                if (number == 16)
                    makeParagraph(page, 2.0, runaway, runawayTitle);
                else
                    makeParagraph(page, 2.0, QStringLiteral("the sidemark"));
                makeParagraph(page, 3.0, QStringLiteral("another sidemark"));
            }
            break;
        }
        case RunawayPlace::sideNoteAmongOthers: {
            Chapter *chapter = makeChapter(makeSection(1.0), 1.0);
            Page *page = makePage(chapter, 1.0, QStringLiteral("Sidemark page"));
            makeNote(makeParagraph(page, 1.0, QStringLiteral("first sidemark")), QStringLiteral("first noted sidemark"));
            makeNote(makeParagraph(page, 2.0, QStringLiteral("second sidemark"), runawayTitle), runaway);
            makeNote(makeParagraph(page, 3.0, QStringLiteral("third sidemark")), QStringLiteral("third noted sidemark"));
            makeParagraph(makePage(chapter, 2.0, QStringLiteral("Sidemark page after")), 1.0, QStringLiteral("last sidemark"));
            break;
        }
        }
    }

    QList<HitFacts> searchStoppedByTheTimeLimit()
    {
        DocumentSearch search(context.get(), pattern, true);
        const QList<SearchResult> hits = search.searchMore(std::numeric_limits<qsizetype>::max());
        EXPECT_TRUE(search.stoppedByTimeLimit());
        EXPECT_TRUE(search.isFinished());
        return facts(hits);
    }

    // The whole search's hits, up to and including the one of the runaway text, once its runaway stretch is
    // taken out.
    QList<HitFacts> hitsOfTheWholeSearchUpToTheRunaway(RunawayPlace place)
    {
        Paragraph *paragraph = paragraphTitled(runawayTitle);
        const bool inNote = place == RunawayPlace::sideNoteAmongOthers;
        ParagraphProtocol &holder = inNote ? static_cast<ParagraphProtocol &>(*paragraph->note()) : *paragraph;
        holder.setText(AttributedString(QStringLiteral("sidemark end.")));
        const QList<HitFacts> whole = facts(search(pattern, true));
        const HitFacts runawayHit = {inNote ? TypeOfSearchResult::note : TypeOfSearchResult::paragraph,
                                     paragraph->id().id(), 0, 8, paragraph->rootParagraph()->page()->pageNumber()};
        return whole.mid(0, whole.indexOf(runawayHit) + 1);
    }
};

TEST_P(StoppedSearchTest, ListsWhatTheWholeSearchListsBeforeTheTextWhereItStopped)
{
    build(GetParam().place);
    const QList<HitFacts> inMemory = searchStoppedByTheTimeLimit();
    saveAndReopen();
    const QList<HitFacts> fromFile = searchStoppedByTheTimeLimit();

    const QList<HitFacts> expected = hitsOfTheWholeSearchUpToTheRunaway(GetParam().place);
    ASSERT_EQ(expected.size(), GetParam().hitsBefore + 1);
    EXPECT_EQ(inMemory.size(), expected.size());
    EXPECT_EQ(inMemory, expected);
    EXPECT_EQ(fromFile.size(), expected.size());
    EXPECT_EQ(fromFile, expected);
}

INSTANTIATE_TEST_SUITE_P(
    RunawayTexts, StoppedSearchTest,
    ::testing::Values(
        // The four titles.
        StoppedSearchCase{"onlyParagraphUnderMatchingTitles", RunawayPlace::onlyParagraphUnderMatchingTitles, 4},
        // The section's title; on each of pages 1 to 15 its title, three texts and a note; on page 16 the
        // runaway paragraph's title, the page's title and the first paragraph's text.
        StoppedSearchCase{"middleOfPagesMadeLastToFirst", RunawayPlace::middleOfPagesMadeLastToFirst, 1 + 15 * 5 + 3},
        // The two titles, the three texts and the first note.
        StoppedSearchCase{"sideNoteAmongOthers", RunawayPlace::sideNoteAmongOthers, 2 + 3 + 1}),
    [](const ::testing::TestParamInfo<StoppedSearchCase> &info) { return std::string(info.param.name); });

// A pattern that cannot run finds nothing and says why; the next search, or hits stored from elsewhere,
// take the reason away.
TEST_F(DocumentSearchTest, APatternThatIsNotARegularExpressionGivesItsReason)
{
    makeParagraph(makePage(makeChapter(makeSection(1.0), 1.0), 1.0), 1.0, QStringLiteral("The rates rise."));
    struct Case
    {
        QString searchString;
        bool regularExpression;
        qsizetype hits;
        QString reason;
    };
    const QList<Case> cases = {
        {"rate(s", true, 0, "its parentheses do not pair up"},
        {"rates", true, 1, ""},
        {"rates)", true, 0, "its parentheses do not pair up"},
        {"[rate", true, 0, "a square bracket is not closed"},
        {"*rate", true, 0, "a character stands where the syntax does not allow it"},
        {"rate{2,1}", true, 0, "a repetition in braces has its maximum below its minimum"},
        {"(rate)\\2", true, 0, "a back reference names a group that does not exist"},
        {"rate(s", false, 0, ""},
    };
    for (const Case &each : cases) {
        searchResults()->search(each.searchString, each.regularExpression);
        drainMainQueue();
        EXPECT_EQ(searchResults()->numberOfEntries(), each.hits) << each.searchString.toStdString();
        EXPECT_EQ(searchResults()->invalidPatternReason(), each.reason) << each.searchString.toStdString();
    }
    searchResults()->search(QStringLiteral("rate(s"), true);
    searchResults()->setSearchResults({});
    EXPECT_EQ(searchResults()->invalidPatternReason(), QString());
}

TEST_F(DocumentSearchTest, TheSearchPageStoresStringAndHitsAndAnnounces)
{
    Page *page = makePage(makeChapter(makeSection(1.0), 1.0), 1.0);
    makeParagraph(page, 1.0, QStringLiteral("find me"));
    int changes = 0;
    QObject receiver;
    searchResults()->onObjectDidChange(&receiver, [&changes] { ++changes; });

    searchResults()->search(QStringLiteral("FIND"), false);
    EXPECT_EQ(searchResults()->searchString(), QStringLiteral("FIND"));
    EXPECT_EQ(searchResults()->numberOfEntries(), 1);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(searchResults()->pageNumber(), page->pageNumber() + 1);

    searchResults()->search(QStringLiteral("absent"), false);
    EXPECT_EQ(searchResults()->numberOfEntries(), 0);
    EXPECT_EQ(pageController->lastListPage(), nullptr);
}

TEST_F(DocumentSearchTest, AHitMarksWhatIsLeftOfItsRangeAndShowsItsParagraph)
{
    Page *page = makePage(makeChapter(makeSection(1.0), 1.0), 1.0);
    Paragraph *paragraph = makeParagraph(page, 1.0, QStringLiteral("hello world"), QStringLiteral("world"));
    Note *note = makeNote(paragraph, QStringLiteral("a world"));
    const QList<SearchResult> results = search(QStringLiteral("world"));
    ASSERT_EQ(types(results), (QList<TypeOfSearchResult>{TypeOfSearchResult::title, TypeOfSearchResult::paragraph,
                                                         TypeOfSearchResult::note}));
    using Mark = std::pair<ParagraphProtocol *, TextRange>;
    const auto marked = [this](const SearchResult &hit) -> std::optional<Mark> {
        const std::optional<FoundText> found = foundTextOfSearchResult(hit, *pageController);
        return found ? std::optional(Mark(found->holder, found->range)) : std::nullopt;
    };

    EXPECT_EQ(marked(results[1]), Mark(paragraph, TextRange{6, 5}));
    EXPECT_TRUE(showSearchResult(results[1], document.get()));
    EXPECT_EQ(pageController->displayedObjectID(), paragraph->id());

    // The text has changed since the search: the mark never reaches outside the current text, and the hit
    // still shows the text as it was searched.
    paragraph->setText(AttributedString(QStringLiteral("hello wo")));
    EXPECT_EQ(marked(results[1]), Mark(paragraph, TextRange{6, 2}));
    EXPECT_EQ(results[1].taggedContext(), (Pieces{plain("...hello "), match("world"), plain("...")}));
    paragraph->setText(AttributedString(QStringLiteral("hi")));
    EXPECT_EQ(marked(results[1]), std::nullopt);

    EXPECT_EQ(marked(results[2]), Mark(note, TextRange{2, 5}));

    pageController->showTableOfContent();
    EXPECT_EQ(marked(results[0]), std::nullopt) << "a title hit marks nothing";
    EXPECT_TRUE(showSearchResult(results[0], document.get()));
    EXPECT_EQ(pageController->displayedObjectID(), paragraph->id());
}

TEST_F(DocumentSearchTest, AHitWhoseParagraphWasDeletedShowsNothing)
{
    Page *page = makePage(makeChapter(makeSection(1.0), 1.0), 1.0);
    Paragraph *kept = makeParagraph(page, 1.0, QStringLiteral("kept"));
    Paragraph *deleted = makeParagraph(page, 2.0, QStringLiteral("gone soon"));
    const QList<SearchResult> results = search(QStringLiteral("soon"));
    ASSERT_EQ(results.size(), 1);
    pageController->setDisplayedObjectID(kept->id());
    ASSERT_TRUE(context->deleteObject(deleted).ok());

    EXPECT_FALSE(foundTextOfSearchResult(results[0], *pageController)) << "nothing is marked";
    EXPECT_FALSE(showSearchResult(results[0], document.get()));
    EXPECT_EQ(pageController->displayedObjectID(), kept->id()) << "the page shown stays, not an empty one";
}

// Texts the search reads from the file, which it does not keep, give the hits and contexts that the same
// texts give in memory.
TEST_F(DocumentSearchTest, TextsReadFromTheFileGiveTheHitsTheyGiveInMemory)
{
    Chapter *chapter = makeChapter(makeSection(1.0, QStringLiteral("a world")), 1.0);
    for (int index = 0; index < 3; ++index) {
        Page *page = makePage(chapter, index + 1.0);
        Paragraph *paragraph = makeParagraph(page, 1.0, QStringLiteral("hello world, ").repeated(index + 8),
                                             QStringLiteral("world %1").arg(index));
        makeNote(paragraph, QStringLiteral("a note on the world"));
        makeSubParagraph(paragraph, 1.0, QStringLiteral("no match here"));
    }
    makeParagraph(makePage(chapter, 4.0), 1.0); // without text
    const QList<SearchResult> inMemory = search(QStringLiteral("WORLD"));
    const QList<SearchResult> inMemoryByExpression = search(QStringLiteral("w.rld"), true);
    ASSERT_EQ(inMemory.size(), 1 + (1 + 8 + 1) + (1 + 9 + 1) + (1 + 10 + 1));

    saveAndReopen();
    const QList<SearchResult> fromFile = search(QStringLiteral("WORLD"));
    EXPECT_EQ(facts(fromFile), facts(inMemory));
    EXPECT_EQ(contexts(fromFile), contexts(inMemory));
    EXPECT_EQ(contexts(search(QStringLiteral("w.rld"), true)), contexts(inMemoryByExpression));
    EXPECT_EQ(fromFile[2].taggedContext(), inMemory[2].taggedContext());
}

// A hit in a text read from the file shows the text as it was searched, also once the text has been
// edited or deleted and the change saved, which writes over what the search read.
TEST_F(DocumentSearchTest, AHitShowsItsTextAsSearchedAfterTheTextChangedAndWasSaved)
{
    Page *page = makePage(makeChapter(makeSection(1.0), 1.0), 1.0);
    makeParagraph(page, 1.0, QStringLiteral("the first world"), QStringLiteral("first"));
    makeParagraph(page, 2.0, QStringLiteral("the second world"), QStringLiteral("second"));
    makeParagraph(page, 3.0, QStringLiteral("the third world"), QStringLiteral("third"));
    saveAndReopen();
    const QList<SearchResult> results = search(QStringLiteral("world"));
    const QStringList searched = {"...the first world...", "...the second world...", "...the third world..."};
    ASSERT_EQ(contexts(results), searched);

    paragraphTitled(QStringLiteral("first"))->setText(AttributedString(QStringLiteral("another text")));
    ASSERT_TRUE(context->deleteObject(paragraphTitled(QStringLiteral("second"))).ok());
    EXPECT_EQ(contexts(results), searched) << "before the save";
    ASSERT_TRUE(context->save().ok());
    EXPECT_EQ(contexts(results), searched) << "after the save";
    // Edited again and saved again: the text as searched stays.
    paragraphTitled(QStringLiteral("first"))->setText(AttributedString(QStringLiteral("yet another")));
    paragraphTitled(QStringLiteral("third"))->setText(AttributedString(QStringLiteral("the third world, longer")));
    ASSERT_TRUE(context->save().ok());
    EXPECT_EQ(contexts(results), searched);
    EXPECT_EQ(contexts(search(QStringLiteral("world"))), QStringList({"...the third world, longer..."}));
}

// An edit not saved yet is searched as it is in memory, not as the file holds the text.
TEST_F(DocumentSearchTest, AnUnsavedEditIsSearchedAsItIsInMemory)
{
    Page *page = makePage(makeChapter(makeSection(1.0), 1.0), 1.0);
    makeParagraph(page, 1.0, QStringLiteral("old words"), QStringLiteral("edited"));
    makeParagraph(page, 2.0, QStringLiteral("old and kept"), QStringLiteral("kept"));
    saveAndReopen();
    paragraphTitled(QStringLiteral("edited"))->setText(AttributedString(QStringLiteral("new words")));

    EXPECT_EQ(contexts(search(QStringLiteral("old"))), QStringList({"...old and kept..."}));
    EXPECT_EQ(contexts(search(QStringLiteral("new"))), QStringList({"...new words..."}));
}

// Texts are read ahead of the page the search is on; one edited before its page comes up is searched as
// it is then.
TEST_F(DocumentSearchTest, ATextEditedWhileTheSearchRunsIsSearchedAsItIsWhenItsPageComesUp)
{
    makePagesOfHits(4, 2);
    saveAndReopen();
    DocumentSearch streamed(context.get(), QStringLiteral("x"), false);
    QList<SearchResult> hits = streamed.searchMore(1);
    ASSERT_EQ(hits.size(), 2);
    QList<Paragraph *> paragraphs = context->fetch<Paragraph>(Paragraph::fetchRequest()).value();
    std::sort(paragraphs.begin(), paragraphs.end(), [](const Paragraph *a, const Paragraph *b) {
        return a->rootParagraph()->page()->pageNumber() < b->rootParagraph()->page()->pageNumber();
    });
    paragraphs[2]->setText(AttributedString(QStringLiteral("x x x x x")));
    paragraphs[3]->setText(AttributedString(QStringLiteral("none")));
    while (!streamed.isFinished())
        hits.append(streamed.searchMore(1));

    EXPECT_EQ(hits.size(), 2 + 2 + 5);
    EXPECT_EQ(hits.constLast().displayContext(), QStringLiteral("...x x x x x..."));
}

} // namespace
} // namespace test
} // namespace qw
