/*
 * Keeps the application's style and palette in step with the stored colour scheme. The constructor
 * captures the start-up style name and palette, subscribes to the user defaults and applies the
 * stored value; later writes of that key run through the same apply(). applied_ holds the last
 * scheme, so a repeated value changes nothing.
 */
#include "preferences/ApplicationAppearance.h"

#include "model/settings/ApplicationDefaults.h"
#include "platform/UserDefaults.h"
#include "window/ColorSchemePalette.h"

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>

namespace qw {

ApplicationAppearance::ApplicationAppearance(UserDefaults &userDefaults, QObject *parent)
    : QObject(parent)
    , userDefaults_(userDefaults)
    , systemPalette_(QApplication::palette())
{
    // Kept as a name because QApplication::setStyle() deletes the style it replaces: a pointer
    // would dangle once Fusion is set.
    if (const QStyle *style = QApplication::style())
        systemStyleName_ = style->name();
    connect(&userDefaults_, &UserDefaults::valueChanged, this, [this](const QString &key) {
        if (key == DefaultsKey::colorScheme)
            apply(MiscPreferencesState::colorSchemeFromRawValue(userDefaults_.integerForKey(DefaultsKey::colorScheme)));
    });
    apply(MiscPreferencesState::colorSchemeFromRawValue(userDefaults_.integerForKey(DefaultsKey::colorScheme)));
}

void ApplicationAppearance::apply(SelectedColorScheme scheme)
{
    // applied_ starts as system, so a stored system choice returns here at start-up and leaves the
    // initial style in place.
    if (scheme == applied_)
        return;
    applied_ = scheme;
    if (scheme == SelectedColorScheme::system) {
        QApplication::setStyle(QStyleFactory::create(systemStyleName_));
        QApplication::setPalette(systemPalette_);
        return;
    }
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    // The palette the document windows take for the same choice, so dialogs and pages look alike.
    QApplication::setPalette(paletteForColorScheme(qint64(scheme)).value_or(systemPalette_));
}

} // namespace qw

#include "moc_ApplicationAppearance.cpp"
