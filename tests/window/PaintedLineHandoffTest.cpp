/*
 * Checks how a line that paints its field hands input over to real widgets once they are needed.
 * Pointer events are sent to the line, whose handlers offer them to the PaintedLineHandoff first
 * and record what it does not take. The field, the line and the page around them all record events
 * in their own coordinates, so a test can tell who received an event and whether its position was
 * translated. The last test follows keyboard focus instead.
 */
#include "window/PaintedLineHandoff.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

#include <gtest/gtest.h>

#include <vector>

using namespace qw;

namespace {

struct Received
{
    QEvent::Type type;
    QPoint position;
};

// A widget that notes the pointer events it gets, and can let moves go on to its parents.
class RecordingWidget : public QWidget
{
public:
    using QWidget::QWidget;
    std::vector<Received> received;
    bool ignoresMoves = false;

protected:
    void mousePressEvent(QMouseEvent *event) override { note(event); }
    void mouseMoveEvent(QMouseEvent *event) override
    {
        note(event);
        // Qt passes an ignored mouse event on to the parent widget, so clearing the flag here is
        // what lets a move travel up; presses and releases stay accepted.
        event->setAccepted(!ignoresMoves);
    }
    void mouseReleaseEvent(QMouseEvent *event) override { note(event); }
    void contextMenuEvent(QContextMenuEvent *event) override { received.push_back({event->type(), event->pos()}); }

private:
    void note(QMouseEvent *event) { received.push_back({event->type(), event->position().toPoint()}); }
};

// A line that paints a field at x 40 until a press there makes it, as the long lists' lines do.
class PaintedTestLine : public RecordingWidget
{
public:
    explicit PaintedTestLine(QWidget *parent) : RecordingWidget(parent) { handoff.paintUntilNeeded(); }

    // Makes the widgets at the first call and returns the same field afterwards. They need show()
    // because children added to a visible parent start hidden, and widgetsMade() takes them in the
    // order Tab should visit them.
    RecordingWidget *makeWidgets()
    {
        if (!field) {
            field = new RecordingWidget(this);
            field->setGeometry(fieldPlace);
            field->setFocusPolicy(Qt::StrongFocus);
            link = new RecordingWidget(this);
            link->setGeometry(200, 0, 40, 20);
            link->setFocusPolicy(Qt::StrongFocus);
            field->show();
            link->show();
            handoff.widgetsMade({field, link});
        }
        return field;
    }

    // In the line's coordinates: x 40 to 139 and y 0 to 19, so a press at (50, 5) lands at (10, 5)
    // in the field.
    static constexpr QRect fieldPlace{40, 0, 100, 20};
    PaintedLineHandoff handoff{this};
    // Null until makeWidgets() runs, which is how the line knows that the field is still only
    // painted.
    QPointer<RecordingWidget> field;
    QPointer<RecordingWidget> link;

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        // Asked first, so that a press belonging to a handoff under way is neither recorded by the
        // line nor taken for a new one.
        if (handoff.forward(event))
            return;
        if (!field && fieldPlace.contains(event->position().toPoint())) {
            handoff.forwardPress(makeWidgets(), event);
            return;
        }
        RecordingWidget::mousePressEvent(event);
    }
    void mouseMoveEvent(QMouseEvent *event) override
    {
        if (!handoff.forward(event))
            RecordingWidget::mouseMoveEvent(event);
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (!handoff.forward(event))
            RecordingWidget::mouseReleaseEvent(event);
    }
};

class PaintedLineHandoffTest : public ::testing::Test
{
protected:
    // The line's corner is at (10, 30) in the page, so the line's point (60, 5) is the page's (70,
    // 35). The page owns the line and deletes it.
    PaintedLineHandoffTest()
    {
        page.resize(300, 100);
        line = new PaintedTestLine(&page);
        line->setGeometry(10, 30, 280, 20);
        page.show();
    }

