#pragma once

// Runs scheduled main-queue work in tests without waiting for the event loop or for timers.
namespace qw::test {

// Delivers posted events (queued calls, postToMain work, the closing of automatic undo groups) until
// no immediate work is left; work posted meanwhile runs too. Delayed work is left waiting.
void drainMainQueue();

// As drainMainQueue, then fires the delayed work in order of due time without sleeping, draining
// after each, until nothing scheduled is left. Fails the test if work keeps rescheduling itself.
void drainMainQueueIncludingDelayed();

} // namespace qw::test
