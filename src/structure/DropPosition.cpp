/*
 * Converts raw numbers to drop positions and picks above or below from the height of a drag within
 * a line.
 */
#include "structure/DropPosition.h"

namespace qw {

std::optional<DropPosition> dropPositionFromRawValue(int rawValue)
{
    switch (rawValue) {
    case 0:
        return DropPosition::none;
    case 1:
        return DropPosition::above;
    case 2:
        return DropPosition::below;
    default:
        return std::nullopt;
    }
}

DropPosition dropPositionAt(double y, double titleViewHeight)
{
    return y < titleViewHeight * 0.5 ? DropPosition::above : DropPosition::below;
}

} // namespace qw
