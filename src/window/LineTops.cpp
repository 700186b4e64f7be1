/*
 * Keeps the heights of a column of places and running sums over them, to tell where a place stands
 * and which places a vertical range touches. Changing a height marks only the sums below it stale,
 * and update() must refill them before top() or placesReaching() is called. Places of mean height
 * are counted, not summed, so a new spacing.mean needs no new sums.
 */
#include "window/LineTops.h"

#include <algorithm>

namespace qw {

void LineTops::reset(qsizetype count)
{
    heights_.assign(std::size_t(count), unknownHeight);
    ownHeightsAbove_.assign(std::size_t(count) + 1, 0);
    meanPlacesAbove_.assign(std::size_t(count) + 1, 0);
    firstStaleSum_ = 1;
}

void LineTops::setHeight(qsizetype index, int height)
{
    int &kept = heights_[std::size_t(index)];
    if (kept == height)
        return;
    kept = height;
    // Sum i covers the places before i, so this height first counts in sum index + 1.
    firstStaleSum_ = std::min(firstStaleSum_, index + 1);
}

void LineTops::forget(qsizetype index)
{
    setHeight(index, unknownHeight);
}

void LineTops::forgetAll()
{
    std::fill(heights_.begin(), heights_.end(), unknownHeight);
    firstStaleSum_ = 1;
}

void LineTops::update(const std::function<int(qsizetype)> &heightOf)
{
    // A place's height changes only with a stale sum below it: no unknown height is above the first.
    for (qsizetype index = firstStaleSum_ - 1; index < count(); ++index) {
        int &height = heights_[std::size_t(index)];
        if (height == unknownHeight)
            height = std::max(meanHeight, heightOf(index));
        const std::size_t below = std::size_t(index) + 1;
        ownHeightsAbove_[below] = ownHeightsAbove_[below - 1] + std::max(0, height);
        meanPlacesAbove_[below] = meanPlacesAbove_[below - 1] + (height == meanHeight ? 1 : 0);
    }
    firstStaleSum_ = count() + 1;
}

// With heights 20, mean, 30 and spacing top 5, mean 10, between 2, top(2) is 5 + 20 + 10 + 4 = 39;
// top(count()) is the column's bottom, 69.
int LineTops::top(qsizetype index, const Spacing &spacing) const
{
    // The last place has no space below it.
    const qsizetype spacesAbove = std::min(index, std::max<qsizetype>(count() - 1, 0));
    return spacing.top + ownHeightsAbove_[std::size_t(index)] + meanPlacesAbove_[std::size_t(index)] * spacing.mean
           + int(spacesAbove) * spacing.between;
}

int LineTops::height(qsizetype index, const Spacing &spacing) const
{
    const int height = heights_[std::size_t(index)];
    return height == meanHeight ? spacing.mean : height;
}

// The range is half-open, and the space below a place counts as its own. For tops 5, 27, 39 and
// bottom 69, from 30 to 40 gives {1, 3}: place 0 ends at 27, before 30.
std::pair<qsizetype, qsizetype> LineTops::placesReaching(int from, int to, const Spacing &spacing) const
{
    // Tops never decrease down the column, so both ends are found by halving.
    qsizetype first = 0;
    for (qsizetype length = count(); length > 0;) {
        const qsizetype half = length / 2;
        if (top(first + half + 1, spacing) < from) {
            first += half + 1;
            length -= half + 1;
        } else {
            length = half;
        }
    }
    qsizetype end = first;
    for (qsizetype length = count() - first; length > 0;) {
        const qsizetype half = length / 2;
        if (top(end + half, spacing) <= to) {
            end += half + 1;
            length -= half + 1;
        } else {
            length = half;
        }
    }
    return {first, end};
}

} // namespace qw
