#include "window/LazyLineStack.h"

#include "window/LazyLineTestSupport.h"

#include <QScrollArea>
#include <QVBoxLayout>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>

using namespace qw;

namespace {

// A line as tall as it is told to be, which asks for a new layout when that changes.
class SizedLine : public QWidget
{
public:
    explicit SizedLine(int height) : height_(height) {}
    void setLineHeight(int height)
    {
        height_ = height;
        updateGeometry();
    }
    int lineHeight() const { return height_; }
    QSize sizeHint() const override { return {100, height_}; }

private:
    int height_;
};

constexpr int lineHeight = 20;
constexpr int estimate = 30;
constexpr int spacing = 2;

using test::keyNumbered;
using test::numberedKeys;
using test::settleLines;

// A column of lines estimated taller than they are, in a scroll area 200 points high.
class LazyLineStackTest : public testing::Test
{
protected:
    void SetUp() override
    {
        area.resize(300, 200);
        area.setWidgetResizable(true);
        stack = new LazyLineStack;
        stack->setSpacing(spacing);
        area.setWidget(stack);
        showKeys(numberedKeys(500));
        area.show();
        settleLines();
    }

    void showKeys(const QList<DisplayableID> &keys)
    {
        stack->setLines(
            keys, [](const DisplayableID &) { return new SizedLine(lineHeight); }, [](const DisplayableID &) { return estimate; });
    }

    // Every line made stands where the heights above it put it (made lines as tall as they are, the
    // others at their estimate or last measured height), and the column ends below the last place.
    void expectLinesAtTheirPlaces()
    {
        int y = 0;
        const QList<DisplayableID> &keys = stack->keys();
        for (qsizetype index = 0; index < keys.size(); ++index) {
            QWidget *line = stack->line(keys[index]);
            if (line) {
                ASSERT_EQ(line->geometry().top(), y) << "line " << index;
            }
            y += (line ? line->sizeHint().height() : placeHeight(index)) + (index + 1 < keys.size() ? spacing : 0);
        }
        EXPECT_EQ(stack->height(), y);
    }
    int placeHeight(qsizetype index) const
    {
        const auto measured = lastHeights.find(index);
        return measured != lastHeights.end() ? measured->second : estimate;
    }
    void scrollTo(int value)
    {
        area.verticalScrollBar()->setValue(value);
        settleLines();
    }

