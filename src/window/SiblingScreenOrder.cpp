#include "window/SiblingScreenOrder.h"

#include <algorithm>
#include <numeric>
#include <tuple>

namespace qw {

std::vector<std::size_t> siblingScreenOrder(const std::vector<SiblingPlace> &places)
{
    std::vector<std::size_t> order(places.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    const auto rank = [&places](std::size_t index) {
        const SiblingPlace &place = places[index];
        // Parts in the layout first, by their index there; the others by their place.
        return place.layoutIndex ? std::tuple(0, *place.layoutIndex, 0) : std::tuple(1, place.top, place.left);
    };
    std::stable_sort(order.begin(), order.end(), [&rank](std::size_t a, std::size_t b) { return rank(a) < rank(b); });
    return order;
}

} // namespace qw
