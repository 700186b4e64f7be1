/*
 * Drives a PageController through navigation, its back and forward lists, generated pages and
 * identifier lookup, with a fake list page standing in for the real lists. SetUp hands the fakes
 * over through the document's extraPages hook and then has the controller create its pages, so a
 * test starts on the table of contents with lists that have no entries. Several tests navigate to
 * made-up page identifiers, because moving through the history needs no page object behind them.
 * Saves wait on the main queue, so a test drains it before it counts them.
 */
#include "NavigationFixture.h"

#include "model/ListObjectProtocol.h"


namespace qw::test {
namespace {

// A list page with a settable number of entries under the fixed identifier of its kind.
class CountedList : public QObject, public ListObjectProtocol
{
public:
    explicit CountedList(DynamicPageType type, qint64 entries = 0) : type_(type), entries_(entries) {}

    // The empty connection means the list announces nothing, so a changed entry count is seen just
    // when the controller asks for it again.
    QMetaObject::Connection onObjectDidChange(const QObject *, std::function<void()>) override { return {}; }
    // Without neighbours the list is a dead end, which StepsAlongTheReadingOrder relies on when it
    // steps back from one.
    Displayable *nextDisplayable(PageController *) override { return nullptr; }
    Displayable *previousDisplayable(PageController *) override { return nullptr; }
    DisplayableID id() const override { return dynamicPageID(type_); }
    qint64 number() const override { return 1; }
    qint64 pageNumber() const override { return 1; }
    qint64 numberOfEntries() const override { return entries_; }
    void setNumberOfEntries(qint64 entries) { entries_ = entries; }

private:
    DynamicPageType type_;
    qint64 entries_;
};

// Builds a distinct, repeatable page identifier by padding n with zeros to the twelve decimal
// digits of the last UUID group: 7 ends in 000000000007. No page is inserted for it, so it can be
// navigated to but does not resolve to an object.
DisplayableID pageID(int n)
{
    return DisplayableID(QUuid::fromString(QStringLiteral("00000000-0000-0000-0000-%1").arg(n, 12, 10, QLatin1Char('0'))),
                         DisplayableType::page);
}

class PageControllerTest : public NavigationFixture
{
protected:
    void SetUp() override
    {
        NavigationFixture::SetUp();
        // The hook has to be in place before createDynamicPages below, which is what runs it.
        document->extraPages = [this](PageControllerDocument::DynamicPages &pages) {
            for (DynamicPageType type : allDynamicPageTypes) {
                // The fixture's document supplies the table of contents without this hook, so a
                // fake is made just for the other kinds.
                if (type == DynamicPageType::tableOfContent)
                    continue;
                auto list = std::make_unique<CountedList>(type);
                // The plain pointer must be taken before the move empties the unique_ptr. It owns
                // nothing and is valid only as long as the page it points to is kept.
                lists[type] = list.get();
                pages.emplace_back(type, std::move(list));
            }
        };
        pageController->createDynamicPages();
        toc = pageController->displayedObjectID();
    }

    // Wraps the expected list in a call because the commas of a bare braced list would split the
    // arguments of the EXPECT_EQ macro.
    QList<DisplayableID> ids(std::initializer_list<DisplayableID> list) { return QList<DisplayableID>(list); }

