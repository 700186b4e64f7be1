#pragma once

#include "platform/Result.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ObjectArena.h"
#include "platform/store/ObjectID.h"
#include "platform/store/PersistentStore.h"

#include <QHash>
#include <QList>
#include <QMultiHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>
#include <unordered_set>
#include <vector>

namespace qw {

class EntityDescription;
class ManagedObject;
class ObjectModel;
class UndoManager;

// What changed since the last objectsDidChange. An object is in one list at most: one inserted and
// changed in the same round is only inserted. Changes count alike whether or not the object has been saved.
struct ObjectChanges
{
    QList<ManagedObject *> inserted;
    QList<ManagedObject *> updated;
    QList<ManagedObject *> deleted;
};

// The object graph of one store in memory: the identity map (exactly one live object per stored row),
// change tracking, delete rules, fetching, saving and undo registration. Everything runs on the
// thread that owns the context.
//
// Deletions apply their delete rules at once (cascade, nullify, deny), so hooks and undo see every
// deleted object. Objects, deleted ones included, live until the context is destroyed.
class ObjectContext : public QObject
{
    Q_OBJECT

public:
    // A context without a store (objects in memory only; save() fails).
    explicit ObjectContext(std::shared_ptr<const ObjectModel> model, QObject *parent = nullptr);
    // Opens the store file (creating, migrating and checking it, see PersistentStore) and loads its
    // objects; awakeFromFetch runs for each of them once the whole graph is loaded.
    static Result<std::unique_ptr<ObjectContext>> open(std::shared_ptr<const ObjectModel> model, const QString &path,
                                                       PersistentStore::OpenMode mode = PersistentStore::OpenMode::ReadWrite);
    ~ObjectContext() override;

    const ObjectModel &model() const { return *model_; }
    PersistentStore *store() const { return store_.get(); }
    QUrl persistentStoreURL() const;
    const QString &storeToken() const { return token_; }

    // Every change made through the objects registers its inverse here (none without a manager).
    void setUndoManager(UndoManager *manager);
    UndoManager *undoManager() const;

    // Changes made while a pause exists are tracked and saved but not undoable (view state).
    class UndoRegistrationPause
    {
    public:
        explicit UndoRegistrationPause(ObjectContext *context);
        ~UndoRegistrationPause();
        UndoRegistrationPause(const UndoRegistrationPause &) = delete;
        UndoRegistrationPause &operator=(const UndoRegistrationPause &) = delete;

    private:
        QPointer<ObjectContext> context_;
    };

    // Writes made while a scope exists complete the state as loaded, like those of awakeFromFetch: they
    // are no changes (hasChanges stays as it was), register no undo, send no notices, and reach the file
    // with the next save of a real change. For values derived from what was loaded, which an older file
    // may lack and which need more than the objects themselves (files beside the store, say). A baseline
    // write that puts back the value the file holds leaves the value as unwritten.
    class BaselineScope
    {
    public:
        explicit BaselineScope(ObjectContext *context);
        ~BaselineScope();
        BaselineScope(const BaselineScope &) = delete;
        BaselineScope &operator=(const BaselineScope &) = delete;

    private:
        QPointer<ObjectContext> context_;
    };

    // Makes the baseline writes made so far (of live, stored objects, and the store's baseline metadata)
    // count as changes, so that the next save writes them: for state kept as no edit while a document is
    // open that must still reach the file when it closes. Registers no undo.
    void keepBaselineWritesWithNextSave();

    // A new object of the entity's registered class, with its row key and default values; null for
    // an unknown entity.
    ManagedObject *insert(const QString &entityName);
    template<typename T>
    T *insert(const QString &entityName)
    {
        return dynamic_cast<T *>(insert(entityName));
    }

    // Deletes the object and, by the delete rules, cascades down and nullifies inverses. A deny rule
    // with a non-empty relationship refuses the whole deletion with an error and changes nothing.
    Status deleteObject(ManagedObject *object);

