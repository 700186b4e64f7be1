#include "text/FileReferencePlacement.h"

#include <algorithm>
#include <cmath>

namespace qw {

QRectF FileReferencePlacement::exclusionRect(const QRectF &frame)
{
    return {std::max(0.0, frame.x() - sideRoom), std::max(0.0, frame.y()), frame.width() + 2 * sideRoom,
            frame.height() + roomBelow};
}

QRectF FileReferencePlacement::clampedFrame(const QRectF &proposed, double rightLimit)
{
    QRectF frame = proposed;
    if (frame.x() < 0)
        frame.moveLeft(0);
    if (frame.y() < 0)
        frame.moveTop(0);
    if (frame.x() + visibleRoom > rightLimit)
        frame.moveLeft(rightLimit - visibleRoom);
    return frame;
}

std::optional<QRectF> FileReferencePlacement::frameOnAnchor(const QRectF &frame, const QRectF &anchor)
{
    // The room never reaches above or left of the text: an anchor that does (a line with no height at the
    // top) is met at the edge, or each pass would move the frame on towards a place the room cannot follow.
    const QPointF target(std::max(0.0, anchor.x()), std::max(0.0, anchor.y()));
    const QRectF exclusion = exclusionRect(frame);
    if (std::round(std::fabs(exclusion.x() - target.x())) == 0 && std::round(std::fabs(exclusion.y() - target.y())) == 0)
        return std::nullopt;
    return frame.translated(target.x() - exclusion.x(), target.y() - exclusion.y());
}

} // namespace qw
