/*
 * Plain geometry for an inline item: widens a frame to the cell it needs in the text, moves a
 * frame onto a laid-out cell and limits where a frame may go.
 */
#include "media/FileReferencePlacement.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace qw {

QRectF FileReferencePlacement::exclusionRect(const QRectF &frame)
{
    // A frame of 82 x 32 at (5, 4) gives a cell of 102 x 35 at (0, 4): the limit shifts the origin
    // without shortening the width.
    return {std::max(0.0, frame.x() - 10), std::max(0.0, frame.y()), frame.width() + 20, frame.height() + 3};
}

QRectF FileReferencePlacement::clampedFrame(const QRectF &proposed, double rightLimit)
{
    QRectF frame = proposed;
    if (frame.x() < 0)
        frame.moveLeft(0);
    if (frame.y() < 0)
        frame.moveTop(0);
    // With a limit of 1000, a frame at 990 moves back to 980 and keeps its size.
    if (frame.x() + 20 > rightLimit)
        frame.moveLeft(rightLimit - 20);
    return frame;
}

std::optional<QRectF> FileReferencePlacement::frameOnAnchor(const QRectF &frame, const QRectF &anchor)
{
    const QRectF exclusion = exclusionRect(frame);
    if (std::round(std::fabs(exclusion.x() - anchor.x())) == 0 && std::round(std::fabs(exclusion.y() - anchor.y())) == 0)
        return std::nullopt;
    // The frame is changed by the difference between the two rectangles: a frame at (50, 40) has
    // its cell at (40, 40), so an equally large anchor at (60, 40) moves the frame to (70, 40).
    return QRectF(frame.x() + anchor.x() - exclusion.x(), frame.y() + anchor.y() - exclusion.y(),
                  frame.width() + anchor.width() - exclusion.width(), frame.height() + anchor.height() - exclusion.height());
}

double FileReferencePlacement::screenRightLimit()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().x() + screen->geometry().width() : 1000.0;
}

} // namespace qw
