#include "window/OutlineTapRule.h"

#include <gtest/gtest.h>

#include <optional>

using namespace qw;

namespace {

// A line with a selection of its level and levels below it, recording what a tap did.
struct TappedLine
{
    bool open = false;
    bool selected = false;
    bool levelHasSelection = false;
    std::optional<bool> levelsBelow;

    OutlineTapActions actions(bool offersLevelsBelow = true)
    {
        OutlineTapActions result{[this] { selected = !selected; },
                                 [this] { return levelHasSelection; },
                                 [this] { levelHasSelection = false; },
                                 Binding<bool>([this] { return open; }, [this](bool value) { open = value; }),
                                 {}};
        if (offersLevelsBelow)
            result.setLevelsBelowOpen = [this](bool value) { levelsBelow = value; };
        return result;
    }
};

TEST(OutlineTapRule, ModifiersDecideBetweenSelectionAndOpening)
{
    TappedLine line;
    EXPECT_EQ(applyOutlineTap(Qt::ControlModifier, line.actions()), OutlineTapOutcome::selectionToggled);
    EXPECT_TRUE(line.selected);
    EXPECT_FALSE(line.open);

    // A selection on the level is cleared first; the line stays as it is.
    line.levelHasSelection = true;
    EXPECT_EQ(applyOutlineTap(Qt::NoModifier, line.actions()), OutlineTapOutcome::selectionCleared);
    EXPECT_FALSE(line.levelHasSelection);
    EXPECT_FALSE(line.open);

    EXPECT_EQ(applyOutlineTap(Qt::NoModifier, line.actions()), OutlineTapOutcome::openToggled);
    EXPECT_TRUE(line.open);
    EXPECT_FALSE(line.levelsBelow);

    for (Qt::KeyboardModifiers option : {Qt::KeyboardModifiers(Qt::AltModifier), Qt::KeyboardModifiers(Qt::ShiftModifier)}) {
        const bool wasOpen = line.open;
        EXPECT_EQ(applyOutlineTap(option, line.actions()), OutlineTapOutcome::openToggledWithLevelsBelow);
        EXPECT_EQ(line.open, !wasOpen);
        EXPECT_EQ(line.levelsBelow, !wasOpen);
    }

    // A line without levels below only opens or closes itself.
    line.levelsBelow.reset();
    EXPECT_EQ(applyOutlineTap(Qt::AltModifier, line.actions(false)), OutlineTapOutcome::openToggled);
    EXPECT_FALSE(line.levelsBelow);
}

} // namespace
