#include "model/StructureGeneration.h"

#include "model/DocumentModel.h"
#include "platform/store/ObjectContext.h"

namespace qw {

namespace {

bool touchesOutline(const QList<ManagedObject *> &objects)
{
    return std::any_of(objects.cbegin(), objects.cend(),
                       [](const ManagedObject *object) { return EntityName::isOutlineLevel(object->entityName()); });
}

} // namespace

StructureGeneration::StructureGeneration(ObjectContext *context)
    : QObject(context)
{
    setObjectName(QStringLiteral("StructureGeneration"));
    connect(context, &ObjectContext::objectsDidChange, this, &StructureGeneration::contextDidChange);
}

quint64 StructureGeneration::of(ObjectContext *context)
{
    if (!context)
        return 0;
    auto *counter = context->findChild<StructureGeneration *>(QStringLiteral("StructureGeneration"), Qt::FindDirectChildrenOnly);
    if (!counter)
        counter = new StructureGeneration(context);
    return counter->generation_;
}

void StructureGeneration::contextDidChange(const ObjectChanges &changes)
{
    if (touchesOutline(changes.inserted) || touchesOutline(changes.updated) || touchesOutline(changes.deleted))
        ++generation_;
}

} // namespace qw
