#include "lists/ListsFixture.h"

#include "lists/views/ListPageHeaderLine.h"
#include "lists/views/SearchHighlight.h"
#include "lists/views/SearchInterface.h"
#include "lists/views/SearchResultListView.h"
#include "lists/views/SearchResultPlace.h"
#include "lists/views/SearchResultsPage.h"
#include "window/ColorSchemePalette.h"
#include "support/TestSettings.h"

#include <QApplication>
#include <QScopeGuard>
#include <QFontMetricsF>
#include <QCheckBox>
#include <QImage>
#include <QStyle>
#include <QStyleOptionButton>
#include <QtMath>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <chrono>

namespace qw::test {
namespace {

class SearchPageTest : public ListsFixture
{
protected:
    void SetUp() override
    {
        ListsFixture::SetUp();
        section = makeSection(1, QStringLiteral("Cells"));
        chapter = makeChapter(section, 1, QStringLiteral("Membranes"));
        firstPage = makePage(chapter, 1, QStringLiteral("One"));
        secondPage = makePage(chapter, 2, QStringLiteral("Two"));
        env.contentViewState = &viewState;
    }

    std::unique_ptr<SearchResultsPage> showSearchPage()
    {
        auto page = std::make_unique<SearchResultsPage>(*searchResults(), env);
        page->resize(800, 600);
        page->show();
        return page;
    }

    // Types the string into the field and presses Return, as a user submits a search.
    static void submit(SearchResultsPage &page, const QString &text, bool regularExpression = false)
    {
        page.searchInterface()->regularExpressionSwitch()->setChecked(regularExpression);
        QLineEdit *field = page.searchInterface()->field();
        field->clear();
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
    }

    // The count, and the notice below it when one is shown, a line each.
    static QString countAndNotice(const SearchResultsPage &page)
    {
        const SearchInterface &interface = *page.searchInterface();
        const QLabel *notice = interface.notice();
        return interface.hitCount()->text() + (notice->isVisibleTo(&page) ? QLatin1Char('\n') + notice->text() : QString());
    }

    static QStringList contexts(const SearchResultsPage &page)
    {
        QStringList lines;
        for (int row = 0; row < page.resultList()->model()->rowCount(); ++row)
            lines.append(page.resultList()->line(row).contextText());
        return lines;
    }

    void clickHit(SearchResultsPage &page, int row)
    {
        page.resultList()->scrollTo(page.resultList()->model()->index(row, 0));
        QTest::mouseClick(page.resultList()->viewport(), Qt::LeftButton, Qt::NoModifier,
                          page.resultList()->linkRect(row).center());
    }

    Section *section = nullptr;
    Chapter *chapter = nullptr;
    Page *firstPage = nullptr;
    Page *secondPage = nullptr;
    ContentViewState viewState;
    ViewEnv env;
};

TEST_F(SearchPageTest, ReturnSearchesWithAccentsLeftOutAndListsHitsInReadingOrder)
{
    makeParagraph(secondPage, 1, QStringLiteral("A café on the second page."));
    makeParagraph(firstPage, 2, QStringLiteral("Le CAFÉ noir, un café crème."));
    makeParagraph(firstPage, 1, QStringLiteral("Nothing here."), QStringLiteral("Café title"));
    auto page = showSearchPage();
    EXPECT_EQ(page->searchInterface()->hitCount()->text(), QStringLiteral("0 hits"));
    EXPECT_EQ(page->title()->text(), QStringLiteral("Document Search"));
    // Without hits the search page is not counted as the document's last page.
    EXPECT_EQ(page->headerLine()->pageNumberText(),
              QStringLiteral("%1 (%2)").arg(secondPage->pageNumber() + 1).arg(secondPage->pageNumber()));

    submit(*page, QStringLiteral("cafe"));
    page->refreshNow();
    EXPECT_EQ(searchResults()->searchString(), QStringLiteral("cafe"));
    EXPECT_EQ(page->searchInterface()->hitCount()->text(), QStringLiteral("4 hits"));
    const QStringList lines = contexts(*page);
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0], QStringLiteral("...Café title..."));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("...Le CAFÉ noir")));
    EXPECT_TRUE(lines[3].contains(QStringLiteral("second page")));
    // Every occurrence in a context is bold, not only the hit's own.
    EXPECT_EQ(page->resultList()->line(1).boldRanges().size(), 2);
    EXPECT_EQ(page->resultList()->line(1).placeText(), QStringLiteral("1.1 - %1").arg(firstPage->pageNumber()));
    // With hits the search page is the document's last page.
    EXPECT_EQ(page->headerLine()->pageNumberText(),
              QStringLiteral("%1 (%1)").arg(searchResults()->pageNumber()));
}

