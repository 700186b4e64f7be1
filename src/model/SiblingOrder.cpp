/*
 * Carries out the insert, move and renumber rules on plain ManagedObject lists for the header's
 * templates, taking new numbers from sortnumbers and writing them under the sort key.
 */
#include "model/SiblingOrder.h"

#include "model/SortNumbers.h"

namespace qw {

double SiblingOrder::sortNumber(const ManagedObject *object) const
{
    // A missing number reads as 0.0 and so sorts before 1.0.
    return object->value(sortKey_).toDouble();
}

std::vector<double> SiblingOrder::numbers(const QList<ManagedObject *> &sorted) const
{
    std::vector<double> numbers;
    numbers.reserve(static_cast<std::size_t>(sorted.size()));
    for (const ManagedObject *object : sorted)
        numbers.push_back(sortNumber(object));
    return numbers;
}

void SiblingOrder::insertObject(const QList<ManagedObject *> &sorted, ManagedObject *object, qint64 position,
                                const std::function<void()> &attach) const
{
    if (!object)
        return;
    if (const qsizetype current = sorted.indexOf(object); current >= 0) {
        moveObject(sorted, current, position);
        return;
    }
    object->setValue(sortKey_, sortnumbers::forInsert(numbers(sorted), position));
    if (attach)
        attach();
}

void SiblingOrder::moveObject(const QList<ManagedObject *> &sorted, qint64 from, qint64 to) const
{
    // Without a number nothing is written. Otherwise only the moved object changes and its
    // siblings keep theirs; `from` must then be a valid index.
    if (const std::optional<double> number = sortnumbers::forMove(numbers(sorted), from, to))
        sorted[from]->setValue(sortKey_, *number);
}

void SiblingOrder::renumberObjects(const std::vector<std::pair<double, ManagedObject *>> &sorted) const
{
    const std::vector<double> renumbered = sortnumbers::renumbered(sorted.size());
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        // With 1.0, 1.5 and 2.0 the first stays untouched and the others become 2.0 and 3.0.
        if (sorted[i].first != renumbered[i])
            sorted[i].second->setValue(sortKey_, renumbered[i]);
    }
}

} // namespace qw
