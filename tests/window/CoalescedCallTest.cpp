#include "window/CoalescedCall.h"

#include <QCoreApplication>
#include <QObject>

#include <gtest/gtest.h>

#include <memory>

using namespace qw;

namespace {

// However often it is asked for within one event, the work runs once, after the event; asked for from
// within its own run, it runs again after that.
TEST(CoalescedCall, RunsOnceAfterTheEventAndAgainWhenAskedAgain)
{
    QObject owner;
    int runs = 0;
    CoalescedCall *call = nullptr;
    CoalescedCall work(&owner, [&] {
        if (++runs == 1)
            call->schedule();
    });
    call = &work;
    for (int i = 0; i < 3; ++i)
        work.schedule();
    EXPECT_TRUE(work.isScheduled());
    EXPECT_EQ(runs, 0);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 2);
    EXPECT_FALSE(work.isScheduled());
}

// An owner that goes before the event loop comes round takes its scheduled work with it.
TEST(CoalescedCall, NeverRunsAfterItsOwnerHasGone)
{
    int runs = 0;
    {
        QObject owner;
        CoalescedCall work(&owner, [&] { ++runs; });
        work.schedule();
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 0);
}

} // namespace
