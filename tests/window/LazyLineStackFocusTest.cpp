#include "window/LazyLineStackFocus.h"

#include "window/LazyLineStack.h"

#include "window/LazyLineTestSupport.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace qw;

namespace {

constexpr int fieldLineHeight = 20;

// The name of a line is its key's number.
QString numberName(const DisplayableID &key)
{
    return QString::number(test::numberOfKey(key));
}

QLineEdit *namedField(const QString &name, QWidget *parent)
{
    auto *field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setFixedHeight(fieldLineHeight);
    return field;
}

// A line of two fields, "<name>.a" and "<name>.b".
QWidget *fieldLine(const QString &name)
{
    auto *line = new QWidget;
    auto *row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(namedField(name + QStringLiteral(".a"), line));
    row->addWidget(namedField(name + QStringLiteral(".b"), line));
    return line;
}

// A line with a header field "<name>" above a column of its own of `count` field lines ("<name>.1" …),
// as a line of the contents page holds the lines of the level below.
QWidget *lineWithFieldColumn(const QString &name, int count)
{
    auto *line = new test::LineWithColumn(namedField(name, nullptr));
    line->column()->setLines(test::numberedKeys(count),
                             [name](const DisplayableID &key) { return fieldLine(name + QLatin1Char('.') + numberName(key)); });
    return line;
}

// A line of a text "<name>.text" and a field "<name>.note" beside it, and a grid "<name>.grid" placed in
// the text after both were made, as a table inserted into a paragraph is.
QWidget *textLineWithGrid(const QString &name)
{
    auto *line = new QWidget;
    auto *row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    auto *text = new QTextEdit(line);
    text->setObjectName(name + QStringLiteral(".text"));
    text->setFixedHeight(4 * fieldLineHeight);
    row->addWidget(text);
    row->addWidget(namedField(name + QStringLiteral(".note"), line));
    auto *grid = new QTableWidget(2, 2, text->viewport());
    grid->setObjectName(name + QStringLiteral(".grid"));
    grid->setTabKeyNavigation(true);
    grid->setGeometry(0, 0, 100, 2 * fieldLineHeight);
    return line;
}

// A window with a field above a scroll area and one below it; in the area a column of lines, and a field
// after the column.
class LazyLineStackFocusTest : public testing::Test
{
protected:
    void SetUp() override
    {
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(namedField(QStringLiteral("above"), &window));
        auto *page = new QWidget;
        auto *pageColumn = new QVBoxLayout(page);
        stack = new LazyLineStack(page);
        pageColumn->addWidget(stack);
        pageColumn->addWidget(namedField(QStringLiteral("after"), page));
        area = new QScrollArea(&window);
        area->setObjectName(QStringLiteral("area"));
        area->setWidgetResizable(true);
        area->setWidget(page);
        layout->addWidget(area);
        layout->addWidget(namedField(QStringLiteral("below"), &window));
        window.resize(300, 300);
    }
    void show()
    {
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        test::settleLines();
    }
    void scrollTo(int value)
    {
        area->verticalScrollBar()->setValue(value);
        test::settleLines();
    }
    void focus(const QString &name)
    {
        window.findChild<QWidget *>(name)->setFocus(Qt::OtherFocusReason);
        test::settleLines();
    }

    // The names of the widgets that hold the focus after each of `count` presses of Tab (or Shift+Tab),
    // each checked to stand in view.
    std::string press(int count, bool forward)
    {
        QStringList visited;
        for (int step = 0; step < count; ++step) {
            QWidget *focused = QApplication::focusWidget();
            if (!focused)
                break;
            QTest::keyClick(focused, forward ? Qt::Key_Tab : Qt::Key_Backtab, forward ? Qt::NoModifier : Qt::ShiftModifier);
            test::settleLines();
            focused = QApplication::focusWidget();
            visited << (focused ? focused->objectName() : QStringLiteral("(none)"));
            if (focused && stack->isAncestorOf(focused)) {
                // Its middle, where a field's caret stands (the scroll area shows the caret).
                const int middle = focused->mapTo(area->viewport(), QPoint(0, focused->height() / 2)).y();
                EXPECT_TRUE(middle >= 0 && middle < area->viewport()->height())
                    << focused->objectName().toStdString() << " has the focus out of view, at " << middle;
            }
        }
        return visited.join(QLatin1Char(' ')).toStdString();
    }

    // The name of the widget holding the focus after each key, or of the one around it that has a name of
    // this test (a grid around its cell's field).
    std::string pressEach(const std::vector<QKeyCombination> &keys)
    {
        QStringList visited;
        for (const QKeyCombination key : keys) {
            QTest::keyClick(QApplication::focusWidget(), key.key(), key.keyboardModifiers());
            test::settleLines();
            QWidget *named = QApplication::focusWidget();
            while (named && (named->objectName().isEmpty() || named->objectName().startsWith(QStringLiteral("qt_"))))
                named = named->parentWidget();
            visited << (named ? named->objectName() : QStringLiteral("(none)"));
        }
        return visited.join(QLatin1Char(' ')).toStdString();
    }

