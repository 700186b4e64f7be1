#include "window/LineTops.h"

#include <gtest/gtest.h>

#include <random>

using namespace qw;

namespace {

// The tops worked out from scratch, as a column of the given heights lays its places out.
std::vector<int> summedTops(const std::vector<int> &heights, const LineTops::Spacing &spacing)
{
    std::vector<int> tops;
    int y = spacing.top;
    for (std::size_t index = 0; index < heights.size(); ++index) {
        tops.push_back(y);
        const int height = heights[index] == LineTops::meanHeight ? spacing.mean : heights[index];
        y += height + (index + 1 < heights.size() ? spacing.between : 0);
    }
    tops.push_back(y);
    return tops;
}

// Heights set, forgotten (and given again) and a mean that moves, in any order: the kept tops agree with
// tops summed from scratch after each change, and a place forgotten is the only one asked again.
TEST(LineTops, KeptTopsFollowEveryChangeOfAHeight)
{
    constexpr int placeCount = 300;
    std::mt19937 random(58);
    std::uniform_int_distribution<int> anyPlace(0, placeCount - 1);
    std::uniform_int_distribution<int> anyHeight(LineTops::meanHeight, 40);
    std::vector<int> heights(placeCount);
    for (int &height : heights)
        height = anyHeight(random);
    LineTops tops;
    tops.reset(placeCount);
    std::vector<int> asked;
    const auto heightOf = [&](qsizetype index) {
        asked.push_back(int(index));
        return heights[std::size_t(index)];
    };
    tops.update(heightOf);
    EXPECT_EQ(asked.size(), std::size_t(placeCount));

    for (int step = 0; step < 400; ++step) {
        SCOPED_TRACE(step);
        const int place = anyPlace(random);
        heights[std::size_t(place)] = anyHeight(random);
        asked.clear();
        if (step % 3 == 0) {
            tops.forget(place);
        } else {
            tops.setHeight(place, heights[std::size_t(place)]);
        }
        tops.update(heightOf);
        EXPECT_EQ(asked, step % 3 == 0 ? std::vector<int>{place} : std::vector<int>{});
        const LineTops::Spacing spacing{step % 5, step % 4, 10 + step % 7};
        const std::vector<int> expected = summedTops(heights, spacing);
        for (qsizetype index = 0; index <= placeCount; ++index)
            ASSERT_EQ(tops.top(index, spacing), expected[std::size_t(index)]) << index;
        EXPECT_EQ(tops.height(place, spacing), heights[std::size_t(place)] == LineTops::meanHeight ? spacing.mean : heights[std::size_t(place)]);
    }
}

// The places reaching into a stretch of the column, as the column picks the lines to make: a place
// reaches down to the top of the next one, so a stretch on a gap between places takes the one above.
TEST(LineTops, PlacesReachingAStretchAreThoseItOverlaps)
{
    LineTops tops;
    const std::vector<int> heights{10, 0, 20, 10};
    tops.reset(qsizetype(heights.size()));
    tops.update([&](qsizetype index) { return heights[std::size_t(index)]; });
    // Tops 2, 14, 16, 38; the bottom 48.
    const LineTops::Spacing spacing{2, 2, 0};
    struct Case
    {
        int from;
        int to;
        qsizetype first;
        qsizetype end;
    };
    for (const Case &stretch : {Case{-50, -10, 0, 0}, Case{0, 1, 0, 0}, Case{0, 2, 0, 1}, Case{12, 13, 0, 1}, Case{13, 14, 0, 2}, Case{15, 15, 1, 2},
                                Case{17, 30, 2, 3}, Case{38, 38, 2, 4}, Case{47, 100, 3, 4}, Case{49, 100, 4, 4}}) {
        SCOPED_TRACE(testing::Message() << stretch.from << ".." << stretch.to);
        EXPECT_EQ(tops.placesReaching(stretch.from, stretch.to, spacing), std::make_pair(stretch.first, stretch.end));
    }
    LineTops empty;
    empty.reset(0);
    empty.update([](qsizetype) { return 0; });
    EXPECT_EQ(empty.top(0, spacing), 2);
    EXPECT_EQ(empty.placesReaching(0, 100, spacing), std::make_pair(qsizetype(0), qsizetype(0)));
}

} // namespace
