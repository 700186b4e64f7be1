/*
 * Exercises an undo manager through a small value object whose setter registers its own inverse,
 * so undoing a write records the write that redoes it. The tests look at the stacks from outside:
 * whether undo and redo are possible, the grouping level, the action names, the signals and the
 * sequence of values a replay sets. Steps are made either by explicit begin and end calls or by an
 * automatic group that stays open until the main queue is drained. Tests of the automatic group
 * therefore call drainMainQueue where an event loop turn should end.
 */
#include "platform/UndoManager.h"

#include "support/MainQueueDrain.h"

#include <QMetaObject>

#include <gtest/gtest.h>

using qw::UndoManager;
using qw::UndoRegistrationDisabler;
using qw::test::drainMainQueue;

namespace {

// Counts the emissions of one signal.
template<typename Signal>
std::shared_ptr<int> countEmissions(UndoManager *manager, Signal signal)
{
    // The counter is shared by the returned pointer and the connected lambda, so either may go
    // first. The manager doubles as the context object, which ends the connection when it is
    // destroyed.
    auto count = std::make_shared<int>(0);
    QObject::connect(manager, signal, manager, [count] { ++*count; });
    return count;
}

// A value whose setter registers its own inverse, as model setters do.
struct Value
{
    UndoManager *undo = nullptr;
    int value = 0;
    std::vector<int> applied; // every value set, in order, undo and redo included

    void set(int newValue)
    {
        // The old value must be read before the assignment, as the registered inverse captures it.
        // From 0, set(1) registers set(0); when undo runs that, old is 1 and set(1) is registered
        // for redo.
        const int old = value;
        value = newValue;
        applied.push_back(newValue);
        // The closure holds a raw this, so a Value has to outlive any replay of the actions it
        // registered.
        undo->registerUndo(this, [this, old] { set(old); });
    }
};

class UndoManagerTest : public ::testing::Test
{
protected:
    void SetUp() override { value.undo = &undo; }

    // One explicit undo step.
    void step(int newValue)
    {
        // Grouping explicitly makes the step complete on return, with no event loop turn needed.
        undo.beginUndoGrouping();
        value.set(newValue);
        undo.endUndoGrouping();
    }

