#pragma once

#include <QObject>

#include <functional>

namespace qw {

// Runs `work` on the GUI thread once control is back in the event loop, unless `context` has been
// destroyed by then. May be called from any thread. A null context means the work is always run.
void postToMain(QObject *context, std::function<void()> work);

// Like postToMain, but not before `milliseconds` have passed.
void postToMainAfter(int milliseconds, QObject *context, std::function<void()> work);

// The queue behind postToMain. Its inspection and the early firing of delayed work exist for tests
// (see tests/support/MainQueueDrain.h) and for orderly shutdown.
class MainQueue
{
public:
    // Work scheduled and not yet run or dropped, immediate and delayed.
    static int pendingCount();
    static int pendingDelayedCount();

    // Runs, now and on the calling (GUI) thread, the delayed work that is due first, as if its time had
    // come. Returns false when no delayed work is waiting.
    static bool fireNextDelayed();
};

} // namespace qw
