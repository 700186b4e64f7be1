#pragma once

#include <cstddef>
#include <optional>
#include <vector>

namespace qw {

// Where one of the parts side by side in a holder stands, as the keyboard's order reads it.
struct SiblingPlace
{
    // Its place in the holder's layout (nested layouts read in their order), when the layout holds it.
    std::optional<int> layoutIndex;
    // Where it stands in the holder; read for a part the layout does not hold (placed freely, as an item
    // view in a text).
    int top = 0;
    int left = 0;
};

// The order on screen of the parts a holder holds side by side, as indices into `places`: first those in
// the holder's layout, in the layout's order (the order a line shows them in, whatever order they were
// made in), then those placed freely, from top to bottom and, on one height, from left to right. Parts
// that stand alike keep the order given.
std::vector<std::size_t> siblingScreenOrder(const std::vector<SiblingPlace> &places);

} // namespace qw
