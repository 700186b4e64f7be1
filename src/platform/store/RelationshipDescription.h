#pragma once

#include <QString>

namespace qw {

enum class RelationshipKind { ToOne, ToMany, OrderedToMany };

// What deleting the source object does to the objects at the other end of the relationship.
enum class DeleteRule {
    Nullify, // the other ends forget the deleted object
    Cascade, // the other ends are deleted too
    Deny,    // the deletion is refused while the relationship is not empty
};

// One relationship of an entity. Every relationship names its inverse; a to-many relationship's
// inverse must be a to-one (many-to-many is not supported).
struct RelationshipDescription
{
    RelationshipDescription(QString relationshipName, QString destination, QString inverse,
                            RelationshipKind relationshipKind = RelationshipKind::ToOne,
                            DeleteRule rule = DeleteRule::Nullify)
        : name(std::move(relationshipName)), destinationEntity(std::move(destination)),
          inverseName(std::move(inverse)), kind(relationshipKind), deleteRule(rule)
    {
    }

    QString name;
    QString destinationEntity;
    QString inverseName;
    RelationshipKind kind = RelationshipKind::ToOne;
    DeleteRule deleteRule = DeleteRule::Nullify;

    bool isToMany() const { return kind != RelationshipKind::ToOne; }
    bool isOrdered() const { return kind == RelationshipKind::OrderedToMany; }
};

} // namespace qw
