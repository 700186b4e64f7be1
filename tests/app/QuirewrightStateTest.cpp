/*
 * Checks that the application state opens one preferences window, shows that same window again
 * after it was closed, and opens none once it has been deleted.
 */
#include "app/QuirewrightState.h"

#include <QApplication>
#include <QLabel>
#include <QScreen>

#include <gtest/gtest.h>

using qw::QuirewrightState;

namespace {

// Qt lists hidden top-level widgets too, so a closed window still counts, as would a second one
// opened by mistake or one left over from an earlier test.
int preferenceWindowCount()
{
    int count = 0;
    for (const QWidget *window : QApplication::topLevelWidgets())
        count += window->windowTitle() == QStringLiteral("Application Preferences") ? 1 : 0;
    return count;
}

TEST(QuirewrightState, StartsUninitializedWithoutAPreferencesWindow)
{
    QuirewrightState state;
    EXPECT_FALSE(state.isInitialized());
    EXPECT_EQ(state.preferenceWindow(), nullptr);
    state.setInitialized(true);
    EXPECT_TRUE(state.isInitialized());
}

TEST(QuirewrightState, OpensOnePreferencesWindowAndBringsItBackAfterItWasClosed)
{
    QuirewrightState state;
    int viewsMade = 0;
    state.setPreferenceViewFactory([&] {
        ++viewsMade;
        return new QLabel(QStringLiteral("Fonts"));
    });

    state.openApplicationPreferences();
    QWidget *window = state.preferenceWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Application Preferences"));
    // 1000 by 800 where that fits; the test screen is smaller, so the window is cut to it.
    EXPECT_TRUE(window->screen()->availableGeometry().contains(window->geometry()));
    EXPECT_NE(window->findChild<QLabel *>(), nullptr);

    // Closing only hides the window: the same pointer comes back below, and the view factory is
    // not called again.
    window->close();
    EXPECT_FALSE(window->isVisible());
    state.openApplicationPreferences();
    EXPECT_EQ(state.preferenceWindow(), window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(viewsMade, 1);
    EXPECT_EQ(preferenceWindowCount(), 1);
}

TEST(QuirewrightState, ShowsNothingOnceItsWindowIsGone)
{
    QuirewrightState state;
    state.openApplicationPreferences();
    // Deleting, unlike closing, destroys the window; the state must notice this and give null
    // rather than a dangling pointer.
    delete state.preferenceWindow();

    state.openApplicationPreferences();
    EXPECT_EQ(state.preferenceWindow(), nullptr);
    EXPECT_EQ(preferenceWindowCount(), 0);
}

} // namespace
