/*
 * Tries out the number that sortnumbers::between gives and accepts it only when finite and
 * strictly inside whichever bounds exist.
 */
#include "commands/SiblingRoom.h"

#include "model/SortNumbers.h"

#include <cmath>

namespace qw::siblingroom {

bool hasRoomBetween(std::optional<double> previous, std::optional<double> next)
{
    const double made = sortnumbers::between(previous, next);
    if (!std::isfinite(made))
        return false;
    if (previous && !(made > *previous))
        return false;
    return !next || made < *next;
}

} // namespace qw::siblingroom
