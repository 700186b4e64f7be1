#include "OutlineCommandTestSupport.h"

#include "model/Page.h"
#include "platform/UndoManager.h"

using namespace qw;

namespace {

using HistoryCommandsTest = commandtest::OutlineCommandTest;

// Go Back and Go Forward stay live and step through the history; with nowhere to go they leave the shown
// page as it is, also once a deletion took the only page visited out of the history.
TEST_F(HistoryCommandsTest, BackAndForwardStepThroughTheHistoryThatDeletionsLeave)
{
    PageController *pages = document->pageController();
    Chapter *chapter = firstSection(*document)->firstChapter();
    Page *page = chapter->firstPage();
    Page *otherPage = test::insertPage(*context, chapter, 2.0);
    settle();
    document->undoManager()->removeAllActions();
    const DisplayableID contents = pages->displayedObjectID();
    ASSERT_EQ(contents.type(), DisplayableType::tableOfContentObject);
    ASSERT_TRUE(isEnabled(commandIds::goBack));
    ASSERT_TRUE(trigger(commandIds::goBack));
    EXPECT_EQ(pages->displayedObjectID(), contents) << "nowhere to go back";

    pages->navigate(page->id());
    ASSERT_TRUE(trigger(commandIds::tableOfContents));
    ASSERT_TRUE(trigger(commandIds::goBack));
    EXPECT_EQ(pages->displayedObjectID(), page->id());
    ASSERT_TRUE(trigger(commandIds::goForward));
    EXPECT_EQ(pages->displayedObjectID(), contents);
    EXPECT_TRUE(isEnabled(commandIds::goForward));
    ASSERT_TRUE(trigger(commandIds::goForward));
    EXPECT_EQ(pages->displayedObjectID(), contents) << "nowhere to go forward";

    // Contents, page, contents: without the page, one stop is left, the one shown.
    focus(focusedOn(page));
    ASSERT_TRUE(trigger(commandIds::deletePages));
    ASSERT_TRUE(page->isDeleted());
    EXPECT_FALSE(pages->canGoBack());
    EXPECT_FALSE(pages->canGoForward());
    ASSERT_TRUE(trigger(commandIds::goBack));
    EXPECT_EQ(pages->displayedObjectID(), contents);

    // Undo brings the page back but not the visits.
    ASSERT_TRUE(trigger(commandIds::undo));
    ASSERT_FALSE(page->isDeleted());
    EXPECT_FALSE(pages->canGoBack());

    // Deleting the page shown moves to the next page; the deleted one is no stop on the way back.
    pages->navigate(page->id());
    focus(focusedOn(page));
    ASSERT_TRUE(trigger(commandIds::deletePages));
    ASSERT_EQ(pages->displayedObjectID(), otherPage->id());
    EXPECT_FALSE(pages->history().contains(page->id()));
    ASSERT_TRUE(trigger(commandIds::goBack));
    EXPECT_EQ(pages->displayedObjectID(), contents);
    EXPECT_FALSE(pages->canGoBack());
}

} // namespace
