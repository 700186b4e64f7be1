/*
 * Sends wheel, mouse and key events to widgets inside and beside a page, and checks which of them
 * change the count kept by the PageUserMoves made for that page. A table pairs a receiver with a
 * function that builds its event, and one loop delivers them through the application.
 */
#include "window/PageUserMoves.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace qw;

namespace {

// The wheel, a mouse button or a key pressed on the page or on anything in it is a move of the user's; the
// mouse passing over it, a key let go, and anything outside the page are not.
TEST(PageUserMoves, CountsTheWheelAndPressedButtonsAndKeysOnThePageOnly)
{
    QWidget window;
    auto *page = new QWidget(&window);
    // Two levels below the page, with a plain widget between, so the cases reach deeper than the
    // page's direct children.
    auto *text = new QWidget(new QWidget(page));
    auto *beside = new QWidget(&window);
    auto *moves = new PageUserMoves(page);
    const QPointF at(5, 5);
    using MakeEvent = std::function<std::unique_ptr<QEvent>()>;
    // One notch of the wheel, 120 units, towards the user. Like the mouse and key functions below,
    // it builds a fresh event at each call.
    const MakeEvent wheel = [at] {
        return std::make_unique<QWheelEvent>(at, at, QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                                             Qt::NoScrollPhase, false);
    };
    const auto mouse = [at](QEvent::Type type) {
        return [at, type] {
            return std::make_unique<QMouseEvent>(type, at, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        };
    };
    const auto key = [](QEvent::Type type) {
        return [type] { return std::make_unique<QKeyEvent>(type, Qt::Key_A, Qt::NoModifier, QStringLiteral("a")); };
    };
    struct Case
    {
        const char *what;
        QWidget *receiver;
        MakeEvent event;
        bool counts;
    };
    for (const Case &c : {
             Case{"the wheel over a text in the page", text, wheel, true},
             Case{"a click on the page", page, mouse(QEvent::MouseButtonPress), true},
             Case{"a double click in a text", text, mouse(QEvent::MouseButtonDblClick), true},
             Case{"a key typed in a text", text, key(QEvent::KeyPress), true},
             Case{"the mouse moved over a text", text, mouse(QEvent::MouseMove), false},
             Case{"a key let go in a text", text, key(QEvent::KeyRelease), false},
             Case{"the wheel beside the page", beside, wheel, false},
             Case{"a key typed beside the page", beside, key(QEvent::KeyPress), false},
         }) {
        // Only a change counts, not its size: a plain QWidget ignores presses and wheel turns, so
        // Qt offers the same event to its parents too.
        const quint64 before = moves->count();
        const std::unique_ptr<QEvent> event = c.event();
        QApplication::sendEvent(c.receiver, event.get());
        EXPECT_EQ(moves->count() != before, c.counts) << c.what;
    }
}

} // namespace
