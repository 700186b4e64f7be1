#include "text/RuledLines.h"

#include <gtest/gtest.h>

namespace qw {
namespace {

struct SegmentCase
{
    const char *name;
    QList<QRectF> exclusions;
    std::vector<std::pair<double, double>> expected; // the x extents of the segments of the line at y 50
};

TEST(RuledLines, ExclusionsInterruptTheLines)
{
    const std::vector<SegmentCase> cases{
        {"none", {}, {{0, 300}}},
        {"middle", {QRectF(100, 0, 50, 100)}, {{0, 100}, {150, 300}}},
        {"at start", {QRectF(0, 0, 50, 100)}, {{50, 300}}},
        {"overlapping", {QRectF(100, 0, 50, 100), QRectF(120, 40, 80, 20)}, {{0, 100}, {200, 300}}},
        {"touching", {QRectF(100, 0, 50, 100), QRectF(150, 0, 50, 100)}, {{0, 100}, {200, 300}}},
        {"wide holds narrow", {QRectF(120, 45, 10, 10), QRectF(100, 0, 100, 100)}, {{0, 100}, {200, 300}}},
        {"top edge", {QRectF(100, 50, 50, 10)}, {{0, 100}, {150, 300}}},
        {"bottom edge", {QRectF(100, 40, 50, 10)}, {{0, 100}, {150, 300}}},
        {"above", {QRectF(100, 0, 50, 10)}, {{0, 300}}},
    };
    for (const SegmentCase &testCase : cases) {
        const std::vector<QLineF> segments = ruledLineSegments({50}, 0, 300, testCase.exclusions);
        std::vector<std::pair<double, double>> extents;
        for (const QLineF &segment : segments) {
            EXPECT_EQ(segment.y1(), 50);
            extents.emplace_back(segment.x1(), segment.x2());
        }
        EXPECT_EQ(extents, testCase.expected) << testCase.name;
    }
}

TEST(RuledLines, PageBottomAvoidsCuttingItemsAndLinesAboveTheMinimumFill)
{
    const auto lineAt = [](double y) { return y >= 690 && y < 705 ? QRectF(0, 690, 300, 15) : QRectF(); };
    EXPECT_EQ(adjustedPageBottom(0, 720, 0.8, {QRectF(0, 700, 100, 60)}, lineAt), 690);
    EXPECT_EQ(adjustedPageBottom(0, 720, 0.8, {QRectF(0, 100, 100, 660)}, {}), 720);
    EXPECT_EQ(adjustedPageBottom(0, 720, 0.8, {}, lineAt), 720);
}

} // namespace
} // namespace qw