TEST_F(SearchPageTest, OptionsTakeEffectOnlyOnTheNextSubmit)
{
    makeParagraph(firstPage, 1, QStringLiteral("Café cafe"));
    auto page = showSearchPage();
    submit(*page, QStringLiteral("cafe"));
    ASSERT_EQ(searchResults()->searchResults().size(), 2);

    // Switching to a regular expression changes nothing until Return; then accents count.
    page->searchInterface()->regularExpressionSwitch()->setChecked(true);
    EXPECT_EQ(searchResults()->searchResults().size(), 2);
    QTest::keyClick(page->searchInterface()->field(), Qt::Key_Return);
    EXPECT_EQ(searchResults()->searchResults().size(), 1);

    const QList<std::tuple<const char *, QString, bool, qsizetype>> cases = {
        {"an empty string finds nothing", QString(), false, 0},
        {"an invalid pattern finds nothing and says nothing", QStringLiteral("caf("), true, 0},
        {"a pattern matching the empty string ends", QStringLiteral("x?"), true, 0},
        {"a pattern matching the empty string before a match ends", QStringLiteral("e*"), true, -1},
    };
    for (const auto &[name, text, regularExpression, hits] : cases) {
        submit(*page, text, regularExpression);
        drainMainQueue();
        if (hits >= 0) {
            EXPECT_EQ(searchResults()->searchResults().size(), hits) << name;
        }
        EXPECT_FALSE(searchResults()->isSearching()) << name;
    }
}

TEST_F(SearchPageTest, ClickingAHitMarksItsTextAndShowsItsParagraph)
{
    Paragraph *paragraph = makeParagraph(firstPage, 1, QStringLiteral("The word résumé is here."), QStringLiteral("Resume"));
    Note *note = makeNote(paragraph, QStringLiteral("A resume in the note."));
    auto page = showSearchPage();
    submit(*page, QStringLiteral("resume"));
    ASSERT_EQ(searchResults()->searchResults().size(), 3);
    // Titles, then the paragraph's text, then its note.
    ASSERT_EQ(searchResults()->searchResults()[1].type(), TypeOfSearchResult::paragraph);

    clickHit(*page, 1);
    EXPECT_EQ(pageController->displayedObjectID(), paragraph->id());
    EXPECT_EQ(viewState.foundRangeIn(paragraph), std::optional(TextRange{9, 6}));

    // Another hit takes the mark over: the note's range is marked, the paragraph's is cleared.
    pageController->showListOfSearchResults();
    clickHit(*page, 2);
    EXPECT_EQ(pageController->displayedObjectID(), paragraph->id());
    EXPECT_EQ(viewState.foundRangeIn(note), std::optional(TextRange{2, 6}));
    EXPECT_FALSE(viewState.foundRangeIn(paragraph));

    // A title hit marks nothing.
    pageController->showListOfSearchResults();
    clickHit(*page, 0);
    EXPECT_EQ(pageController->displayedObjectID(), paragraph->id());
    EXPECT_FALSE(viewState.foundRangeIn(note));
    EXPECT_FALSE(viewState.foundRangeIn(paragraph));
}

