/*
 * Counts the change notices that a state object sends while an observer watches an undo manager.
 * The observer reaches the state through a callback, so the tests can withhold the state, swap the
 * observer or destroy the manager and see from the count what is still connected.
 */
#include "app/QuirewrightState.h"
#include "app/UndoObserver.h"
#include "platform/UndoManager.h"

#include <gtest/gtest.h>

#include <memory>

using qw::QuirewrightState;
using qw::UndoManager;
using qw::UndoObserver;

namespace {

class UndoObserverTest : public ::testing::Test
{
protected:
    UndoObserverTest()
    {
        // The tests run no event loop, so closing a group must not depend on one.
        undoManager.setGroupsByEvent(false);
        QObject::connect(&state, &QuirewrightState::changed, [this] { ++notices; });
    }

    // One closed undo group whose undo registers a redo step.
    void makeUndoableStep()
    {
        undoManager.beginUndoGrouping();
        // The inner handler is empty, so the redo it serves registers nothing further.
        undoManager.registerUndo(this, [this] { undoManager.registerUndo(this, [] {}); });
        undoManager.endUndoGrouping();
    }

    UndoObserver observe() { return UndoObserver(&undoManager, [this] { return handedOver ? &state : nullptr; }); }

    UndoManager undoManager;
    QuirewrightState state;
    bool handedOver = true;
    int notices = 0;
};

TEST_F(UndoObserverTest, UndoRedoAndAClosedGroupEachSendOneChangeNotice)
{
    const UndoObserver observer = observe();
    EXPECT_TRUE(observer.isObserving());
    EXPECT_EQ(observer.undoManager(), &undoManager);

    makeUndoableStep();
    EXPECT_EQ(notices, 1);
    ASSERT_TRUE(undoManager.undo());
    EXPECT_EQ(notices, 2);
    ASSERT_TRUE(undoManager.redo());
    EXPECT_EQ(notices, 3);
}

TEST_F(UndoObserverTest, SendsNothingBeforeTheStateIsHandedOver)
{
    handedOver = false;
    const UndoObserver observer = observe();
    makeUndoableStep();
    // This undo goes unnoticed but leaves the redo step that is run below.
    undoManager.undo();
    EXPECT_EQ(notices, 0);

    handedOver = true;
    undoManager.redo();
    EXPECT_EQ(notices, 1);
}

TEST_F(UndoObserverTest, DroppingOrReplacingTheObserverEndsTheObservation)
{
    auto observer = std::make_unique<UndoObserver>(observe());
    makeUndoableStep();
    EXPECT_EQ(notices, 1);

    UndoManager otherManager;
    otherManager.setGroupsByEvent(false);
    *observer = UndoObserver(&otherManager, [this] { return &state; });
    // The assigned observer watches only otherManager, so a group closed on the first manager
    // leaves the count at 1.
    makeUndoableStep();
    EXPECT_EQ(notices, 1);
    otherManager.registerUndo(this, [] {});
    EXPECT_EQ(notices, 2);

    observer.reset();
    otherManager.registerUndo(this, [] {});
    EXPECT_EQ(notices, 2);
}

TEST_F(UndoObserverTest, OutlivingItsUndoManagerIsHarmless)
{
    auto manager = std::make_unique<UndoManager>();
    const UndoObserver observer(manager.get(), [this] { return &state; });
    // The observer outlives the manager here and must report null rather than a dangling pointer.
    manager.reset();
    EXPECT_EQ(observer.undoManager(), nullptr);
}

} // namespace
