/*
 * Derives light or dark from the application's palette and picks the text background to match.
 */
#include "model/settings/Appearance.h"

#include <QGuiApplication>
#include <QPalette>

namespace qw {

Appearance currentAppearance()
{
    // The cast gives null both without an application and for a plain QCoreApplication, which has
    // no palette to judge by.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return Appearance::light;
    const QColor window = QGuiApplication::palette().color(QPalette::Window);
    return window.lightnessF() < 0.5 ? Appearance::dark : Appearance::light;
}

Color textBackgroundColor(Appearance appearance)
{
    return appearance == Appearance::dark ? Color(30 / 255.0, 30 / 255.0, 32 / 255.0)
                                          : Color::system(SystemColor::textBackground);
}

} // namespace qw
