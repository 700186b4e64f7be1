#pragma once

#include "platform/store/ManagedObject.h"

#include <QList>
#include <QString>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace qw {

// The insert, move and renumber rules over the children of one container (a section's chapters, a
// chapter's pages, a page's top-level paragraphs, a paragraph's sub-paragraphs), each ordered by the
// Double attribute `sortKey`. See SortNumbers.h for the arithmetic.
class SiblingOrder
{
public:
    explicit SiblingOrder(QString sortKey) : sortKey_(std::move(sortKey)) {}

    double sortNumber(const ManagedObject *object) const;

    // The children in ascending sort number (ties keep the relationship's order).
    template<typename T>
    QList<T *> sorted(QList<T *> children) const
    {
        const std::vector<std::pair<double, T *>> keyed = numbered(children);
        for (qsizetype index = 0; index < children.size(); ++index)
            children[index] = keyed[static_cast<std::size_t>(index)].second;
        return children;
    }

    // Places `object` at `position` among `sorted`. An object already among them is moved from its
    // current position instead, and `attach` is not called; otherwise the object's sort number is written
    // first and then `attach` makes it a child of the container.
    template<typename T>
    void insert(const QList<T *> &sorted, T *object, qint64 position, const std::function<void()> &attach) const
    {
        insertObject(toObjects(sorted), object, position, attach);
    }

    template<typename T>
    void move(const QList<T *> &sorted, qint64 from, qint64 to) const
    {
        moveObject(toObjects(sorted), from, to);
    }

    // Gives the children 1.0, 2.0, ... in the order of their sort numbers (as sorted() has them); numbers
    // that are right already are left alone.
    template<typename T>
    void renumber(const QList<T *> &children) const
    {
        std::vector<std::pair<double, ManagedObject *>> keyed;
        keyed.reserve(static_cast<std::size_t>(children.size()));
        for (const auto &[number, child] : numbered(children))
            keyed.emplace_back(number, child);
        renumberObjects(keyed);
    }

private:
    // The children with their sort numbers, in ascending sort number (ties keep the given order). Each
    // number is read once: a read looks the attribute up by its name, and opening a document sorts every
    // container's children.
    template<typename T>
    std::vector<std::pair<double, T *>> numbered(const QList<T *> &children) const
    {
        std::vector<std::pair<double, T *>> keyed;
        keyed.reserve(static_cast<std::size_t>(children.size()));
        for (T *child : children)
            keyed.emplace_back(sortNumber(child), child);
        std::stable_sort(keyed.begin(), keyed.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
        return keyed;
    }

    template<typename T>
    static QList<ManagedObject *> toObjects(const QList<T *> &list)
    {
        return QList<ManagedObject *>(list.cbegin(), list.cend());
    }

    void insertObject(const QList<ManagedObject *> &sorted, ManagedObject *object, qint64 position,
                      const std::function<void()> &attach) const;
    void moveObject(const QList<ManagedObject *> &sorted, qint64 from, qint64 to) const;
    void renumberObjects(const std::vector<std::pair<double, ManagedObject *>> &sorted) const;
    std::vector<double> numbers(const QList<ManagedObject *> &sorted) const;

    QString sortKey_;
};

} // namespace qw
