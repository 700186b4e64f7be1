/*
 * Parks each piece of work in a locked map under a ticket and queues just the ticket to the
 * application object's thread. When the event loop or a timer delivers the ticket, the work is
 * taken out of the map and run; fireNextDelayed can take delayed work earlier. Taking removes the
 * entry under the lock, so work runs at most once, and it runs with the lock released, so it may
 * post again.
 */
#include "platform/MainQueue.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMutex>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <map>
#include <optional>
#include <utility>

namespace qw {

namespace {

struct ScheduledWork
{
    QPointer<QObject> context;
    // Tells a null context given by the caller, whose work is run regardless, from a QPointer that
    // became null because its object was destroyed.
    bool hasContext = false;
    std::function<void()> work;
    bool delayed = false;
    QDeadlineTimer deadline;
};

// Scheduled work by ticket, so a queued call or a timer only carries its ticket: whichever of the
// event loop and fireNextDelayed comes first takes the work, the other finds nothing.
class Scheduler
{
public:
    static Scheduler &instance()
    {
        static Scheduler scheduler;
        return scheduler;
    }

    quint64 add(ScheduledWork work)
    {
        QMutexLocker lock(&mutex_);
        const quint64 ticket = nextTicket_++;
        if (work.delayed)
            ++delayedCount_;
        pending_.emplace(ticket, std::move(work));
        return ticket;
    }

    std::optional<ScheduledWork> take(quint64 ticket)
    {
        QMutexLocker lock(&mutex_);
        const auto found = pending_.find(ticket);
        if (found == pending_.end())
            return std::nullopt;
        return extract(found);
    }

    std::optional<ScheduledWork> takeEarliestDelayed()
    {
        QMutexLocker lock(&mutex_);
        auto earliest = pending_.end();
        for (auto it = pending_.begin(); it != pending_.end(); ++it) {
            // The strict comparison keeps the first of equal deadlines, and the map is walked in
            // ticket order, so a tie goes to the work posted first.
            if (it->second.delayed
                && (earliest == pending_.end() || it->second.deadline < earliest->second.deadline))
                earliest = it;
        }
        if (earliest == pending_.end())
            return std::nullopt;
        return extract(earliest);
    }

    int count() const
    {
        QMutexLocker lock(&mutex_);
        return static_cast<int>(pending_.size());
    }

    int delayedCount() const
    {
        QMutexLocker lock(&mutex_);
        return delayedCount_;
    }

private:
    // Callers hold mutex_. The work is moved out before the erase destroys the entry, and
    // delayedCount_ falls here so that it matches the delayed entries left.
    ScheduledWork extract(std::map<quint64, ScheduledWork>::iterator it)
    {
        ScheduledWork work = std::move(it->second);
        pending_.erase(it);
        if (work.delayed)
            --delayedCount_;
        return work;
    }

    mutable QMutex mutex_;
    std::map<quint64, ScheduledWork> pending_; // by ticket, which is also the order of posting
    quint64 nextTicket_ = 1;
    int delayedCount_ = 0;
};

void run(std::optional<ScheduledWork> scheduled)
{
    if (!scheduled)
        return;
    if (scheduled->hasContext && !scheduled->context)
        return; // its context is gone: drop it
    scheduled->work();
}

QObject *mainThreadReceiver()
{
    QCoreApplication *application = QCoreApplication::instance();
    Q_ASSERT_X(application, "postToMain", "postToMain needs a QCoreApplication.");
    return application;
}

// A missing delay marks immediate work, which fireNextDelayed passes over; a delay of 0 still
// counts as delayed.
quint64 schedule(QObject *context, std::function<void()> work, std::optional<int> delay)
{
    ScheduledWork scheduled;
    scheduled.context = context;
    scheduled.hasContext = context != nullptr;
    scheduled.work = std::move(work);
    scheduled.delayed = delay.has_value();
    if (delay)
        scheduled.deadline = QDeadlineTimer(std::max(0, *delay));
    return Scheduler::instance().add(std::move(scheduled));
}

} // namespace

void postToMain(QObject *context, std::function<void()> work)
{
    if (!work)
        return;
    // Stored before the call is queued, as the GUI thread may run the lambda before this function
    // returns.
    const quint64 ticket = schedule(context, std::move(work), std::nullopt);
    QMetaObject::invokeMethod(
        mainThreadReceiver(), [ticket] { run(Scheduler::instance().take(ticket)); }, Qt::QueuedConnection);
}

void postToMainAfter(int milliseconds, QObject *context, std::function<void()> work)
{
    if (!work)
        return;
    // The deadline, used to order early firing, runs from the moment of posting; the timer below
    // starts later, when the GUI thread gets to it.
    const quint64 ticket = schedule(context, std::move(work), milliseconds);
    // The timer is started on the GUI thread, whatever thread posts.
    QMetaObject::invokeMethod(
        mainThreadReceiver(),
        [ticket, milliseconds] {
            QTimer::singleShot(std::max(0, milliseconds), QCoreApplication::instance(),
                               [ticket] { run(Scheduler::instance().take(ticket)); });
        },
        Qt::QueuedConnection);
}

int MainQueue::pendingCount()
{
    return Scheduler::instance().count();
}

int MainQueue::pendingDelayedCount()
{
    return Scheduler::instance().delayedCount();
}

bool MainQueue::fireNextDelayed()
{
    std::optional<ScheduledWork> scheduled = Scheduler::instance().takeEarliestDelayed();
    if (!scheduled)
        return false;
    run(std::move(scheduled));
    // Also true when run dropped the work because its context is gone: an entry has left the queue
    // either way.
    return true;
}

} // namespace qw
