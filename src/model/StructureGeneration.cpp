/*
 * Keeps one change counter per object context, stored as a child QObject and found again by its
 * object name. Each objectsDidChange notification that touches a section, chapter or page raises
 * the number once, however many objects it lists, and then emits outlineChanged.
 */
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

StructureGeneration *StructureGeneration::counterOf(ObjectContext *context)
{
    if (!context)
        return nullptr;
    // Matches the name set in the constructor; if the two differed, each call would make another
    // counter starting again at 1.
    auto *counter = context->findChild<StructureGeneration *>(QStringLiteral("StructureGeneration"), Qt::FindDirectChildrenOnly);
    return counter ? counter : new StructureGeneration(context);
}

quint64 StructureGeneration::of(ObjectContext *context)
{
    const StructureGeneration *counter = counterOf(context);
    return counter ? counter->generation_ : 0;
}

void StructureGeneration::contextDidChange(const ObjectChanges &changes)
{
    if (touchesOutline(changes.inserted) || touchesOutline(changes.updated) || touchesOutline(changes.deleted)) {
        // Raised before the signal, so a receiver that calls of() already gets the new number.
        ++generation_;
        emit outlineChanged();
    }
}

} // namespace qw

#include "moc_StructureGeneration.cpp"