TEST_F(SearchPageTest, EachWindowMarksItsOwnHit)
{
    Paragraph *paragraph = makeParagraph(firstPage, 1, QStringLiteral("one cell, two cells"));
    searchResults()->search(QStringLiteral("cell"), false);
    QList<SearchResult> hits;
    for (const SearchResult &each : searchResults()->searchResults())
        if (each.type() == TypeOfSearchResult::paragraph)
            hits.append(each);
    ASSERT_EQ(hits.size(), 2);
    ContentViewState otherWindow;

    SearchHighlight::of(viewState, document.get()).show(hits[0]);
    SearchHighlight::of(otherWindow, document.get()).show(hits[1]);
    EXPECT_EQ(viewState.foundRangeIn(paragraph), std::optional(TextRange{4, 4}));
    EXPECT_EQ(otherWindow.foundRangeIn(paragraph), std::optional(TextRange{14, 4}));

    paragraph->setText(AttributedString(QStringLiteral("one cell")));
    EXPECT_FALSE(viewState.foundRangeIn(paragraph)) << "an edit of the text ends the mark in every window";
    EXPECT_FALSE(otherWindow.foundRangeIn(paragraph));
}

TEST_F(SearchPageTest, TheHitsAreReachedAndShownFromTheKeyboard)
{
    Paragraph *first = makeParagraph(firstPage, 1, QStringLiteral("one cell"));
    Paragraph *second = makeParagraph(secondPage, 1, QStringLiteral("two cells"));
    auto page = showSearchPage();
    QApplication::setActiveWindow(page.get());
    submit(*page, QStringLiteral("cell"));
    ASSERT_EQ(searchResults()->searchResults().size(), 3) << "the section's title, then the two texts";

    page->resultList()->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(page->resultList()->hasFocus()) << "the list takes the focus";
    EXPECT_EQ(page->resultList()->currentIndex().row(), 0) << "the first hit is where the keyboard starts";
    QTest::keyClick(page->resultList(), Qt::Key_End);
    QTest::keyClick(page->resultList(), Qt::Key_Return);
    EXPECT_EQ(pageController->displayedObjectID(), second->id());

    pageController->showListOfSearchResults();
    QTest::keyClick(page->resultList(), Qt::Key_Up);
    QTest::keyClick(page->resultList(), Qt::Key_Space);
    EXPECT_EQ(pageController->displayedObjectID(), first->id());
}

// The press that gives the list the focus leaves it where it was scrolled to (by the wheel, which gives
// no focus): the click shows the hit under the pointer, not one of the list's first hits.
TEST_F(SearchPageTest, AClickOnAListScrolledWithoutTheFocusShowsTheHitClicked)
{
    QList<Paragraph *> paragraphs;
    for (int index = 0; index < 60; ++index)
        paragraphs.append(makeParagraph(firstPage, index, QStringLiteral("cell %1").arg(index)));
    auto page = showSearchPage();
    QApplication::setActiveWindow(page.get());
    submit(*page, QStringLiteral("cell"));
    SearchResultListView &list = *page->resultList();
    const int lastRow = list.model()->rowCount() - 1;
    ASSERT_EQ(lastRow, 60);
    QCoreApplication::processEvents();
    list.verticalScrollBar()->setValue(list.verticalScrollBar()->maximum());
    ASSERT_FALSE(list.hasFocus());

    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, list.linkRect(lastRow).center());
    EXPECT_TRUE(list.hasFocus());
    EXPECT_EQ(pageController->displayedObjectID(), paragraphs.constLast()->id());
}

TEST_F(SearchPageTest, MarkGoesOnEditOrLeavingAndIsClippedToTheCurrentText)
{
    Paragraph *paragraph = makeParagraph(firstPage, 1, QStringLiteral("abc target"));
    searchResults()->search(QStringLiteral("target"), false);
    ASSERT_EQ(searchResults()->searchResults().size(), 1);
    const SearchResult hit = searchResults()->searchResults().constFirst();
    SearchHighlight &highlight = SearchHighlight::of(viewState, document.get());

    highlight.show(hit);
    ASSERT_EQ(viewState.foundRangeIn(paragraph), std::optional(TextRange{4, 6}));
    paragraph->setText(AttributedString(QStringLiteral("abc targ")));
    EXPECT_FALSE(viewState.foundRangeIn(paragraph)) << "an edit of the text ends the mark";

    // The hit now reaches past the text's end: only what is left of it is marked.
    highlight.show(hit);
    EXPECT_EQ(viewState.foundRangeIn(paragraph), std::optional(TextRange{4, 4}));
    pageController->showTableOfContent();
    EXPECT_FALSE(viewState.foundRangeIn(paragraph)) << "leaving the paragraph ends the mark";

    // Nothing of the hit is left: nothing is marked, and the paragraph is still shown.
    paragraph->setText(AttributedString(QStringLiteral("abc")));
    highlight.show(hit);
    EXPECT_FALSE(viewState.foundRangeIn(paragraph));
    EXPECT_EQ(pageController->displayedObjectID(), paragraph->id());
}

