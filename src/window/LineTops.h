#pragma once

#include <QtGlobal>

#include <functional>
#include <utility>
#include <vector>

namespace qw {

// The tops of a column of places laid one below the other, kept between layouts. Each place has a height
// of its own or takes the column's mean height; the sums above each place are kept apart for the two, so
// a new mean moves no kept sum, and a place whose height changes makes only the sums below it stale. They
// are summed again when next read, from the first stale one: a layout costs what changed, not the column.
class LineTops
{
public:
    // The height of a place that takes the mean of the column.
    static constexpr int meanHeight = -1;

    // `count` places, none of whose heights is known yet.
    void reset(qsizetype count);
    qsizetype count() const { return qsizetype(heights_.size()); }

    // A place's own height (at least 0) or meanHeight. Only a new value makes the sums below it stale.
    void setHeight(qsizetype index, int height);
    // The height of that place is asked again (see update()).
    void forget(qsizetype index);
    void forgetAll();

    // Sums what is stale; `heightOf` gives the height of each place whose height is not known.
    void update(const std::function<int(qsizetype)> &heightOf);

    // Whether a place takes the mean height: only then need the reads below be given it.
    bool usesMean() const { return meanPlacesAbove_.back() > 0; }

    // What the reads below stand on, and none of them makes a sum stale: the space above the first place,
    // the space between two places and the mean height. All reads need update() first.
    struct Spacing
    {
        int top = 0;
        int between = 0;
        int mean = 0;
    };
    // The top of the place at `index`, or for `count()` the bottom of the last place.
    int top(qsizetype index, const Spacing &spacing) const;
    int height(qsizetype index, const Spacing &spacing) const;
    // The places that reach into [from, to]: a place reaches as far down as the top of the next one.
    std::pair<qsizetype, qsizetype> placesReaching(int from, int to, const Spacing &spacing) const;

private:
    static constexpr int unknownHeight = -2;

    std::vector<int> heights_;
    // Per place, and for the end of the column: the own heights and the number of mean places above it.
    std::vector<int> ownHeightsAbove_{0};
    std::vector<int> meanPlacesAbove_{0};
    // The sums of the places up to this one hold.
    qsizetype firstStaleSum_ = 1;
};

} // namespace qw