    DisplayableID toc;
    std::map<DynamicPageType, CountedList *> lists;
};

TEST_F(PageControllerTest, StartsOnTheTableOfContentsWithEightGeneratedPages)
{
    EXPECT_EQ(toc, dynamicPageID(DynamicPageType::tableOfContent));
    EXPECT_EQ(pageController->dynamicPages().size(), 8);
    EXPECT_TRUE(pageController->history().isEmpty());
    EXPECT_TRUE(pageController->future().isEmpty());
    for (DynamicPageType type : allDynamicPageTypes)
        EXPECT_EQ(pageController->dynamicPage(type)->id(), dynamicPageID(type));
}

TEST_F(PageControllerTest, AssigningTheDisplayedIdentifierAgainChangesNothing)
{
    int changes = 0;
    QObject::connect(pageController.get(), &PageController::displayedObjectIDChanged, [&changes] { ++changes; });
    pageController->setDisplayedObjectID(toc);
    // Without draining, a save queued by mistake would still be waiting and the count below would
    // be zero either way.
    drainMainQueue();
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(pageController->history().isEmpty());
    EXPECT_EQ(document->saves, 0);
}

TEST_F(PageControllerTest, ANewIdentifierGoesOnTheHistoryAnnouncesAndQueuesOneSave)
{
    int changes = 0;
    DisplayableID seenInHandler;
    // Reading the identifier inside the handler shows that it is already the new one when the
    // signal arrives.
    QObject::connect(pageController.get(), &PageController::displayedObjectIDChanged, [&] {
        ++changes;
        seenInHandler = pageController->displayedObjectID();
    });

    pageController->navigate(pageID(1));
    EXPECT_EQ(seenInHandler, pageID(1));
    // The history takes the identifier that was left, not the one that was reached.
    EXPECT_EQ(pageController->history(), ids({toc}));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(document->saves, 0) << "the save waits for the main queue";
    drainMainQueue();
    EXPECT_EQ(document->saves, 1);

    // Page to page: announced the same way; the handler reads the new page.
    pageController->navigate(pageID(2));
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(seenInHandler, pageID(2));
}

// Both lists work as stacks with the nearest entry last. Going back moves the last history entry
// to the display and puts the page left on the future; going forward does the reverse.
TEST_F(PageControllerTest, BackAndForwardFollowTheWorkedSequence)
{
    const DisplayableID a = pageID(1), b = pageID(2), c = pageID(3);
    pageController->navigate(a);
    pageController->navigate(b);
    EXPECT_EQ(pageController->history(), ids({toc, a}));

    pageController->goBack();
    EXPECT_EQ(pageController->displayedObjectID(), a);
    EXPECT_EQ(pageController->history(), ids({toc}));
    EXPECT_EQ(pageController->future(), ids({b}));

    pageController->goBack();
    EXPECT_EQ(pageController->displayedObjectID(), toc);
    EXPECT_TRUE(pageController->history().isEmpty());
    // Two steps back from b pushed b and then a, so a, the nearest one, stands last and is what
    // goForward takes next.
    EXPECT_EQ(pageController->future(), ids({b, a}));

    pageController->goForward();
    EXPECT_EQ(pageController->displayedObjectID(), a);
    EXPECT_EQ(pageController->history(), ids({toc}));
    EXPECT_EQ(pageController->future(), ids({b}));

    // Navigating by hand keeps the future: b stays there although c was never reached from it.
    pageController->navigate(c);
    EXPECT_EQ(pageController->history(), ids({toc, a}));
    EXPECT_EQ(pageController->future(), ids({b}));

    // The display goes from c to b, so c joins the history and the future runs empty.
    pageController->goForward();
    EXPECT_EQ(pageController->displayedObjectID(), b);
    EXPECT_EQ(pageController->history(), ids({toc, a, c}));
    EXPECT_TRUE(pageController->future().isEmpty());

    // Nothing to go to.
    pageController->goForward();
    EXPECT_EQ(pageController->displayedObjectID(), b);
}

TEST_F(PageControllerTest, EmptyHistoriesAndARepeatedFutureEntryChangeNothingElse)
{
    pageController->goBack();
    pageController->goForward();
    EXPECT_EQ(pageController->displayedObjectID(), toc);
    drainMainQueue();
    EXPECT_EQ(document->saves, 0);

    // Back to the table of contents, then forward to it again by hand: the forward entry is consumed.
    pageController->navigate(pageID(1));
    pageController->goBack();
    pageController->navigate(pageID(1));
    pageController->goBack();
    // Each round trip pushed page 1 again: equal entries are kept side by side, not merged.
    EXPECT_EQ(pageController->future(), ids({pageID(1), pageID(1)}));
    pageController->navigate(pageID(1));
    const QList<DisplayableID> history = pageController->history();
    // The entry taken from the future is the page already displayed, so neither display nor
    // history changes, yet one of the two equal entries is used up.
    pageController->goForward();
    EXPECT_EQ(pageController->displayedObjectID(), pageID(1));
    EXPECT_EQ(pageController->history(), history);
    EXPECT_EQ(pageController->future(), ids({pageID(1)}));
}

TEST_F(PageControllerTest, TheHistoryKeepsTheNewestHundred)
{
    // The 101 moves leave the table of contents and pages 1 to 100, which makes 101 entries. The
    // oldest, the table of contents, is dropped to stay at the limit of 100.
    for (int n = 1; n <= 101; ++n)
        pageController->navigate(pageID(n));
    // This has to stop the test on failure, since constFirst and constLast need a list that is not
    // empty.
    ASSERT_EQ(pageController->history().size(), PageController::historyLimit);
    EXPECT_EQ(pageController->history().constFirst(), pageID(1));
    EXPECT_EQ(pageController->history().constLast(), pageID(100));
    EXPECT_FALSE(pageController->history().contains(toc));

    // A hundred steps back from page 101 end on page 1 and leave pages 101 down to 2 in the
    // future, exactly at the limit.
    for (int n = 0; n < 100; ++n)
        pageController->goBack();
    EXPECT_EQ(pageController->future().size(), PageController::historyLimit);
    EXPECT_EQ(pageController->displayedObjectID(), pageID(1));
}

TEST_F(PageControllerTest, ListPagesWithEntriesBoundTheReadingOrder)
{
    // Lists without entries do not count, so at first neither bound exists.
    EXPECT_EQ(pageController->firstListPage(), nullptr);
    EXPECT_EQ(pageController->lastListPage(), nullptr);
    lists[DynamicPageType::listOfFigures]->setNumberOfEntries(2);
    lists[DynamicPageType::listOfLinkTargets]->setNumberOfEntries(1);
    EXPECT_EQ(pageController->firstListPage(), lists[DynamicPageType::listOfFigures]);
    EXPECT_EQ(pageController->lastListPage(), lists[DynamicPageType::listOfLinkTargets]);
}

TEST_F(PageControllerTest, ShowsGeneratedPagesWhateverTheirEntries)
{
    pageController->showListOfSearchResults();
    EXPECT_EQ(pageController->displayedObjectID(), dynamicPageID(DynamicPageType::listOfSearchResults));
    pageController->showListOfPdfs();
    EXPECT_EQ(pageController->displayedObjectID().type(), DisplayableType::listOfPdfsObject);
    pageController->showTableOfContent();
    EXPECT_EQ(pageController->displayedObjectID(), toc);

    // With its page taken away, a kind can no longer be shown: the request leaves the display on
    // the table of contents.
    pageController->setDynamicPage(DynamicPageType::listOfMovies, nullptr);
    pageController->showListOfMovies();
    EXPECT_EQ(pageController->displayedObjectID(), toc);
    EXPECT_EQ(pageController->displayedObject(dynamicPageID(DynamicPageType::listOfMovies)), nullptr);
}

TEST_F(PageControllerTest, ResolvesIdentifiersWithOneCachedObjectPerLevel)
{
    Page *page = makePage(makeChapter(makeSection(1.0), 1.0), 1.0);
    Paragraph *paragraph = makeParagraph(page, 1.0);

    // An identifier of type none falls back to the table of contents here, while dynamicPage
    // returns null for the same identifier.
    EXPECT_EQ(pageController->displayedObject(DisplayableID({}, DisplayableType::none)), tableOfContent());
    EXPECT_EQ(pageController->dynamicPage(DisplayableID({}, DisplayableType::none)), nullptr);
    // A well-formed identifier that belongs to no stored page gives null, not the fallback.
    EXPECT_EQ(pageController->displayedObject(DisplayableID(QUuid::createUuid(), DisplayableType::page)), nullptr);

    pageController->navigate(paragraph->id());
    EXPECT_EQ(pageController->paragraphID(), paragraph->id());
    EXPECT_EQ(pageController->paragraph(), paragraph);
    EXPECT_EQ(pageController->displayedObject(paragraph->id()), paragraph);
    // The displayed identifier is still the paragraph's, so the page read next comes from this
    // lookup.
    EXPECT_EQ(pageController->displayedObject(page->id()), page);
    EXPECT_EQ(pageController->page(), page) << "resolving a page fills that level's cache";

    // A deleted object is never handed out, not even from the cache.
    ASSERT_TRUE(context->deleteObject(paragraph).ok());
    EXPECT_EQ(pageController->paragraph(), nullptr);
    EXPECT_EQ(pageController->displayedObject(paragraph->id()), nullptr);
}

TEST_F(PageControllerTest, StepsAlongTheReadingOrder)
{
    Section *section = makeSection(1.0);
    // The table of contents starts the reading order, so stepping back from it does nothing.
    pageController->showPreviousPage();
    EXPECT_EQ(pageController->displayedObjectID(), toc);

    pageController->showNextPage();
    EXPECT_EQ(pageController->displayedObjectID(), section->id());
    pageController->showNextPage();
    EXPECT_EQ(pageController->displayedObjectID(), section->id()) << "nothing follows without list entries";

    // One entry is enough to put the list after the last section, where a moment ago nothing
    // followed.
    lists[DynamicPageType::listOfTables]->setNumberOfEntries(1);
    pageController->showNextPage();
    EXPECT_EQ(pageController->displayedObjectID(), dynamicPageID(DynamicPageType::listOfTables));
    pageController->showPreviousPage();
    EXPECT_EQ(pageController->displayedObjectID(), dynamicPageID(DynamicPageType::listOfTables))
        << "the stand-in list knows no previous page";
}

TEST_F(PageControllerTest, AGoneDocumentMakesNoPagesAndIsNotSaved)
{
    // This queues a save that is still waiting when the document goes away below.
    pageController->navigate(pageID(1));
    document->setPageController(nullptr);
    DocumentRegistry::reset();
    // Removing the page first makes the last check meaningful: if it is still null,
    // createDynamicPages made nothing.
    pageController->setDynamicPage(DynamicPageType::tableOfContent, nullptr);
    document.reset();
    // The queued save now runs without a document and must cope with that.
    drainMainQueue();

    pageController->createDynamicPages();
    EXPECT_EQ(pageController->dynamicPage(DynamicPageType::tableOfContent), nullptr);
}

} // namespace
} // namespace qw::test