    // Sends objectsDidChange for the changes since the last call. Also runs by itself once control
    // returns to the event loop, and before each save.
    void processPendingChanges();
    bool hasChanges() const;
    // Counts every insertion, deletion, restoration and write of an object (baseline writes included),
    // at once, not when the changes are processed: what is derived from the objects and kept with this
    // count (an order, a numbering) is current while the count is unchanged.
    quint64 changeCount() const { return changeCount_; }
    // Counts every insertion, deletion and restoration of an object alone: what depends only on which
    // objects exist (the places of known objects in a list) is current while this count is unchanged,
    // through any number of writes.
    quint64 lifeChangeCount() const { return lifeChangeCount_; }

    // Writes the inserted, updated and deleted objects in one transaction. On failure nothing is
    // written, the context keeps its changes and the error says why.
    Status save();

    Result<QList<ManagedObject *>> fetch(const FetchRequest &request) const;
    template<typename T>
    Result<QList<T *>> fetch(const FetchRequest &request) const
    {
        Result<QList<ManagedObject *>> objects = fetch(request);
        if (!objects)
            return objects.error();
        QList<T *> typed;
        for (ManagedObject *object : *objects) {
            if (T *cast = dynamic_cast<T *>(object))
                typed.append(cast);
        }
        return typed;
    }

    // A context whose store is open read-only can let go of the large (lazy) values it has read, for a
    // reader that reads each object once, such as a print run: once enabled, every lazy value read is
    // remembered, and releaseReadLazyValues() turns those values back into faults, read from the file
    // again when next asked for. Values written since they were read are kept, and so are those of the
    // entities named in `keptEntities` (values read over and over). Refused (false) by a context that
    // has no store or may write it.
    bool enableLazyValueRelease(const QStringList &keptEntities = {});
    // Gives back the memory of the lazy values read since the last release; the number of values let go.
    qsizetype releaseReadLazyValues();

    // Which objects readStoredLazyValues reads.
    enum class StoredValueSelection {
        // Those that have not read the value yet: what each would read when asked.
        notReadYet,
        // Every object with a row in the file, deleted ones too, whatever it holds in memory: the value as
        // last saved.
        everyStoredRow,
    };
    // For a reader that needs each value once and briefly (a search of every text): hands `visit` the bytes
    // the file holds for the binary lazy attribute `key` of the selected objects, a hundred objects per
    // query, without keeping them in the objects. The bytes last for the call only; an absent value comes as
    // null bytes. Objects without that attribute are passed over. False when there is no store or a query
    // failed, which leaves some of the objects not handed over.
    bool readStoredLazyValues(const QList<const ManagedObject *> &objects, const QString &key,
                              StoredValueSelection selection,
                              const std::function<void(const ManagedObject *, QByteArrayView)> &visit) const;

    // While the loaded objects awake (awakeFromFetch): whether the ordered list `key` of `owner` was read
    // without any stored position, as a file written before the list kept its order holds it. Such a list
    // is in key order, and it is numbered with the next save.
    bool loadedWithoutStoredOrder(const ManagedObject *owner, const QString &key) const;

    // The live object with that identifier in this context, or null (deleted, missing, another store).
    ManagedObject *existingObject(const ObjectID &id) const;
    // The identifier a URI names, when it names a live object of this context's store.
    std::optional<ObjectID> objectIDForURI(const QUrl &uri) const;

signals:
    void objectsDidChange(const qw::ObjectChanges &changes);
    void didSave();

private:
    friend class ManagedObject;

    enum class WriteKind {
        Ordinary,  // notified, undoable, a change
        Primitive, // a change, not notified, not undoable
        Baseline,  // neither (awakeFromFetch): only written with the next save
    };

    struct EntityObjects
    {
        std::vector<std::unique_ptr<ManagedObject>> objects; // in key order
        // For each indexed attribute: uuid -> objects (deleted ones included; checked on use). Built
        // by the first fetch that needs it, then kept up to date.
        QHash<int, QMultiHash<QUuid, ManagedObject *>> indexes;
    };

    struct PendingSet
    {
        QList<ManagedObject *> list;
        QSet<ManagedObject *> members;
        void add(ManagedObject *object);
        void clear();
    };

    struct ExplicitChange
    {
        QVariant oldValue;
        int depth = 0;
    };