TEST_F(SearchPageTest, PlaceTextNamesSectionChapterAndPage)
{
    Chapter *loose = makeChapter(nullptr, 2, QStringLiteral("Loose chapter"));
    Page *loosePage = makePage(loose, 1, QStringLiteral("Loose page"));
    Paragraph *inChapter = makeParagraph(secondPage, 1, QStringLiteral("needle"));
    Paragraph *unplaced = insertParagraph(*context, nullptr, 1);
    unplaced->setText(AttributedString(QStringLiteral("needle")));
    section->setTitle(QStringLiteral("needle section"));
    loosePage->setTitle(QStringLiteral("needle"));
    Paragraph *deleted = makeParagraph(firstPage, 1, QStringLiteral("needle"));

    const QList<SearchResult> hits = searchDocument(context.get(), QStringLiteral("needle"), false);
    ASSERT_TRUE(context->deleteObject(deleted).ok());
    QHash<DisplayableID, QString> places;
    for (const SearchResult &hit : hits)
        places.insert(hit.displayedPageID(), searchResultPlaceText(hit, document.get()));
    EXPECT_EQ(places.value(inChapter->id()), QStringLiteral("1.1 - %1").arg(secondPage->pageNumber()));
    EXPECT_EQ(places.value(unplaced->id()), QStringLiteral("0"));
    EXPECT_EQ(places.value(section->id()), QString::number(section->pageNumber())) << "a section hit has no chapter";
    EXPECT_EQ(places.value(loosePage->id()), QStringLiteral("1 - %1").arg(loosePage->pageNumber()))
        << "a chapter without a section";
    EXPECT_EQ(places.value(deleted->id()), QString::number(firstPage->pageNumber())) << "a hit deleted since";
    for (const SearchResult &hit : hits)
        EXPECT_EQ(searchResultPlaceText(hit, nullptr), QString::number(hit.pageNumber()));
}