    UndoManager undo;
    Value value;
};

TEST_F(UndoManagerTest, UndoAndRedoWalkTheStepsBothWays)
{
    step(1);
    step(2);
    // The steps hold the inverses set(0) and set(1), and the newest runs first: 2 goes to 1, then
    // to 0, after which undo() answers false.
    ASSERT_TRUE(undo.undo());
    EXPECT_EQ(value.value, 1);
    ASSERT_TRUE(undo.undo());
    EXPECT_EQ(value.value, 0);
    EXPECT_FALSE(undo.canUndo());
    EXPECT_FALSE(undo.undo());

    ASSERT_TRUE(undo.redo());
    EXPECT_EQ(value.value, 1);
    ASSERT_TRUE(undo.redo());
    EXPECT_EQ(value.value, 2);
    EXPECT_FALSE(undo.canRedo());
    EXPECT_FALSE(undo.redo());
    EXPECT_TRUE(undo.canUndo());
}

TEST_F(UndoManagerTest, RegistrationOutsideUndoAndRedoClearsTheRedoStack)
{
    step(1);
    step(2);
    ASSERT_TRUE(undo.undo());
    ASSERT_TRUE(undo.canRedo());

    // The value is 1 after the undo, so step(5) registers set(1) and drops the redo of 2; the next
    // undo gives 1.
    step(5);
    EXPECT_FALSE(undo.canRedo());
    ASSERT_TRUE(undo.undo());
    EXPECT_EQ(value.value, 1);
}

TEST_F(UndoManagerTest, RegistrationWhileRedoingKeepsTheRemainingRedoSteps)
{
    step(1);
    step(2);
    ASSERT_TRUE(undo.undo());
    ASSERT_TRUE(undo.undo());

    ASSERT_TRUE(undo.redo()); // its registration goes to the undo stack
    // One of two redo steps is used up. A registration that cleared the redo stack here would put
    // the value 2 out of reach.
    EXPECT_TRUE(undo.canRedo());
    ASSERT_TRUE(undo.redo());
    EXPECT_EQ(value.value, 2);
    // Undo again: both redo registrations became undo steps.
    ASSERT_TRUE(undo.undo());
    ASSERT_TRUE(undo.undo());
    EXPECT_EQ(value.value, 0);
}

TEST_F(UndoManagerTest, NestedGroupsAreOneStepUndoneInReverseOrder)
{
    undo.beginUndoGrouping();
    // The inverses are registered as 0, 1, 2 across the outer and inner group; replayed backwards
    // they set 2, 1, 0.
    value.set(1);
    undo.beginUndoGrouping();
    EXPECT_EQ(undo.groupingLevel(), 2);
    value.set(2);
    undo.endUndoGrouping();
    value.set(3);
    undo.endUndoGrouping();
    EXPECT_EQ(undo.groupingLevel(), 0);

    value.applied.clear();
    ASSERT_TRUE(undo.undo());
    EXPECT_EQ(value.applied, (std::vector<int>{2, 1, 0}));
    EXPECT_FALSE(undo.canUndo());

    // The registrations made while undoing form one redo step, replayed in reverse again.
    value.applied.clear();
    // Undoing registered 3, 2, 1 in that order, so the reverse replay sets 1, 2, 3.
    ASSERT_TRUE(undo.redo());
    EXPECT_EQ(value.applied, (std::vector<int>{1, 2, 3}));
    EXPECT_FALSE(undo.canRedo());
}

TEST_F(UndoManagerTest, EmptyGroupIsDiscardedButStillReportedClosed)
{
    const auto closed = countEmissions(&undo, &UndoManager::didCloseUndoGroup);
    undo.beginUndoGrouping();
    undo.beginUndoGrouping();
    // The inner end lowers the level from 2 to 1 and emits nothing; the signal belongs to the end
    // that reaches 0.
    undo.endUndoGrouping();
    undo.endUndoGrouping();
    EXPECT_FALSE(undo.canUndo());
    EXPECT_EQ(*closed, 1); // only the top-level group counts
}

TEST_F(UndoManagerTest, RegistrationsOfOneEventLoopTurnAreOneStep)
{
    const auto closed = countEmissions(&undo, &UndoManager::didCloseUndoGroup);
    // The first registration opens a group by itself and the second finds it open, so the level
    // stays 1.
    value.set(1);
    value.set(2);
    EXPECT_EQ(undo.groupingLevel(), 1);
    // An open automatic group already counts as undoable, although no close has been reported.
    EXPECT_TRUE(undo.canUndo());
    EXPECT_EQ(*closed, 0);

    drainMainQueue();
    EXPECT_EQ(undo.groupingLevel(), 0);
    EXPECT_EQ(*closed, 1);

    // This registration comes in a new turn and opens a second group holding set(2), so the first
    // undo gives 2 and the second 0.
    value.set(3);
    drainMainQueue();
    ASSERT_TRUE(undo.undo());
    EXPECT_EQ(value.value, 2);
    ASSERT_TRUE(undo.undo());
    EXPECT_EQ(value.value, 0);
}

TEST_F(UndoManagerTest, WorkPostedByAnEventMakesAStepOfItsOwn)
{
    QMetaObject::invokeMethod(
        &undo,
        [this] {
            // Queued before value.set(1) runs, yet handled as a later event, so the writes come as
            // 1, then 2. One drain handles both events, and the automatic group has to close
            // between them for two undos to be needed.
            QMetaObject::invokeMethod(&undo, [this] { value.set(2); }, Qt::QueuedConnection);
            value.set(1);
        },
        Qt::QueuedConnection);
    drainMainQueue();

    ASSERT_TRUE(undo.undo());
    EXPECT_EQ(value.value, 1);
    ASSERT_TRUE(undo.undo());
    EXPECT_EQ(value.value, 0);
}

TEST_F(UndoManagerTest, UndoClosesTheOpenAutomaticGroupFirst)
{
    value.set(1);
    value.set(2);
    // No drain has happened, so undo() itself must end the group; one call takes both writes back,
    // from 2 to 0.
    ASSERT_TRUE(undo.undo());
    EXPECT_EQ(value.value, 0);
    EXPECT_EQ(undo.groupingLevel(), 0);
    drainMainQueue(); // the pending close finds nothing to do
    // Redo replays 1 and then 2, which shows that the late close left the redo step alone.
    ASSERT_TRUE(undo.redo());
    EXPECT_EQ(value.value, 2);
}

TEST_F(UndoManagerTest, ExplicitGroupInsideTheAutomaticOneKeepsItOpenUntilItEnds)
{
    value.set(1);
    undo.beginUndoGrouping();
    value.set(2);
    drainMainQueue(); // the turn ends with an explicit group still open
    // Level 1 is the automatic group and level 2 the explicit one. An open explicit group blocks
    // undo, unlike an automatic group on its own.
    EXPECT_EQ(undo.groupingLevel(), 2);
    EXPECT_FALSE(undo.canUndo());
    EXPECT_FALSE(undo.undo());

    undo.endUndoGrouping();
    // With the explicit group gone, the automatic one can close at the end of this turn, and one
    // undo goes from 2 through 1 to 0.
    drainMainQueue();
    EXPECT_EQ(undo.groupingLevel(), 0);
    ASSERT_TRUE(undo.undo());
    EXPECT_EQ(value.value, 0);
}

TEST_F(UndoManagerTest, WithoutEventGroupingALoneRegistrationIsAStep)
{
    undo.setGroupsByEvent(false);
    value.set(1);
    // No group is open, so this second write is a step of its own and one undo gives 1, not 0.
    value.set(2);
    EXPECT_EQ(undo.groupingLevel(), 0);
    ASSERT_TRUE(undo.undo());
    EXPECT_EQ(value.value, 1);
}

TEST_F(UndoManagerTest, UndoAndRedoAreRefusedWhileUndoing)
{
    step(1);
    step(2);
    // These start as true so that an action that never ran would fail the checks below.
    bool undoAccepted = true;
    bool redoAccepted = true;
    bool sawUndoing = false;
    undo.beginUndoGrouping();
    // A null target is accepted. The action captures locals by reference, so it must run before
    // the test returns.
    undo.registerUndo(nullptr, [&] {
        sawUndoing = undo.isUndoing() && !undo.isRedoing();
        undoAccepted = undo.undo();
        redoAccepted = undo.redo();
    });
    undo.endUndoGrouping();

    ASSERT_TRUE(undo.undo());
    EXPECT_TRUE(sawUndoing);
    EXPECT_FALSE(undoAccepted);
    EXPECT_FALSE(redoAccepted);
    EXPECT_FALSE(undo.isUndoing());
    EXPECT_EQ(value.value, 2); // the nested undo did not run
}

TEST_F(UndoManagerTest, ActionNamesFollowTheStepAcrossUndoAndRedo)
{
    undo.beginUndoGrouping();
    value.set(1);
    undo.setActionName(QStringLiteral("New Paragraph"));
    undo.endUndoGrouping();
    step(2);
    undo.setActionName(QStringLiteral("Delete Pages")); // names the last closed step

    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Delete Pages"));
    // The name moves to the redo side with its step, and the older step's name shows on the undo
    // side.
    ASSERT_TRUE(undo.undo());
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("New Paragraph"));
    EXPECT_EQ(undo.redoActionName(), QStringLiteral("Delete Pages"));
    ASSERT_TRUE(undo.redo());
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Delete Pages"));
    EXPECT_EQ(undo.redoActionName(), QString());

