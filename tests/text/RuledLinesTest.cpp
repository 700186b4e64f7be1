#include "text/RuledLines.h"

#include <gtest/gtest.h>

#include <cmath>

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

// A paragraph's text (lines of 14 from 600) and its side note beside it (lines of 11.5 from 503) under a
// title line: the lines of the two never end together, so the page ends above the first place that cuts
// neither, or, when that would leave the page too empty, above the first line it cut.
TEST(RuledLines, PageBottomCutsNoLineOfTextsSideBySide)
{
    const auto lineIn = [](double y, double first, double height) {
        return y >= first ? QRectF(0, first + std::floor((y - first) / height) * height, 300, height) : QRectF();
    };
    const auto linesAt = [&](double y) {
        const QRectF title = y >= 580 && y < 595 ? QRectF(0, 580, 300, 15) : QRectF();
        return title | lineIn(y, 600, 14) | lineIn(y, 503, 11.5);
    };
    // 720 cuts the text's line at 712 and the note's at 710; every line top above cuts a line beside it,
    // down to the note's line at 595, just above the text.
    EXPECT_EQ(adjustedPageBottom(0, 720, 0.8, {}, linesAt), 595);
    // Filled to 95 %, the page may not end that high: it ends above the lines 720 cuts.
    EXPECT_EQ(adjustedPageBottom(0, 720, 0.95, {}, linesAt), 710);
}

} // namespace
} // namespace qw