// With a large paragraph text font the place of a hit and the count of a search still running are shown
// whole: neither is cut to a box laid out for a smaller font.
// With a large paragraph text font the place of a hit and the count of a search still running are shown
// whole, not cut to room measured for a smaller font or a shorter count.
TEST_F(SearchPageTest, PlaceAndCountAreWholeInALargeFont)
{
    TestApplicationDefaults applicationDefaults(folder.filePath(QStringLiteral("preferences.conf")));
    const std::unique_ptr<DocumentDefaults> settings = attachDocumentSettings(*document, applicationDefaults.get());
    const auto detachSettings = qScopeGuard([this] { document->setDocumentDefaults(nullptr); });
    // More hits than the first slice of a search takes, the last of them on a page numbered above 10.
    Section *second = makeSection(2);
    makeChapter(second, 1);
    Chapter *secondChapter = makeChapter(second, 2);
    Page *farPage = nullptr;
    for (int pageIndex = 0; pageIndex < 14; ++pageIndex) {
        farPage = makePage(secondChapter, 1 + pageIndex);
        for (int index = 0; index < 20; ++index)
            makeParagraph(farPage, index, QStringLiteral("word %1").arg(index));
    }
    searchResults()->setClock([] { return std::chrono::steady_clock::time_point(); });

    for (const double size : {14.0, 16.0, 24.0}) {
        settings->setParagraphTextFont(Font(QStringLiteral("DejaVu Serif"), size));
        searchResults()->setSearchResults({});
        auto page = showSearchPage();
        submit(*page, QStringLiteral("word"));
        ASSERT_TRUE(searchResults()->isSearching()) << size;
        // The count of the first slice, as it is painted while the search goes on.
        page->refreshNow();
        const QLabel *count = page->searchInterface()->hitCount();
        EXPECT_GE(count->contentsRect().width(), count->fontMetrics().horizontalAdvance(count->text()))
            << "the count \"" << count->text().toStdString() << "\" at " << size << " points";

        drainMainQueue();
        QCoreApplication::processEvents();
        const SearchResultListView *list = page->resultList();
        const QFontMetricsF lineFont(SearchResultLine::lineFont(ListLineEnv::inWindow(document.get(), env)));
        const int width = list->viewport()->width();
        const int lastRow = int(list->model()->rowCount()) - 1;
        ASSERT_EQ(list->line(lastRow).placeText(), QStringLiteral("2.2 - %1").arg(farPage->pageNumber()));
        for (const int row : {0, lastRow}) {
            const SearchResultLine &line = list->line(row);
            const QRectF link = line.linkRect(width);
            EXPECT_GE(link.width(), lineFont.horizontalAdvance(line.placeText()))
                << "the place \"" << line.placeText().toStdString() << "\" at " << size << " points";
            EXPECT_GE(link.width(), SearchResultLine::linkWidth);
            EXPECT_LE(link.right(), width);
            EXPECT_LE(line.leaderRect(width).right(), link.left());
        }
    }
}

// The notice below the count, a sentence wider than the page in a large paragraph text font, shows every
// word within the page.
TEST_F(SearchPageTest, TheNoticeBelowTheCountIsWholeInALargeFont)
{
    TestApplicationDefaults applicationDefaults(folder.filePath(QStringLiteral("preferences.conf")));
    const std::unique_ptr<DocumentDefaults> settings = attachDocumentSettings(*document, applicationDefaults.get());
    const auto detachSettings = qScopeGuard([this] { document->setDocumentDefaults(nullptr); });
    makeParagraph(firstPage, 1, QStringLiteral("sidemark ") + QStringLiteral("lorem ipsum dolor sit amet ").repeated(400));
    // The page's width in a document window beside the side pane.
    constexpr int pageWidth = 760;
    struct Case
    {
        QString pattern;
        QString notice;
    };
    const QList<Case> cases = {
        {"(\\w|\\s)*sidemark", "The search stopped before the end: the pattern took too long."},
        {"rate(s", "The pattern is not a valid regular expression: its parentheses do not pair up."},
    };
    for (const Case &each : cases) {
        submit(*showSearchPage(), each.pattern, true);
        drainMainQueue();
        // The page shown again shows the notice of the last search.
        for (const double size : {14.0, 16.0, 24.0}) {
            settings->setParagraphTextFont(Font(QStringLiteral("DejaVu Serif"), size));
            auto page = showSearchPage();
            page->resize(pageWidth, page->height());
            QCoreApplication::processEvents();
            const QLabel &label = *page->searchInterface()->notice();
            ASSERT_TRUE(label.isVisible() && label.text() == each.notice) << each.notice.toStdString() << " at " << size;
            const QRect onPage(label.mapTo(page.get(), QPoint(0, 0)), label.size());
            const QRect text = label.fontMetrics().boundingRect(label.contentsRect(), label.wordWrap() ? Qt::TextWordWrap : 0,
                                                                label.text());
            EXPECT_TRUE(onPage.left() >= 0 && onPage.right() < pageWidth && label.contentsRect().contains(text))
                << each.notice.toStdString() << " at " << size << " points: the label stands at " << onPage.left() << ".."
                << onPage.right() << " on a page " << pageWidth << " wide, its text needs " << text.width() << " x "
                << text.height() << " of " << label.contentsRect().width() << " x " << label.contentsRect().height();
        }
    }
}

