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

// Ctrl toggles the object in its level's selection; clearing empties the level. The state announces each
// change once it is made, which is what every line showing a frame follows; the objects announce nothing.
TEST_F(OutlineSelectionTapTest, TogglesAndClearsTheLevelsSelection)
{
    QSignalSpy objectAnnouncements(page()->changeNotifier(), &ObjectChangeNotifier::objectDidChange);
    QList<QSet<Page *>> announced;
    QObject::connect(state, &OutlineViewState::objectDidChange, [this, &announced] { announced << state->selectedPages; });
    const OutlineTapActions first = actionsFor(page());
    EXPECT_FALSE(first.levelHasSelection());

    first.toggleSelection();
    actionsFor(second).toggleSelection();
    EXPECT_EQ(state->selectedPages, (QSet<Page *>{page(), second}));
    EXPECT_TRUE(first.levelHasSelection());
    first.toggleSelection();
    EXPECT_EQ(state->selectedPages, QSet<Page *>{second});

    first.clearLevelSelection();
    EXPECT_TRUE(state->selectedPages.isEmpty());
    EXPECT_EQ(announced, (QList<QSet<Page *>>{{page()}, {page(), second}, {second}, {}}));
    EXPECT_EQ(objectAnnouncements.count(), 0);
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
