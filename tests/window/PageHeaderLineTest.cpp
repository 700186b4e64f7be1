#include "WindowTestSupport.h"

#include "model/Page.h"
#include "window/PageHeaderLine.h"

#include <QTest>

using namespace qw;

namespace {

using PageHeaderLineTest = WindowDocumentTest;

// The history arrows are never disabled: a click with nowhere to go leaves the shown page as it is, and
// one with somewhere to go steps there. Without a document the buttons do nothing.
TEST_F(PageHeaderLineTest, HistoryArrowsStayLiveAndStepOnlyWhereTheHistoryGoes)
{
    PageController *pages = document->pageController();
    PageHeaderLine line(ViewEnv{document, nullptr, {}});
    const DisplayableID contents = pages->displayedObjectID();
    ASSERT_EQ(contents.type(), DisplayableType::tableOfContentObject);
    for (QToolButton *button : {line.backButton(), line.forwardButton(), line.previousPageButton(), line.nextPageButton()})
        EXPECT_TRUE(button->isEnabled());

    QTest::mouseClick(line.backButton(), Qt::LeftButton);
    EXPECT_EQ(pages->displayedObjectID(), contents) << "nowhere to go back";
    pages->navigate(page()->id());
    QTest::mouseClick(line.backButton(), Qt::LeftButton);
    EXPECT_EQ(pages->displayedObjectID(), contents);
    QTest::mouseClick(line.forwardButton(), Qt::LeftButton);
    EXPECT_EQ(pages->displayedObjectID(), page()->id());
    QTest::mouseClick(line.forwardButton(), Qt::LeftButton);
    EXPECT_EQ(pages->displayedObjectID(), page()->id()) << "nowhere to go forward";
    EXPECT_TRUE(line.backButton()->isEnabled());
    EXPECT_TRUE(line.forwardButton()->isEnabled());

    PageHeaderLine withoutDocument(ViewEnv{});
    EXPECT_TRUE(withoutDocument.backButton()->isEnabled());
    QTest::mouseClick(withoutDocument.backButton(), Qt::LeftButton);
}

} // namespace
