#include "MediaTestSupport.h"

#include "media/DragGesture.h"
#include "media/ItemDrag.h"
#include "media/ItemViewShell.h"
#include "model/PDFObject.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QSignalSpy>

using namespace qw;
using namespace mediatest;

namespace {

class ItemViewShellTest : public MediaDocumentTest
{
protected:
    void SetUp() override
    {
        MediaDocumentTest::SetUp();
        pdf = insertItem<PDFObject>(EntityName::pdfObject);
    }

    PDFObject *pdf = nullptr;
    ParagraphItemViewState state;
};

// The set-up takes the window's scale at once: an item without a frame at scale 2 is shown 400 by 300 and
// keeps its stored 200 by 150; later scales show the stored size anew, the same scale changes nothing.
TEST_F(ItemViewShellTest, SetUpAndScaleShowTheStoredSizeAtTheWindowScale)
{
    window.setScaleFactor(2.0);
    host.setViewState(&state);
    ItemViewShell shell(pdf, &state, 50.0, QStringLiteral("Double Click to open"));
    shell.setUpViewState(&window);
    EXPECT_EQ(state.objectSize(), QSizeF(400, 300));
    EXPECT_EQ(pdf->size(), QSizeF(200, 150));
    EXPECT_EQ(pdf->origin(), QPointF(50, 50));
    EXPECT_TRUE(state.exclusionPathsRequireUpdate());

    pdf->setSize(QSizeF(300, 100));
    window.setScaleFactor(1.5);
    shell.scaleFactorChanged(1.5);
    EXPECT_EQ(state.objectSize(), QSizeF(450, 150));
    QSignalSpy changes(&state, &ParagraphItemViewState::objectDidChange);
    shell.scaleFactorChanged(1.5);
    EXPECT_EQ(changes.count(), 0);
}

// Help texts at the thresholds of the three kinds: the legend up to the threshold, the hint above it.
TEST_F(ItemViewShellTest, HelpTextSwitchesAboveTheThreshold)
{
    pdf->setLegend(QStringLiteral("Lecture notes"));
    struct Case { double threshold; double width; const char *expected; };
    const Case cases[] = {{50.0, 50.0, "Lecture notes"}, {50.0, 50.5, "hint"}, {70.0, 70.0, "Lecture notes"},
                          {70.0, 71.0, "hint"}, {20.0, 20.0, "Lecture notes"}, {20.0, 20.5, "hint"}};
    for (const Case &c : cases) {
        ParagraphItemViewState caseState;
        caseState.setParagraphItem(pdf);
        ItemViewShell shell(pdf, &caseState, c.threshold, QStringLiteral("hint"));
        caseState.setObjectSize(QSizeF(c.width, 40));
        EXPECT_EQ(shell.helpText(), QString::fromUtf8(c.expected)) << c.threshold << " " << c.width;
    }
}

// A layout writes the content size back (unscaled into the item), keeps the legend size, and places the
// whole item at its current origin; a report of the item alone changes no size. A new whole size (a legend
// shown or hidden) asks the text for new exclusion paths, the same size again and a size during a drag do
// not. Unhosted, only the exclusion mark is set.
TEST_F(ItemViewShellTest, LayoutWritesGeometryBack)
{
    host.setViewState(&state);
    ItemViewShell shell(pdf, &state, 50.0, QString());
    shell.setUpViewState(&window);
    shell.itemRectsChanged(QSizeF(260, 190), QSizeF(240, 160), QSizeF(120, 16));
    EXPECT_EQ(state.objectSize(), QSizeF(240, 160));
    EXPECT_EQ(pdf->size(), QSizeF(240, 160));
    EXPECT_EQ(state.legendSize, QSizeF(120, 16));
    EXPECT_EQ(host.frame, QRectF(50, 50, 260, 190));
    EXPECT_TRUE(text.requests().updateExclusionPaths());

    text.requests().setUpdateExclusionPaths(false);
    shell.itemRectsChanged(QSizeF(260, 190.3), std::nullopt, std::nullopt);
    EXPECT_FALSE(text.requests().updateExclusionPaths()) << "the same size asked for new exclusion paths";
    EXPECT_TRUE(state.exclusionPathsRequireUpdate());

    shell.itemRectsChanged(QSizeF(100, 100), std::nullopt, std::nullopt);
    EXPECT_EQ(state.objectSize(), QSizeF(240, 160));
    EXPECT_TRUE(text.requests().updateExclusionPaths());
    EXPECT_FALSE(state.exclusionPathsRequireUpdate());

    text.requests().setUpdateExclusionPaths(false);
    state.setBeingMoved(true);
    shell.itemRectsChanged(QSizeF(120, 100), std::nullopt, std::nullopt);
    EXPECT_FALSE(text.requests().updateExclusionPaths()) << "a drag asked for new exclusion paths before it ended";

    ParagraphItemViewState unhosted;
    ItemViewShell loose(pdf, &unhosted, 50.0, QString());
    loose.setUpViewState(nullptr);
    unhosted.requestExclusionPathUpdate();
    loose.itemRectsChanged(QSizeF(10, 10), std::nullopt, std::nullopt);
    EXPECT_TRUE(unhosted.exclusionPathsRequireUpdate());
    EXPECT_EQ(pdf->origin(), QPointF(50, 50));
}

// Pinching scales the width step by step and derives the height from the ratio; sizes never reach zero.
TEST_F(ItemViewShellTest, PinchKeepsTheRatioAndAMinimumSize)
{
    host.setViewState(&state);
    ItemViewShell shell(pdf, &state, 70.0, QString());
    shell.setUpViewState(&window);
    state.setObjectSize(QSizeF(300, 300));
    shell.pinchChanged(1.5, 0.5625);
    EXPECT_DOUBLE_EQ(state.objectSize().width(), 450);
    EXPECT_DOUBLE_EQ(state.objectSize().height(), 253.125);
    shell.pinchChanged(2.0, 0.5625);
    EXPECT_DOUBLE_EQ(state.objectSize().width(), 600);
    text.requests().setUpdateExclusionPaths(false);
    shell.pinchEnded();
    EXPECT_EQ(shell.magnification(), 1.0);
    EXPECT_TRUE(text.requests().updateExclusionPaths());

    shell.pinchChanged(0.0001, 0.0);
    EXPECT_EQ(state.objectSize(), QSizeF(ItemViewShell::minimumShownSize, ItemViewShell::minimumShownSize));
}

// A move applies only the part of the translation not yet applied, from where the host put the view; the
// placeholder follows each step; the end re-applies the frame once and asks for exclusion paths.
TEST_F(ItemViewShellTest, MoveAndResizeDrags)
{
    host.setViewState(&state);
    state.setParagraphItem(pdf);
    host.frame = QRectF(100, 40, 200, 150);
    ItemDrag drag(&state);
    int anchorMoves = 0;
    drag.repositionItemAnchor = [&] { ++anchorMoves; };
    drag.moveChanged(QSizeF(6, 0));
    EXPECT_TRUE(state.isBeingMoved());
    EXPECT_EQ(host.frame.topLeft(), QPointF(106, 40));
    drag.moveChanged(QSizeF(10, 3));
    EXPECT_EQ(host.frame.topLeft(), QPointF(110, 43));
    EXPECT_EQ(pdf->origin(), QPointF(110, 43));
    EXPECT_EQ(anchorMoves, 2);
    const int placements = host.placements;
    text.requests().setUpdateExclusionPaths(false);
    drag.moveEnded();
    EXPECT_FALSE(state.isBeingMoved());
    EXPECT_EQ(host.placements, placements + 1);
    EXPECT_EQ(drag.offset(), QSizeF(0, 0));
    EXPECT_TRUE(text.requests().updateExclusionPaths());

    // Resize at scale 1.5: (12, -6) on 300 by 200 gives 312 by 194, stored 208 by 129.33.
    window.setScaleFactor(1.5);
    state.setObjectSize(QSizeF(300, 200));
    drag.resizeChanged(QSizeF(5, -2));
    drag.resizeChanged(QSizeF(12, -6));
    drag.resizeEnded();
    EXPECT_EQ(state.objectSize(), QSizeF(312, 194));
    EXPECT_NEAR(pdf->size().height(), 129.333, 0.001);
    EXPECT_EQ(pdf->origin(), QPointF(110, 43));
    // Dragged past the opposite side, the size stops at the minimum.
    drag.resizeChanged(QSizeF(-1000, -1000));
    EXPECT_EQ(state.objectSize(), QSizeF(ItemViewShell::minimumShownSize, ItemViewShell::minimumShownSize));
}

// An item wider than the room its host has is shown narrowed to it at its proportions (never below the
// minimum), and at its own size once the room is wide enough or unknown; the item keeps its stored size.
// Only a change of what is shown counts as a refit.
TEST_F(ItemViewShellTest, ShownSizeFitsTheRoomAndKeepsTheStoredSize)
{
    host.setViewState(&state);
    ItemViewShell shell(pdf, &state, 50.0, QString());
    shell.setUpViewState(&window);
    state.setObjectSize(QSizeF(400, 200));
    const QSizeF stored = pdf->size();
    struct Case
    {
        std::optional<double> room;
        double beside;
        QSizeF shown;
        bool refitted;
    };
    const Case cases[] = {
        {std::nullopt, 0, {400, 200}, false},
        {220.0, 20, {200, 100}, true},
        {220.0, 20, {200, 100}, false},
        {1000.0, 20, {400, 200}, true},
        {420.0, 20, {400, 200}, false},
        {2.0, 20, {ItemViewShell::minimumShownSize, ItemViewShell::minimumShownSize / 2}, true},
        {std::nullopt, 0, {400, 200}, true},
    };
    for (const Case &c : cases) {
        host.room = c.room;
        EXPECT_EQ(shell.fitToRoom(c.beside), c.refitted) << c.room.value_or(-1);
        EXPECT_EQ(state.shownSize(), c.shown) << c.room.value_or(-1);
        EXPECT_EQ(state.objectSize(), QSizeF(400, 200));
        EXPECT_EQ(pdf->size(), stored);
    }
}

// An item shown narrowed is resized and pinched from the size the user sees: the stored size follows the
// handle and the fingers from there.
TEST_F(ItemViewShellTest, ResizeAndPinchStartFromTheShownSize)
{
    host.setViewState(&state);
    ItemViewShell shell(pdf, &state, 70.0, QString());
    shell.setUpViewState(&window);
    state.setObjectSize(QSizeF(400, 200));
    host.room = 200.0;
    shell.fitToRoom(0);
    ASSERT_EQ(state.shownSize(), QSizeF(200, 100));

    ItemDrag drag(&state);
    drag.resizeChanged(QSizeF(-10, 0));
    drag.resizeChanged(QSizeF(-30, -4));
    drag.resizeEnded();
    EXPECT_EQ(state.objectSize(), QSizeF(170, 96));
    EXPECT_EQ(state.shownSize(), QSizeF(170, 96));

    state.setObjectSize(QSizeF(400, 200));
    shell.pinchChanged(0.5, 0.5);
    EXPECT_EQ(state.objectSize(), QSizeF(100, 50));
    shell.pinchChanged(0.75, 0.5);
    EXPECT_EQ(state.objectSize(), QSizeF(150, 75));
    shell.pinchEnded();
}

// Under five points a press and release is a click; beyond, translations are measured from the press.
TEST(DragGestureTest, ThresholdSeparatesClicksFromDrags)
{
    QWidget target;
    DragGesture gesture(&target);
    QSignalSpy clicks(&gesture, &DragGesture::clicked);
    QSignalSpy changes(&gesture, &DragGesture::dragChanged);
    QSignalSpy ends(&gesture, &DragGesture::dragEnded);
    gesture.press(QPointF(10, 10));
    gesture.moveTo(QPointF(13, 13));
    gesture.release();
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(changes.count(), 0);
    gesture.press(QPointF(10, 10));
    gesture.moveTo(QPointF(16, 10));
    gesture.moveTo(QPointF(20, 13));
    gesture.release();
    ASSERT_EQ(changes.count(), 2);
    EXPECT_EQ(changes.at(1).at(0).toSizeF(), QSizeF(10, 3));
    EXPECT_EQ(ends.count(), 1);
    EXPECT_EQ(clicks.count(), 1);
}

// A drag that leaves its window, to let go over another window, moves only as far as the window's edge,
// where a drag inside the window stops too.
TEST(DragGestureTest, ADragStopsAtItsWindowsEdge)
{
    QWidget window;
    window.setGeometry(100, 100, 400, 300);
    QWidget *target = new QWidget(&window);
    target->setGeometry(50, 50, 100, 100);
    DragGesture gesture(target);
    QSignalSpy changes(&gesture, &DragGesture::dragChanged);
    auto send = [target](QEvent::Type type, QPointF global, Qt::MouseButtons buttons) {
        QMouseEvent event(type, target->mapFromGlobal(global), global, Qt::LeftButton, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &event);
    };
    send(QEvent::MouseButtonPress, QPointF(200, 200), Qt::LeftButton);
    send(QEvent::MouseMove, QPointF(300, 220), Qt::LeftButton);
    send(QEvent::MouseMove, QPointF(1100, 260), Qt::LeftButton);
    send(QEvent::MouseMove, QPointF(-400, -90), Qt::LeftButton);
    send(QEvent::MouseButtonRelease, QPointF(-400, -90), Qt::NoButton);
    ASSERT_EQ(changes.count(), 3);
    EXPECT_EQ(changes.at(0).at(0).toSizeF(), QSizeF(100, 20));
    EXPECT_EQ(changes.at(1).at(0).toSizeF(), QSizeF(300, 60)) << "stopped at the window's right edge, x = 500";
    EXPECT_EQ(changes.at(2).at(0).toSizeF(), QSizeF(-100, -100)) << "stopped at its top left corner";
}

} // namespace
