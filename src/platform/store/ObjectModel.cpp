/*
 * Collects the entities that describe a store's data and checks them as a whole before a store may
 * use them. Entities are added and filled in first. finalize() then checks the version, the names
 * and the default values, resolves each relationship against its inverse, and marks the model as
 * final when nothing was refused. Resolving also decides which end of a relationship gets the
 * foreign key and position columns, from which the store builds its tables.
 */
#include "platform/store/ObjectModel.h"

#include "platform/store/AttributeValues.h"
#include "platform/store/StoreError.h"

#include <QRegularExpression>
#include <QSet>

namespace qw {

namespace {

// Masks of changed properties are 64-bit words.
constexpr int kMaximumProperties = 64;

Error modelError(const QString &description)
{
    return storeError(StoreErrorCode::InvalidModel, description);
}

} // namespace

ObjectModel::ObjectModel(int version) : version_(version) {}

ObjectModel::~ObjectModel() = default;

// The returned reference stays valid while more entities are added: the list holds pointers, so
// its growth moves no description. A repeated name is accepted here and refused by finalize().
EntityDescription &ObjectModel::addEntity(const QString &name)
{
    auto entity = std::unique_ptr<EntityDescription>(new EntityDescription(name));
    // The index is the entity's place in the list. The store keeps its column tables in the same
    // order and looks them up by this number, so entities must not be reordered.
    entity->index_ = static_cast<int>(entities_.size());
    entities_.push_back(std::move(entity));
    return *entities_.back();
}

EntityDescription *ObjectModel::mutableEntity(const QString &name)
{
    for (const auto &entity : entities_) {
        if (entity->name() == name)
            return entity.get();
    }
    return nullptr;
}

// The comparison minds upper and lower case, unlike the duplicate check in finalize(), so a
// relationship has to spell its destination exactly. An unknown name gives null.
const EntityDescription *ObjectModel::entity(const QString &name) const
{
    for (const auto &entity : entities_) {
        if (entity->name() == name)
            return entity.get();
    }
    return nullptr;
}

bool ObjectModel::isValidName(const QString &name)
{
    // One letter and up to 62 further characters. Both prefixes are refused in any case because
    // SQLite does not tell "QW_" from "qw_" in identifiers, and it keeps "sqlite_" for its own
    // tables.
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z][A-Za-z0-9_]{0,62}$"));
    return pattern.match(name).hasMatch() && !name.startsWith(QLatin1String("qw_"), Qt::CaseInsensitive)
           && !name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive);
}

Status ObjectModel::finalize()
{
    if (finalized_)
        return {};
    if (version_ < 1)
        return modelError(QStringLiteral("The object model's version must be 1 or more."));
    // Names are compared in lower case because they become table names: "Chapter" and "chapter"
    // would be the same table to SQLite.
    QSet<QString> entityNames;
    for (const auto &entity : entities_) {
        if (!isValidName(entity->name()))
            return modelError(QStringLiteral("The entity name \"%1\" is not a valid name.").arg(entity->name()));
        if (entityNames.contains(entity->name().toLower()))
            return modelError(QStringLiteral("The entity \"%1\" is declared twice.").arg(entity->name()));
        entityNames.insert(entity->name().toLower());
        if (Status checked = checkEntity(*entity); !checked)
            return checked;
    }
    // Runs after the loop over all entities, since a relationship may name an entity that was
    // added later than its own.
    if (Status resolved = resolveRelationships(); !resolved)
        return resolved;
    finalized_ = true;
    return {};
}