    QScrollArea area;
    LazyLineStack *stack = nullptr;
    std::map<qsizetype, int> lastHeights;
};

TEST_F(LazyLineStackTest, ALineThatChangesHeightMovesOnlyTheLinesBelowIt)
{
    ASSERT_GT(stack->lineCount(), 0);
    ASSERT_LT(stack->lineCount(), 50);
    expectLinesAtTheirPlaces();
    const QList<DisplayableID> keys = stack->keys();
    QWidget *above = stack->line(keys[1]);
    QWidget *below = stack->line(keys[3]);
    const int aboveTop = above->y();
    const int belowTop = below->y();
    const int columnHeight = stack->height();

    static_cast<SizedLine *>(stack->line(keys[2]))->setLineHeight(lineHeight + 45);
    settleLines();
    EXPECT_EQ(above->y(), aboveTop);
    EXPECT_EQ(below->y(), belowTop + 45);
    EXPECT_EQ(stack->height(), columnHeight + 45);
    expectLinesAtTheirPlaces();

    // Hidden, a line takes no place.
    stack->line(keys[2])->hide();
    settleLines();
    EXPECT_EQ(below->y(), aboveTop + lineHeight + 2 * spacing);
}

// Scrolled down, the lines left behind are dropped and keep the height they were last laid out with; the
// lines made on the way down stand below them at their true heights, down to the last.
TEST_F(LazyLineStackTest, ScrolledToTheEndTheColumnMakesItsLastLinesWhereTheyBelong)
{
    const QList<DisplayableID> keys = stack->keys();
    for (qsizetype index = 0; index < keys.size(); ++index) {
        if (stack->hasLine(keys[index]))
            lastHeights[index] = lineHeight;
    }
    for (int round = 0; round < 200 && !stack->hasLine(keys.constLast()); ++round) {
        scrollTo(area.verticalScrollBar()->value() + 150);
        for (qsizetype index = 0; index < keys.size(); ++index) {
            if (stack->hasLine(keys[index]))
                lastHeights[index] = lineHeight;
        }
    }
    ASSERT_TRUE(stack->hasLine(keys.constLast()));
    EXPECT_FALSE(stack->hasLine(keys.constFirst()));
    EXPECT_LT(stack->lineCount(), 150);
    expectLinesAtTheirPlaces();
    EXPECT_EQ(stack->line(keys.constLast())->geometry().bottom() + 1, stack->height());
}

// Lines made at the end of the column may be taller than their places were estimated: a view taken to
// the end of its range in one jump stays there as they grow, and shows the last line. Once the user
// clicks, a line that grows (opened, say) leaves the view where it was.
TEST_F(LazyLineStackTest, AViewTakenToTheEndShowsTheLastLine)
{
    stack->setLines(
        numberedKeys(500), [](const DisplayableID &) { return new SizedLine(3 * lineHeight); },
        [](const DisplayableID &) { return lineHeight / 2; });
    settleLines();
    QScrollBar *scrollBar = area.verticalScrollBar();
    scrollTo(scrollBar->maximum());

    auto *last = static_cast<SizedLine *>(stack->line(stack->keys().constLast()));
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(scrollBar->value(), scrollBar->maximum());
    EXPECT_EQ(last->mapTo(area.viewport(), QPoint(0, last->height())).y(), area.viewport()->height());

    QTest::mouseClick(last, Qt::LeftButton);
    const int value = scrollBar->value();
    last->setLineHeight(last->lineHeight() + 100);
    settleLines();
    EXPECT_EQ(scrollBar->value(), value);
    EXPECT_EQ(scrollBar->maximum(), value + 100);
}

// Keys moved, inserted and removed keep the lines made for the keys that stay, at their new places.
TEST_F(LazyLineStackTest, LinesFollowTheirKeysWhenTheKeysChange)
{
    QList<DisplayableID> keys = stack->keys();
    QWidget *third = stack->line(keys[2]);
    keys.move(2, 0);
    keys.removeAt(2); // the former second
    keys.insert(1, keyNumbered(9999));
    showKeys(keys);
    settleLines();
    EXPECT_EQ(stack->line(keys[0]), third);
    EXPECT_FALSE(stack->hasLine(keyNumbered(2)));
    EXPECT_NE(stack->line(keys[1]), nullptr);
    expectLinesAtTheirPlaces();
    EXPECT_EQ(stack->linesInOrder().constFirst(), third);
    const QList<QWidget *> inOrder = stack->linesInOrder();
    for (qsizetype index = 1; index < inOrder.size(); ++index)
        EXPECT_LT(inOrder[index - 1]->y(), inOrder[index]->y());
}

// A line with a header and a column of `count` lines of its own below it.
test::LineWithColumn *lineWithColumn(int count)
{
    auto *line = new test::LineWithColumn(new SizedLine(lineHeight));
    line->column()->setLines(
        numberedKeys(count), [](const DisplayableID &) { return new SizedLine(lineHeight); },
        [](const DisplayableID &) { return lineHeight; });
    return line;
}

// Lines made in one pass are shown only when the event loop comes round. Counted at no height meanwhile,
// they would all stand at one place when first laid out, and the columns in them would make the lines of
// the wrong place.
TEST(LazyLineStackNesting, AColumnInALineJustMadeMakesTheLinesNearItsPlace)
{
    constexpr int innerLines = 10;
    constexpr int outerLineHeight = lineHeight * (innerLines + 1);
    QScrollArea area;
    area.resize(300, 200);
    area.setWidgetResizable(true);
    auto *outer = new LazyLineStack;
    area.setWidget(outer);
    area.show();
    settleLines();
    outer->setLines(
        numberedKeys(20), [](const DisplayableID &) { return lineWithColumn(innerLines); },
        [](const DisplayableID &) { return outerLineHeight; });
    settleLines();

    const int viewBottom = area.viewport()->height();
    const QList<QWidget *> outerLines = outer->linesInOrder();
    ASSERT_GE(outerLines.size(), 2);
    for (QWidget *line : outerLines) {
        for (QWidget *inner : static_cast<test::LineWithColumn *>(line)->column()->linesInOrder()) {
            const int top = inner->mapTo(outer, QPoint(0, 0)).y();
            EXPECT_LE(top, viewBottom + viewBottom / 2 + lineHeight) << "a line at " << top << " was made far below the view";
        }
    }
    // The second line's column starts below the view's middle: it made its first lines only.
    LazyLineStack *second = static_cast<test::LineWithColumn *>(outerLines[1])->column();
    EXPECT_GT(second->lineCount(), 0);
    EXPECT_LT(second->lineCount(), innerLines);
}

// A line whose height follows its width, as wrapped text does: it is `height` tall at 300 points wide,
// taller when narrower. Its size hint keeps the height at 300 points, as a hint read at no width would.
class WrappingLine : public SizedLine
{
public:
    using SizedLine::SizedLine;
    static int heightAt(int height, int width) { return height * 300 / std::max(width, 1); }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return heightAt(lineHeight(), width); }
};

