/*
 * Checks that an ExclusionIndex reports exactly the rectangles that a plain loop over the list
 * finds for a vertical span. Both answers are gathered into lists, sorted the same way and
 * compared, so the order in which the index visits rectangles doesn't matter. Hand-picked shapes
 * cover the edges, seeded random ones cover the bulk, and a default-built index stands for the
 * empty case.
 */
#include "text/ExclusionIndex.h"

#include <QList>
#include <QRectF>

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>

namespace qw::test {
namespace {

// What the layout asked before the index: every rectangle, each checked.
QList<QRectF> meetingByLookingAtEach(const QList<QRectF> &rects, qreal top, qreal bottom)
{
    QList<QRectF> meeting;
    for (const QRectF &rect : rects)
        if (rect.top() < bottom && rect.bottom() > top && rect.width() > 0.0)
            meeting.append(rect);
    return meeting;
}

QList<QRectF> meetingThroughIndex(const ExclusionIndex &index, qreal top, qreal bottom)
{
    QList<QRectF> meeting;
    index.forEachMeeting(top, bottom, [&meeting](const QRectF &rect) { meeting.append(rect); });
    return meeting;
}

void expectSameRects(QList<QRectF> found, QList<QRectF> expected, qreal top, qreal bottom)
{
    // Orders by all four edges, so only equal rectangles tie. A rectangle reported twice still
    // fails the comparison, because the lists then differ in length.
    const auto byPlace = [](const QRectF &a, const QRectF &b) {
        return std::tuple(a.top(), a.left(), a.bottom(), a.right()) < std::tuple(b.top(), b.left(), b.bottom(), b.right());
    };
    std::sort(found.begin(), found.end(), byPlace);
    std::sort(expected.begin(), expected.end(), byPlace);
    EXPECT_EQ(found, expected) << "span " << top << " .. " << bottom;
}

// Items stacked one below the other, a tall one beside them, one overlapping two, bands over the whole
// width, and rectangles that meet nothing: no width, a negative height, a top that is not a number.
TEST(ExclusionIndexTest, FindsTheRectanglesThatMeetASpanAsALookAtEachDoes)
{
    const qreal notANumber = std::numeric_limits<qreal>::quiet_NaN();
    const QList<QRectF> rects{
        {0, 0, 100, 50},     {0, 50, 100, 50},        {0, 100, 100, 50},  {300, 20, 50, 400},
        {80, 90, 40, 30},    {0, 200, 10000, 20},     {0, 220, 10000, 20}, {50, 60, 0, 30},
        {50, 300, 40, -20},  {10, notANumber, 20, 20}, {0, 500, 100, 50},
    };
    const ExclusionIndex index(rects);
    struct Span
    {
        qreal top;
        qreal bottom;
    };
    // Both comparisons are strict, so touching edges don't meet: Span{50, 50} finds only the tall
    // rectangle from 20 to 420, not those ending or starting at 50. Any comparison with a NaN is
    // false, so the last span must find nothing.
    for (const Span span : {Span{-10, 0}, Span{-10, 1}, Span{0, 50}, Span{49.5, 50.5}, Span{50, 50}, Span{95, 130},
                            Span{150, 200}, Span{199, 241}, Span{240, 260}, Span{280, 300}, Span{419, 421},
                            Span{420, 500}, Span{549, 600}, Span{600, 700}, Span{notANumber, 10}})
        expectSameRects(meetingThroughIndex(index, span.top, span.bottom),
                        meetingByLookingAtEach(rects, span.top, span.bottom), span.top, span.bottom);
}

TEST(ExclusionIndexTest, RandomRectanglesAndSpansAgreeWithALookAtEach)
{
    // The fixed seed repeats the same rectangles on each run, so a failure can be reproduced.
    std::mt19937 random(11);
    std::uniform_real_distribution<qreal> place(0, 2000);
    std::uniform_real_distribution<qreal> extent(0, 300);
    QList<QRectF> rects;
    for (int count = 0; count < 300; ++count)
        rects.append(QRectF(place(random), place(random), extent(random), extent(random)));
    const ExclusionIndex index(rects);
    for (int query = 0; query < 500; ++query) {
        const qreal top = place(random);
        // Spans are at most 30 high against tops spread over 2000, about the height of a text
        // line.
        const qreal bottom = top + extent(random) / 10;
        expectSameRects(meetingThroughIndex(index, top, bottom), meetingByLookingAtEach(rects, top, bottom), top, bottom);
    }
}

TEST(ExclusionIndexTest, AnEmptyIndexMeetsNothing)
{
    EXPECT_TRUE(meetingThroughIndex(ExclusionIndex(), 0, 1000).isEmpty());
}

} // namespace
} // namespace qw::test