Status ObjectModel::checkEntity(const EntityDescription &entity) const
{
    // Attributes and relationships share one mask, one bit each: 60 attributes and 4 relationships
    // still fit, one more of either does not.
    if (entity.attributeCount() + entity.relationshipCount() > kMaximumProperties)
        return modelError(QStringLiteral("The entity \"%1\" has more than %2 attributes and relationships.")
                              .arg(entity.name())
                              .arg(kMaximumProperties));
    // One set serves attributes and relationships, as both can become columns of the same table
    // and may not share a name.
    QSet<QString> propertyNames;
    auto checkName = [&](const QString &name) -> Status {
        if (!isValidName(name))
            return modelError(QStringLiteral("The property name \"%1\" of the entity \"%2\" is not a valid name.")
                                  .arg(name, entity.name()));
        if (propertyNames.contains(name.toLower()))
            return modelError(
                QStringLiteral("The entity \"%1\" declares the property \"%2\" twice.").arg(entity.name(), name));
        propertyNames.insert(name.toLower());
        return {};
    };
    for (const AttributeDescription &attribute : entity.attributes()) {
        if (Status named = checkName(attribute.name); !named)
            return named;
        if (attribute.indexed && attribute.type != AttributeType::UUID)
            return modelError(QStringLiteral("The attribute \"%1\" of the entity \"%2\" is indexed, but only UUID "
                                             "attributes can be.")
                                  .arg(attribute.name, entity.name()));
        // The converted value is dropped; the conversion is run just to learn whether the default
        // fits the type.
        QVariant converted;
        if (!coerceAttributeValue(attribute.type, attribute.defaultValue, &converted))
            return modelError(QStringLiteral("The default value of the attribute \"%1\" of the entity \"%2\" does "
                                             "not fit its type.")
                                  .arg(attribute.name, entity.name()));
    }
    for (const RelationshipDescription &relationship : entity.relationships()) {
        if (Status named = checkName(relationship.name); !named)
            return named;
    }
    return {};
}

Status ObjectModel::resolveRelationships()
{
    for (const auto &entity : entities_) {
        // Starts from fresh entries, so a call after a failed one does not build on half-resolved
        // results.
        entity->resolved_.assign(entity->relationships_.size(), {});
        for (int index = 0; index < entity->relationshipCount(); ++index) {
            const RelationshipDescription &relationship = entity->relationships_[index];
            const QString where = QStringLiteral("The relationship \"%1\" of the entity \"%2\"")
                                      .arg(relationship.name, entity->name());
            const EntityDescription *destination = this->entity(relationship.destinationEntity);
            if (!destination)
                return modelError(where + QStringLiteral(" names an unknown destination entity."));
            const int inverseIndex = destination->relationshipIndex(relationship.inverseName);
            if (inverseIndex < 0)
                return modelError(where + QStringLiteral(" names an inverse that its destination does not have."));
            const RelationshipDescription &inverse = destination->relationships_[inverseIndex];
            // Checked from both sides: if "chapters" of Section names "section" of Chapter, then
            // "section" must name "chapters" and Section in return.
            if (inverse.inverseName != relationship.name || inverse.destinationEntity != entity->name())
                return modelError(where + QStringLiteral(" and its inverse do not name each other."));
            if (destination == entity.get() && inverseIndex == index)
                return modelError(where + QStringLiteral(" is its own inverse, which the store does not support."));
            if (relationship.isToMany() && inverse.isToMany())
                return modelError(where + QStringLiteral(" is many-to-many, which the store does not support."));

            EntityDescription::Resolved &resolved = entity->resolved_[index];
            resolved.destination = destination;
            resolved.inverse = inverseIndex;
            if (!relationship.isToMany()) {
                // A one-to-one keeps its key on one end only: the end whose (entity, name) sorts first.
                const bool oneToOne = !inverse.isToMany();
                // The two ends have different (entity, name) pairs, a relationship that is its own
                // inverse being refused above, so exactly one end of a one-to-one sorts first.
                const bool thisEndFirst = std::pair(entity->name(), relationship.name)
                                          < std::pair(destination->name(), inverse.name);
                resolved.storesForeignKey = !oneToOne || thisEndFirst;
                // The place in an ordered to-many list is kept with the member: a Chapter row
                // holds the key of its Section and its position among that section's chapters.
                resolved.storesPosition = inverse.isOrdered();
            }
        }
    }
    return {};
}

} // namespace qw
