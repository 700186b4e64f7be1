#include "commands/MenuBarFocusReturn.h"

#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <functional>

#include <gtest/gtest.h>

using namespace qw;

namespace {

// A menu of the bar, opened by its key or as a click opens it, and closed with Escape leaves the keyboard
// with the field that had it, so Tab goes on from there.
TEST(MenuBarFocusReturnTest, EscapeInAMenuGivesTheKeyboardBackToTheField)
{
    const std::function<void(QMenuBar &, QMenu &, QLineEdit &)> openings[] = {
        [](QMenuBar &, QMenu &, QLineEdit &field) { QTest::keyClick(&field, Qt::Key_E, Qt::AltModifier); },
        [](QMenuBar &bar, QMenu &menu, QLineEdit &) { bar.setActiveAction(menu.menuAction()); },
    };
    for (const auto &open : openings) {
        QMainWindow window;
        QMenu *edit = window.menuBar()->addMenu(QStringLiteral("&Edit"));
        edit->addAction(QStringLiteral("Undo"));
        auto *field = new QLineEdit(&window);
        window.setCentralWidget(field);
        MenuBarFocusReturn::watch(*window.menuBar());
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        field->setFocus();

        open(*window.menuBar(), *edit, *field);
        ASSERT_TRUE(QTest::qWaitFor([edit] { return edit->isVisible(); }));
        QTest::keyClick(edit, Qt::Key_Escape);
        // The window's own focus: the offscreen platform may leave no window active after a popup closed.
        EXPECT_TRUE(QTest::qWaitFor([&window, field] { return window.focusWidget() == field; }))
            << "opening " << (&open - openings) << ": the keyboard stays with "
            << (window.focusWidget() ? window.focusWidget()->metaObject()->className() : "nothing");
        EXPECT_FALSE(edit->isVisible());
    }
}

} // namespace
