/*
 * Checks that work posted to the main thread runs later, in order, and only if its context object
 * still exists. Posting merely queues the work; the tests then run the queue themselves, with one
 * helper that leaves delayed work waiting and one that fires it too.
 */
#include "platform/MainQueue.h"

#include "support/MainQueueDrain.h"

#include <QThread>

#include <gtest/gtest.h>

#include <memory>

using qw::postToMain;
using qw::postToMainAfter;
using qw::test::drainMainQueue;
using qw::test::drainMainQueueIncludingDelayed;

namespace {

TEST(MainQueue, PostedWorkRunsLaterInOrder)
{
    QObject context;
    std::vector<int> ran;
    postToMain(&context, [&] { ran.push_back(1); });
    postToMain(&context, [&] {
        ran.push_back(2);
        postToMain(&context, [&] { ran.push_back(3); }); // work posting work is drained too
    });
    // Posting from the main thread itself must not run the work at once.
    EXPECT_TRUE(ran.empty());
    drainMainQueue();
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(qw::MainQueue::pendingCount(), 0);
}

TEST(MainQueue, WorkIsDroppedWhenItsContextIsDestroyedFirst)
{
    auto context = std::make_unique<QObject>();
    auto captured = std::make_shared<int>(0);
    bool ran = false;
    // Both closures hold a copy of captured, so a use count back at 1 shows that they were
    // destroyed and not merely skipped.
    postToMain(context.get(), [&ran, captured] { ran = true; });
    postToMainAfter(50, context.get(), [&ran, captured] { ran = true; });
    context.reset();

    drainMainQueueIncludingDelayed();
    EXPECT_FALSE(ran);
    EXPECT_EQ(captured.use_count(), 1); // the dropped work released what it held
}

TEST(MainQueue, DelayedWorkWaitsUntilFiredAndRunsInOrderOfDueTime)
{
    QObject context;
    std::vector<int> ran;
    // Posted in the reverse of their due times, so that posting order cannot pass for due order.
    postToMainAfter(60'000, &context, [&] { ran.push_back(2); });
    postToMainAfter(30'000, &context, [&] { ran.push_back(1); });
    postToMain(&context, [&] { ran.push_back(0); });

    drainMainQueue();
    EXPECT_EQ(ran, (std::vector<int>{0}));
    EXPECT_EQ(qw::MainQueue::pendingDelayedCount(), 2);

    drainMainQueueIncludingDelayed();
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2}));
}

TEST(MainQueue, WorkPostedFromAnotherThreadRunsOnTheMainThread)
{
    QObject context;
    QThread *ranOn = nullptr;
    std::unique_ptr<QThread> worker(QThread::create([&] { postToMain(&context, [&] { ranOn = QThread::currentThread(); }); }));
    worker->start();
    // Waiting for the worker to finish ensures that its work is queued before the drain begins.
    worker->wait();

    drainMainQueue();
    EXPECT_EQ(ranOn, QThread::currentThread());
}

} // namespace