    // A pointer event sent to the line as the window would deliver it: an event it ignores goes on to the page.
    void send(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        // The page is the window, so its coordinates serve as the window position. Events go to
        // the line even where the field now covers it, as Qt keeps sending a drag to the widget
        // that took the press.
        QMouseEvent event(type, at, line->mapTo(&page, at), line->mapToGlobal(at), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(line, &event);
    }

    RecordingWidget page;
    PaintedTestLine *line;
};

TEST_F(PaintedLineHandoffTest, APressOnAPaintedPartGoesToTheWidgetMadeForItWithTheMovesAndTheReleaseThatFollow)
{
    send(QEvent::MouseButtonPress, {50, 5}, Qt::LeftButton, Qt::LeftButton);
    ASSERT_FALSE(line->field.isNull());
    // A move names no button of its own and lists the left one as held; the release below lists
    // none, which ends the handoff.
    send(QEvent::MouseMove, {70, 8}, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, {75, 9}, Qt::LeftButton, Qt::NoButton);
    // Once every button is up, the line handles the pointer itself again.
    send(QEvent::MouseButtonPress, {5, 9}, Qt::LeftButton, Qt::LeftButton);

    const std::vector<Received> &field = line->field->received;
    ASSERT_EQ(field.size(), 3u);
    EXPECT_EQ(field[0].type, QEvent::MouseButtonPress);
    EXPECT_EQ(field[0].position, QPoint(10, 5));
    EXPECT_EQ(field[1].type, QEvent::MouseMove);
    EXPECT_EQ(field[1].position, QPoint(30, 8));
    EXPECT_EQ(field[2].type, QEvent::MouseButtonRelease);
    // Just the last press, at (5, 9): the one that made the field went to the field without being
    // recorded here.
    ASSERT_EQ(line->received.size(), 1u);
    EXPECT_EQ(line->received[0].type, QEvent::MouseButtonPress);
    EXPECT_TRUE(page.received.empty());
}

TEST_F(PaintedLineHandoffTest, AnEventTheWidgetLetsGoPassesTheLineOnceAndGoesOnUp)
{
    send(QEvent::MouseButtonPress, {50, 5}, Qt::LeftButton, Qt::LeftButton);
    line->field->ignoresMoves = true;
    send(QEvent::MouseMove, {60, 5}, Qt::NoButton, Qt::LeftButton);

    EXPECT_EQ(line->field->received.size(), 2u);
    EXPECT_TRUE(line->received.empty());
    // Exactly one, so the move the field ignored is not delivered to the page twice.
    ASSERT_EQ(page.received.size(), 1u);
    EXPECT_EQ(page.received[0].type, QEvent::MouseMove);
    EXPECT_EQ(page.received[0].position, QPoint(70, 35));
}

TEST_F(PaintedLineHandoffTest, APressElsewhereStaysWithTheLine)
{
    // x 5 lies left of the field, which starts at 40, so no widget is made.
    send(QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, {5, 5}, Qt::LeftButton, Qt::NoButton);

    EXPECT_TRUE(line->field.isNull());
    EXPECT_EQ(line->received.size(), 2u);
}

TEST_F(PaintedLineHandoffTest, AContextMenuLandsAtTheSamePointOnScreen)
{
    RecordingWidget *field = line->makeWidgets();
    QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(60, 4), line->mapToGlobal(QPoint(60, 4)));
    // The position is given in the line's coordinates; the field starts at x 40, so 60 becomes 20.
    line->handoff.sendTo(field, &menu, QPointF(60, 4));

    ASSERT_EQ(field->received.size(), 1u);
    EXPECT_EQ(field->received[0].type, QEvent::ContextMenu);
    EXPECT_EQ(field->received[0].position, QPoint(20, 4));
}

TEST_F(PaintedLineHandoffTest, TheKeyboardReachesThePaintedLineThenItsWidgetsInTheLinesOrder)
{
    // A plain QWidget has neither tab focus nor mouse tracking, so both come from
    // paintUntilNeeded() in the line's constructor.
    EXPECT_EQ(line->focusPolicy(), Qt::TabFocus);
    EXPECT_TRUE(line->hasMouseTracking());
    // Gives widgetsMade() a cursor to take away, without which the WA_SetCursor check below would
    // prove nothing.
    line->setCursor(Qt::IBeamCursor);

    line->makeWidgets();
    EXPECT_EQ(line->focusPolicy(), Qt::NoFocus);
    EXPECT_FALSE(line->hasMouseTracking());
    EXPECT_FALSE(line->testAttribute(Qt::WA_SetCursor));
    EXPECT_EQ(line->nextInFocusChain(), line->field.data());
    EXPECT_EQ(line->field->nextInFocusChain(), line->link.data());

    // Tab enters at the first part, Shift-Tab at the last, and any other reason tried here at the
    // first. Neighbouring cases expect different widgets, so focus left over from the case before
    // cannot pass for a result.
    const struct
    {
        Qt::FocusReason reason;
        QWidget *expected;
    } cases[] = {{Qt::TabFocusReason, line->field}, {Qt::BacktabFocusReason, line->link}, {Qt::OtherFocusReason, line->field}};
    for (const auto &focus : cases) {
        PaintedLineHandoff::passFocus(QFocusEvent(QEvent::FocusIn, focus.reason), line->field, line->link);
        // The page's own focusWidget() remembers the child last given focus even while the window
        // is not active, so the check does not depend on the desktop.
        EXPECT_EQ(page.focusWidget(), focus.expected) << focus.reason;
    }
    // A line without a last part gives Shift-Tab to its first.
    PaintedLineHandoff::passFocus(QFocusEvent(QEvent::FocusIn, Qt::BacktabFocusReason), line->link, nullptr);
    EXPECT_EQ(page.focusWidget(), line->link.data());
}

} // namespace
