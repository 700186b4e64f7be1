#pragma once

#include "window/LineOverlay.h"

#include <optional>

namespace qw {

// DropPosition itself (none 0, above 1, below 2) is declared with the overlay that draws it.

// The position with that raw value; nothing for any value but 0, 1 and 2.
std::optional<DropPosition> dropPositionFromRawValue(int rawValue);

// Where a drag at `y` points from the top of a title line `titleViewHeight` high: above in its upper
// half, below from exactly half on (so on a line of height 0 always below).
DropPosition dropPositionAt(double y, double titleViewHeight);

} // namespace qw
