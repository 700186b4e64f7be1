#include "preferences/ApplicationAppearance.h"

#include "model/settings/ApplicationDefaults.h"
#include "platform/UserDefaults.h"

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>

namespace qw {

namespace {

QPalette paletteWith(const QColor &window, const QColor &text, const QColor &base, const QColor &alternateBase,
                     const QColor &button, const QColor &highlight, const QColor &disabledText)
{
    QPalette palette;
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::AlternateBase, alternateBase);
    palette.setColor(QPalette::ToolTipBase, base);
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::PlaceholderText, disabledText);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, button);
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::BrightText, Qt::red);
    palette.setColor(QPalette::Highlight, highlight);
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Link, highlight);
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, disabledText);
    return palette;
}

} // namespace

ApplicationAppearance::ApplicationAppearance(UserDefaults &userDefaults, QObject *parent)
    : QObject(parent)
    , userDefaults_(userDefaults)
    , systemPalette_(QApplication::palette())
{
    if (const QStyle *style = QApplication::style())
        systemStyleName_ = style->name();
    connect(&userDefaults_, &UserDefaults::valueChanged, this, [this](const QString &key) {
        if (key == DefaultsKey::colorScheme)
            apply(MiscPreferencesState::colorSchemeFromRawValue(userDefaults_.integerForKey(DefaultsKey::colorScheme)));
    });
    apply(MiscPreferencesState::colorSchemeFromRawValue(userDefaults_.integerForKey(DefaultsKey::colorScheme)));
}

QPalette ApplicationAppearance::lightPalette()
{
    return paletteWith(QColor(239, 239, 239), Qt::black, Qt::white, QColor(247, 247, 247), QColor(239, 239, 239),
                       QColor(48, 140, 198), QColor(160, 160, 160));
}

QPalette ApplicationAppearance::darkPalette()
{
    return paletteWith(QColor(45, 45, 48), QColor(230, 230, 230), QColor(30, 30, 32), QColor(53, 53, 56),
                       QColor(60, 60, 64), QColor(42, 130, 218), QColor(127, 127, 127));
}

void ApplicationAppearance::apply(SelectedColorScheme scheme)
{
    if (scheme == applied_)
        return;
    applied_ = scheme;
    if (scheme == SelectedColorScheme::system) {
        QApplication::setStyle(QStyleFactory::create(systemStyleName_));
        QApplication::setPalette(systemPalette_);
        return;
    }
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setPalette(scheme == SelectedColorScheme::dark ? darkPalette() : lightPalette());
}

} // namespace qw
