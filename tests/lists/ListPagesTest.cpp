/*
 * Checks how the list pages join the reading order behind the document's last page, which page
 * numbers they answer and how they follow changes to the document. Lists with entries form a chain
 * of tables, figures, anchors and search results, and empty ones are passed over, though an empty
 * list can still be asked for its neighbours and its number. The tests change the document through
 * its context, the change signals or the deletion command, then ask the pages and the page
 * controller again. Kept page numbers and queued refreshes make the order of these steps matter.
 */
#include "ListsFixture.h"

#include "items/ItemDeletion.h"
#include "lists/ListOfFiguresObject.h"
#include "lists/ListOfMoviesObject.h"
#include "model/DataTable.h"
#include "model/DocumentChanges.h"
#include "model/Figure.h"
#include "model/VolatileBuffer.h"
#include "platform/UndoManager.h"

#include <QScopeGuard>

#include <chrono>

namespace qw::test {
namespace {

// TOC 1, S 2, C 3, P1 4, P2 5; then the lists that have entries.
class ListPagesTest : public ListsFixture
{
protected:
    // The contents page counts as page 1, and section and chapter take a number each, so the
    // second page is 5 and the first list with entries 6. Both paragraphs hold the same word, so
    // that one search finds two results.
    void SetUp() override
    {
        ListsFixture::SetUp();
        section = makeSection(1.0);
        chapter = makeChapter(section, 1.0);
        p1 = makePage(chapter, 1.0);
        p2 = makePage(chapter, 2.0);
        first = makeParagraph(p1, 1.0, QStringLiteral("text"));
        second = makeParagraph(p2, 1.0, QStringLiteral("text"));
    }

    // The position counts for the order of the list: tables in one paragraph are listed by it, not
    // by when they were attached.
    DataTable *addTable(Paragraph *paragraph, qint64 index = 0) { return TextHolder(paragraph).attachTable(nullptr, index); }
    Figure *addFigure(Paragraph *paragraph, qint64 index = 0) { return TextHolder(paragraph).attachFigure(nullptr, index); }

