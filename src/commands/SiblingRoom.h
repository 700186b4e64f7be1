#pragma once

#include <optional>

namespace qw::siblingroom {

// Whether a new sibling placed between the two sort numbers (either may be absent) by the midpoint rule
// gets a number of its own: strictly after `previous` and strictly before `next`. Two neighbours that
// share a number, a first number of 0 or below, or numbers too close to halve leave no room; the
// container is then renumbered before the new sibling is made.
bool hasRoomBetween(std::optional<double> previous, std::optional<double> next);

} // namespace qw::siblingroom
