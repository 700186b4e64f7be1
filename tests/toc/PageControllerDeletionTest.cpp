/*
 * Checks what happens to a page controller's back and forward lists when visited pages, or a
 * chapter holding them, are deleted and brought back by undo. The tests navigate to build up a
 * history, delete an object as a single undo step, and compare the lists with the expected IDs.
 * Deleting and undoing both end by processing the context's pending changes, before the lists are
 * read.
 */
#include "NavigationFixture.h"

#include "platform/UndoManager.h"

namespace qw::test {
namespace {

// A chapter with three pages, the first with a paragraph, deleted and restored through the store's own
// undo as the document's commands do it.
class PageControllerDeletionTest : public NavigationFixture
{
protected:
    void SetUp() override
    {
        NavigationFixture::SetUp();
        pageController->createDynamicPages();
        // Steps are opened and closed by hand in deleteAsOneStep, so they do not depend on the
        // event loop.
        undoManager.setGroupsByEvent(false);
        context->setUndoManager(&undoManager);
        chapter = makeChapter(makeSection(1), 1);
        first = makePage(chapter, 1);
        second = makePage(chapter, 2);
        third = makePage(chapter, 3);
        paragraph = makeParagraph(first, 1);
        context->processPendingChanges();
        // Pending changes are processed first, so that creating the objects is forgotten too and
        // undo() can only take back a deletion.
        undoManager.removeAllActions();
        // Nothing has been visited yet, so this is the table of contents, the first entry of every
        // expected history.
        toc = pageController->displayedObjectID();
    }

    void TearDown() override
    {
        // The undo manager belongs to this class and is destroyed before the base's context, which
        // must not keep pointing to it.
        context->setUndoManager(nullptr);
        NavigationFixture::TearDown();
    }

    void deleteAsOneStep(ManagedObject *object)
    {
        undoManager.beginUndoGrouping();
        ASSERT_TRUE(context->deleteObject(object).ok());
        // Still inside the group, so whatever this registers for undo belongs to the same step as
        // the deletion.
        context->processPendingChanges();
        undoManager.endUndoGrouping();
    }

    void undo()
    {
        ASSERT_TRUE(undoManager.undo());
        context->processPendingChanges();
    }

    void visit(std::initializer_list<DisplayableID> ids)
    {
        for (const DisplayableID &id : ids)
            pageController->navigate(id);
    }

    using IDs = QList<DisplayableID>;

    UndoManager undoManager;
    Chapter *chapter = nullptr;
    Page *first = nullptr;
    Page *second = nullptr;
    Page *third = nullptr;
    Paragraph *paragraph = nullptr;
    DisplayableID toc;
};

TEST_F(PageControllerDeletionTest, ADeletedPageLeavesBothHistoriesAndUndoLeavesThemSo)
{
    visit({first->id(), second->id(), first->id(), third->id()});
    // Going back from the third page shows the first again and moves the third to the future.
    pageController->goBack();
    ASSERT_EQ(pageController->history(), IDs({toc, first->id(), second->id()}));
    ASSERT_EQ(pageController->future(), IDs({third->id()}));

    // The two visits of the first page meet where the second was: one step back reaches the contents.
    deleteAsOneStep(second);
    EXPECT_EQ(pageController->displayedObjectID(), first->id());
    EXPECT_EQ(pageController->history(), IDs({toc}));
    EXPECT_EQ(pageController->future(), IDs({third->id()}));

    // Undo brings the page back, not its visits.
    undo();
    ASSERT_FALSE(second->isDeleted());
    EXPECT_EQ(pageController->history(), IDs({toc}));
    pageController->goBack();
    EXPECT_EQ(pageController->displayedObjectID(), toc);
    EXPECT_FALSE(pageController->canGoBack());
    pageController->goForward();
    pageController->goForward();
    EXPECT_EQ(pageController->displayedObjectID(), third->id());
    EXPECT_FALSE(pageController->canGoForward());
}

TEST_F(PageControllerDeletionTest, ADeletedChapterTakesItsPagesAndParagraphsWithIt)
{
    Page *elsewhere = makePage(makeChapter(chapter->section(), 2), 1);
    context->processPendingChanges();
    // Before the deletion the history is contents, chapter, first, paragraph, elsewhere, third,
    // with the contents shown again. Only the contents and the page in the other chapter survive.
    visit({chapter->id(), first->id(), paragraph->id(), elsewhere->id(), third->id(), toc});
    deleteAsOneStep(chapter);
    EXPECT_EQ(pageController->history(), IDs({toc, elsewhere->id()}));
    pageController->goBack();
    EXPECT_EQ(pageController->displayedObjectID(), elsewhere->id());
    pageController->goBack();
    EXPECT_EQ(pageController->displayedObjectID(), toc);
}

// A page deleted while shown (say, by undoing its creation) stays shown, but leaving it records nothing.
TEST_F(PageControllerDeletionTest, LeavingADeletedDisplayedPageRecordsNothingUntilUndoBringsItBack)
{
    visit({first->id(), second->id()});
    deleteAsOneStep(second);
    ASSERT_EQ(pageController->displayedObjectID(), second->id());
    pageController->showTableOfContent();
    EXPECT_EQ(pageController->history(), IDs({toc, first->id()}));

    pageController->navigate(third->id());
    deleteAsOneStep(third);
    undo();
    // The third page exists again, so leaving it is recorded, unlike leaving the second one
    // earlier.
    pageController->navigate(first->id());
    EXPECT_EQ(pageController->history(), IDs({toc, first->id(), toc, third->id()}));
}

} // namespace
} // namespace qw::test