TEST_F(SearchPageTest, LongSearchListsFirstHitsAtOnceAndCanBeStopped)
{
    // More pages of hits than the first slice of a search takes.
    for (int pageIndex = 0; pageIndex < 12; ++pageIndex) {
        Page *page = makePage(chapter, 10 + pageIndex);
        for (int index = 0; index < 40; ++index)
            makeParagraph(page, index, QStringLiteral("word %1 word").arg(index));
    }
    // The search's clock stands still, so the first slice holds a screenful of hits, however busy the machine.
    searchResults()->setClock([] { return std::chrono::steady_clock::time_point(); });
    auto page = showSearchPage();
    submit(*page, QStringLiteral("word"));
    ASSERT_TRUE(searchResults()->isSearching());
    const qsizetype first = searchResults()->searchResults().size();
    EXPECT_GE(first, ListOfSearchResultsObject::firstScreenHits);
    EXPECT_LT(first, 12 * 40 * 2);
    EXPECT_EQ(page->resultList()->model()->rowCount(), first);
    EXPECT_TRUE(page->searchInterface()->stopButton()->isVisibleTo(page.get()));

    QTest::mouseClick(page->searchInterface()->stopButton(), Qt::LeftButton);
    EXPECT_FALSE(searchResults()->isSearching());
    EXPECT_FALSE(page->searchInterface()->stopButton()->isVisibleTo(page.get()));
    drainMainQueue();
    EXPECT_EQ(searchResults()->searchResults().size(), first) << "a stopped search keeps its hits and adds none";
    EXPECT_EQ(page->searchInterface()->hitCount()->text(), QStringLiteral("%1 hits").arg(first))
        << "the user's own stop needs no notice";

    // Left to run, the search appends the rest as rows after those listed.
    submit(*page, QStringLiteral("word"));
    const QPersistentModelIndex firstRow = page->resultList()->model()->index(0, 0);
    drainMainQueue();
    EXPECT_EQ(searchResults()->searchResults().size(), 12 * 40 * 2);
    EXPECT_EQ(page->resultList()->model()->rowCount(), 12 * 40 * 2);
    EXPECT_TRUE(firstRow.isValid()) << "appended hits must not reset the rows already listed";
    EXPECT_FALSE(page->searchInterface()->stopButton()->isVisibleTo(page.get()));
}

// A search that a runaway regular expression stopped keeps its hits and says below their count that it
// stopped before the end.
TEST_F(SearchPageTest, ASearchStoppedByTheTimeLimitSaysSoBelowItsCount)
{
    makeParagraph(firstPage, 1, QStringLiteral("sidemark ") + QStringLiteral("lorem ipsum dolor sit amet ").repeated(400));
    makeParagraph(secondPage, 1, QStringLiteral("sidemark"));
    auto page = showSearchPage();
    submit(*page, QStringLiteral("(\\w|\\s)*sidemark"), true);
    drainMainQueue();
    EXPECT_EQ(countAndNotice(*page), QStringLiteral("1 hits\nThe search stopped before the end: the pattern took too long."));
    EXPECT_EQ(page->resultList()->model()->rowCount(), 1);
}

// A pattern that is not a valid regular expression says so below its count, with the matcher's reason,
// rather than reading as a search that found nothing; the next search clears it.
TEST_F(SearchPageTest, APatternThatIsNotARegularExpressionSaysSoBelowItsCount)
{
    makeParagraph(firstPage, 1, QStringLiteral("The rates rise."));
    auto page = showSearchPage();
    struct Case
    {
        QString searchString;
        bool regularExpression;
        QString countText;
    };
    const QList<Case> cases = {
        {"rate(s", true, "0 hits\nThe pattern is not a valid regular expression: its parentheses do not pair up."},
        {"rate(s)", true, "1 hits"},
        {"[rate", true, "0 hits\nThe pattern is not a valid regular expression: a square bracket is not closed."},
        {"rate(s", false, "0 hits"},
    };
    for (const Case &each : cases) {
        submit(*page, each.searchString, each.regularExpression);
        drainMainQueue();
        EXPECT_EQ(countAndNotice(*page), each.countText) << each.searchString.toStdString();
    }
}