    value.set(3); // an automatic group can be named while it is open
    undo.setActionName(QStringLiteral("Typing"));
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Typing"));
}

TEST_F(UndoManagerTest, DisabledRegistrationIsIgnoredAndTheCounterNests)
{
    {
        // The disabler raises a counter that the explicit pair takes to 2 and back to 1, so
        // registration stays off until the scope ends.
        UndoRegistrationDisabler outer(&undo);
        undo.disableUndoRegistration();
        value.set(1);
        undo.enableUndoRegistration();
        EXPECT_FALSE(undo.isUndoRegistrationEnabled());
        value.set(2);
    }
    EXPECT_TRUE(undo.isUndoRegistrationEnabled());
    EXPECT_FALSE(undo.canUndo());
    EXPECT_EQ(undo.groupingLevel(), 0);

    // The ignored writes still changed the value to 2, so step(3) registers set(2).
    step(3);
    ASSERT_TRUE(undo.undo());
    EXPECT_EQ(value.value, 2);
}

TEST_F(UndoManagerTest, RemoveAllActionsWithTargetKeepsOtherTargetsActions)
{
    Value other;
    other.undo = &undo;
    undo.beginUndoGrouping(); // mixed step
    value.set(1);
    other.set(10);
    undo.endUndoGrouping();
    step(2); // only `value`
    undo.beginUndoGrouping();
    other.set(20);
    undo.endUndoGrouping();
    ASSERT_TRUE(undo.undo()); // `other` 20 -> 10 is now on the redo stack

    // The redo step holds just an action of other and vanishes as a whole; the mixed step loses
    // one action and survives with the one of value.
    undo.removeAllActionsWithTarget(&other);
    EXPECT_FALSE(undo.canRedo());
    ASSERT_TRUE(undo.undo());
    EXPECT_EQ(value.value, 1);
    ASSERT_TRUE(undo.undo()); // the mixed step without `other`
    EXPECT_EQ(value.value, 0);
    EXPECT_EQ(other.value, 10);
    EXPECT_FALSE(undo.canUndo());
}

