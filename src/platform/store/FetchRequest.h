#pragma once

#include <QString>
#include <QVariant>

#include <functional>
#include <optional>
#include <vector>

namespace qw {

class ManagedObject;

struct SortDescriptor
{
    QString key;
    bool ascending = true;
};

// What ObjectContext::fetch returns: the live objects of one entity (unsaved inserts included,
// pending deletes left out) that match, sorted, up to a limit. Unsorted results, and ties, come in
// creation order.
//
//     auto pages = context->fetch<Page>(FetchRequest("Page").whereEqual("uuid", uuid));
//     auto sections = context->fetch<Section>(FetchRequest("Section").sortBy("sectionSortNumber"));
struct FetchRequest
{
    using Predicate = std::function<bool(const ManagedObject &)>;
    using LessThan = std::function<bool(const ManagedObject &, const ManagedObject &)>;

    explicit FetchRequest(QString entity) : entityName(std::move(entity)) {}

    // "key == value"; uses the in-memory index when the attribute is indexed.
    FetchRequest &whereEqual(QString key, QVariant value)
    {
        equalKey = std::move(key);
        equalValue = std::move(value);
        return *this;
    }
    FetchRequest &where(Predicate test)
    {
        predicate = std::move(test);
        return *this;
    }
    FetchRequest &sortBy(QString key, bool ascending = true)
    {
        sortDescriptors.push_back({std::move(key), ascending});
        return *this;
    }
    FetchRequest &sortBy(LessThan comparator)
    {
        lessThan = std::move(comparator);
        return *this;
    }
    FetchRequest &limit(qsizetype count)
    {
        fetchLimit = count;
        return *this;
    }

    QString entityName;
    QString equalKey;
    QVariant equalValue;
    Predicate predicate;
    std::vector<SortDescriptor> sortDescriptors; // applied before lessThan
    LessThan lessThan;
    qsizetype fetchLimit = 0; // 0: no limit
};

} // namespace qw
