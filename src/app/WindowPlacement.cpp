#include "app/WindowPlacement.h"

#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <cmath>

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
    QRect available = screen->availableGeometry();
    // At a scale of 1.5 a screen 1024 pixels wide is 682.67 points, which Qt rounds to 683: a window as wide
    // would reach a pixel past the screen's edge.
    const qreal scale = screen->devicePixelRatio();
    if (scale != std::floor(scale))
        available.adjust(0, 0, -1, -1);
    window.setGeometry(fittedWindowGeometry(wanted, handle->frameMargins(), available));
}

} // namespace qw