TEST_F(UndoManagerTest, RemoveAllActionsEmptiesBothStacks)
{
    step(1);
    step(2);
    ASSERT_TRUE(undo.undo());
    undo.removeAllActions();
    EXPECT_FALSE(undo.canUndo());
    EXPECT_FALSE(undo.canRedo());
}

TEST_F(UndoManagerTest, LevelsOfUndoDropsTheOldestSteps)
{
    undo.setLevelsOfUndo(2);
    step(1);
    step(2);
    step(3);
    // Of the inverses 0, 1 and 2 the oldest was dropped by the third step, so two undos give 2,
    // then 1, and 0 is out of reach.
    ASSERT_TRUE(undo.undo());
    ASSERT_TRUE(undo.undo());
    EXPECT_EQ(value.value, 1);
    EXPECT_FALSE(undo.canUndo());
}

TEST_F(UndoManagerTest, SignalsFireOncePerUndoRedoAndClosedGroup)
{
    const auto closed = countEmissions(&undo, &UndoManager::didCloseUndoGroup);
    const auto undone = countEmissions(&undo, &UndoManager::didUndo);
    const auto redone = countEmissions(&undo, &UndoManager::didRedo);
    step(1);
    ASSERT_TRUE(undo.undo());
    ASSERT_TRUE(undo.redo());
    // The single close comes from step(1); moving the step between the stacks is not reported as a
    // close.
    EXPECT_EQ(*closed, 1);
    EXPECT_EQ(*undone, 1);
    EXPECT_EQ(*redone, 1);
}

// A write that follows from a step (a view settling after the event that made the change) joins that step:
// one undo takes both back and one redo brings both. After an undo or redo, whose replay brought back the
// whole step, follow-ups are not recorded and the redo stack stays.
TEST_F(UndoManagerTest, FollowUpsJoinTheStepThatCausedThemAndNeverClearTheRedoStack)
{
    Value frame;
    frame.undo = &undo;
    undo.beginUndoGrouping();
    value.set(1);
    undo.setActionName(QStringLiteral("Paste"));
    undo.endUndoGrouping();
    {
        const UndoFollowUpScope settling(&undo);
        // The explicit group is already closed, so without the scope this write would open an
        // automatic group and need an undo of its own.
        frame.set(150);
    }
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Paste"));

    ASSERT_TRUE(undo.undo());
    EXPECT_EQ(value.value, 0);
    EXPECT_EQ(frame.value, 0);
    EXPECT_FALSE(undo.canUndo());
    {
        const UndoFollowUpScope settling(&undo);
        // Not recorded, so the redo step still holds 150; redo replaces the 7 by it, since set()
        // takes absolute values.
        frame.set(7);
    }
    EXPECT_EQ(undo.redoActionName(), QStringLiteral("Paste"));
    ASSERT_TRUE(undo.redo());
    EXPECT_EQ(value.value, 1);
    EXPECT_EQ(frame.value, 150);
    EXPECT_FALSE(undo.canRedo());

    // Inside a group that holds the user's registrations, a follow-up is part of it.
    undo.beginUndoGrouping();
    value.set(2);
    {
        const UndoFollowUpScope settling(&undo);
        // This registers set(150) in the open group next to set(1), and one undo runs both.
        frame.set(3);
    }
    undo.endUndoGrouping();
    ASSERT_TRUE(undo.undo());
    EXPECT_EQ(value.value, 1);
    EXPECT_EQ(frame.value, 150);

    // With nothing to join, a follow-up is no step.
    UndoManager empty;
    // Registrations go to the manager a Value points at, so frame has to be pointed at the fresh
    // one.
    frame.undo = &empty;
    {
        const UndoFollowUpScope settling(&empty);
        frame.set(4);
    }
    EXPECT_FALSE(empty.canUndo());
}

} // namespace