    Section *section = nullptr;
    Chapter *chapter = nullptr;
    Page *p1 = nullptr;
    Page *p2 = nullptr;
    Paragraph *first = nullptr;
    Paragraph *second = nullptr;
};

TEST_F(ListPagesTest, ListPagesWithEntriesFollowTheLastPageInTheirOrder)
{
    addTable(first);
    addFigure(second);
    makeAnchor(first, 2);
    // Makes the anchor list drop an order it may have kept, so that the next read includes the new
    // anchor.
    emit DocumentChanges::of(context.get())->linkTargetsChanged();
    searchResults()->search(QStringLiteral("text"), false);
    // Without results the search page would leave the chain and the checks on it below would mean
    // nothing, so the test stops here if the search fails.
    ASSERT_EQ(searchResults()->numberOfEntries(), 2);

    Displayable *tablePage = page(DynamicPageType::listOfTables);
    Displayable *figurePage = page(DynamicPageType::listOfFigures);
    Displayable *moviePage = page(DynamicPageType::listOfMovies);
    EXPECT_EQ(p2->nextDisplayable(pageController.get()), tablePage);
    EXPECT_EQ(tablePage->previousDisplayable(pageController.get()), p2);
    EXPECT_EQ(tablePage->nextDisplayable(pageController.get()), figurePage);
    EXPECT_EQ(figurePage->nextDisplayable(pageController.get()), anchors());
    EXPECT_EQ(anchors()->previousDisplayable(pageController.get()), figurePage);
    EXPECT_EQ(anchors()->nextDisplayable(pageController.get()), searchResults());
    EXPECT_EQ(searchResults()->previousDisplayable(pageController.get()), anchors());
    EXPECT_EQ(searchResults()->nextDisplayable(pageController.get()), nullptr);
    // There are no movies, so figures lead straight on to the anchors; asked directly, the empty
    // list still knows the page before it.
    EXPECT_EQ(moviePage->previousDisplayable(pageController.get()), figurePage);

    // Traced from the last page, number 5: tables 6, figures 7, anchors 8, search results 9. The
    // empty movie list answers 8 as well, the number the anchors really have.
    struct Case
    {
        Displayable *page;
        qint64 number;
    };
    // An empty list answers one more than the nearest earlier list with entries: the number of the next one.
    for (const Case &each : {Case{tablePage, 6}, Case{figurePage, 7}, Case{moviePage, 8}, Case{anchors(), 8},
                             Case{searchResults(), 9}})
        EXPECT_EQ(each.page->pageNumber(), each.number) << each.page->id().toJson().toStdString();
    EXPECT_EQ(pageController->lastListPage(), searchResults());
}

TEST_F(ListPagesTest, EmptyListsLeaveTheReadingOrder)
{
    // No list has entries yet, so the last page ends the document.
    EXPECT_EQ(p2->nextDisplayable(pageController.get()), nullptr);
    EXPECT_EQ(pageController->firstListPage(), nullptr);

    // With entries only in the anchors and the search results, the list of tables leads to the anchors, and
    // the list of movies steps back to the last page.
    makeAnchor(second, 0);
    emit DocumentChanges::of(context.get())->linkTargetsChanged();
    // Puts one result in place directly, with no search run, which is enough to give the search
    // page an entry.
    searchResults()->setSearchResults({SearchResult(QStringLiteral("x"), false, {0, 1}, second->id(), 5, QStringLiteral("x"),
                                                    TypeOfSearchResult::paragraph)});
    // Figures, movies and the other lists between these two are empty and are skipped in one step.
    EXPECT_EQ(page(DynamicPageType::listOfTables)->nextDisplayable(pageController.get()), anchors());
    EXPECT_EQ(page(DynamicPageType::listOfMovies)->previousDisplayable(pageController.get()), p2);
    EXPECT_EQ(page(DynamicPageType::listOfFileReferences)->nextDisplayable(pageController.get()), anchors());
    EXPECT_EQ(pageController->firstListPage(), anchors());

    pageController->navigate(p2->id());
    pageController->showNextPage();
    EXPECT_EQ(pageController->displayedObjectID(), anchors()->id());
    pageController->showNextPage();
    EXPECT_EQ(pageController->displayedObjectID(), searchResults()->id());
    // The search results are the last page, so one more step forward stays there. Two steps back,
    // over the anchors, then reach the document's page again.
    pageController->showNextPage();
    EXPECT_EQ(pageController->displayedObjectID(), searchResults()->id());
    pageController->showPreviousPage();
    pageController->showPreviousPage();
    EXPECT_EQ(pageController->displayedObjectID(), p2->id());
}

TEST_F(ListPagesTest, WhatPrecedesTheListPagesWithoutPagesChaptersOrSections)
{
    auto *lists = page(DynamicPageType::listOfTables);
    auto *tableList = tables();
    // The starting point of a fallback that the deletions below walk through: last page, then
    // chapter, then section, then the table of contents.
    ASSERT_EQ(tableList->lastContentDisplayable(), p2);
    EXPECT_EQ(searchResults()->lastPage(), p2);

    // The outline is taken apart from the bottom up, so that each level is the last one left when
    // it is checked.
    context->deleteObject(p1).ok();
    context->deleteObject(p2).ok();
    EXPECT_EQ(tableList->lastContentDisplayable(), chapter);
    EXPECT_EQ(anchors()->previousDisplayable(pageController.get()), chapter)
        << "The anchors fall back like the other lists, never to page 1 by accident.";
    // The chapter stands in for the missing page, so the anchors come right after its number.
    EXPECT_EQ(anchors()->pageNumber(), chapter->pageNumber() + 1);
    // The search page follows only a page: with none in the last chapter it is page 1.
    EXPECT_EQ(searchResults()->lastPage(), nullptr);
    EXPECT_EQ(searchResults()->previousDisplayable(pageController.get()), nullptr);
    EXPECT_EQ(searchResults()->pageNumber(), 1);

    // The section is now the last thing in the document, and once it is gone too the table of
    // contents remains.
    context->deleteObject(chapter).ok();
    EXPECT_EQ(tableList->lastContentDisplayable(), section);
    context->deleteObject(section).ok();
    EXPECT_EQ(lists->previousDisplayable(pageController.get()), pageController->dynamicPage(DynamicPageType::tableOfContent));
    // The table of contents is page 1, so the list follows as 2.
    EXPECT_EQ(lists->pageNumber(), 2);
    EXPECT_EQ(anchors()->lastContentDisplayable(), pageController->dynamicPage(DynamicPageType::tableOfContent));
}

// A list page's number is kept for ten seconds while only items change; a change of the outline (a page
// added) gives the new number at once.
TEST_F(ListPagesTest, PageNumbersAreKeptForTenSecondsUnlessTheOutlineChanges)
{
    // A clock that stands still until the test moves it, so the ten seconds pass without waiting.
    auto now = std::chrono::steady_clock::time_point{} + std::chrono::hours(1);
    VolatileBufferClock::setForTesting([&now] { return now; });
    addTable(first);
    context->processPendingChanges();
    auto *figures = list<ListOfFiguresObject>(DynamicPageType::listOfFigures);
    // Page 5 is the last page and the table list takes 6, which leaves 7 for the figures. This
    // read starts the ten seconds.
    EXPECT_EQ(figures->pageNumber(), 7);
    context->deleteObject(tables()->items().constFirst()).ok();
    context->processPendingChanges();
    now += std::chrono::seconds(9);
    // The table list is empty by now, but nine seconds after the first read the old number is
    // still given.
    EXPECT_EQ(figures->pageNumber(), 7);
    now += std::chrono::seconds(2);
    // Eleven seconds after the first read the number is worked out again. The read at nine seconds
    // did not extend the time, or 7 would still come back here.
    EXPECT_EQ(figures->pageNumber(), 6);
    // The new page takes number 6 and moves the figures to 7, with the clock left where it was.
    makePage(chapter, 3.0);
    context->processPendingChanges();
    EXPECT_EQ(figures->pageNumber(), 7);
    // The replacement clock refers to the local `now`, so it has to go before this test returns.
    VolatileBufferClock::setForTesting({});

    // A list that belongs to no document has nothing before it and answers 1.
    ListOfFiguresObject detached;
    EXPECT_EQ(detached.pageNumber(), 1);
}

TEST_F(ListPagesTest, ItemListsFollowTheirOwnKindForTheirOwnDocument)
{
    auto *figures = list<ListOfFiguresObject>(DynamicPageType::listOfFigures);
    int tableChanges = 0, figureChanges = 0;
    QObject receiver;
    tables()->onObjectDidChange(&receiver, [&tableChanges] { ++tableChanges; });
    figures->onObjectDidChange(&receiver, [&figureChanges] { ++figureChanges; });
    // Reads the list while it is empty, so the counts below also show that an earlier read does
    // not hide new tables.
    EXPECT_EQ(tables()->numberOfEntries(), 0);

    // Attaching announces the change; the list already holds the new table when it says so.
    qint64 entriesSeen = -1;
    // A second handler beside the first. It reads the list from within the notification, where an
    // outdated count would show.
    tables()->onObjectDidChange(&receiver, [&] { entriesSeen = tables()->numberOfEntries(); });
    // Attached in reverse of their positions, 5 before 1, to show that the list sorts them.
    DataTable *later = addTable(first, 5);
    DataTable *earlier = addTable(first, 1);
    EXPECT_EQ(tableChanges, 2);
    EXPECT_EQ(entriesSeen, 2);
    EXPECT_EQ(figureChanges, 0);
    EXPECT_EQ(tables()->tables(), (QList<DataTable *>{earlier, later}));

    // Another document's notification does not reach this list.
    ObjectContext other(DocumentModel::shared());
    // The signal comes from another context, so the count of changes stays at the two attachments.
    emit DocumentChanges::of(&other)->tablesChanged();
    EXPECT_EQ(tableChanges, 2);

    // A deleted table is not counted, even before anyone announces it.
    ASSERT_TRUE(context->deleteObject(earlier).ok());
    EXPECT_EQ(tables()->numberOfEntries(), 1);
    EXPECT_EQ(tables()->tables(), (QList<DataTable *>{later}));
}

// Deleting a table through its command, and undoing and redoing that, each refresh the list of tables
// with the table already gone or back.
TEST_F(ListPagesTest, TheListOfTablesFollowsTheDeletionOfATableAndItsUndo)
{
    // Added before the undo manager and the handler are in place, so the undo below takes back the
    // deletion and the first recorded count belongs to it as well.
    DataTable *table = addTable(first);
    UndoManager undoManager;
    context->setUndoManager(&undoManager);
    // The undo manager is a local and the context outlives it. The guard is declared later and so
    // runs first, taking the pointer out before the manager is destroyed.
    const auto detach = qScopeGuard([this] { context->setUndoManager(nullptr); });
    QObject receiver;
    QList<qint64> entriesSeen;
    // Records the count at the moment of each notification, which shows both how often the list
    // refreshed and what it held then.
    tables()->onObjectDidChange(&receiver, [&] { entriesSeen.append(tables()->numberOfEntries()); });

    ASSERT_TRUE(ItemDeletion::deleteItem(table).ok());
    // Exactly one refresh, with the table already gone, and without draining the main queue first.
    EXPECT_EQ(entriesSeen, QList<qint64>{0});
    ASSERT_TRUE(undoManager.undo());
    // After an undo or a redo the main queue is drained before the refreshes are counted.
    drainMainQueue();
    EXPECT_EQ(entriesSeen.size(), 2);
    // The undo brings back the same object, not a copy: the pointer taken before the deletion is
    // compared.
    EXPECT_EQ(tables()->tables(), QList<DataTable *>{table});
    ASSERT_TRUE(undoManager.redo());
    drainMainQueue();
    EXPECT_EQ(entriesSeen.size(), 3);
    EXPECT_TRUE(tables()->tables().isEmpty());
}

TEST_F(ListPagesTest, ListPagesCarryTheirFixedIdentifiers)
{
    const QList<std::pair<DynamicPageType, const char *>> expected = {
        {DynamicPageType::listOfTables, "097F8231-C9B6-48BE-BE0A-4BDC988C6750"},
        {DynamicPageType::listOfFigures, "3884C0B6-DD43-4844-98F5-F7A5C2C05BFD"},
        {DynamicPageType::listOfMovies, "1CB39C9D-661A-4D80-BA51-C09004A970B5"},
        {DynamicPageType::listOfPdfs, "87C97023-BFF6-45A7-8FA5-C8DF34DEF997"},
        {DynamicPageType::listOfFileReferences, "0EAAEC20-A375-4697-B757-62A39544C53F"},
        {DynamicPageType::listOfLinkTargets, "B65F96AB-0D06-4F26-BD8E-5C44B4710269"},
        {DynamicPageType::listOfSearchResults, "68321DAE-4AE3-4DC8-B263-248103EA7878"},
    };
    for (const auto &[type, uuid] : expected) {
        const DisplayableID id = page(type)->id();
        EXPECT_EQ(id.id(), QUuid::fromString(QLatin1String(uuid)));
        // The two enumerations run in parallel, four apart. A value inserted in just one of them
        // would shift the types after it and fail here.
        EXPECT_EQ(int(id.type()), int(type) + 4);
    }
    // The identifier belongs to the kind of list, not to a document, so a list attached to none
    // carries the same one.
    ListOfMoviesObject unattached;
    EXPECT_EQ(unattached.id(), page(DynamicPageType::listOfMovies)->id());
    EXPECT_EQ(unattached.numberOfEntries(), 0);
}

} // namespace
} // namespace qw::test
