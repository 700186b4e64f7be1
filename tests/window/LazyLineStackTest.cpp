#include "window/LazyLineStack.h"

#include <QApplication>
#include <QScrollArea>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace qw;

namespace {

constexpr int rowHeight = 20;
constexpr int childrenPerLine = 10;

QList<DisplayableID> makeKeys(int count)
{
    QList<DisplayableID> keys;
    for (int index = 0; index < count; ++index)
        keys << DisplayableID(QUuid::createUuid(), DisplayableType::chapter);
    return keys;
}

QWidget *makeRow()
{
    auto *row = new QWidget;
    row->setFixedHeight(rowHeight);
    return row;
}

// An outline line: a title row above a column of lines of the level below, which looks for its place
// once the line is put into its column, as the lines of the contents do.
class NestedLine : public QWidget
{
public:
    NestedLine()
    {
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        column->addWidget(makeRow());
        children_ = new LazyLineStack(nullptr, 0);
        column->addWidget(children_);
        children_->setLines(makeKeys(childrenPerLine), [](const DisplayableID &) { return makeRow(); },
                            [](const DisplayableID &) { return rowHeight; });
    }
    LazyLineStack *children() const { return children_; }

protected:
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::ParentChange)
            children_->makeLinesInView();
        return QWidget::event(event);
    }

private:
    LazyLineStack *children_;
};

void settle()
{
    for (int round = 0; round < 6; ++round)
        QApplication::processEvents();
}

// The lines below a line just made look for their place where their column puts that line, not at the
// origin it stands at until the column is laid out: only those near the view are made, also on a page
// that was never shown, and the page made when shown makes no line far below the view.
TEST(LazyLineStack, NestedLinesAreMadeOnlyNearTheView)
{
    for (const bool shown : {false, true}) {
        SCOPED_TRACE(shown ? "shown" : "never shown");
        QScrollArea area;
        area.setFrameShape(QFrame::NoFrame);
        area.setWidgetResizable(true);
        // The column stands in the scroll area's widget, as the contents' column of sections does.
        auto *content = new QWidget;
        auto *lines = new LazyLineStack(content, 12);
        auto *contentColumn = new QVBoxLayout(content);
        contentColumn->setContentsMargins(0, 0, 0, 0);
        contentColumn->addWidget(lines);
        area.setWidget(content);
        area.resize(400, 300);
        lines->setLines(makeKeys(20), [](const DisplayableID &) { return new NestedLine; },
                        [](const DisplayableID &) { return rowHeight * (1 + childrenPerLine); });
        if (shown)
            area.show();
        settle();

        // The view and half a screen below it (a page not shown yet takes its view to be as tall as its
        // viewport or its window, whichever is taller) reach into the third or the fourth line (lines
        // are 220 points tall): that line's lines below are made only down to there.
        std::vector<qsizetype> childrenMade;
        for (QWidget *line : lines->linesInOrder())
            childrenMade.push_back(static_cast<NestedLine *>(line)->children()->lineCount());
        ASSERT_GE(childrenMade.size(), 3u);
        EXPECT_LE(childrenMade.size(), 4u);
        EXPECT_EQ(childrenMade[0], childrenPerLine);
        EXPECT_EQ(childrenMade[1], childrenPerLine);
        EXPECT_LT(childrenMade.back(), childrenPerLine);
    }
}

} // namespace
