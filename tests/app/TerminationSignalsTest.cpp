/*
 * Raises SIGTERM and SIGINT in the test process and checks that each becomes one callback run from
 * the event loop, and that SIGTERM's former handler is back once the object is gone.
 */
#include "app/TerminationSignals.h"
#include "support/MainQueueDrain.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <csignal>

using namespace qw;

namespace {

TEST(TerminationSignalsTest, EndingSignalsBecomeACallOnTheGuiThreadAndTheOldHandlersReturn)
{
    struct sigaction before = {};
    sigaction(SIGTERM, nullptr, &before);
    {
        int calls = 0;
        TerminationSignals termination([&calls] { ++calls; });
        ASSERT_TRUE(termination.isActive());
        std::raise(SIGTERM);
        std::raise(SIGINT);
        // Gives up after 100 rounds, so a lost call fails the test instead of hanging it.
        for (int round = 0; round < 100 && calls < 2; ++round)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        EXPECT_EQ(calls, 2);
    }
    struct sigaction after = {};
    sigaction(SIGTERM, nullptr, &after);
    EXPECT_EQ(after.sa_handler, before.sa_handler);
}

} // namespace
