/*
 * Checks how fractional sort numbers place an item among its neighbours, and how a cached value
 * expires under a clock that the test moves by hand. A new number is the midpoint of its two
 * neighbours, half the first number at the front, or the last number plus one at the end, so the
 * other items keep theirs. Most tests run a table of inputs against one function.
 */
#include "model/SortNumbers.h"
#include "model/VolatileBuffer.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace qw;

namespace {

const std::vector<double> oneTwoThree{1.0, 2.0, 3.0};

struct InsertCase
{
    std::vector<double> sorted;
    // A position past the end counts as the end: 7 in a list of three gives 3.0 + 1 = 4.0.
    qint64 position;
    double expected;
};

struct MoveCase
{
    qint64 from;
    qint64 to;
    std::optional<double> expected;
};

struct BetweenCase
{
    std::optional<double> previous;
    std::optional<double> next;
    double expected;
};

} // namespace

TEST(SortNumbers, insertTable)
{
    const InsertCase cases[] = {
        {{}, 0, 1.0},
        {{}, 5, 1.0},
        {oneTwoThree, 0, 0.5},
        {oneTwoThree, 1, 1.5},
        {oneTwoThree, 2, 2.5},
        {oneTwoThree, 3, 4.0},
        {oneTwoThree, 7, 4.0},
        {oneTwoThree, -4, 0.5}, // a negative position counts as the front
    };
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(sortnumbers::forInsert(c.sorted, c.position), c.expected) << "position " << c.position;
}

TEST(SortNumbers, moveTableOverOneTwoThree)
{
    // The target counts the gaps of the list before the item is taken out. Moving 0 to 2 lands
    // between 2.0 and 3.0, giving 2.5, and target 3, the list's size, is still valid and gives
    // 4.0.
    const MoveCase cases[] = {
        {0, 2, 2.5},          // B, A, C
        {2, 0, 0.5},          // C, A, B
        {0, 1, 1.5},          // order unchanged
        {0, 3, 4.0},          // B, C, A
        {1, 0, 0.5},          // B, A, C
        {2, 1, 1.5},          // A, C, B
        {1, 1, std::nullopt}, // same position
        {3, 0, std::nullopt}, // from past the end
        {0, -1, std::nullopt},
        {-1, 0, std::nullopt},
    };
    // Exact comparison works here because halves such as 0.5 and 2.5 have an exact binary form.
    for (const auto &c : cases)
        EXPECT_EQ(sortnumbers::forMove(oneTwoThree, c.from, c.to), c.expected) << c.from << " to " << c.to;
    EXPECT_EQ(sortnumbers::forMove({}, 0, 1), std::nullopt);
}

TEST(SortNumbers, betweenNeighbours)
{
    const BetweenCase cases[] = {
        {std::nullopt, std::nullopt, 1.0},
        {3.0, std::nullopt, 4.0},
        {std::nullopt, 2.0, 1.0},
        {1.0, 2.0, 1.5},
        {2.0, 3.0, 2.5},
    };
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(sortnumbers::between(c.previous, c.next), c.expected);
}

TEST(SortNumbers, renumberedCountsFromOne)
{
    EXPECT_EQ(sortnumbers::renumbered(3), (std::vector<double>{1.0, 2.0, 3.0}));
    EXPECT_TRUE(sortnumbers::renumbered(0).empty());
}

TEST(VolatileCache, reusesTheValueForTenSecondsOnly)
{
    auto now = std::chrono::steady_clock::time_point{} + std::chrono::hours(1);
    // The lambda reads now by reference, so advancing the variable moves the clock without
    // installing it again.
    VolatileBufferClock::setForTesting([&now] { return now; });

    VolatileCache<qint64> cache;
    int computations = 0;
    qint64 source = 5;
    auto compute = [&] {
        ++computations;
        return source;
    };
    EXPECT_EQ(cache.value(compute), 5);
    source = 6;
    // At 9999 ms the cached 5 still hides the new source value; one more millisecond makes the age
    // exactly ten seconds, which already counts as expired.
    now += std::chrono::milliseconds(9999);
    EXPECT_EQ(cache.value(compute), 5);
    EXPECT_EQ(computations, 1);
    now += std::chrono::milliseconds(1);
    EXPECT_EQ(cache.value(compute), 6);
    EXPECT_EQ(computations, 2);
    ASSERT_TRUE(cache.buffer().has_value());
    EXPECT_DOUBLE_EQ(cache.buffer()->staleness, 10.0);

    VolatileBufferClock::setForTesting({});
}
