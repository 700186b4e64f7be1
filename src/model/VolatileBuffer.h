#pragma once

#include <chrono>
#include <functional>
#include <optional>

namespace qw {

// The clock that cached model values age by. Tests replace it to step time forward without waiting.
class VolatileBufferClock
{
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    static TimePoint now();
    // An empty function restores the real clock.
    static void setForTesting(std::function<TimePoint()> clock);
};

// A value that may be reused for `staleness` seconds after it was stored. Sections, chapters, pages and
// the generated list pages keep their last computed page number in one, because computing it walks back
// through everything before the object in reading order.
template<typename T>
struct VolatileBuffer
{
    static constexpr double defaultStaleness = 10.0;

    T value{};
    VolatileBufferClock::TimePoint creationTime{};
    double staleness = defaultStaleness;

    bool isFresh() const
    {
        const std::chrono::duration<double> age = VolatileBufferClock::now() - creationTime;
        return staleness > age.count();
    }
};

// An optional VolatileBuffer: the cached value while it is fresh, else the freshly computed one, stored.
// A value stored for another `generation` (of what it was computed from) is stale whatever its age.
template<typename T>
class VolatileCache
{
public:
    template<typename Compute>
    T value(Compute &&compute, quint64 generation = 0)
    {
        if (buffer_ && buffer_->isFresh() && generation_ == generation)
            return buffer_->value;
        T computed = compute();
        buffer_ = VolatileBuffer<T>{computed, VolatileBufferClock::now(), VolatileBuffer<T>::defaultStaleness};
        generation_ = generation;
        return computed;
    }

    const std::optional<VolatileBuffer<T>> &buffer() const { return buffer_; }
    void clear() { buffer_.reset(); }

private:
    std::optional<VolatileBuffer<T>> buffer_;
    quint64 generation_ = 0;
};

} // namespace qw
