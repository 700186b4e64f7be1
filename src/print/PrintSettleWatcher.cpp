#include "print/PrintSettleWatcher.h"

#include "app/DatePublisher.h"
#include "platform/MainQueue.h"

#include <algorithm>

namespace qw {

PrintSettleWatcher::PrintSettleWatcher(DatePublisher *designPublisher, std::function<bool()> isReady,
                                       PrintTimings timings, QObject *parent)
    : QObject(parent)
    , isReady_(std::move(isReady))
    , timings_(timings)
{
    quiet_.setSingleShot(true);
    deadline_.setSingleShot(true);
    connect(&quiet_, &QTimer::timeout, this, &PrintSettleWatcher::quietPeriodPassed);
    connect(&deadline_, &QTimer::timeout, this, [this] { finish(true); });
    if (designPublisher)
        connect(designPublisher, &DatePublisher::published, this, [this] {
            if (!settled_ && deadline_.isActive())
                quiet_.start(timings_.quietPeriod);
        });
}

void PrintSettleWatcher::start()
{
    deadline_.start(timings_.deadline);
    quiet_.start(timings_.quietPeriod);
}

bool PrintSettleWatcher::mainQueueHasWorkWaiting()
{
    return MainQueue::pendingCount() > MainQueue::pendingDelayedCount();
}

void PrintSettleWatcher::quietPeriodPassed()
{
    if (settled_)
        return;
    // A printed text publishes its measured size through the main queue, and the rows beside it take
    // that size only when the work has run: a timer can come round while it still waits behind other
    // queued work, and the view would print with rows of the heights they had before.
    if (mainQueueHasWorkWaiting()) {
        quiet_.start(timings_.quietPeriod);
        return;
    }
    if (!isReady_ || isReady_()) {
        finish(false);
        return;
    }
    quiet_.start(std::max(timings_.quietPeriod, timings_.readinessPoll));
}

void PrintSettleWatcher::finish(bool timedOut)
{
    if (settled_)
        return;
    settled_ = true;
    timedOut_ = timedOut;
    quiet_.stop();
    deadline_.stop();
    emit settled();
}

} // namespace qw

#include "moc_PrintSettleWatcher.cpp"