// A column of 1,000 lines without estimates (their places take the mean of the lines made) in a scroll
// area, whose lines' heights a case changes. The heights the lines take come from `heightOf`, by the
// line's number, read when a line is made or when the case says so.
class LazyLineStackEstimate : public testing::Test
{
public:
    static constexpr int lineCount = 1000;

    void SetUp() override
    {
        area.setWidgetResizable(true);
        area.show();
    }
    // A new column of lines `lineHeight` tall, scrolled to its top.
    void makeColumn()
    {
        area.resize(300, 400);
        heightOf = [](int) { return lineHeight; };
        stack = new LazyLineStack;
        stack->setSpacing(spacing);
        area.setWidget(stack); // deletes the column before
        showLines(numberedKeys(lineCount));
        settleLines();
    }
    void showLines(const QList<DisplayableID> &keys)
    {
        stack->setLines(keys, [this](const DisplayableID &key) { return new WrappingLine(heightOf(numberOf(key))); });
    }
    static int numberOf(const DisplayableID &key) { return test::numberOfKey(key); }
    // The lines made take their heights from `heightOf` again.
    void remeasureMadeLines()
    {
        for (QWidget *line : stack->linesInOrder())
            static_cast<WrappingLine *>(line)->setLineHeight(heightOf(numberOf(stack->keys()[indexOf(line)])));
        settleLines();
    }
    qsizetype indexOf(QWidget *line) const
    {
        const QList<DisplayableID> &keys = stack->keys();
        return std::find_if(keys.begin(), keys.end(), [&](const DisplayableID &key) { return stack->line(key) == line; }) - keys.begin();
    }
    void scrollTo(int value)
    {
        area.verticalScrollBar()->setValue(value);
        settleLines();
    }
    int lineWidth() const { return stack->linesInOrder().constFirst()->width(); }