    QWidget window;
    QScrollArea *area = nullptr;
    LazyLineStack *stack = nullptr;
};

QStringList fieldNames(const QStringList &lines)
{
    QStringList names;
    for (const QString &line : lines)
        names << line + QStringLiteral(".a") << line + QStringLiteral(".b");
    return names;
}

// The names after the first, joined as press() gives them; backwards with `forward` false.
std::string namesAfterTheFirst(QStringList names, bool forward)
{
    if (!forward)
        std::reverse(names.begin(), names.end());
    return names.mid(1).join(QLatin1Char(' ')).toStdString();
}

// Lines made on the way down and back join the window's focus chain after the field below the column;
// lines far below are not made. Tab goes through them all in their order on screen, making those not made,
// and on to the field after the column; Shift+Tab back up to the field above. From below the column,
// Shift+Tab comes into it at its last line.
TEST_F(LazyLineStackFocusTest, TabFollowsTheLinesOnScreenMadeOrNot)
{
    constexpr int lineCount = 60;
    const QList<DisplayableID> keys = test::numberedKeys(lineCount);
    stack->setLines(keys, [](const DisplayableID &key) { return fieldLine(numberName(key)); });
    show();
    scrollTo(fieldLineHeight * lineCount / 2);
    scrollTo(0);
    ASSERT_TRUE(stack->hasLine(keys[lineCount / 2]));
    ASSERT_FALSE(stack->hasLine(keys.constLast()));

    QStringList lines;
    for (int number = 1; number <= lineCount; ++number)
        lines << QString::number(number);
    const QStringList inOrder = QStringList{QStringLiteral("above"), QStringLiteral("area")} + fieldNames(lines) + QStringList{QStringLiteral("after")};

    focus(QStringLiteral("above"));
    EXPECT_EQ(press(int(inOrder.size()) - 1, true), namesAfterTheFirst(inOrder, true));
    EXPECT_EQ(press(int(inOrder.size()) - 1, false), namesAfterTheFirst(inOrder, false));

    scrollTo(0);
    focus(QStringLiteral("below"));
    EXPECT_EQ(press(2, false), "after " + std::to_string(lineCount) + ".b");
}

// A column in a line comes after the line's own parts, and its lines, made or not, in their order.
TEST_F(LazyLineStackFocusTest, TabGoesThroughTheColumnsInLinesInOrder)
{
    constexpr int lineCount = 12;
    constexpr int innerCount = 4;
    const QList<DisplayableID> keys = test::numberedKeys(lineCount);
    stack->setLines(keys, [](const DisplayableID &key) -> QWidget * { return lineWithFieldColumn(numberName(key), innerCount); });
    show();
    scrollTo(area->verticalScrollBar()->maximum() / 2);
    scrollTo(0);

    QStringList inOrder{QStringLiteral("above"), QStringLiteral("area")};
    for (int number = 1; number <= lineCount; ++number) {
        inOrder << QString::number(number);
        QStringList inner;
        for (int below = 1; below <= innerCount; ++below)
            inner << QString::number(number) + QLatin1Char('.') + QString::number(below);
        inOrder << fieldNames(inner);
    }
    inOrder << QStringLiteral("after");

    focus(QStringLiteral("above"));
    EXPECT_EQ(press(int(inOrder.size()) - 1, true), namesAfterTheFirst(inOrder, true));
    EXPECT_EQ(press(int(inOrder.size()) - 1, false), namesAfterTheFirst(inOrder, false));
}

// Ctrl+Tab and Ctrl+Shift+Tab leave a text, where Tab types a tab, and a grid, where Tab goes from cell to
// cell; a grid placed in a text comes right after the text.
TEST_F(LazyLineStackFocusTest, CtrlTabLeavesTextsAndGridsInTheirOrderOnScreen)
{
    stack->setLines(test::numberedKeys(3), [](const DisplayableID &key) { return textLineWithGrid(numberName(key)); });
    show();
    focus(QStringLiteral("1.text"));
    const QKeyCombination ctrlTab(Qt::ControlModifier, Qt::Key_Tab);
    const QKeyCombination ctrlShiftTab(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Backtab);
    const QKeyCombination tab(Qt::NoModifier, Qt::Key_Tab);
    const QKeyCombination shiftTab(Qt::ShiftModifier, Qt::Key_Backtab);
    EXPECT_EQ(pressEach({ctrlTab, tab, tab, ctrlTab, tab, ctrlShiftTab, shiftTab, ctrlShiftTab, ctrlShiftTab}),
              "1.grid 1.grid 1.grid 1.note 2.text 1.note 1.grid 1.text area");
    EXPECT_EQ(window.findChild<QTextEdit *>(QStringLiteral("1.text"))->toPlainText(), QString());
}

} // namespace
