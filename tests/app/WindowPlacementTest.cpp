/*
 * Checks that a new window is centred in the screen's available area, cut to that area where it is
 * too large, and that its frame is counted as part of the space it needs.
 */
#include "app/WindowPlacement.h"

#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

using qw::fittedWindowGeometry;

TEST(WindowPlacement, AWindowKeepsItsSizeWhereItFitsAndIsCutToTheScreenWhereItDoesNot)
{
    struct Case
    {
        const char *screen;
        QRect available;
        QMargins frame;
        QRect geometry;
    };
    // This is the size without the frame. On 1280 x 900 the margins are (1280 - 1000) / 2 = 140
    // and (900 - 800) / 2 = 50. In the last case the frame takes 30 + 1 of the 800 rows and leaves
    // 769.
    const QSize wanted(1000, 800);
    for (const Case &c : {
             Case{"larger than the window", QRect(0, 0, 1280, 900), {}, QRect(140, 50, 1000, 800)},
             Case{"exactly the window's size", QRect(0, 0, 1000, 800), {}, QRect(0, 0, 1000, 800)},
             Case{"too low (1024 x 768)", QRect(0, 0, 1024, 768), {}, QRect(12, 0, 1000, 768)},
             // 1600 x 1000 pixels at a scale of 1.5, less a panel along the top.
             Case{"too low and too narrow, below a panel", QRect(0, 27, 1066, 639), {}, QRect(33, 27, 1000, 639)},
             Case{"too narrow, right of another screen", QRect(1920, 0, 800, 1200), {}, QRect(1920, 200, 800, 800)},
             Case{"too low for the window and its title bar", QRect(0, 0, 1280, 800), QMargins(1, 30, 1, 1),
                  QRect(140, 30, 1000, 769)},
         }) {
        EXPECT_EQ(fittedWindowGeometry(wanted, c.frame, c.available), c.geometry) << c.screen;
    }
}

TEST(WindowPlacement, ANewWindowLiesWithinTheScreenItOpensOn)
{
    QWidget window;
    qw::placeNewWindow(window, QSize(4000, 3000));
    const QRect available = window.screen()->availableGeometry();
    window.show();
    EXPECT_TRUE(available.contains(window.frameGeometry()));
}

} // namespace
