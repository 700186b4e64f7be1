#pragma once

#include <QtGlobal>

#include <optional>
#include <vector>

namespace qw::sortnumbers {

// The ordering arithmetic shared by sections, chapters, pages and paragraphs. Siblings are ordered by a
// floating-point sort number; placing one object touches only that object's number, by taking the
// midpoint of its new neighbours. All functions take the siblings' sort numbers in ascending order.

// The number for an object that is not yet among `sorted` and is to stand at `position`: 1.0 in an empty
// list, half of the first number at position 0, the midpoint of the two neighbours inside the list and
// the last number + 1.0 past its end. A negative position counts as 0.
double forInsert(const std::vector<double> &sorted, qint64 position);

// The new number for the object at `from` so that it comes before the object now at `to`, or after the
// last one when `to` is past the end. Nothing when the move changes nothing or a position is out of
// range (negative, or `from` past the end).
std::optional<double> forMove(const std::vector<double> &sorted, qint64 from, qint64 to);

// The number for a new object created between two optional siblings: midway between them, previous
// + 1.0 after the last one, half of the next one before the first, and 1.0 with no siblings at all.
double between(std::optional<double> previous, std::optional<double> next);

// The numbers 1.0, 2.0, ... that renumbering gives `count` siblings.
std::vector<double> renumbered(std::size_t count);

} // namespace qw::sortnumbers
