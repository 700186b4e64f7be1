/*
 * The first request fixes the due time and starts a single-shot timer; further requests neither
 * postpone nor repeat the action. The timer ends in fireIfDue(), which checks the clock and runs
 * the action through flush().
 */
#include "text/WriteBackThrottle.h"

#include <QDeadlineTimer>

#include <algorithm>

namespace qw {

WriteBackThrottle::WriteBackThrottle(int intervalMilliseconds, std::function<void()> action, Clock clock,
                                     QObject *parent)
    : QObject(parent), interval_(intervalMilliseconds), action_(std::move(action)), clock_(std::move(clock))
{
    if (!clock_)
        clock_ = [] { return QDeadlineTimer::current().deadline(); };
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &WriteBackThrottle::fireIfDue);
}

void WriteBackThrottle::request()
{
    if (pending_)
        return;
    pending_ = true;
    due_ = clock_() + interval_;
    arm(interval_);
}

void WriteBackThrottle::flush()
{
    if (!pending_)
        return;
    // Cleared before the action runs, so a request made by the action starts a new interval
    // instead of being swallowed.
    pending_ = false;
    timer_.stop();
    action_();
}

void WriteBackThrottle::cancel()
{
    pending_ = false;
    timer_.stop();
}

void WriteBackThrottle::fireIfDue()
{
    if (!pending_)
        return;
    const qint64 remaining = due_ - clock_();
    if (remaining > 0) {
        // Woken at 497 of 500 milliseconds, it waits the remaining 3.
        arm(remaining);
        return;
    }
    flush();
}

void WriteBackThrottle::arm(qint64 milliseconds)
{
    timer_.start(int(std::clamp<qint64>(milliseconds, 0, interval_)));
}

} // namespace qw

#include "moc_WriteBackThrottle.cpp"
