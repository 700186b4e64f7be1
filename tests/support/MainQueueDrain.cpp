#include "support/MainQueueDrain.h"

#include "platform/MainQueue.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace qw::test {

namespace {

// Enough for any real chain of work posting work; a loop beyond it is a bug in the code under test.
constexpr int maximumRounds = 10000;

} // namespace

void drainMainQueue()
{
    // Two quiet rounds in a row, so queued calls that postToMain work made get delivered as well.
    int quietRounds = 0;
    for (int round = 0; round < maximumRounds; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        const bool immediateWorkLeft = MainQueue::pendingCount() > MainQueue::pendingDelayedCount();
        quietRounds = immediateWorkLeft ? 0 : quietRounds + 1;
        if (quietRounds == 2)
            return;
    }
    ADD_FAILURE() << "Main-queue work kept posting more work; the queue was not drained.";
}

void drainMainQueueIncludingDelayed()
{
    drainMainQueue();
    for (int round = 0; round < maximumRounds; ++round) {
        if (!MainQueue::fireNextDelayed())
            return;
        drainMainQueue();
    }
    ADD_FAILURE() << "Delayed main-queue work kept rescheduling itself; the queue was not drained.";
}

} // namespace qw::test
