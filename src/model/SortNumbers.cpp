#include "model/SortNumbers.h"

namespace qw::sortnumbers {

double forInsert(const std::vector<double> &sorted, qint64 position)
{
    if (sorted.empty())
        return 1.0;
    const auto count = static_cast<qint64>(sorted.size());
    if (position > count - 1)
        return sorted.back() + 1.0;
    if (position <= 0)
        return sorted.front() * 0.5;
    const auto p = static_cast<std::size_t>(position);
    return (sorted[p] + sorted[p - 1]) * 0.5;
}

std::optional<double> forMove(const std::vector<double> &sorted, qint64 from, qint64 to)
{
    const auto count = static_cast<qint64>(sorted.size());
    if (count == 0 || from < 0 || to < 0 || from > count - 1 || from == to)
        return std::nullopt;
    if (to > count - 1)
        return sorted.back() + 1.0;

    // Whether the object moves towards the end or the start, it takes the midpoint between the target and
    // the object before the target (towards the end that may be the moving object itself; the midpoint
    // still lies before the target). At the front there is no object before: half the first number.
    const auto t = static_cast<std::size_t>(to);
    if (t == 0)
        return sorted[0] * 0.5;
    return (sorted[t - 1] + sorted[t]) * 0.5;
}

double between(std::optional<double> previous, std::optional<double> next)
{
    const double a = previous.value_or(0.0);
    const double b = next.value_or(a + 2.0);
    return (a + b) * 0.5;
}

std::vector<double> renumbered(std::size_t count)
{
    std::vector<double> numbers(count);
    for (std::size_t i = 0; i < count; ++i)
        numbers[i] = static_cast<double>(i + 1);
    return numbers;
}

} // namespace qw::sortnumbers
