#pragma once

#include "platform/store/ObjectArena.h"
#include "platform/store/ObjectID.h"
#include "platform/store/RelationSlot.h"

#include <QList>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <QVariantMap>

#include <cstddef>
#include <memory>
#include <vector>

namespace qw {

class EntityDescription;
class ObjectChangeNotifier;
class ObjectContext;

// An object of the store: the base class of every entity class (`class Section : public ManagedObject`).
// Objects are made and owned by their ObjectContext (ObjectContext::insert, fetch) and live as long
// as it; entity classes add typed accessors over the generic ones, e.g.
//     QString title() const { return value("title").toString(); }
//
// A deleted object stays alive, flagged deleted, so undo can bring the very same object back. Reading
// a deleted object (or one without a context) gives empty values and writing to it does nothing.
class ManagedObject
{
public:
    ManagedObject();
    virtual ~ManagedObject();
    ManagedObject(const ManagedObject &) = delete;
    ManagedObject &operator=(const ManagedObject &) = delete;

    // Objects live on the heap or, when a large store is loaded, in its context's arena; deleting one
    // gives its memory back to the heap, or leaves it to the arena.
    static void *operator new(std::size_t bytes);
    static void *operator new(std::size_t bytes, ObjectArena::Cursor &arena);
    static void operator delete(void *memory);
    static void operator delete(void *memory, ObjectArena::Cursor &arena);

    const EntityDescription *entity() const { return entity_; }
    QString entityName() const;
    // The owning context; none while the object is deleted.
    ObjectContext *context() const;
    ObjectID objectID() const;
    // The file of the context's store, already for a new, unsaved object; empty without a store.
    QUrl persistentStoreURL() const;

    bool isInserted() const;
    bool isUpdated() const;
    bool isDeleted() const { return deleted_; }
    bool hasChanges() const;
    // The attributes changed since the last save, with their current values.
    QVariantMap changedValues() const;

    // Attributes by key. setValue converts to the attribute's type, sends the change notices, marks
    // the object changed and registers the undo step. An invalid QVariant is an absent value.
    QVariant value(const QString &key) const;
    void setValue(const QString &key, const QVariant &value);
    // The same without notices or undo registration (still saved). Between willChangeValue and
    // didChangeValue primitive writes count as one ordinary change: notified and undoable.
    QVariant primitiveValue(const QString &key) const;
    void setPrimitiveValue(const QString &key, const QVariant &value);
    void willChangeValue(const QString &key);
    void didChangeValue(const QString &key);
    // Absent values appear as invalid QVariants; setting one clears the attribute.
    QVariantMap valuesForKeys(const QStringList &keys) const;
    void setValuesForKeys(const QVariantMap &values);

    // To-one relationships. Setting keeps both ends of the inverse, also when the object moves from
    // one owner to another; the to-one end of an ordered to-many joins the end of the list.
    ManagedObject *relatedObject(const QString &key) const;
    template<typename T>
    T *relatedObject(const QString &key) const
    {
        return dynamic_cast<T *>(relatedObject(key));
    }
    void setRelatedObject(const QString &key, ManagedObject *object);

    // To-many relationships: unordered ones in creation order of their members, ordered ones in
    // their order.
    QList<ManagedObject *> relatedObjects(const QString &key) const;
    template<typename T>
    QList<T *> relatedObjects(const QString &key) const
    {
        QList<T *> typed;
        for (ManagedObject *object : relatedObjects(key)) {
            if (T *cast = dynamic_cast<T *>(object))
                typed.append(cast);
        }
        return typed;
    }
    qsizetype relatedObjectCount(const QString &key) const;
    void addRelatedObject(const QString &key, ManagedObject *object);
    void removeRelatedObject(const QString &key, ManagedObject *object);
    // Ordered to-many only: places `object` at `index` (clamped), moving it if it is already a member.
    void insertRelatedObject(const QString &key, ManagedObject *object, qsizetype index);
    // Ordered to-many only: the member at `from` ends up at `to`. Out-of-range positions do nothing.
    void moveRelatedObject(const QString &key, qsizetype from, qsizetype to);
    // Ordered to-many only: puts the members in the order of `order`, which must hold exactly the members
    // (else nothing changes). Its undo puts back the former order, whatever moved in between.
    void setRelatedObjectsOrder(const QString &key, const QList<ManagedObject *> &order);

    // The object's change signals (made on first use).
    ObjectChangeNotifier *changeNotifier();
    // Announces a change the store does not see: one of a value kept outside the store, or of what the
    // object shows of others (a container's order, which its children's sort numbers make).
    void sendObjectDidChange();

protected:
    // After the object was inserted into a context; writes here are part of the insertion.
    virtual void awakeFromInsert() {}
    // After the object was loaded from the store; writes here are the loaded baseline: they do not
    // make the context dirty and are not undoable (they are saved along with the next real change).
    virtual void awakeFromFetch() {}
    // Before the object is deleted, for cascaded deletions too. `byUndoOrRedo` tells hooks with side
    // effects outside the store (files) that an undo or redo is replaying the deletion. Attribute
    // writes to the object itself here belong to the deletion: undoing it keeps them.
    virtual void prepareForDeletion(bool byUndoOrRedo) { Q_UNUSED(byUndoOrRedo); }
    // After an ordinary write of the attribute or relationship `key` (undo and redo too) was stored and
    // announced: where a kind tells the objects whose announcements depend on that value.
    virtual void didStoreChange(const QString &key) { Q_UNUSED(key); }
    // After the object was deleted or brought back (by undo and redo too) and that was announced. The
    // context is the object's own, which context() does not give while the object is deleted.
    virtual void didStoreLifeChange(ObjectContext *context) { Q_UNUSED(context); }

private:
    friend class ObjectContext;

    bool isLive() const { return context_ && !deleted_; }
    // After a write of `key` is stored: objectDidChange, then valueDidChange(key), then didStoreChange.
    void announceChange(const QString &key);
    // After the object was deleted or brought back: objectDidChange, then didStoreLifeChange.
    void announceLifeChange();
    // Gives the object its entity and its value slots (one allocation: opening makes many objects), from
    // the arena when a cursor is given (which then outlives the object), else from the heap.
    void attach(ObjectContext *context, const EntityDescription *entity, qint64 key, ObjectArena::Cursor *arena = nullptr);

    // The value slots (one per attribute) and the relationship slots (one per relationship) follow each
    // other in storage_.
    QVariant *values() const { return reinterpret_cast<QVariant *>(storage_); }
    RelationSlot *relations() const;

    // A large store holds many objects: the members are ordered so that the flags come last, where a
    // subclass's own small members can share their word.
    ObjectContext *context_ = nullptr;
    const EntityDescription *entity_ = nullptr;
    qint64 key_ = 0;
    std::byte *storage_ = nullptr;
    quint64 writeMask_ = 0;   // properties whose stored column differs from the file
    quint64 changedMask_ = 0; // properties changed since the last save (not counting the baseline)
    quint64 faultMask_ = 0;   // lazy attributes not read from the file yet
    std::unique_ptr<ObjectChangeNotifier> notifier_;
    bool ownsStorage_ = false;
    bool deleted_ = false;
    bool stored_ = false;     // the file has a row for the object
};

} // namespace qw