    // How tall the column would be with every line made, and how far apart the tallest and the lowest
    // line would be.
    struct TrueHeights
    {
        int total = 0;
        int spread = 0;
    };
    TrueHeights trueHeights() const
    {
        int total = 0;
        int lowest = INT_MAX;
        int tallest = 0;
        for (const DisplayableID &key : stack->keys()) {
            const int height = WrappingLine::heightAt(heightOf(numberOf(key)), lineWidth());
            total += height;
            lowest = std::min(lowest, height);
            tallest = std::max(tallest, height);
        }
        return {total + int(stack->keys().size() - 1) * spacing, tallest - lowest};
    }
    // Each place not made is estimated at most as far off as the lines differ among themselves.
    void expectEstimateWithinTheSpread(const char *step)
    {
        const TrueHeights truth = trueHeights();
        const qsizetype unmade = stack->keyCount() - stack->lineCount();
        EXPECT_LE(std::abs(stack->height() - truth.total), unmade * truth.spread)
            << step << ": the column is " << stack->height() << " tall, its lines " << truth.total;
    }
    // Down the whole column, every line made once: the column is then as tall as its lines.
    void expectExactOnceEveryLineWasMade()
    {
        for (int value = 0; value < area.verticalScrollBar()->maximum(); value += area.viewport()->height())
            scrollTo(value);
        scrollTo(area.verticalScrollBar()->maximum());
        EXPECT_EQ(stack->height(), trueHeights().total);
        QWidget *last = stack->line(stack->keys().constLast());
        ASSERT_NE(last, nullptr);
        EXPECT_EQ(last->geometry().bottom() + 1, stack->height());
    }

    QScrollArea area;
    LazyLineStack *stack = nullptr;
    std::function<int(int)> heightOf = [](int) { return lineHeight; };
};

// The estimate of the places not made follows the lines made, whatever changes them: the column's height
// is never further off than the lines differ, and exact once every line was made.
TEST_F(LazyLineStackEstimate, TheColumnsHeightFollowsItsLines)
{
    struct Case
    {
        const char *name;
        std::function<void(LazyLineStackEstimate &)> change;
    };
    const std::vector<Case> cases{
        {"the lines made grow",
         [](LazyLineStackEstimate &test) {
             test.heightOf = [](int) { return 3 * lineHeight; };
             test.remeasureMadeLines();
         }},
        {"the lines made shrink",
         [](LazyLineStackEstimate &test) {
             test.heightOf = [](int) { return 3 * lineHeight; };
             test.remeasureMadeLines();
             test.scrollTo(test.area.verticalScrollBar()->maximum() / 2);
             test.heightOf = [](int) { return lineHeight / 2; };
             test.remeasureMadeLines();
         }},
        {"the lines made are dropped",
         [](LazyLineStackEstimate &test) {
             // The first tenth of the column is three times as tall as the rest; scrolled past, its
             // lines are dropped and no longer count in the mean.
             test.heightOf = [](int number) { return number <= lineCount / 10 ? 3 * lineHeight : lineHeight; };
             test.remeasureMadeLines();
             test.scrollTo(test.area.verticalScrollBar()->maximum());
         }},
        {"a line made asks for a new layout",
         [](LazyLineStackEstimate &test) {
             test.heightOf = [](int number) { return number % 2 ? 2 * lineHeight : lineHeight; };
             test.remeasureMadeLines();
         }},
        {"the lines are replaced",
         [](LazyLineStackEstimate &test) {
             test.heightOf = [](int number) { return number > lineCount ? 4 * lineHeight : lineHeight; };
             QList<DisplayableID> keys;
             for (int number = lineCount + 1; number <= 2 * lineCount; ++number)
                 keys << keyNumbered(number);
             test.showLines(keys);
             settleLines();
         }},
        {"the column narrows",
         [](LazyLineStackEstimate &test) {
             // Lines measured, then dropped, at the first width: measured again when made at the new one.
             test.scrollTo(test.area.viewport()->height() * 8);
             test.area.resize(150, 400);
             settleLines();
         }},
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        makeColumn();
        expectEstimateWithinTheSpread("at first");
        testCase.change(*this);
        expectEstimateWithinTheSpread("after the change");
        expectExactOnceEveryLineWasMade();
    }
}

} // namespace
