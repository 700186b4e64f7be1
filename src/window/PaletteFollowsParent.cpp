#include "window/PaletteFollowsParent.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace qw {

void PaletteFollowsParent::install()
{
    static QPointer<PaletteFollowsParent> installed;
    QCoreApplication *application = QCoreApplication::instance();
    if (installed || !application)
        return;
    installed = new PaletteFollowsParent(application);
    application->installEventFilter(installed);
}

bool PaletteFollowsParent::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::ParentChange || !watched->isWidgetType())
        return false;
    auto *widget = static_cast<QWidget *>(watched);
    if (!widget->parentWidget() || widget->isWindow() || widget->testAttribute(Qt::WA_StyleSheet))
        return false;
    // Setting a palette resolves it against the parent's, which the reparenting left out; a widget
    // without roles of its own takes the parent's whole palette.
    if (widget->testAttribute(Qt::WA_SetPalette))
        widget->setPalette(widget->palette());
    else if (widget->palette() != widget->parentWidget()->palette())
        widget->setPalette(QPalette());
    return false;
}

} // namespace qw