// Thousands of hits show their first lines at once: rows are measured as they come into view, not all
// before the first is painted (a million hits of a common word took minutes).
TEST_F(SearchPageTest, ManyHitsShowTheirFirstLinesAtOnce)
{
    for (int pageIndex = 0; pageIndex < 20; ++pageIndex) {
        Page *page = makePage(chapter, 10 + pageIndex);
        for (int index = 0; index < 50; ++index)
            makeParagraph(page, index, QStringLiteral("word a word b word c word d word e word f"));
    }
    auto page = showSearchPage();
    submit(*page, QStringLiteral("word"));
    drainMainQueue();
    ASSERT_EQ(page->resultList()->model()->rowCount(), 20 * 50 * 6);
    QCoreApplication::processEvents();
    EXPECT_EQ(page->resultList()->indexAt(QPoint(5, 5)).row(), 0);
    EXPECT_FALSE(page->resultList()->linkRect(0).isEmpty());
}

TEST_F(SearchPageTest, ReturningToThePageShowsTheLastSubmittedSearch)
{
    makeParagraph(firstPage, 1, QStringLiteral("alpha beta"));
    {
        auto page = showSearchPage();
        submit(*page, QStringLiteral("alpha"), true);
        QTest::keyClicks(page->searchInterface()->field(), QStringLiteral(" typed"));
    }
    auto again = showSearchPage();
    EXPECT_EQ(again->searchInterface()->field()->text(), QStringLiteral("alpha"));
    EXPECT_FALSE(again->searchInterface()->regularExpressionSwitch()->isChecked());
    EXPECT_EQ(again->searchInterface()->hitCount()->text(), QStringLiteral("1 hits"));
    EXPECT_EQ(again->resultList()->model()->rowCount(), 1);
    again->headerLine()->tocLink()->click();
    EXPECT_EQ(pageController->displayedObjectID(), page(DynamicPageType::tableOfContent)->id());
}

// The WCAG contrast ratio of two colours, 1 to 21.
double searchContrastRatio(const QColor &first, const QColor &second)
{
    const auto luminance = [](const QColor &color) {
        const auto channel = [](double value) {
            return value <= 0.03928 ? value / 12.92 : qPow((value + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) + 0.0722 * channel(color.blueF());
    };
    const double lighter = std::max(luminance(first), luminance(second));
    const double darker = std::min(luminance(first), luminance(second));
    return (lighter + 0.05) / (darker + 0.05);
}

// The highest contrast to the page among the pixels of `area` of the control drawn on the page.
double strongestContrast(QWidget &control, const QRect &area, const QColor &page)
{
    QImage image(control.size(), QImage::Format_RGB32);
    image.fill(page);
    control.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    double strongest = 1;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            strongest = std::max(strongest, searchContrastRatio(image.pixelColor(x, y), page));
    return strongest;
}

// The search field's outline and the "Regular Expression" box stand out from the page (3:1, as the
// guidelines ask of a control's edge) in either appearance, also after the appearance changed.
TEST_F(SearchPageTest, TheFieldAndTheSwitchAreOutlinedInEitherAppearance)
{
    const auto page = showSearchPage();
    for (const qint64 scheme : {2, 1, 2}) {
        const QPalette appearance = *paletteForColorScheme(scheme);
        page->setPalette(appearance);
        QApplication::processEvents();
        const QColor background = appearance.color(QPalette::Base);
        QLineEdit *field = page->searchInterface()->field();
        field->clearFocus(); // a focused field is outlined in the highlight colour
        const QRect topEdge(field->width() / 2 - 5, 0, 10, 2);
        EXPECT_GE(strongestContrast(*field, topEdge, background), 3.0) << "field, scheme " << scheme;
        QCheckBox *box = page->searchInterface()->regularExpressionSwitch();
        QStyleOptionButton option;
        option.initFrom(box);
        const QRect indicator = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
        EXPECT_GE(strongestContrast(*box, indicator, background), 3.0) << "check box, scheme " << scheme;
    }
}

} // namespace
} // namespace qw::test
