/*
 * Answers the current time from a replaceable function, kept in one function-local static, or from
 * the steady clock while that function is empty.
 */
#include "model/VolatileBuffer.h"

#include <utility>

namespace qw {

namespace {
std::function<VolatileBufferClock::TimePoint()> &testClock()
{
    static std::function<VolatileBufferClock::TimePoint()> clock;
    return clock;
}
} // namespace

VolatileBufferClock::TimePoint VolatileBufferClock::now()
{
    if (const auto &clock = testClock())
        return clock();
    return std::chrono::steady_clock::now();
}

void VolatileBufferClock::setForTesting(std::function<TimePoint()> clock)
{
    testClock() = std::move(clock);
}

} // namespace qw
