#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>

namespace qw {

class DatePublisher;

// How long a print run waits for the layout of each object to settle.
struct PrintTimings
{
    // The layout counts as settled once the design publisher has been quiet this long and every printed
    // view is ready. Qt lays widgets out at once, so no pause is needed: 0 waits one turn of the event
    // loop, in which queued re-evaluations run and send their dates.
    std::chrono::milliseconds quietPeriod{0};
    // How often a view that is not ready yet is asked again.
    std::chrono::milliseconds readinessPoll{100};
    // A layout that never settles is printed as it is then.
    std::chrono::milliseconds deadline{30000};
};

// Tells when the layout of one printed object has settled: the design publisher quiet for the quiet
// period, no work waiting in the main queue (postToMain) and `isReady` true, or the deadline passed.
// Emits settled() once. GUI thread only.
class PrintSettleWatcher : public QObject
{
    Q_OBJECT

public:
    PrintSettleWatcher(DatePublisher *designPublisher, std::function<bool()> isReady, PrintTimings timings,
                       QObject *parent = nullptr);

    void start();
    bool hasSettled() const { return settled_; }
    // True when the deadline ended the wait.
    bool timedOut() const { return timedOut_; }

    // Whether work posted with postToMain waits to run; delayed work is not counted until it is due.
    static bool mainQueueHasWorkWaiting();

signals:
    void settled();

private:
    void quietPeriodPassed();
    void finish(bool timedOut);

    std::function<bool()> isReady_;
    PrintTimings timings_;
    QTimer quiet_;
    QTimer deadline_;
    bool settled_ = false;
    bool timedOut_ = false;
};

} // namespace qw
