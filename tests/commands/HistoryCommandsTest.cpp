#include "OutlineCommandTestSupport.h"

#include "model/Page.h"
#include "platform/UndoManager.h"

using namespace qw;

namespace {

using HistoryCommandsTest = commandtest::OutlineCommandTest;

// Go Back and Go Forward are dimmed exactly when the history has nowhere to go, also once a deletion took
// the only page visited out of it.
TEST_F(HistoryCommandsTest, BackAndForwardAreDimmedWhenTheHistoryHasNowhereToGo)
{
    PageController *pages = document->pageController();
    Chapter *chapter = firstSection(*document)->firstChapter();
    Page *page = chapter->firstPage();
    Page *otherPage = test::insertPage(*context, chapter, 2.0);
    settle();
    document->undoManager()->removeAllActions();
    ASSERT_EQ(pages->displayedObjectID().type(), DisplayableType::tableOfContentObject);
    ASSERT_FALSE(isEnabled(commandIds::goBack));
    ASSERT_FALSE(isEnabled(commandIds::goForward));

    pages->navigate(page->id());
    ASSERT_TRUE(trigger(commandIds::tableOfContents));
    EXPECT_TRUE(isEnabled(commandIds::goBack));
    EXPECT_FALSE(isEnabled(commandIds::goForward));
    ASSERT_TRUE(trigger(commandIds::goBack));
    EXPECT_EQ(pages->displayedObjectID(), page->id());
    EXPECT_TRUE(isEnabled(commandIds::goForward));
    ASSERT_TRUE(trigger(commandIds::goForward));

    // Contents, page, contents: without the page, one stop is left, the one shown.
    focus(focusedOn(page));
    ASSERT_TRUE(trigger(commandIds::deletePages));
    ASSERT_TRUE(page->isDeleted());
    EXPECT_FALSE(isEnabled(commandIds::goBack));
    EXPECT_FALSE(isEnabled(commandIds::goForward));

    // Undo brings the page back but not the visits.
    ASSERT_TRUE(trigger(commandIds::undo));
    ASSERT_FALSE(page->isDeleted());
    EXPECT_FALSE(isEnabled(commandIds::goBack));

    // Deleting the page shown moves to the next page; the deleted one is no stop on the way back.
    pages->navigate(page->id());
    focus(focusedOn(page));
    ASSERT_TRUE(trigger(commandIds::deletePages));
    ASSERT_EQ(pages->displayedObjectID(), otherPage->id());
    EXPECT_FALSE(pages->history().contains(page->id()));
    ASSERT_TRUE(trigger(commandIds::goBack));
    EXPECT_EQ(pages->displayedObjectID().type(), DisplayableType::tableOfContentObject);
    EXPECT_FALSE(isEnabled(commandIds::goBack));
}

} // namespace
