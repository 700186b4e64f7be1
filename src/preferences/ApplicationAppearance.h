#pragma once

#include "preferences/MiscPreferencesState.h"

#include <QObject>
#include <QPalette>
#include <QString>

namespace qw {

class UserDefaults;

// Applies the "colorScheme" preference to every window of the application: light or dark is the Fusion
// style with a light or dark palette, system is the style and palette the application started with.
// Follows every later change of the preference, whoever writes it.
class ApplicationAppearance : public QObject
{
    Q_OBJECT

public:
    // Remembers the current style and palette as the system's, then applies the stored choice.
    explicit ApplicationAppearance(UserDefaults &userDefaults, QObject *parent = nullptr);

    SelectedColorScheme appliedScheme() const { return applied_; }

private:
    void apply(SelectedColorScheme scheme);

    UserDefaults &userDefaults_;
    QString systemStyleName_;
    QPalette systemPalette_;
    SelectedColorScheme applied_ = SelectedColorScheme::system;
};

} // namespace qw
