#include "structure/ParagraphNoteRowLayout.h"

#include <gtest/gtest.h>

#include <cmath>

using qw::ParagraphNoteRowLayout;

// The three columns fill W while the note column is at least 10 wide; both are as tall as the taller text.
TEST(ParagraphNoteRowLayoutTest, ColumnsShareTheWidth)
{
    struct Case
    {
        double share;
        double textWidth;
        double noteWidth;
    };
    for (const Case &c : {Case{0.333, 400.2, 189.8}, Case{0.0, 600, 0}, Case{1.0, 0, 590}, Case{0.01, 594, 0}}) {
        const ParagraphNoteRowLayout::Columns columns =
            ParagraphNoteRowLayout::columns(600, c.share, QSizeF(400, 80), QSizeF(190, 120));
        EXPECT_NEAR(columns.textWidth, c.textWidth, 1e-9) << c.share;
        EXPECT_NEAR(columns.noteWidth, c.noteWidth, 1e-9) << c.share;
        EXPECT_EQ(columns.height, 120) << c.share;
    }
}

// A drag to the right narrows the note by the distance; the share stays in [0, 1]; a width of 0 leaves the
// share as it was instead of storing a share that is not a number.
TEST(ParagraphNoteRowLayoutTest, DraggedShareIsClampedAndNeverNaN)
{
    EXPECT_NEAR(ParagraphNoteRowLayout::shareAfterDrag(600, 0.5, 60), 0.4, 1e-12);
    EXPECT_NEAR(ParagraphNoteRowLayout::shareAfterDrag(600, 0.5, -60), 0.6, 1e-12);
    EXPECT_EQ(ParagraphNoteRowLayout::shareAfterDrag(600, 0.5, 5000), 0.0);
    EXPECT_EQ(ParagraphNoteRowLayout::shareAfterDrag(600, 0.5, -5000), 1.0);
    for (const double width : {0.0, -10.0, std::nan("")}) {
        const double share = ParagraphNoteRowLayout::shareAfterDrag(width, 0.4, 30);
        EXPECT_FALSE(std::isnan(share));
        EXPECT_EQ(share, 0.4);
    }
}

// Each step applies only the part of the translation not applied before; a new drag starts from 0.
TEST(ParagraphNoteRowLayoutTest, DragStepsApplyOnlyWhatIsNew)
{
    ParagraphNoteRowLayout::Drag drag;
    double share = 0.5;
    for (const double translation : {10.0, 20.0, 30.0})
        share = drag.changed(translation, 600, share);
    EXPECT_NEAR(share * 600, 300 - 30, 1e-9);
    drag.ended();
    share = drag.changed(10, 600, share);
    EXPECT_NEAR(share * 600, 300 - 40, 1e-9);
}

TEST(ParagraphNoteRowLayoutTest, HiddenNotePrintsAtAThirdWhenEverythingPrintsOpen)
{
    EXPECT_EQ(ParagraphNoteRowLayout::laidOutShare(0.0, true), 0.33);
    EXPECT_EQ(ParagraphNoteRowLayout::laidOutShare(0.0, false), 0.0);
    EXPECT_EQ(ParagraphNoteRowLayout::laidOutShare(0.5, true), 0.5);
}
