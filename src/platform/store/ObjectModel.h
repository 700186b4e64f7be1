#pragma once

#include "platform/Result.h"
#include "platform/store/EntityDescription.h"

#include <QString>

#include <memory>
#include <vector>

namespace qw {

// The description of a store's object graph, given in data: entities with their attributes and
// relationships, the C++ class of each entity, and a version number kept in the store file.
//
//     auto model = std::make_shared<ObjectModel>(1);
//     model->addEntity("Section")
//         .addAttribute(AttributeDescription("uuid", AttributeType::UUID).withIndex())
//         .addRelationship(RelationshipDescription("chapters", "Chapter", "section", RelationshipKind::ToMany,
//                                                  DeleteRule::Cascade));
//     model->registerClass<Section>("Section");
//     Status valid = model->finalize();
//
// Every name becomes an SQL identifier, so names are checked strictly: letters, digits and
// underscores, starting with a letter, and never beginning with the store's reserved prefix "qw_".
// A model is used by stores and contexts only once finalize() has accepted it; it is immutable then.
class ObjectModel
{
public:
    explicit ObjectModel(int version);
    ~ObjectModel();
    ObjectModel(const ObjectModel &) = delete;
    ObjectModel &operator=(const ObjectModel &) = delete;

    int version() const { return version_; }

    EntityDescription &addEntity(const QString &name);
    template<typename T>
    void registerClass(const QString &entityName)
    {
        if (EntityDescription *entity = mutableEntity(entityName))
            entity->setFactory([](ObjectArena::Cursor *arena) {
                return std::unique_ptr<ManagedObject>(arena ? new (*arena) T() : new T());
            });
    }

    // Checks names, types, defaults and inverses and resolves the relationships.
    Status finalize();
    bool isFinalized() const { return finalized_; }

    const EntityDescription *entity(const QString &name) const;
    const std::vector<std::unique_ptr<EntityDescription>> &entities() const { return entities_; }

    static bool isValidName(const QString &name);

private:
    EntityDescription *mutableEntity(const QString &name);
    Status checkEntity(const EntityDescription &entity) const;
    Status resolveRelationships();

    int version_;
    std::vector<std::unique_ptr<EntityDescription>> entities_;
    bool finalized_ = false;
};

} // namespace qw
