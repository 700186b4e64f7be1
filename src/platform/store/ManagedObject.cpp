/*
 * Gives the store's objects their memory, their slots and their access by key. An object gets its
 * context, entity, key and one block of slots in attach. From then on the keyed methods turn a
 * name into an index through the entity and leave writing to the context, which keeps the masks,
 * the undo steps and both ends of a relationship. Until attach has run, and while the object is
 * flagged deleted, reads give empty values and writes return early. The context reports stored
 * changes back through the announce methods, which tell the notifier, if one was made, and then
 * the subclass hook.
 */
#include "platform/store/ManagedObject.h"

#include "platform/store/EntityDescription.h"
#include "platform/store/ObjectChangeNotifier.h"
#include "platform/store/ObjectContext.h"

#include <QDebug>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <new>

namespace qw {

namespace {

// Each object's memory starts with this, saying where it came from; the object follows it.
struct ObjectMemoryHeader
{
    // The alignment also makes the header's size a multiple of it, so an object placed right
    // behind the header is as well aligned as the block itself. With a 16-byte max_align_t the
    // flag takes one byte and the object starts at offset 16.
    alignas(std::max_align_t) bool onHeap;
};

void *objectAfterHeader(std::byte *block, bool onHeap)
{
    new (block) ObjectMemoryHeader{onHeap};
    return block + sizeof(ObjectMemoryHeader);
}

} // namespace

// Heap and arena objects are both deleted through the plain operator delete, which cannot ask
// where the memory came from. The flag written here answers it.
void *ManagedObject::operator new(std::size_t bytes)
{
    return objectAfterHeader(static_cast<std::byte *>(::operator new(sizeof(ObjectMemoryHeader) + bytes)), true);
}

// The flag must be false here, or operator delete would hand the heap memory that the heap did not
// give out.
void *ManagedObject::operator new(std::size_t bytes, ObjectArena::Cursor &arena)
{
    return objectAfterHeader(arena.allocate(sizeof(ObjectMemoryHeader) + bytes), false);
}

void ManagedObject::operator delete(void *memory)
{
    if (!memory)
        return;
    // Steps back over the header, so `memory` must be the address that operator new returned. The
    // virtual destructor sees to that also when an object is deleted through a base pointer.
    auto *header = reinterpret_cast<ObjectMemoryHeader *>(static_cast<std::byte *>(memory) - sizeof(ObjectMemoryHeader));
    if (header->onHeap)
        ::operator delete(header);
}

// The language calls this form when a constructor throws after the arena form of operator new.
void ManagedObject::operator delete(void *, ObjectArena::Cursor &)
{
    // Arena memory stays with the arena.
}

ManagedObject::ManagedObject() = default;

ManagedObject::~ManagedObject()
{
    // An object that was never attached has no slots, and no entity to count them by.
    if (!storage_)
        return;
    // The slots were constructed by hand in raw bytes, so their destructors must run even when the
    // bytes belong to the arena. Otherwise what the values hold on the heap would leak.
    std::destroy_n(values(), entity_->attributeCount());
    std::destroy_n(relations(), entity_->relationshipCount());
    if (ownsStorage_)
        delete[] storage_;
}

// Meant to run once per object: a second call would replace storage_ without destroying the slots
// in it. The entity is kept as a plain pointer and the destructor still counts by it, so it has to
// outlive the object.
void ManagedObject::attach(ObjectContext *context, const EntityDescription *entity, qint64 key, ObjectArena::Cursor *arena)
{
    context_ = context;
    entity_ = entity;
    key_ = key;
    // The relation slots start right behind the last QVariant, so that offset must suit their
    // alignment for any number of attributes.
    static_assert(sizeof(QVariant) % alignof(RelationSlot) == 0);
    const std::size_t valueBytes = sizeof(QVariant) * static_cast<std::size_t>(entity->attributeCount());
    const std::size_t slotBytes = sizeof(RelationSlot) * static_cast<std::size_t>(entity->relationshipCount());
    ownsStorage_ = arena == nullptr;
    storage_ = arena ? arena->allocate(valueBytes + slotBytes) : new std::byte[valueBytes + slotBytes];
    // Value construction makes each attribute an invalid QVariant, which is an absent value, until
    // the context fills it.
    std::uninitialized_value_construct_n(values(), entity->attributeCount());
    std::uninitialized_value_construct_n(relations(), entity->relationshipCount());
}

RelationSlot *ManagedObject::relations() const
{
    // Skips the values: with 3 attributes the first relation slot lies 3 * sizeof(QVariant) bytes
    // into storage_.
    return reinterpret_cast<RelationSlot *>(storage_ + sizeof(QVariant) * static_cast<std::size_t>(entity_->attributeCount()));
}

QString ManagedObject::entityName() const
{
    return entity_ ? entity_->name() : QString();
}

ObjectContext *ManagedObject::context() const
{
    return deleted_ ? nullptr : context_;
}

ObjectID ManagedObject::objectID() const
{
    // Tests context_ and not isLive(), so a deleted object still has its identifier.
    if (!context_ || !entity_)
        return {};
    return ObjectID(entity_, key_, context_->storeToken());
}

QUrl ManagedObject::persistentStoreURL() const
{
    return isLive() ? context_->persistentStoreURL() : QUrl();
}

bool ManagedObject::isInserted() const
{
    return isLive() && !stored_;
}

bool ManagedObject::isUpdated() const
{
    // Baseline writes set writeMask_ alone, so an object touched by nothing else does not count as
    // updated.
    return isLive() && stored_ && changedMask_ != 0;
}

bool ManagedObject::hasChanges() const
{
    // A deleted object counts as long as the file has its row. One inserted and deleted between
    // two saves has no row and leaves nothing to write.
    return isInserted() || isUpdated() || (context_ && deleted_ && stored_);
}

QVariantMap ManagedObject::changedValues() const
{
    QVariantMap changed;
    if (!isLive())
        return changed;
    for (int index = 0; index < entity_->attributeCount(); ++index) {
        // Tests attribute bits alone. The mask also records relationships, under the bits that
        // relationshipBit gives them.
        if (changedMask_ & (quint64(1) << index))
            changed.insert(entity_->attributes()[index].name, context_->readAttribute(this, index));
    }
    return changed;
}

// MARK: Attributes

QVariant ManagedObject::value(const QString &key) const
{
    return primitiveValue(key);
}

void ManagedObject::setValue(const QString &key, const QVariant &value)
{
    if (!isLive())
        return;
    const int attribute = entity_->attributeIndex(key);
    if (attribute < 0) {
        qWarning() << "ManagedObject::setValue: the entity" << entity_->name() << "has no attribute" << key;
        return;
    }
    // The context converts the value, compares it with the old one, stores it and announces it.
    // While a baseline scope is open it treats the write as baseline, whatever kind is passed
    // here.
    context_->writeAttribute(this, attribute, value, ObjectContext::WriteKind::Ordinary);
}

QVariant ManagedObject::primitiveValue(const QString &key) const
{
    if (!isLive())
        return QVariant();
    const int attribute = entity_->attributeIndex(key);
    // This may load a lazy value, so even a const read can go to the store.
    return attribute < 0 ? QVariant() : context_->readAttribute(this, attribute);
}

void ManagedObject::setPrimitiveValue(const QString &key, const QVariant &value)
{
    if (!isLive())
        return;
    const int attribute = entity_->attributeIndex(key);
    if (attribute < 0) {
        qWarning() << "ManagedObject::setPrimitiveValue: the entity" << entity_->name() << "has no attribute" << key;
        return;
    }
    context_->writeAttribute(this, attribute, value, ObjectContext::WriteKind::Primitive);
}

void ManagedObject::willChangeValue(const QString &key)
{
    if (isLive())
        context_->beginExplicitChange(this, key);
}

void ManagedObject::didChangeValue(const QString &key)
{
    if (isLive())
        context_->endExplicitChange(this, key);
}

QVariantMap ManagedObject::valuesForKeys(const QStringList &keys) const
{
    QVariantMap values;
    for (const QString &key : keys)
        values.insert(key, value(key));
    return values;
}

void ManagedObject::setValuesForKeys(const QVariantMap &values)
{
    // Each key is a separate write with its own notice and undo step, in the map's key order. An
    // unknown key is warned about and the rest still go through.
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        setValue(it.key(), it.value());
}

// MARK: Relationships

ManagedObject *ManagedObject::relatedObject(const QString &key) const
{
    if (!isLive())
        return nullptr;
    const int relationship = entity_->relationshipIndex(key);
    if (relationship < 0 || entity_->relationships()[relationship].isToMany())
        return nullptr;
    return relations()[relationship].target();
}

void ManagedObject::setRelatedObject(const QString &key, ManagedObject *object)
{
    if (!isLive())
        return;
    const int relationship = entity_->relationshipIndex(key);
    if (relationship < 0 || entity_->relationships()[relationship].isToMany()) {
        qWarning() << "ManagedObject::setRelatedObject: the entity" << entity_->name() << "has no to-one" << key;
        return;
    }
    // A null object skips the check and clears the relationship.
    if (object && !context_->canRelate(this, relationship, object))
        return;
    context_->setToOne(this, relationship, object);
}

QList<ManagedObject *> ManagedObject::relatedObjects(const QString &key) const
{
    if (!isLive())
        return {};
    const int relationship = entity_->relationshipIndex(key);
    if (relationship < 0 || !entity_->relationships()[relationship].isToMany())
        return {};
    const std::vector<ManagedObject *> &members = relations()[relationship].members();
    // A copy, so the caller can add and remove members while walking the result.
    return QList<ManagedObject *>(members.begin(), members.end());
}

qsizetype ManagedObject::relatedObjectCount(const QString &key) const
{
    if (!isLive())
        return 0;
    const int relationship = entity_->relationshipIndex(key);
    if (relationship < 0 || !entity_->relationships()[relationship].isToMany())
        return 0;
    return static_cast<qsizetype>(relations()[relationship].members().size());
}

void ManagedObject::addRelatedObject(const QString &key, ManagedObject *object)
{
    if (!isLive() || !object)
        return;
    const int relationship = entity_->relationshipIndex(key);
    if (relationship < 0 || !entity_->relationships()[relationship].isToMany()) {
        qWarning() << "ManagedObject::addRelatedObject: the entity" << entity_->name() << "has no to-many" << key;
        return;
    }
    if (!context_->canRelate(this, relationship, object))
        return;
    // Membership is changed from the member's to-one end, and setToOne keeps this list in step
    // with it. An object that is already a member stays at its place.
    const int inverse = entity_->inverseIndex(relationship);
    if (object->relations()[inverse].target() != this)
        context_->setToOne(object, inverse, this);
}

void ManagedObject::removeRelatedObject(const QString &key, ManagedObject *object)
{
    if (!isLive() || !object)
        return;
    const int relationship = entity_->relationshipIndex(key);
    if (relationship < 0 || !entity_->relationships()[relationship].isToMany())
        return;
    const int inverse = entity_->inverseIndex(relationship);
    // The entity is compared first because `inverse` is an index into the destination entity's
    // relationships and means nothing on another kind of object.
    if (object->entity_ == entity_->destination(relationship) && object->relations()[inverse].target() == this)
        context_->setToOne(object, inverse, nullptr);
}

void ManagedObject::insertRelatedObject(const QString &key, ManagedObject *object, qsizetype index)
{
    if (!isLive() || !object)
        return;
    const int relationship = entity_->relationshipIndex(key);
    if (relationship < 0 || !entity_->relationships()[relationship].isOrdered()) {
        qWarning() << "ManagedObject::insertRelatedObject: the entity" << entity_->name() << "has no ordered" << key;
        return;
    }
    if (!context_->canRelate(this, relationship, object))
        return;
    const std::vector<ManagedObject *> &members = relations()[relationship].members();
    const auto found = std::find(members.begin(), members.end(), object);
    if (found != members.end()) {
        // Moving a member leaves the count as it is, so its highest place is size - 1, while a
        // newcomer may also go behind the last one. With 3 members, index 9 becomes 2 for a member
        // and 3 for a newcomer.
        const qsizetype last = static_cast<qsizetype>(members.size()) - 1;
        context_->moveMember(this, relationship, found - members.begin(), std::clamp<qsizetype>(index, 0, last));
        return;
    }
    context_->setToOne(object, entity_->inverseIndex(relationship), this,
                       std::clamp<qsizetype>(index, 0, static_cast<qsizetype>(members.size())));
}

void ManagedObject::moveRelatedObject(const QString &key, qsizetype from, qsizetype to)
{
    if (!isLive())
        return;
    const int relationship = entity_->relationshipIndex(key);
    if (relationship < 0 || !entity_->relationships()[relationship].isOrdered())
        return;
    const auto count = static_cast<qsizetype>(relations()[relationship].members().size());
    if (from < 0 || to < 0 || from >= count || to >= count || from == to)
        return;
    context_->moveMember(this, relationship, from, to);
}

void ManagedObject::setRelatedObjectsOrder(const QString &key, const QList<ManagedObject *> &order)
{
    if (!isLive())
        return;
    const int relationship = entity_->relationshipIndex(key);
    if (relationship < 0 || !entity_->relationships()[relationship].isOrdered())
        return;
    context_->reorderMembers(this, relationship, std::vector<ManagedObject *>(order.begin(), order.end()));
}

// MARK: Notices

ObjectChangeNotifier *ManagedObject::changeNotifier()
{
    if (!notifier_)
        notifier_ = std::make_unique<ObjectChangeNotifier>();
    return notifier_.get();
}

void ManagedObject::sendObjectDidChange()
{
    if (notifier_)
        emit notifier_->objectDidChange();
}

void ManagedObject::announceChange(const QString &key)
{
    if (notifier_) {
        emit notifier_->objectDidChange();
        emit notifier_->valueDidChange(key);
    }
    // Outside the test above, because the subclass hook must run whether or not anyone observes
    // the object.
    didStoreChange(key);
}

void ManagedObject::announceLifeChange()
{
    sendObjectDidChange();
    didStoreLifeChange(context_);
}

} // namespace qw
