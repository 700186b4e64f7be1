#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

class QWidget;

namespace qw {

// The geometry (without its frame) of a new window that wants `wanted` for its content, on a screen whose
// free area (without its panels and docks) is `available`: the window with its frame keeps that size where
// it fits, is cut to the area's width or height where it does not, and is centred in the area, so that no
// part of it, the lower end of its scroll bars least of all, lies off the screen.
QRect fittedWindowGeometry(QSize wanted, const QMargins &frame, const QRect &available);

// Sizes and places the top-level `window`, not shown yet, by fittedWindowGeometry on the screen it opens
// on. A window manager that frames its windows tells the frame only once the window is shown; it keeps a
// window within the screen itself.
void placeNewWindow(QWidget &window, QSize wanted);

} // namespace qw
