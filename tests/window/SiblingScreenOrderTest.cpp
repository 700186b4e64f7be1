#include "window/SiblingScreenOrder.h"

#include <gtest/gtest.h>

using namespace qw;

namespace {

constexpr std::optional<int> freelyPlaced = std::nullopt;

// Parts side by side in their screen order, whatever order they were made in (the order given): those in
// the layout by their place there, then those placed freely from top to bottom and left to right; parts
// standing alike keep their order.
TEST(SiblingScreenOrder, LayoutFirstThenFreePartsByPlace)
{
    const struct
    {
        const char *what;
        std::vector<SiblingPlace> places;
        std::vector<std::size_t> order;
    } cases[] = {
        {"nothing", {}, {}},
        {"a text made after the paragraphs below it", {{0, 0, 0}, {2, 0, 0}, {1, 0, 0}}, {0, 2, 1}},
        {"a layout's order over where the parts stand", {{1, 0, 0}, {0, 50, 0}}, {1, 0}},
        {"free parts after the layout's", {{freelyPlaced, 0, 0}, {0, 40, 0}}, {1, 0}},
        {"free parts top to bottom, then left to right", {{freelyPlaced, 30, 0}, {freelyPlaced, 10, 90}, {freelyPlaced, 10, 5}}, {2, 1, 0}},
        {"alike in the order made", {{freelyPlaced, 4, 4}, {freelyPlaced, 4, 4}, {3, 0, 0}, {3, 0, 0}}, {2, 3, 0, 1}},
    };
    for (const auto &each : cases)
        EXPECT_EQ(siblingScreenOrder(each.places), each.order) << each.what;
}

} // namespace
