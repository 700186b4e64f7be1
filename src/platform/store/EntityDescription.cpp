/*
 * Fills in an entity's description and creates its objects. Each property is appended to a vector
 * while a hash maps its name to its position there, and lookups by name go through that hash.
 */
#include "platform/store/EntityDescription.h"

#include "platform/store/ManagedObject.h"

namespace qw {

EntityDescription &EntityDescription::addAttribute(AttributeDescription attribute)
{
    // The count before the append is the new attribute's index, so the first one gets 0. Name and
    // flags must be read before the attribute is moved into the vector.
    attributeIndexes_.insert(attribute.name, attributeCount());
    // Transient attributes are never stored, so they leave nothing to load later and do not count.
    hasLazyAttributes_ = hasLazyAttributes_ || (attribute.isLazy() && !attribute.transient);
    attributes_.push_back(std::move(attribute));
    return *this;
}

EntityDescription &EntityDescription::addRelationship(RelationshipDescription relationship)
{
    relationshipIndexes_.insert(relationship.name, relationshipCount());
    relationships_.push_back(std::move(relationship));
    return *this;
}

EntityDescription &EntityDescription::setFactory(Factory factory)
{
    factory_ = std::move(factory);
    return *this;
}

// The pointer leads into the vector, and adding another attribute can move its elements. Keep such
// pointers only once building is over.
const AttributeDescription *EntityDescription::attribute(const QString &name) const
{
    const int index = attributeIndex(name);
    return index < 0 ? nullptr : &attributes_[index];
}

const RelationshipDescription *EntityDescription::relationship(const QString &name) const
{
    const int index = relationshipIndex(name);
    return index < 0 ? nullptr : &relationships_[index];
}

std::unique_ptr<ManagedObject> EntityDescription::createObject(ObjectArena::Cursor *arena) const
{
    // A missing factory and one that returns null both lead to a plain ManagedObject, so the
    // caller always gets an object.
    std::unique_ptr<ManagedObject> object = factory_ ? factory_(arena) : nullptr;
    if (object)
        return object;
    return std::unique_ptr<ManagedObject>(arena ? new (*arena) ManagedObject() : new ManagedObject());
}

} // namespace qw
