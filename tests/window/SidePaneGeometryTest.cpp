#include "window/SidePaneGeometry.h"

#include <gtest/gtest.h>

#include <limits>

using namespace qw;
using namespace qw::sidepanegeometry;

namespace {

// W 1000, page area C 800 (share 0.8): the side pane is 195 wide beside the 5-point separator.
TEST(SidePaneGeometry, SharesWhileAndAfterDraggingTheSeparator)
{
    EXPECT_DOUBLE_EQ(sidePaneWidth(0.8, 1000), 195);
    EXPECT_DOUBLE_EQ(sidePaneWidth(1.0, 1000), 0); // closed: never negative
    EXPECT_DOUBLE_EQ(sidePaneWidth(0.0, 1000), 995);

    struct Drag
    {
        double movement;
        double share;
    };
    for (const Drag drag : {Drag{100, 0.7}, Drag{-100, 0.9}, Drag{5000, 0.0}, Drag{-5000, 1.0}, Drag{800, 0.0}})
        EXPECT_DOUBLE_EQ(shareWhileDragging(0.8, 800, drag.movement, 1000), drag.share) << drag.movement;

    // Released with the side pane wider than its content (1000 − 5 − 500 > 200): it springs back to 200.
    EXPECT_DOUBLE_EQ(shareAfterDragging(0.5, 500, 200, 1000), 0.795);
    // Released narrower than its content: the share stays where the drag left it.
    EXPECT_DOUBLE_EQ(shareAfterDragging(0.9, 900, 200, 1000), 0.9);
    // Dragged far right, page area 0: the pane is W − 5 wide, more than it needs, and springs back.
    EXPECT_DOUBLE_EQ(shareAfterDragging(0.0, 0, 250, 1000), 0.745);
    // Dragged far left, share 1: stays closed.
    EXPECT_DOUBLE_EQ(shareAfterDragging(1.0, 1000, 250, 1000), 1.0);
    // A content wider than the window cannot push the share below 0.
    EXPECT_DOUBLE_EQ(shareAfterDragging(0.0, 0, -10, 1000), 1.0);
}

// A window not measured yet (width 0, or not a number) never divides: the share stays.
TEST(SidePaneGeometry, AnUnmeasuredWindowKeepsTheShare)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (double width : {0.0, -10.0, nan}) {
        EXPECT_DOUBLE_EQ(shareWhileDragging(0.8, 800, 50, width), 0.8) << width;
        EXPECT_DOUBLE_EQ(shareAfterDragging(0.8, 0, 100, width), 0.8) << width;
    }
}

TEST(SidePaneGeometry, PageAreaChangesOfThreePointsOrLessAreNotReported)
{
    const QSizeF before(800, 600);
    EXPECT_FALSE(contentSizeChanged(before, QSizeF(803, 597)));
    EXPECT_TRUE(contentSizeChanged(before, QSizeF(803.5, 600)));
    EXPECT_TRUE(contentSizeChanged(before, QSizeF(800, 596.5)));
    EXPECT_FALSE(contentSizeChanged(before, before));
}

} // namespace
