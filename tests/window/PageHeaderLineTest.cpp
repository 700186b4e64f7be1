#include "WindowTestSupport.h"

#include "model/Page.h"
#include "window/PageHeaderLine.h"

#include <QTest>

using namespace qw;

namespace {

using PageHeaderLineTest = WindowDocumentTest;

// Back and Forward are live exactly when the history has somewhere to go, and one line follows every
// change of it while it stays on screen: moves, steps, and a deletion that drops the only forward stop
// (which its undo does not bring back). The page buttons stay live throughout.
TEST_F(PageHeaderLineTest, BackAndForwardFollowTheHistory)
{
    PageController *pages = document->pageController();
    PageHeaderLine line(ViewEnv{document, nullptr, {}});
    const auto live = [&] {
        return std::pair(line.backButton()->isEnabled(), line.forwardButton()->isEnabled());
    };
    using Live = std::pair<bool, bool>;
    ASSERT_EQ(pages->displayedObjectID().type(), DisplayableType::tableOfContentObject);
    EXPECT_EQ(live(), Live(false, false)) << "a new window";

    pages->navigate(page()->id());
    EXPECT_EQ(live(), Live(true, false)) << "after a move";
    QTest::mouseClick(line.backButton(), Qt::LeftButton);
    EXPECT_EQ(pages->displayedObjectID().type(), DisplayableType::tableOfContentObject);
    EXPECT_EQ(live(), Live(false, true)) << "after going back to the start";
    QTest::mouseClick(line.backButton(), Qt::LeftButton);
    EXPECT_EQ(pages->displayedObjectID().type(), DisplayableType::tableOfContentObject) << "a dimmed button does nothing";
    pages->goForward();
    EXPECT_EQ(live(), Live(true, false)) << "after going forward to the end";
    pages->goBack();

    undoManager.setGroupsByEvent(false);
    undoManager.beginUndoGrouping();
    ASSERT_TRUE(document->objectContext()->deleteObject(page()).ok());
    undoManager.endUndoGrouping();
    document->objectContext()->processPendingChanges();
    EXPECT_EQ(live(), Live(false, false)) << "the only forward stop deleted";
    ASSERT_TRUE(undoManager.undo());
    document->objectContext()->processPendingChanges();
    EXPECT_EQ(live(), Live(false, false)) << "the deletion undone";

    EXPECT_TRUE(line.previousPageButton()->isEnabled());
    EXPECT_TRUE(line.nextPageButton()->isEnabled());
}

// Without a document there is no history: Back and Forward are dimmed.
TEST_F(PageHeaderLineTest, WithoutADocumentBackAndForwardAreDimmed)
{
    PageHeaderLine line(ViewEnv{});
    EXPECT_FALSE(line.backButton()->isEnabled());
    EXPECT_FALSE(line.forwardButton()->isEnabled());
    EXPECT_TRUE(line.nextPageButton()->isEnabled());
}

} // namespace
