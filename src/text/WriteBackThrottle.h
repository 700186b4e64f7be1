#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

namespace qw {

// How long what is typed into a paragraph's text, or into a table's cell, may wait to reach the stored
// text (milliseconds).
inline constexpr int kParagraphWriteBackInterval = 500;

// Runs an action at most once per interval after it was requested, at the end of the interval (the
// action reads the latest state when it runs), unless flushed earlier. A flush runs a pending action at
// once, so what was requested is never dropped when the requester goes away.
//
// Time comes from a clock that tests replace; the timer only wakes the throttle up, and fireIfDue()
// decides by the clock.
class WriteBackThrottle : public QObject
{
    Q_OBJECT

public:
    // Milliseconds on a monotonic scale.
    using Clock = std::function<qint64()>;

    WriteBackThrottle(int intervalMilliseconds, std::function<void()> action, Clock clock = {},
                      QObject *parent = nullptr);

    int interval() const { return interval_; }
    bool isPending() const { return pending_; }

    // Asks for the action; the first request of an interval sets its end.
    void request();
    // Runs a pending action now.
    void flush();
    // Drops a pending action.
    void cancel();
    // Runs a pending action whose interval has ended by the clock.
    void fireIfDue();

private:
    void arm(qint64 milliseconds);

    int interval_;
    std::function<void()> action_;
    Clock clock_;
    QTimer timer_;
    bool pending_ = false;
    qint64 due_ = 0;
};

} // namespace qw
