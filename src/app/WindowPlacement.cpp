#include "app/WindowPlacement.h"

#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace qw {

QRect fittedWindowGeometry(QSize wanted, const QMargins &frame, const QRect &available)
{
    const QSize framed = wanted.grownBy(frame);
    QRect placed(QPoint(), framed.boundedTo(available.size()));
    placed.moveCenter(available.center());
    return placed.marginsRemoved(frame);
}

void placeNewWindow(QWidget &window, QSize wanted)
{
    // The platform's window, made now, knows the frame it is drawn with, if any.
    window.winId();
    const QScreen *screen = window.screen();
    const QWindow *handle = window.windowHandle();
    if (!screen || !handle) {
        window.resize(wanted);
        return;
    }
    window.setGeometry(fittedWindowGeometry(wanted, handle->frameMargins(), screen->availableGeometry()));
}

} // namespace qw
