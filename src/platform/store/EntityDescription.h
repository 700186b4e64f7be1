#pragma once

#include "platform/store/AttributeDescription.h"
#include "platform/store/ObjectArena.h"
#include "platform/store/RelationshipDescription.h"

#include <QHash>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace qw {

class ManagedObject;
class ObjectModel;

// One entity of an ObjectModel: its attributes, its relationships and the C++ class of its objects.
// Built through ObjectModel::addEntity; after ObjectModel::finalize it is immutable and also knows how
// its relationships are resolved (destination, inverse, which side keeps the foreign key).
//
// Properties are numbered: attributes 0..A-1 in declaration order, then relationships A..A+R-1.
class EntityDescription
{
public:
    // Makes an object of the entity's class, in the arena when one is given.
    using Factory = std::function<std::unique_ptr<ManagedObject>(ObjectArena::Cursor *arena)>;

    EntityDescription(const EntityDescription &) = delete;
    EntityDescription &operator=(const EntityDescription &) = delete;

    // Building (before ObjectModel::finalize).
    EntityDescription &addAttribute(AttributeDescription attribute);
    EntityDescription &addRelationship(RelationshipDescription relationship);
    EntityDescription &setFactory(Factory factory);

    const QString &name() const { return name_; }
    int index() const { return index_; }
    const std::vector<AttributeDescription> &attributes() const { return attributes_; }
    const std::vector<RelationshipDescription> &relationships() const { return relationships_; }
    int attributeCount() const { return static_cast<int>(attributes_.size()); }
    int relationshipCount() const { return static_cast<int>(relationships_.size()); }

    // -1 when the entity has no attribute or relationship of that name.
    int attributeIndex(const QString &name) const { return attributeIndexes_.value(name, -1); }
    int relationshipIndex(const QString &name) const { return relationshipIndexes_.value(name, -1); }
    const AttributeDescription *attribute(const QString &name) const;
    const RelationshipDescription *relationship(const QString &name) const;

    // Resolved by ObjectModel::finalize.
    const EntityDescription *destination(int relationship) const { return resolved_[relationship].destination; }
    int inverseIndex(int relationship) const { return resolved_[relationship].inverse; }
    // The to-one end that holds the foreign-key column: a to-one whose inverse is to-many, or one chosen
    // end of a one-to-one.
    bool storesForeignKey(int relationship) const { return resolved_[relationship].storesForeignKey; }
    // A to-one whose inverse is ordered also keeps the object's position in that list.
    bool storesPosition(int relationship) const { return resolved_[relationship].storesPosition; }
    bool hasLazyAttributes() const { return hasLazyAttributes_; }

    int relationshipBit(int relationship) const { return attributeCount() + relationship; }

    // A new object of the entity's class (a plain ManagedObject without one), in the arena when one is
    // given, which must then outlive it.
    std::unique_ptr<ManagedObject> createObject(ObjectArena::Cursor *arena = nullptr) const;

private:
    friend class ObjectModel;
    explicit EntityDescription(QString name) : name_(std::move(name)) {}

    struct Resolved
    {
        const EntityDescription *destination = nullptr;
        int inverse = -1;
        bool storesForeignKey = false;
        bool storesPosition = false;
    };

    QString name_;
    int index_ = -1;
    std::vector<AttributeDescription> attributes_;
    std::vector<RelationshipDescription> relationships_;
    QHash<QString, int> attributeIndexes_;
    QHash<QString, int> relationshipIndexes_;
    std::vector<Resolved> resolved_;
    bool hasLazyAttributes_ = false;
    Factory factory_;
};

} // namespace qw
