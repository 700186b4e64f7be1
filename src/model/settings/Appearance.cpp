#include "model/settings/Appearance.h"

#include <QGuiApplication>
#include <QPalette>

namespace qw {

Appearance currentAppearance()
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return Appearance::light;
    const QColor window = QGuiApplication::palette().color(QPalette::Window);
    return window.lightnessF() < 0.5 ? Appearance::dark : Appearance::light;
}

} // namespace qw
