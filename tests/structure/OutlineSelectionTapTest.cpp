#include "StructureFixture.h"

#include "platform/store/ObjectChangeNotifier.h"
#include "structure/OutlineLineHelpers.h"
#include "window/SectionViewState.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace qw;

namespace {

class OutlineSelectionTapTest : public StructureDocumentTest
{
protected:
    void SetUp() override
    {
        StructureDocumentTest::SetUp();
        second = pageNamed(chapter(), QStringLiteral("P2"), 2);
        state = new SectionViewState;
    }
    void TearDown() override
    {
        delete state;
        StructureDocumentTest::TearDown();
    }

    OutlineTapActions actionsFor(Page *page)
    {
        return selectionTapActions(state, &SectionViewState::selectedPages, page, Binding<bool>::constant(false));
    }

    Page *second = nullptr;
    SectionViewState *state = nullptr;
};

// Ctrl toggles the object in its level's selection and redraws it; clearing empties the level and redraws
// every object that was selected, once.
TEST_F(OutlineSelectionTapTest, TogglesAndClearsTheLevelsSelection)
{
    QSignalSpy firstRedraws(page()->changeNotifier(), &ObjectChangeNotifier::objectWillChange);
    QSignalSpy secondRedraws(second->changeNotifier(), &ObjectChangeNotifier::objectWillChange);
    const OutlineTapActions first = actionsFor(page());
    EXPECT_FALSE(first.levelHasSelection());

    first.toggleSelection();
    actionsFor(second).toggleSelection();
    EXPECT_EQ(state->selectedPages, (QSet<Page *>{page(), second}));
    EXPECT_TRUE(first.levelHasSelection());
    first.toggleSelection();
    EXPECT_EQ(state->selectedPages, QSet<Page *>{second});
    EXPECT_EQ(firstRedraws.count(), 2);

    first.clearLevelSelection();
    EXPECT_TRUE(state->selectedPages.isEmpty());
    EXPECT_EQ(secondRedraws.count(), 2);
    EXPECT_EQ(firstRedraws.count(), 2);
}

// Actions that outlive their view state change nothing and read no selection.
TEST_F(OutlineSelectionTapTest, ActionsOfAGoneStateDoNothing)
{
    const OutlineTapActions actions = actionsFor(page());
    actions.toggleSelection();
    delete std::exchange(state, nullptr);
    EXPECT_FALSE(actions.levelHasSelection());
    actions.toggleSelection();
    actions.clearLevelSelection();
}

} // namespace
