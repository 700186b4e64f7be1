#pragma once

#include "platform/UserDefaults.h"
#include "window/ColorSchemePalette.h"

#include <QApplication>
#include <QPalette>

namespace qw::test {

// Switches the application's appearance for a test as the preferences do (the colour scheme in the test's
// user defaults and the standard ones, and its palette), and puts the former palette back and forgets the
// scheme when it goes.
class TestAppearance
{
public:
    explicit TestAppearance(UserDefaults &userDefaults) : userDefaults_(userDefaults) {}
    ~TestAppearance()
    {
        QApplication::setPalette(formerPalette_);
        UserDefaults::standard().remove(DefaultsKey::colorScheme);
    }
    TestAppearance(const TestAppearance &) = delete;
    TestAppearance &operator=(const TestAppearance &) = delete;

    // 1 is the light appearance, 2 the dark one.
    void use(qint64 scheme)
    {
        userDefaults_.setValue(DefaultsKey::colorScheme, scheme);
        UserDefaults::standard().setValue(DefaultsKey::colorScheme, scheme);
        QApplication::setPalette(*paletteForColorScheme(scheme));
    }

private:
    UserDefaults &userDefaults_;
    QPalette formerPalette_ = QApplication::palette();
};

} // namespace qw::test