    struct LoadingPlan;
    struct LoadedRows;
    Status loadObjects();
    Status readRows(std::vector<LoadedRows> &loaded);
    bool readRowsInParallel(const std::vector<LoadingPlan> &plans, int threadCount, std::vector<LoadedRows> &loaded);
    void addLoadedObject(const EntityDescription &entity, const LoadingPlan &plan, const PersistentStore::StoredRow &row,
                         LoadedRows &into, ObjectArena::Cursor *arena = nullptr);
    ManagedObject *attachNewObject(const EntityDescription &entity, qint64 key);
    ManagedObject *objectFor(const EntityDescription &entity, qint64 key) const;

    // Attribute access used by ManagedObject.
    QVariant readAttribute(const ManagedObject *object, int attribute) const;
    void writeAttribute(ManagedObject *object, int attribute, const QVariant &value, WriteKind kind);
    void beginExplicitChange(ManagedObject *object, const QString &key);
    void endExplicitChange(ManagedObject *object, const QString &key);
    bool loadFault(const ManagedObject *object, int attribute) const;
    void followBaselineWrite(ManagedObject *object, int attribute, const std::optional<QVariant> &fileValue);
    void updateIndex(ManagedObject *object, int attribute, const QVariant &oldValue, const QVariant &newValue);
    const QMultiHash<QUuid, ManagedObject *> &uuidIndex(const EntityDescription &entity, int attribute) const;

    // Relationship primitives; each keeps both ends, notifies and registers its inverse.
    void setToOne(ManagedObject *object, int relationship, ManagedObject *target, qsizetype index = -1);
    void link(ManagedObject *object, int relationship, ManagedObject *target, qsizetype index);
    void unlink(ManagedObject *object, int relationship);
    void moveMember(ManagedObject *owner, int relationship, qsizetype from, qsizetype to);
    // Puts the members in the order given, which must hold exactly them; its undo puts back the former order.
    void reorderMembers(ManagedObject *owner, int relationship, const std::vector<ManagedObject *> &order);
    void markRelationshipChanged(ManagedObject *object, int relationship);
    void markPositionsChanged(ManagedObject *owner, int relationship, qsizetype from, qsizetype to);
    bool canRelate(const ManagedObject *object, int relationship, const ManagedObject *target) const;

    // Deletion and insertion primitives used by deleteObject, insert, undo and redo.
    void markDeleted(ManagedObject *object, bool runHook, bool unlinkRemaining);
    void markInserted(ManagedObject *object);
    void unlinkAll(ManagedObject *object);
    std::vector<ManagedObject *> deletionSet(ManagedObject *object) const;

    void registerUndo(std::function<void()> action);
    bool isRegisteringUndo() const;
    void noteChanged(ManagedObject *object, WriteKind kind);
    void scheduleProcessPendingChanges();

    std::vector<PersistentStore::RowChange> rowChanges(Status *status);

    std::shared_ptr<const ObjectModel> model_;
    std::unique_ptr<PersistentStore> store_;
    QString token_;
    qint64 nextKey_ = 1;
    // The value slots of the objects a large store loads (declared before the objects, so it outlives them).
    std::unique_ptr<ObjectArena> loadingArena_;
    mutable std::vector<EntityObjects> entities_;
    std::unordered_set<ManagedObject *> touched_;
    quint64 changeCount_ = 0;
    quint64 lifeChangeCount_ = 0;
    PendingSet pendingInserted_, pendingUpdated_, pendingDeleted_;
    bool processScheduled_ = false;
    QPointer<UndoManager> undoManager_;
    int registrationPauses_ = 0;
    int baselineDepth_ = 0;
    QSet<const ManagedObject *> dying_;
    // See enableLazyValueRelease: whether it is on, the entities (by index) that keep their lazy values,
    // and the objects whose lazy values were read since the last release.
    bool releasesLazyValues_ = false;
    std::vector<bool> keepsLazyValues_;
    mutable std::vector<ManagedObject *> lazyValuesRead_;
    QHash<QPair<ManagedObject *, int>, ExplicitChange> explicitChanges_;
    // The file's values of the attributes that baseline writes changed since the last save.
    QHash<QPair<ManagedObject *, int>, QVariant> baselineFileValues_;
    // Only while loading: the ordered lists read without any stored position (loadedWithoutStoredOrder).
    QSet<QPair<ManagedObject *, int>> listsLoadedWithoutOrder_;
};

} // namespace qw

Q_DECLARE_METATYPE(qw::ObjectChanges)
