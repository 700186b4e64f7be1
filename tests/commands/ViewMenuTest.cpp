/*
 * Drives the side pane, zoom and navigation commands through the fixture's `trigger` and checks
 * what they do to the content view state and the page controller. The tests set a starting state
 * directly, run commands, then read the state back. Each step starts from what the previous one
 * left, so the order of the statements within a test matters.
 */
#include "OutlineCommandTestSupport.h"

#include "commands/ViewCommands.h"
#include "model/Page.h"
#include "window/ContentViewState.h"

using namespace qw;
using commandtest::text;

namespace {

class ViewMenuTest : public commandtest::OutlineCommandTest
{
protected:
    // Dereferences without a check, so a view state must exist when this is called.
    ContentViewState &state() { return *commands.viewCommands().contentViewState(); }
    QString sidePaneTitle()
    {
        // The tests change the state directly, so the registry is refreshed before the action's
        // text is read.
        commands.registry().refresh();
        return action(commandIds::toggleSidePane)->text();
    }
};

TEST_F(ViewMenuTest, TheSidePaneItemNamesWhatItWillDo)
{
    ASSERT_NE(commands.viewCommands().contentViewState(), nullptr);
    // The title switches between 0.9 and 0.95: at 0.95 the pane still counts as closed.
    state().setRelativeDocumentViewWidth(0.95);
    EXPECT_EQ(sidePaneTitle(), QStringLiteral("Open Side Pane"));
    state().setRelativeDocumentViewWidth(0.9);
    EXPECT_EQ(sidePaneTitle(), QStringLiteral("Close Side Pane"));
    ASSERT_TRUE(trigger(commandIds::toggleSidePane));
    EXPECT_EQ(state().relativeDocumentViewWidth(), 1.0);
    EXPECT_EQ(sidePaneTitle(), QStringLiteral("Open Side Pane"));

    ASSERT_TRUE(trigger(commandIds::closeDocument));
    EXPECT_EQ(sidePaneTitle(), QStringLiteral("Close Side Pane"));
    for (const QString &id : {commandIds::nextPage, commandIds::previousPage, commandIds::goBack, commandIds::goForward,
                              commandIds::tableOfContents, commandIds::toggleSidePane, commandIds::zoomIn,
                              commandIds::zoomOut, commandIds::actualSize})
        EXPECT_FALSE(isEnabled(id)) << text(id);
}

TEST_F(ViewMenuTest, ZoomStepsAreBoundedAndActualSizeTellsTheFormerScale)
{
    state().setScaleFactor(1.0);
    ASSERT_TRUE(trigger(commandIds::zoomIn));
    ASSERT_TRUE(trigger(commandIds::zoomIn));
    // Two steps in multiply the scale by 1.1 each: 1.0 * 1.1 * 1.1 = 1.21, compared with a
    // tolerance for rounding.
    EXPECT_NEAR(state().scaleFactor(), 1.21, 1e-9);
    ASSERT_TRUE(trigger(commandIds::zoomOut));
    ASSERT_TRUE(trigger(commandIds::zoomOut));
    EXPECT_NEAR(state().scaleFactor(), 1.0, 1e-9);

    // However often the user zooms, the scale stays within the window's bounds.
    for (int step = 0; step < 40; ++step)
        ASSERT_TRUE(trigger(commandIds::zoomOut));
    EXPECT_GE(state().scaleFactor(), 0.25);
    for (int step = 0; step < 80; ++step)
        ASSERT_TRUE(trigger(commandIds::zoomIn));
    EXPECT_LE(state().scaleFactor(), 5.0);

    state().setScaleFactor(1.21);
    std::vector<double> formerScales;
    // Connected after the scale is set to 1.21, so only the change made by the actual size command
    // is recorded.
    QObject::connect(&state(), &WindowGeometry::scaleFactorChanged,
                     [&formerScales](double former) { formerScales.push_back(former); });
    ASSERT_TRUE(trigger(commandIds::actualSize));
    EXPECT_EQ(state().scaleFactor(), 1.0);
    ASSERT_EQ(formerScales.size(), 1u);
    EXPECT_NEAR(formerScales[0], 1.21, 1e-9);
}

TEST_F(ViewMenuTest, NavigationItemsMoveThePageArea)
{
    PageController *pages = document->pageController();
    Page *page = firstSection(*document)->firstChapter()->firstPage();
    pages->navigate(page->id());
    ASSERT_TRUE(trigger(commandIds::tableOfContents));
    EXPECT_EQ(pages->displayedObjectID().type(), DisplayableType::tableOfContentObject);
    ASSERT_TRUE(trigger(commandIds::goBack));
    EXPECT_EQ(pages->displayedObjectID(), page->id());
    // Returns to the table of contents, from which the next page is the first section; from `page`
    // the step would start elsewhere.
    ASSERT_TRUE(trigger(commandIds::goForward));
    ASSERT_TRUE(trigger(commandIds::nextPage));
    EXPECT_EQ(pages->displayedObjectID(), firstSection(*document)->id());
    ASSERT_TRUE(trigger(commandIds::previousPage));
    EXPECT_EQ(pages->displayedObjectID().type(), DisplayableType::tableOfContentObject);
}

} // namespace
