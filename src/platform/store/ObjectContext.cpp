/*
 * Keeps the object graph of a store in memory and records what must be written back. Opening reads
 * the rows, turns foreign keys into pointers and then runs the fetch hooks. Later changes pass
 * through a few primitives, such as writeAttribute, link, unlink and markDeleted, which update the
 * object's state, add it to touched_ and register their own inverse as the undo step. A queued
 * pass gathers the pending objects into one objectsDidChange signal. save turns touched_ and the
 * masks into row changes and resets them once the store has accepted the write.
 */
#include "platform/store/ObjectContext.h"

#include "platform/UndoManager.h"
#include "platform/store/AttributeValues.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/ObjectChangeNotifier.h"
#include "platform/store/ObjectModel.h"
#include "platform/store/StoreError.h"

#include <QDebug>
#include <QMetaObject>

#include <algorithm>
#include <future>
#include <iterator>
#include <limits>
#include <thread>
#include <unordered_map>

namespace qw {

namespace {

// The bit of a property in an object's 64-bit masks. `property` must lie in 0..63, since a shift
// by the full width or more is undefined. Attributes pass their index, relationships the number
// that relationshipBit gives.
quint64 bit(int property)
{
    return quint64(1) << property;
}

// Stores with more rows ever made than this read their rows on several threads, in ranges of keys.
constexpr qint64 kParallelLoadingLimit = 20000;
constexpr qint64 kKeysPerLoadingRange = 4096;
constexpr unsigned kMaximumLoadingThreads = 8;

// The relationships of the entity whose foreign keys its rows hold, by index.
std::vector<int> relationshipsWithForeignKeys(const EntityDescription &entity)
{
    // The ascending order matters: addLoadedObject stores a row's links in this order and
    // loadObjects takes them out again in the same one.
    std::vector<int> keyed;
    for (int index = 0; index < entity.relationshipCount(); ++index) {
        if (entity.storesForeignKey(index))
            keyed.push_back(index);
    }
    return keyed;
}

// Orders two values for sorting: absent first, then by value.
int compareValues(const QVariant &a, const QVariant &b)
{
    // If only a is absent this gives 0 - 1 = -1; if both are absent it gives 0, a tie.
    if (!a.isValid() || !b.isValid())
        return int(a.isValid()) - int(b.isValid());
    // This comparison goes by character code, so capitals come before small letters and no locale
    // plays a part.
    if (a.typeId() == QMetaType::QString && b.typeId() == QMetaType::QString)
        return a.toString().compare(b.toString());
    const QPartialOrdering order = QVariant::compare(a, b);
    if (order == QPartialOrdering::Less)
        return -1;
    if (order == QPartialOrdering::Greater)
        return 1;
    // Equal values and values that QVariant cannot order both come out as ties.
    return 0;
}

} // namespace

// MARK: Construction

ObjectContext::ObjectContext(std::shared_ptr<const ObjectModel> model, QObject *parent)
    : QObject(parent), model_(std::move(model)), token_(QUuid::createUuid().toString(QUuid::Id128))
{
    Q_ASSERT(model_ && model_->isFinalized());
    // entities_ is addressed by EntityDescription::index(), so the model's indexes must run from 0
    // and stay below its entity count.
    entities_.resize(model_->entities().size());
}

Result<std::unique_ptr<ObjectContext>> ObjectContext::open(std::shared_ptr<const ObjectModel> model,
                                                           const QString &path, PersistentStore::OpenMode mode)
{
    Result<std::unique_ptr<PersistentStore>> store = PersistentStore::open(path, model, mode);
    if (!store)
        return store.error();
    auto context = std::make_unique<ObjectContext>(std::move(model));
    context->store_ = std::move(*store);
    // Replaces the random token from the constructor before loadObjects runs, because a fetch hook
    // may already ask an object for its identifier.
    context->token_ = context->store_->token();
    // Also set before loading: a fetch hook may insert objects, and these take their keys from
    // here.
    context->nextKey_ = context->store_->nextKey();
    const Status loaded = context->loadObjects();
    // A damaged file explains a failed load best, so the check's answer comes first.
    if (Status checked = context->store_->waitForIntegrityCheck(); !checked)
        return checked.error();
    if (!loaded)
        return loaded.error();
    return context;
}

ObjectContext::~ObjectContext()
{
    // Undo steps refer to this context's objects; they must not outlive it.
    if (undoManager_)
        undoManager_->removeAllActionsWithTarget(this);
}

QUrl ObjectContext::persistentStoreURL() const
{
    return store_ ? store_->url() : QUrl();
}

void ObjectContext::setUndoManager(UndoManager *manager)
{
    if (undoManager_ == manager)
        return;
    // The old manager's steps hold raw pointers into this context and could replay changes that
    // the new manager knows nothing of.
    if (undoManager_)
        undoManager_->removeAllActionsWithTarget(this);
    undoManager_ = manager;
}

UndoManager *ObjectContext::undoManager() const
{
    return undoManager_.data();
}

ObjectContext::UndoRegistrationPause::UndoRegistrationPause(ObjectContext *context) : context_(context)
{
    // A count and not a flag, so pauses can nest and registration resumes when the last one ends.
    if (context_)
        ++context_->registrationPauses_;
}

ObjectContext::UndoRegistrationPause::~UndoRegistrationPause()
{
    if (context_)
        --context_->registrationPauses_;
}

ObjectContext::BaselineScope::BaselineScope(ObjectContext *context) : context_(context)
{
    // While the count is above zero, property writes are baseline: they register no undo step,
    // send no notice and set no bit in changedMask_. Scopes nest in the same way as the pauses.
    if (context_)
        ++context_->baselineDepth_;
}

ObjectContext::BaselineScope::~BaselineScope()
{
    if (context_)
        --context_->baselineDepth_;
}

// MARK: Loading

ManagedObject *ObjectContext::attachNewObject(const EntityDescription &entity, qint64 key)
{
    // The object is appended, so its key must be higher than those the entity already holds,
    // because objectFor searches the vector by bisection. insert hands out rising keys from
    // nextKey_, which keeps that order.
    std::unique_ptr<ManagedObject> object = entity.createObject();
    object->attach(this, &entity, key);
    ManagedObject *raw = object.get();
    entities_[entity.index()].objects.push_back(std::move(object));
    return raw;
}

ManagedObject *ObjectContext::objectFor(const EntityDescription &entity, qint64 key) const
{
    const auto &objects = entities_[entity.index()].objects;
    // Needs the objects in ascending key order. With keys 1, 4 and 9, a search for 5 stops at 9,
    // whose key differs, so the answer is null.
    const auto found = std::lower_bound(objects.begin(), objects.end(), key,
                                        [](const std::unique_ptr<ManagedObject> &object, qint64 wanted) {
                                            return object->key_ < wanted;
                                        });
    return found != objects.end() && (*found)->key_ == key ? found->get() : nullptr;
}

// What loading needs to know of each entity: the lazy attributes, which start as faults, and the
// relationships whose foreign keys the rows hold.
struct ObjectContext::LoadingPlan
{
    quint64 lazyMask = 0;
    std::vector<int> keyedRelationships;
};

// The objects made from a run of stored rows, with the keys their relationships name.
struct ObjectContext::LoadedRows
{
    // Where a row's foreign key points, and its place in the destination's ordered list (-1 for none).
    struct Link
    {
        qint64 key;
        qint64 position;
    };
    std::vector<std::unique_ptr<ManagedObject>> objects;
    // Per object in order, per keyed relationship of the entity; in runs as they were read, which
    // joining moves instead of copying.
    std::vector<std::vector<Link>> linkRuns;

    void append(LoadedRows &&more)
    {
        std::move(more.objects.begin(), more.objects.end(), std::back_inserter(objects));
        std::move(more.linkRuns.begin(), more.linkRuns.end(), std::back_inserter(linkRuns));
    }
    void addLink(Link link)
    {
        if (linkRuns.empty())
            linkRuns.emplace_back();
        linkRuns.back().push_back(link);
    }
};

// Touches nothing but the new object and `into`, so rows of different runs can be read on different
// threads.
void ObjectContext::addLoadedObject(const EntityDescription &entity, const LoadingPlan &plan, const PersistentStore::StoredRow &row,
                                    LoadedRows &into, ObjectArena::Cursor *arena)
{
    std::unique_ptr<ManagedObject> object = entity.createObject(arena);
    object->attach(this, &entity, row.key(), arena);
    // Stored and with empty masks, so an object just read does not count as changed.
    object->stored_ = true;
    // A lazy attribute's slot stays invalid for now, and its bit tells loadFault to read the value
    // at first use.
    object->faultMask_ = plan.lazyMask;
    for (int index = 0; index < entity.attributeCount(); ++index) {
        const AttributeDescription &attribute = entity.attributes()[index];
        // rowChanges does not write transient attributes, so there is no stored value to take and
        // they start from the model's default.
        if (attribute.transient)
            coerceAttributeValue(attribute.type, attribute.defaultValue, &object->values()[index]);
        else if (!attribute.isLazy())
            object->values()[index] = row.attribute(index);
    }
    // A link is added for each keyed relationship, empty ones too. loadObjects counts the links
    // off in order and would go out of step if one were left out.
    for (const int relationship : plan.keyedRelationships)
        into.addLink({row.foreignKey(relationship), row.position(relationship)});
    into.objects.push_back(std::move(object));
}

Status ObjectContext::readRows(std::vector<LoadedRows> &loaded)
{
    std::vector<LoadingPlan> plans;
    for (const auto &entity : model_->entities()) {
        LoadingPlan plan;
        for (int index = 0; index < entity->attributeCount(); ++index) {
            const AttributeDescription &attribute = entity->attributes()[index];
            // A transient attribute gets its value while loading, so it must not carry a fault
            // bit.
            if (attribute.isLazy() && !attribute.transient)
                plan.lazyMask |= bit(index);
        }
        plan.keyedRelationships = relationshipsWithForeignKeys(*entity);
        // plans is addressed by entity index later on, so the model's entity list has to be in
        // index order.
        plans.push_back(std::move(plan));
    }
    // hardware_concurrency may answer 0 when it cannot tell. The count is then 0 and reading stays
    // on this thread.
    const int threadCount = int(std::min(std::thread::hardware_concurrency(), kMaximumLoadingThreads));
    if (store_->nextKey() > kParallelLoadingLimit && threadCount > 1) {
        if (readRowsInParallel(plans, threadCount, loaded))
            return {};
        // Read once more one entity after the other, which also names what failed.
        for (LoadedRows &rows : loaded)
            rows = LoadedRows();
    }
    for (const auto &entity : model_->entities()) {
        LoadedRows &into = loaded[entity->index()];
        const LoadingPlan &plan = plans[entity->index()];
        // No cursor is passed on this path, so objects read here do not use the arena.
        Status read = store_->loadRows(*entity, [&](const PersistentStore::StoredRow &row) {
            addLoadedObject(*entity, plan, row, into);
        });
        if (!read)
            return read;
    }
    return {};
}

// Returns false on any failure or mismatch without naming a cause. readRows then discards what was
// read and goes through the tables one after the other.
bool ObjectContext::readRowsInParallel(const std::vector<LoadingPlan> &plans, int threadCount, std::vector<LoadedRows> &loaded)
{
    const Result<std::vector<PersistentStore::RowRange>> partition = store_->partitionRows(kKeysPerLoadingRange);
    if (!partition)
        return false;
    const std::vector<PersistentStore::RowRange> &ranges = *partition;
    // Counting passes over every table too, so it runs beside the reading.
    std::future<Result<std::vector<qint64>>> counting =
        std::async(std::launch::async, [store = store_.get()] { return store->countRows(); });
    // One result per range, so threads reading different ranges do not write to the same vectors.
    // This, like the cursors below, relies on a range and a reader number being used by one thread
    // at a time.
    std::vector<LoadedRows> parts(ranges.size());
    // The arena is a member because the objects and their slots stay in its memory after loading.
    if (!loadingArena_)
        loadingArena_ = std::make_unique<ObjectArena>();
    // One cursor per reading thread, not per range: each cursor leaves the rest of its last slice unused,
    // and a large store has hundreds of ranges.
    std::vector<ObjectArena::Cursor> cursors(static_cast<std::size_t>(threadCount), ObjectArena::Cursor(*loadingArena_));
    const Status read = store_->loadRowRanges(ranges, threadCount, [&](std::size_t reader, std::size_t index, const PersistentStore::StoredRow &row) {
        const EntityDescription &entity = *ranges[index].entity;
        addLoadedObject(entity, plans[entity.index()], row, parts[index], &cursors[reader]);
    });
    // Waited for before looking at `read`, so the counting task is done with the store's raw
    // pointer even when reading failed.
    const Result<std::vector<qint64>> rowCounts = counting.get();
    if (!read || !rowCounts)
        return false;
    // An entity's ranges follow each other by key, so their objects join in key order.
    for (const auto &entity : model_->entities()) {
        LoadedRows &into = loaded[entity->index()];
        const auto rowCount = static_cast<std::size_t>((*rowCounts)[entity->index()]);
        // Sized from the row count, so the parts can be moved in without growing the list again
        // and again.
        into.objects.reserve(rowCount);
    }
    for (std::size_t index = 0; index < ranges.size(); ++index)
        loaded[ranges[index].entity->index()].append(std::move(parts[index]));
    // Rows whose keys are no integers (a damaged file) fall in no range.
    for (const auto &entity : model_->entities()) {
        // If a table has 500 rows and 2 of them lie in no range, 498 objects arrive, the numbers
        // differ and the whole parallel attempt is rejected.
        if (qint64(loaded[entity->index()].objects.size()) != (*rowCounts)[entity->index()])
            return false;
    }
    return true;
}

Status ObjectContext::loadObjects()
{
    // Rows first, then the relationships between them (keys are resolved once every object exists),
    // then the ordered lists, and only then awakeFromFetch, so hooks see the whole graph.
    std::vector<LoadedRows> loaded(model_->entities().size());
    if (Status read = readRows(loaded); !read)
        return read;
    // Moves the objects out but leaves linkRuns in `loaded`, which the resolving below still
    // reads.
    for (const auto &entity : model_->entities())
        entities_[entity->index()].objects = std::move(loaded[entity->index()].objects);

    struct Positioned
    {
        qint64 position;
        ManagedObject *object;
    };
    // Members of ordered lists are gathered here first, because their rows come in key order and
    // not in list order.
    QHash<QPair<ManagedObject *, int>, std::vector<Positioned>> orderedLists;
    for (const auto &entity : model_->entities()) {
        const std::vector<int> keyedRelationships = relationshipsWithForeignKeys(*entity);
        const LoadedRows &pending = loaded[entity->index()];
        const auto &objects = entities_[entity->index()].objects;
        auto run = pending.linkRuns.begin();
        std::size_t inRun = 0;
        // Hands out the links in the order they were read, stepping over empty and used-up runs.
        // It may be called once per object and keyed relationship, as often as addLoadedObject
        // added a link; one call more would run past the last run.
        const auto nextLink = [&run, &inRun]() -> const LoadedRows::Link & {
            while (inRun == run->size()) {
                ++run;
                inRun = 0;
            }
            return (*run)[inRun++];
        };
        for (std::size_t row = 0; row < objects.size(); ++row) {
            ManagedObject *object = objects[row].get();
            for (const int index : keyedRelationships) {
                const LoadedRows::Link &stored = nextLink();
                const qint64 key = stored.key;
                // Key 0 is read as no relationship.
                if (key == 0)
                    continue;
                ManagedObject *target = objectFor(*entity->destination(index), key);
                if (!target)
                    continue; // a dangling key in the file reads as no relationship
                const int inverse = entity->inverseIndex(index);
                const RelationshipDescription &inverseDescription = target->entity_->relationships()[inverse];
                if (!inverseDescription.isToMany()) {
                    if (target->relations()[inverse].target())
                        continue; // a second claim on a one-to-one (damaged file) is ignored
                    target->relations()[inverse].setTarget(object);
                } else if (inverseDescription.isOrdered()) {
                    orderedLists[{target, inverse}].push_back({stored.position, object});
                } else {
                    // The rows are walked by ascending key, so appending yields the creation order
                    // that link later needs for its bisection.
                    target->relations()[inverse].editableMembers().push_back(object);
                }
                // Reached for accepted links only, so both ends agree: a refused claim leaves this
                // side empty as well.
                object->relations()[index].setTarget(target);
            }
        }
    }
    std::vector<std::pair<ManagedObject *, int>> misnumberedLists;
    for (auto it = orderedLists.begin(); it != orderedLists.end(); ++it) {
        std::vector<Positioned> &list = it.value();
        std::stable_sort(list.begin(), list.end(), [](const Positioned &a, const Positioned &b) {
            // Rows without a position go last; ties keep key order.
            const auto rank = [](qint64 position) { return position < 0 ? std::numeric_limits<qint64>::max() : position; };
            // Positions 5, -1, 0, 5 are sorted as 0, 5, 5, -1, with the two fives in key order.
            return rank(a.position) < rank(b.position);
        });
        std::vector<ManagedObject *> &members = it.key().first->relations()[it.key().second].editableMembers();
        members.reserve(list.size());
        bool numbered = true;
        bool anyPosition = false;
        for (std::size_t index = 0; index < list.size(); ++index) {
            members.push_back(list[index].object);
            // Stays true only for the positions 0, 1, 2 and so on without a gap. The list 0, 1, 3
            // fails at its third member.
            numbered = numbered && list[index].position == qint64(index);
            anyPosition = anyPosition || list[index].position >= 0;
        }
        if (!numbered)
            misnumberedLists.emplace_back(it.key().first, it.key().second);
        // Remembered for loadedWithoutStoredOrder, so a hook can tell an order that came from the
        // keys from one the file really holds.
        if (!anyPosition)
            listsLoadedWithoutOrder_.insert(it.key());
    }

    // Until the matching decrement, property writes count as baseline, both the renumbering and
    // those of the hooks.
    ++baselineDepth_;
    // A list whose positions are missing (a file of a program that kept no order there), repeated or
    // with gaps (a damaged file) is numbered afresh in the order it was read, with the next save.
    for (const auto &[owner, relationship] : misnumberedLists)
        markPositionsChanged(owner, relationship, 0, static_cast<qsizetype>(owner->relations()[relationship].members().size()));
    for (const auto &entity : model_->entities()) {
        // Index-based: a hook may insert objects, which appends to the vector.
        auto &objects = entities_[entity->index()].objects;
        const std::size_t loadedCount = objects.size();
        for (std::size_t row = 0; row < loadedCount; ++row)
            objects[row]->awakeFromFetch();
    }
    --baselineDepth_;
    // These entries serve the hooks; from here on loadedWithoutStoredOrder answers false.
    listsLoadedWithoutOrder_.clear();
    return {};
}

bool ObjectContext::loadedWithoutStoredOrder(const ManagedObject *owner, const QString &key) const
{
    // A null owner, an object without an entity and an unknown key all end as -1 and give false.
    const int relationship = owner && owner->entity_ ? owner->entity_->relationshipIndex(key) : -1;
    return relationship >= 0 && listsLoadedWithoutOrder_.contains({const_cast<ManagedObject *>(owner), relationship});
}

// MARK: Attributes

bool ObjectContext::loadFault(const ManagedObject *object, int attribute) const
{
    // The result tells whether the slot can be used, so it is also true when there was nothing to
    // read.
    if (!(object->faultMask_ & bit(attribute)))
        return true;
    // Filling a fault does not change the object as its users see it, which is why const readers
    // may do it.
    auto *mutableObject = const_cast<ManagedObject *>(object);
    if (!store_) {
        // Without a store there is nothing to read, so the slot keeps what it holds and the fault
        // is settled.
        mutableObject->faultMask_ &= ~bit(attribute);
        return true;
    }
    Result<QVariant> loaded = store_->loadLazyValue(*object->entity_, attribute, object->key_);
    if (!loaded) {
        qWarning() << "ObjectContext:" << loaded.error().localizedDescription;
        // The fault bit stays set, so the next read tries again.
        return false;
    }
    mutableObject->values()[attribute] = *loaded;
    mutableObject->faultMask_ &= ~bit(attribute);
    // releasesLazyValues_ is tested first because keepsLazyValues_ gets its size in
    // enableLazyValueRelease, together with that flag.
    if (releasesLazyValues_ && !keepsLazyValues_[object->entity_->index()])
        lazyValuesRead_.push_back(mutableObject);
    return true;
}

bool ObjectContext::readStoredLazyValues(const QList<const ManagedObject *> &objects, const QString &key,
                                         StoredValueSelection selection,
                                         const std::function<void(const ManagedObject *, QByteArrayView)> &visit) const
{
    if (!store_)
        return false;
    // Grouped by entity, for one call to the store per entity. An object given twice falls
    // together under its key.
    std::unordered_map<const EntityDescription *, QHash<qint64, const ManagedObject *>> selected;
    for (const ManagedObject *object : objects) {
        const int attribute = object->entity_->attributeIndex(key);
        if (attribute < 0)
            continue;
        // notReadYet takes live objects whose slot is still a fault. The other choice takes any
        // object of this context that has a row, even a deleted one or one whose value in memory
        // has changed since. Either way the visitor gets what the store reads, and the slots and
        // fault bits stay as they are.
        const bool chosen = selection == StoredValueSelection::notReadYet
                                ? object->isLive() && (object->faultMask_ & bit(attribute))
                                : object->context_ == this && object->stored_;
        if (chosen)
            selected[object->entity_].insert(object->key_, object);
    }
    bool everyQueryRead = true;
    for (const auto &[entity, byKey] : selected) {
        std::vector<qint64> keys(byKey.keyBegin(), byKey.keyEnd());
        std::sort(keys.begin(), keys.end());
        QHash<qint64, const ManagedObject *> unread = byKey;
        const Status read = store_->loadLazyBytes(*entity, entity->attributeIndex(key), keys,
                                                  [&unread, &visit](qint64 rowKey, QByteArrayView bytes) {
                                                      // take removes the object from the map, so it is
                                                      // visited once, and what is left afterwards had no
                                                      // row.
                                                      if (const ManagedObject *object = unread.take(rowKey))
                                                          visit(object, bytes);
                                                  });
        if (!read) {
            qWarning() << "ObjectContext:" << read.error().localizedDescription;
            // The other entities are still read. The result tells the caller that the visits may
            // be incomplete.
            everyQueryRead = false;
            continue;
        }
        // A key without a row has no value, as when it is read alone.
        for (const ManagedObject *object : std::as_const(unread))
            visit(object, QByteArrayView());
    }
    return everyQueryRead;
}

bool ObjectContext::enableLazyValueRelease(const QStringList &keptEntities)
{
    // Takes effect only with a read-only store, and the result says whether it did. Another call
    // replaces the set of kept entities; names the model does not know are skipped.
    releasesLazyValues_ = store_ && store_->isReadOnly();
    keepsLazyValues_.assign(model_->entities().size(), false);
    for (const QString &name : keptEntities) {
        if (const EntityDescription *entity = model_->entity(name))
            keepsLazyValues_[entity->index()] = true;
    }
    return releasesLazyValues_;
}

qsizetype ObjectContext::releaseReadLazyValues()
{
    qsizetype released = 0;
    // Drops all lazy values of the object that can be read again, not just the one whose reading
    // put it on the list. An object listed twice has its fault bits set by the second visit and is
    // passed over.
    for (ManagedObject *object : lazyValuesRead_) {
        // A deleted object keeps every value for undo; a written value exists nowhere but in memory.
        if (object->deleted_ || !object->stored_)
            continue;
        const EntityDescription &entity = *object->entity_;
        for (int index = 0; index < entity.attributeCount(); ++index) {
            const AttributeDescription &attribute = entity.attributes()[index];
            const quint64 attributeBit = bit(index);
            if (!attribute.isLazy() || attribute.transient || (object->faultMask_ & attributeBit)
                || (object->writeMask_ & attributeBit))
                continue;
            object->values()[index] = QVariant();
            // With the bit back in place, the next readAttribute loads the value from the store
            // again and lists the object anew.
            object->faultMask_ |= attributeBit;
            ++released;
        }
    }
    lazyValuesRead_.clear();
    return released;
}

QVariant ObjectContext::readAttribute(const ManagedObject *object, int attribute) const
{
    // To the caller an unreadable lazy value looks like an absent one; loadFault has logged the
    // failure.
    if (!loadFault(object, attribute))
        return QVariant();
    return object->values()[attribute];
}

void ObjectContext::writeAttribute(ManagedObject *object, int attribute, const QVariant &value, WriteKind kind)
{
    const AttributeDescription &description = object->entity_->attributes()[attribute];
    QVariant converted;
    // Conversion comes first, so that the comparison, the index and the undo step all work with
    // the attribute's own type.
    if (!coerceAttributeValue(description.type, value, &converted)) {
        qWarning() << "ObjectContext: a value of type" << value.typeName() << "does not fit the attribute"
                   << description.name << "of" << object->entity_->name();
        return;
    }
    // An open baseline scope overrides the kind the caller asked for.
    if (baselineDepth_ > 0)
        kind = WriteKind::Baseline;
    // The old value is needed for the undo step; otherwise an unread lazy value is simply replaced.
    const bool registers = kind == WriteKind::Ordinary && isRegisteringUndo() && !dying_.contains(object);
    // Without a readable old value the undo step would restore an absent one and so erase what the
    // file holds. The write is given up instead.
    if (registers && !loadFault(object, attribute))
        return;
    QVariant oldValue = (object->faultMask_ & bit(attribute)) ? QVariant() : object->values()[attribute];
    // An equal value ends the call here, with no mask, undo step or notice. While the fault bit is
    // set the old value is unknown, so the write goes ahead.
    if (!(object->faultMask_ & bit(attribute)) && sameAttributeValue(oldValue, converted))
        return;
    // Before its first write since the last save, a stored object's value read from the file is the file's.
    const bool oldValueIsFiles = object->stored_ && !(object->faultMask_ & bit(attribute)) && !(object->writeMask_ & bit(attribute));

    object->values()[attribute] = converted;
    object->faultMask_ &= ~bit(attribute);
    // The index has to follow the slot, or a whereEqual fetch would miss the object under its new
    // value.
    if (description.indexed)
        updateIndex(object, attribute, oldValue, converted);
    // A transient attribute leaves the masks and touched_ alone and so causes no save. Undo and
    // notices below apply to it all the same.
    if (!description.transient) {
        object->writeMask_ |= bit(attribute);
        if (kind != WriteKind::Baseline)
            object->changedMask_ |= bit(attribute);
        else
            followBaselineWrite(object, attribute, oldValueIsFiles ? std::optional<QVariant>(oldValue) : std::nullopt);
        noteChanged(object, kind);
    }
    if (registers) {
        // The step calls this method again, which registers the opposite write in its turn, so the
        // change can be redone.
        registerUndo([this, object, attribute, oldValue] {
            writeAttribute(object, attribute, oldValue, WriteKind::Ordinary);
        });
    }
    // Comes last, so receivers read the new value and find the masks and the undo step already in
    // place.
    if (kind == WriteKind::Ordinary)
        object->announceChange(description.name);
}

// A baseline write that puts back the value the file holds leaves the attribute as unwritten, so that a view
// state changed and changed back writes nothing, also once the baseline writes are kept with the next save.
// `fileValue` is given at the attribute's first write since the last save.
void ObjectContext::followBaselineWrite(ManagedObject *object, int attribute, const std::optional<QVariant> &fileValue)
{
    // An ordinary change of this attribute is waiting to be saved, so its write bit must stay
    // whatever value comes back.
    if (object->changedMask_ & bit(attribute))
        return;
    const QPair<ManagedObject *, int> key{object, attribute};
    if (fileValue) {
        baselineFileValues_.insert(key, *fileValue);
        return;
    }
    const auto found = baselineFileValues_.constFind(key);
    // Suppose the file holds 3. A baseline write of 5 records 3 in the map; a later baseline write
    // of 3 matches it, so the write bit is cleared and the column is not written.
    if (found != baselineFileValues_.cend() && sameAttributeValue(*found, object->values()[attribute])) {
        object->writeMask_ &= ~bit(attribute);
        baselineFileValues_.erase(found);
    }
}

void ObjectContext::updateIndex(ManagedObject *object, int attribute, const QVariant &oldValue,
                                const QVariant &newValue)
{
    auto &indexes = entities_[object->entity_->index()].indexes;
    const auto built = indexes.find(attribute);
    // An index that is not built yet needs no upkeep, as uuidIndex makes it from the values it
    // finds at first use.
    if (built == indexes.end())
        return;
    // Absent values are not indexed, so going from absent to a value only inserts and going back
    // only removes.
    if (oldValue.isValid())
        built->remove(oldValue.toUuid(), object);
    if (newValue.isValid())
        built->insert(newValue.toUuid(), object);
}

const QMultiHash<QUuid, ManagedObject *> &ObjectContext::uuidIndex(const EntityDescription &entity, int attribute) const
{
    // The index is built at the first request and kept current by updateIndex from then on.
    // Objects flagged deleted stay in it, so a user has to filter them out, as fetch does.
    EntityObjects &all = entities_[entity.index()];
    const auto built = all.indexes.constFind(attribute);
    if (built != all.indexes.constEnd())
        return *built;
    QMultiHash<QUuid, ManagedObject *> &index = all.indexes[attribute];
    index.reserve(static_cast<qsizetype>(all.objects.size()));
    for (const auto &object : all.objects) {
        if (object->values()[attribute].isValid())
            index.insert(object->values()[attribute].toUuid(), object.get());
    }
    return index;
}

void ObjectContext::beginExplicitChange(ManagedObject *object, const QString &key)
{
    // A key that names no attribute is passed over here, but endExplicitChange still announces it.
    const int attribute = object->entity_->attributeIndex(key);
    if (attribute >= 0) {
        ExplicitChange &change = explicitChanges_[{object, attribute}];
        // Nested calls for the same attribute count up, and the outermost one takes the old value.
        if (change.depth++ == 0)
            change.oldValue = readAttribute(object, attribute);
    }
}

void ObjectContext::endExplicitChange(ManagedObject *object, const QString &key)
{
    const int attribute = object->entity_->attributeIndex(key);
    if (attribute >= 0) {
        const auto found = explicitChanges_.find({object, attribute});
        // An end without a begin does nothing, and neither does the inner end of a nested pair
        // beyond counting down: the announcement is left to the outermost end.
        if (found == explicitChanges_.end() || --found->depth > 0)
            return;
        const QVariant oldValue = found->oldValue;
        explicitChanges_.erase(found);
        const QVariant newValue = readAttribute(object, attribute);
        if (!sameAttributeValue(oldValue, newValue) && baselineDepth_ == 0) {
            // Primitive writes between begin and end register no undo themselves, so this one step
            // covers them: after 1, 2, 3 it goes straight back to 1. Objects being deleted are
            // left out, because undoing a deletion keeps what its hook wrote.
            if (isRegisteringUndo() && !dying_.contains(object)) {
                registerUndo([this, object, attribute, oldValue] {
                    writeAttribute(object, attribute, oldValue, WriteKind::Ordinary);
                });
            }
            noteChanged(object, WriteKind::Ordinary);
        }
    }
    // Announced even when the value ended as it began.
    if (baselineDepth_ == 0)
        object->announceChange(key);
}

// MARK: Relationships

bool ObjectContext::canRelate(const ManagedObject *object, int relationship, const ManagedObject *target) const
{
    if (target->context_ != this || target->deleted_) {
        qWarning() << "ObjectContext: an object can only be related to a live object of the same context.";
        return false;
    }
    // The target must have exactly the destination entity. This lets link and setToOne use the
    // inverse index on it without another check.
    if (target->entity_ != object->entity_->destination(relationship)) {
        qWarning() << "ObjectContext: the relationship" << object->entity_->relationships()[relationship].name
                   << "cannot hold an object of" << target->entity_->name();
        return false;
    }
    return true;
}

void ObjectContext::setToOne(ManagedObject *object, int relationship, ManagedObject *target, qsizetype index)
{
    // The target is already set, and `index` is not looked at. A change of place within the list
    // has to go through moveMember.
    if (object->relations()[relationship].target() == target)
        return;
    // The old target is left first, since link refuses an end that is still taken.
    if (object->relations()[relationship].target())
        unlink(object, relationship);
    if (!target)
        return;
    const int inverse = object->entity_->inverseIndex(relationship);
    const bool oneToOne = !target->entity_->relationships()[inverse].isToMany();
    // A one-to-one target holds a single partner, so the present one is released. That partner has
    // the same entity as `object`, which is why `relationship` is valid for it too.
    if (oneToOne && target->relations()[inverse].target())
        unlink(target->relations()[inverse].target(), relationship);
    link(object, relationship, target, index);
}

void ObjectContext::link(ManagedObject *object, int relationship, ManagedObject *target, qsizetype index)
{
    const int inverse = object->entity_->inverseIndex(relationship);
    const RelationshipDescription &inverseDescription = target->entity_->relationships()[inverse];
    if (object->relations()[relationship].target()
        || (!inverseDescription.isToMany() && target->relations()[inverse].target()))
        return; // not free: the callers unlink first
    const bool notify = baselineDepth_ == 0;
    object->relations()[relationship].setTarget(target);
    qsizetype position = -1;
    if (inverseDescription.isToMany()) {
        std::vector<ManagedObject *> &members = target->relations()[inverse].editableMembers();
        const auto count = static_cast<qsizetype>(members.size());
        // In an ordered list a negative or too large index means the end. With 3 members, index 1
        // inserts at 1 and index 7 at 3.
        if (inverseDescription.isOrdered())
            position = index >= 0 && index < count ? index : count;
        else // unordered members stay in creation order, as the store loads them
            position = std::lower_bound(members.begin(), members.end(), object,
                                        [](const ManagedObject *a, const ManagedObject *b) { return a->key_ < b->key_; })
                       - members.begin();
        members.insert(members.begin() + position, object);
        // The insertion shifts the members behind it: inserting at 1 in a list of 3 marks the
        // places 1, 2 and 3.
        if (inverseDescription.isOrdered())
            markPositionsChanged(target, inverse, position, count + 1);
    } else {
        target->relations()[inverse].setTarget(object);
    }
    // Both ends are set and marked before the first notice, so a receiver finds the relationship
    // complete from either side.
    markRelationshipChanged(object, relationship);
    markRelationshipChanged(target, inverse);
    // unlink finds the target and the place by itself and registers a link with both, so the two
    // methods undo each other.
    registerUndo([this, object, relationship] { unlink(object, relationship); });
    if (notify) {
        object->announceChange(object->entity_->relationships()[relationship].name);
        target->announceChange(inverseDescription.name);
    }
}

void ObjectContext::unlink(ManagedObject *object, int relationship)
{
    ManagedObject *target = object->relations()[relationship].target();
    if (!target)
        return;
    const int inverse = object->entity_->inverseIndex(relationship);
    const RelationshipDescription &inverseDescription = target->entity_->relationships()[inverse];
    const bool notify = baselineDepth_ == 0;
    object->relations()[relationship].setTarget(nullptr);
    // Stays -1 unless the object is found in a to-many list. link takes -1 as the end of an
    // ordered list and does not use it for the other kinds.
    qsizetype position = -1;
    if (inverseDescription.isToMany()) {
        std::vector<ManagedObject *> &members = target->relations()[inverse].editableMembers();
        const auto found = std::find(members.begin(), members.end(), object);
        if (found != members.end()) {
            position = found - members.begin();
            members.erase(found);
            // The members behind the gap move up by one: removing place 1 of 4 leaves 3 members
            // and marks the places 1 and 2.
            if (inverseDescription.isOrdered())
                markPositionsChanged(target, inverse, position, static_cast<qsizetype>(members.size()));
        }
    } else if (target->relations()[inverse].target() == object) {
        target->relations()[inverse].setTarget(nullptr);
    }
    markRelationshipChanged(object, relationship);
    markRelationshipChanged(target, inverse);
    // Undo puts the object back at its old place in an ordered list.
    registerUndo([this, object, relationship, target, position] { link(object, relationship, target, position); });
    if (notify) {
        object->announceChange(object->entity_->relationships()[relationship].name);
        target->announceChange(inverseDescription.name);
    }
}

void ObjectContext::moveMember(ManagedObject *owner, int relationship, qsizetype from, qsizetype to)
{
    std::vector<ManagedObject *> &members = owner->relations()[relationship].editableMembers();
    const auto count = static_cast<qsizetype>(members.size());
    // Undo steps call this method directly with places noted earlier, so the range is checked here
    // too and not just by the public methods.
    if (from < 0 || to < 0 || from >= count || to >= count || from == to)
        return;
    const bool notify = baselineDepth_ == 0;
    ManagedObject *moved = members[from];
    members.erase(members.begin() + from);
    // `to` is the final index, counted after the gap has closed. Moving from 0 to 2 in [A, B, C,
    // D], the erase gives [B, C, D] and the insert [B, C, A, D], and the places 0 to 2 are marked.
    members.insert(members.begin() + to, moved);
    markPositionsChanged(owner, relationship, std::min(from, to), std::max(from, to) + 1);
    markRelationshipChanged(owner, relationship);
    registerUndo([this, owner, relationship, from, to] { moveMember(owner, relationship, to, from); });
    if (notify)
        owner->announceChange(owner->entity_->relationships()[relationship].name);
}

void ObjectContext::reorderMembers(ManagedObject *owner, int relationship, const std::vector<ManagedObject *> &order)
{
    std::vector<ManagedObject *> &members = owner->relations()[relationship].editableMembers();
    if (order == members || order.size() != members.size())
        return;
    // Sorted copies show whether both lists hold the same objects in whatever order. [A, B, B]
    // against [A, B, C] fails although the sizes agree.
    std::vector<ManagedObject *> given = order;
    std::vector<ManagedObject *> held = members;
    std::sort(given.begin(), given.end());
    std::sort(held.begin(), held.end());
    if (given != held)
        return;
    const bool notify = baselineDepth_ == 0;
    std::vector<ManagedObject *> former = members;
    members = order;
    const auto count = static_cast<qsizetype>(members.size());
    // Narrows the marking to the span that differs. From [A, B, C, D] to [A, C, B, D], first is 1
    // and end is 3, so B and C get new positions while A and D keep their rows.
    qsizetype first = 0;
    while (first < count && members[first] == former[first])
        ++first;
    qsizetype end = count;
    while (end > first && members[end - 1] == former[end - 1])
        --end;
    markPositionsChanged(owner, relationship, first, end);
    markRelationshipChanged(owner, relationship);
    // The step keeps the whole former order and not single moves. If the membership is different
    // when it runs, the check above makes it do nothing.
    registerUndo([this, owner, relationship, former = std::move(former)] { reorderMembers(owner, relationship, former); });
    if (notify)
        owner->announceChange(owner->entity_->relationships()[relationship].name);
}

void ObjectContext::markRelationshipChanged(ManagedObject *object, int relationship)
{
    const quint64 mask = bit(object->entity_->relationshipBit(relationship));
    // Only the side whose row holds the foreign key has a column to write, so the write bit is set
    // there. changedMask_ below is set on whichever end is passed, as both ends count as updated.
    if (object->entity_->storesForeignKey(relationship))
        object->writeMask_ |= mask;
    if (baselineDepth_ == 0)
        object->changedMask_ |= mask;
    noteChanged(object, baselineDepth_ > 0 ? WriteKind::Baseline : WriteKind::Ordinary);
}

void ObjectContext::markPositionsChanged(ManagedObject *owner, int relationship, qsizetype from, qsizetype to)
{
    // Members in [from, to) now stand at another index: their stored position must be rewritten.
    const int inverse = owner->entity_->inverseIndex(relationship);
    const std::vector<ManagedObject *> &members = owner->relations()[relationship].members();
    // Both bounds are clamped to the list, so a caller may name an end beyond it.
    to = std::min<qsizetype>(to, static_cast<qsizetype>(members.size()));
    for (qsizetype index = std::max<qsizetype>(from, 0); index < to; ++index) {
        ManagedObject *member = members[index];
        // rowChanges writes the position together with the member's foreign key, hence the bit of
        // the inverse relationship.
        member->writeMask_ |= bit(member->entity_->relationshipBit(inverse));
        // The baseline kind puts a shifted member into touched_ for the next save without
        // reporting it as updated.
        noteChanged(member, WriteKind::Baseline);
    }
}

// MARK: Inserting and deleting

ManagedObject *ObjectContext::insert(const QString &entityName)
{
    const EntityDescription *entity = model_->entity(entityName);
    if (!entity) {
        qWarning() << "ObjectContext::insert: the model has no entity" << entityName;
        return nullptr;
    }
    // The key is used up for good: undoing the insertion flags the object deleted and gives no key
    // back.
    ManagedObject *object = attachNewObject(*entity, nextKey_++);
    for (int index = 0; index < entity->attributeCount(); ++index) {
        const AttributeDescription &attribute = entity->attributes()[index];
        // Defaults go straight into the slots. They need no write bits, because rowChanges writes
        // a new object with all its stored columns.
        coerceAttributeValue(attribute.type, attribute.defaultValue, &object->values()[index]);
        if (attribute.indexed)
            updateIndex(object, index, QVariant(), object->values()[index]);
    }
    touched_.insert(object);
    ++changeCount_;
    ++lifeChangeCount_;
    // Entered before the hook runs, so the hook's writes are covered by the insertion's
    // announcement and need no update entry.
    pendingInserted_.add(object);
    scheduleProcessPendingChanges();
    // Registered ahead of the hook, so steps that the hook's writes register come after this one.
    registerUndo([this, object] { markDeleted(object, true, true); });
    object->awakeFromInsert();
    return object;
}

std::vector<ManagedObject *> ObjectContext::deletionSet(ManagedObject *root) const
{
    // This list is both the result and the queue. It grows while the loop walks it, so an object
    // stands before those its deletion pulls in. For a root with the children A and B, and C under
    // A, the order is root, A, B, C.
    std::vector<ManagedObject *> order = {root};
    QSet<ManagedObject *> seen = {root};
    for (std::size_t next = 0; next < order.size(); ++next) {
        ManagedObject *object = order[next];
        const EntityDescription &entity = *object->entity_;
        for (int index = 0; index < entity.relationshipCount(); ++index) {
            if (entity.relationships()[index].deleteRule != DeleteRule::Cascade)
                continue;
            const RelationSlot &slot = object->relations()[index];
            auto visit = [&](ManagedObject *target) {
                // `seen` keeps cycles from running forever and lists an object reached by two ways
                // once.
                if (target && !target->deleted_ && !seen.contains(target)) {
                    seen.insert(target);
                    order.push_back(target);
                }
            };
            // Visits the slot's target as well as its members, so to-one and to-many relationships
            // cascade alike.
            visit(slot.target());
            for (ManagedObject *member : slot.members())
                visit(member);
        }
    }
    return order;
}

Status ObjectContext::deleteObject(ManagedObject *object)
{
    // Null, foreign and already deleted objects count as done. So do dying ones, which lets a hook
    // delete another object of the same deletion without starting a second one.
    if (!object || object->context_ != this || object->deleted_ || dying_.contains(object))
        return {};
    const std::vector<ManagedObject *> doomed = deletionSet(object);
    const QSet<ManagedObject *> doomedSet(doomed.begin(), doomed.end());
    // All refusals come before the first change, so a denied deletion leaves the graph as it was.
    for (ManagedObject *candidate : doomed) {
        const EntityDescription &entity = *candidate->entity_;
        for (int index = 0; index < entity.relationshipCount(); ++index) {
            const RelationshipDescription &relationship = entity.relationships()[index];
            if (relationship.deleteRule != DeleteRule::Deny)
                continue;
            const RelationSlot &slot = candidate->relations()[index];
            // Objects that go in the same deletion do not block it. A Deny towards a child counts
            // only if that child would remain.
            const bool blocked = (slot.target() && !doomedSet.contains(slot.target()))
                                 || std::any_of(slot.members().begin(), slot.members().end(),
                                                [&](ManagedObject *member) { return !doomedSet.contains(member); });
            if (blocked)
                return storeError(StoreErrorCode::DeleteDenied,
                                  QStringLiteral("The %1 cannot be deleted while its \"%2\" relationship is not empty.")
                                      .arg(entity.name(), relationship.name));
        }
    }
    // Hooks first, while the whole graph is intact; then every object is flagged (so a redo flags them
    // in the same order with the graph intact); then the relationships are taken apart.
    for (ManagedObject *candidate : doomed)
        dying_.insert(candidate);
    for (ManagedObject *candidate : doomed)
        candidate->prepareForDeletion(false);
    for (ManagedObject *candidate : doomed)
        markDeleted(candidate, false, false);
    for (ManagedObject *candidate : doomed)
        unlinkAll(candidate);
    for (ManagedObject *candidate : doomed)
        dying_.remove(candidate);
    return {};
}

void ObjectContext::unlinkAll(ManagedObject *object)
{
    const EntityDescription &entity = *object->entity_;
    for (int index = 0; index < entity.relationshipCount(); ++index) {
        RelationSlot &slot = object->relations()[index];
        if (slot.target()) {
            unlink(object, index);
            continue;
        }
        // The members hold the to-one end, so they are unlinked through the inverse index. The
        // loop ends because each unlink takes the member out of this slot. That needs both ends to
        // agree, which link and unlink see to.
        const int inverse = entity.inverseIndex(index);
        // From the end, so an undo re-inserts each member at an index that exists again.
        while (!slot.members().empty())
            unlink(slot.members().back(), inverse);
    }
}

void ObjectContext::markDeleted(ManagedObject *object, bool runHook, bool unlinkRemaining)
{
    if (object->deleted_)
        return;
    // deleteObject passes false for both flags because it runs the hooks and the unlinking itself,
    // for its whole set. The undo of an insertion and the redo of a deletion pass true, as they
    // call nothing but this method.
    if (runHook) {
        // While the object is in dying_, attribute writes by its hook register no undo step, so
        // undoing the deletion keeps them.
        dying_.insert(object);
        object->prepareForDeletion(true);
        dying_.remove(object);
    }
    object->deleted_ = true;
    object->announceLifeChange();
    // The object itself stays in entities_. The next save finds it here and removes its row, if
    // the file has one.
    touched_.insert(object);
    ++changeCount_;
    ++lifeChangeCount_;
    pendingDeleted_.add(object);
    scheduleProcessPendingChanges();
    // Registered before the relationships are taken apart. Replayed from the last step to the
    // first, the links come back before markInserted announces the object.
    registerUndo([this, object] { markInserted(object); });
    if (unlinkRemaining)
        unlinkAll(object);
}

void ObjectContext::markInserted(ManagedObject *object)
{
    if (!object->deleted_)
        return;
    object->deleted_ = false;
    touched_.insert(object);
    ++changeCount_;
    ++lifeChangeCount_;
    // An entry in pendingDeleted_ from the same pass may still exist; processPendingChanges tells
    // the two apart by the deleted flag.
    pendingInserted_.add(object);
    scheduleProcessPendingChanges();
    registerUndo([this, object] { markDeleted(object, true, true); });
    // Announced after the flag is cleared, so receivers can read the object through its usual
    // accessors again.
    object->announceLifeChange();
}

// MARK: Change tracking

void ObjectContext::PendingSet::add(ManagedObject *object)
{
    // The set answers membership quickly, while the list keeps the order in which objects were
    // first added.
    if (!members.contains(object)) {
        members.insert(object);
        list.append(object);
    }
}

void ObjectContext::PendingSet::clear()
{
    list.clear();
    members.clear();
}

// Announced whether or not the object has been saved: observers (cached page numbers, window titles)
// must see an object inserted since the last save move and change like any other. An object whose
// insertion is still to be announced is announced as inserted alone, so its writes need no entry.
void ObjectContext::noteChanged(ManagedObject *object, WriteKind kind)
{
    // Baseline writes enter touched_ as well, otherwise the next save would not find their
    // columns.
    touched_.insert(object);
    ++changeCount_;
    if (kind != WriteKind::Baseline && !pendingInserted_.members.contains(object)) {
        pendingUpdated_.add(object);
        scheduleProcessPendingChanges();
    }
}

void ObjectContext::scheduleProcessPendingChanges()
{
    if (processScheduled_)
        return;
    // One queued call serves all changes made before it runs, so a burst of writes in one event
    // handler leads to a single signal.
    processScheduled_ = true;
    QMetaObject::invokeMethod(this, &ObjectContext::processPendingChanges, Qt::QueuedConnection);
}

void ObjectContext::processPendingChanges()
{
    // Cleared first, so that changes made by receivers of the signal below schedule another pass.
    processScheduled_ = false;
    // The lists are empty when save has already processed the changes ahead of the queued call.
    if (pendingInserted_.list.isEmpty() && pendingUpdated_.list.isEmpty() && pendingDeleted_.list.isEmpty())
        return;
    ObjectChanges changes;
    // The lists are filtered by the state the objects have now. One inserted and then deleted
    // since the last pass appears nowhere, one deleted and brought back appears as inserted, and
    // one updated and then deleted appears as deleted alone.
    for (ManagedObject *object : std::as_const(pendingInserted_.list)) {
        if (!object->deleted_)
            changes.inserted.append(object);
    }
    for (ManagedObject *object : std::as_const(pendingUpdated_.list)) {
        if (!object->deleted_ && !pendingInserted_.members.contains(object))
            changes.updated.append(object);
    }
    for (ManagedObject *object : std::as_const(pendingDeleted_.list)) {
        if (object->deleted_ && !pendingInserted_.members.contains(object))
            changes.deleted.append(object);
    }
    // Emptied before the signal goes out, so whatever receivers change is gathered for the next
    // pass.
    pendingInserted_.clear();
    pendingUpdated_.clear();
    pendingDeleted_.clear();
    if (!changes.inserted.isEmpty() || !changes.updated.isEmpty() || !changes.deleted.isEmpty())
        emit objectsDidChange(changes);
}

bool ObjectContext::hasChanges() const
{
    // touched_ also holds objects with baseline writes alone and unsaved objects that were deleted
    // again. The object's own hasChanges sorts these out.
    return std::any_of(touched_.begin(), touched_.end(), [](const ManagedObject *object) { return object->hasChanges(); });
}

void ObjectContext::keepBaselineWritesWithNextSave()
{
    for (ManagedObject *object : touched_) {
        // Baseline write bits become changed bits here, so hasChanges() turns true and the next
        // save writes them even if nothing else changed.
        if (!object->deleted_ && object->stored_)
            object->changedMask_ |= object->writeMask_;
    }
    if (store_)
        store_->keepBaselineMetadataWithNextWrite();
}

bool ObjectContext::isRegisteringUndo() const
{
    // Writers ask this beforehand when they must read an old value for the step; registerUndo asks
    // it again, so other callers need no test of their own.
    return undoManager_ && registrationPauses_ == 0 && baselineDepth_ == 0 && undoManager_->isUndoRegistrationEnabled();
}

void ObjectContext::registerUndo(std::function<void()> action)
{
    if (isRegisteringUndo())
        undoManager_->registerUndo(this, std::move(action));
}

// MARK: Saving

std::vector<PersistentStore::RowChange> ObjectContext::rowChanges(Status *status)
{
    std::vector<ManagedObject *> objects(touched_.begin(), touched_.end());
    // Sorted by entity and then by key, so the order of the writes does not depend on how touched_
    // is arranged.
    std::sort(objects.begin(), objects.end(), [](const ManagedObject *a, const ManagedObject *b) {
        return std::pair(a->entity_->index(), a->key_) < std::pair(b->entity_->index(), b->key_);
    });
    std::vector<PersistentStore::RowChange> changes;
    for (ManagedObject *object : objects) {
        const EntityDescription &entity = *object->entity_;
        using Kind = PersistentStore::RowChange::Kind;
        if (object->deleted_) {
            // Inserted and deleted without a save in between: the file has nothing to remove.
            if (!object->stored_)
                continue;
            // Undo may bring the object back after its row is gone: keep all of its values in memory.
            for (int index = 0; index < entity.attributeCount(); ++index) {
                if (!loadFault(object, index)) {
                    *status = storeError(StoreErrorCode::SaveFailed,
                                         QStringLiteral("The store could not be saved because a value of a deleted "
                                                        "%1 could not be read.")
                                             .arg(entity.name()));
                    return {};
                }
            }
            changes.push_back({Kind::Delete, &entity, object->key_, {}});
            continue;
        }
        const bool inserting = !object->stored_;
        // A new row takes all stored columns, so writeMask_ is not consulted. This includes an
        // object whose deletion was saved and then undone.
        const quint64 mask = inserting ? ~quint64(0) : object->writeMask_;
        // Touched, but without a column to write, for instance the side of a relationship that
        // does not hold the foreign key.
        if (!inserting && mask == 0)
            continue;
        PersistentStore::RowChange change{inserting ? Kind::Insert : Kind::Update, &entity, object->key_, {}};
        for (int index = 0; index < entity.attributeCount(); ++index) {
            const AttributeDescription &attribute = entity.attributes()[index];
            // A lazy value still marked as a fault is unchanged in the file, so it is left out of
            // the update.
            if (attribute.transient || !(mask & bit(index)) || (object->faultMask_ & bit(index)))
                continue;
            change.columns.push_back({index, storageValue(attribute.type, object->values()[index])});
        }
        for (int index = 0; index < entity.relationshipCount(); ++index) {
            const int property = entity.relationshipBit(index);
            if (!entity.storesForeignKey(index) || !(mask & bit(property)))
                continue;
            const ManagedObject *target = object->relations()[index].target();
            PersistentStore::ColumnValue column{property, target ? QVariant(target->key_) : QVariant()};
            if (target && entity.storesPosition(index)) {
                const std::vector<ManagedObject *> &members = target->relations()[entity.inverseIndex(index)].members();
                // The position is the object's index in the owner's list at the time of saving, so
                // the third member gets 2. The list alone holds the order; the write bits only
                // choose which rows are written.
                column.position = std::find(members.begin(), members.end(), object) - members.begin();
            }
            change.columns.push_back(std::move(column));
        }
        changes.push_back(std::move(change));
    }
    return changes;
}

Status ObjectContext::save()
{
    if (!store_)
        return storeError(StoreErrorCode::NoStore,
                          QStringLiteral("The objects cannot be saved because the context has no store."));
    // Observers react to pending changes now, so what they write in response goes into this save.
    processPendingChanges();
    // Baseline writes (awakeFromFetch) alone do not make a save; they go with the next real one.
    if (!hasChanges() && !store_->hasPendingMetadata())
        return {};
    // Tested after the check for changes, so saving an unchanged read-only store succeeds.
    if (store_->isReadOnly())
        return storeError(StoreErrorCode::ReadOnly,
                          QStringLiteral("The store was opened read-only, so changes cannot be saved."));
    Status prepared;
    const std::vector<PersistentStore::RowChange> changes = rowChanges(&prepared);
    // Nothing has been written at this point, and the masks and touched_ are as they were.
    if (!prepared)
        return prepared;
    // If the write fails, the masks and touched_ stay, so a later save tries the same changes
    // again.
    if (Status written = store_->write(changes, nextKey_); !written)
        return written;
    for (ManagedObject *object : touched_) {
        // A deleted object loses its stored state along with its row. If undo brings it back, it
        // counts as inserted and is written whole.
        object->stored_ = !object->deleted_;
        object->writeMask_ = 0;
        object->changedMask_ = 0;
    }
    touched_.clear();
    // The remembered values were those of the file before this write, so they no longer serve for
    // comparison.
    baselineFileValues_.clear();
    emit didSave();
    return {};
}

// MARK: Fetching and identifiers

Result<QList<ManagedObject *>> ObjectContext::fetch(const FetchRequest &request) const
{
    const EntityDescription *entity = model_->entity(request.entityName);
    if (!entity)
        return storeError(StoreErrorCode::UnknownEntity,
                          QStringLiteral("The model has no entity named \"%1\".").arg(request.entityName));
    // Sort keys are checked up front, so the comparator below can use their attribute index
    // without a test.
    for (const SortDescriptor &sort : request.sortDescriptors) {
        if (entity->attributeIndex(sort.key) < 0)
            return storeError(StoreErrorCode::UnknownKey, QStringLiteral("The entity \"%1\" has no attribute \"%2\" to "
                                                                         "sort by.")
                                                              .arg(entity->name(), sort.key));
    }
    const EntityObjects &all = entities_[entity->index()];
    std::vector<ManagedObject *> candidates;
    int equalAttribute = -1;
    QVariant equalValue;
    if (!request.equalKey.isEmpty()) {
        equalAttribute = entity->attributeIndex(request.equalKey);
        if (equalAttribute < 0)
            return storeError(StoreErrorCode::UnknownKey, QStringLiteral("The entity \"%1\" has no attribute \"%2\".")
                                                              .arg(entity->name(), request.equalKey));
        // A value that does not convert to the attribute's type matches no object, so the answer
        // is an empty list and not an error.
        if (!coerceAttributeValue(entity->attributes()[equalAttribute].type, request.equalValue, &equalValue))
            return QList<ManagedObject *>();
    }
    // The index holds valid values only, so a search for absent ones has to walk all objects.
    if (equalAttribute >= 0 && entity->attributes()[equalAttribute].indexed && equalValue.isValid()) {
        const QList<ManagedObject *> matches = uuidIndex(*entity, equalAttribute).values(equalValue.toUuid());
        candidates.assign(matches.begin(), matches.end());
        // The hash has no order of its own. Sorting by key restores creation order, on which
        // unsorted results and the ties of the stable sort below rely.
        std::sort(candidates.begin(), candidates.end(),
                  [](const ManagedObject *a, const ManagedObject *b) { return a->key_ < b->key_; });
    } else {
        candidates.reserve(all.objects.size());
        for (const auto &object : all.objects)
            candidates.push_back(object.get());
    }

    QList<ManagedObject *> results;
    const bool sorted = !request.sortDescriptors.empty() || request.lessThan;
    for (ManagedObject *object : candidates) {
        // Deleted objects stay in entities_ and in the index, so they are dropped here, before the
        // predicate could see them.
        if (object->deleted_)
            continue;
        // Applied to index hits as well, so both paths obey the same comparison. A lazy attribute
        // that is still a fault is loaded here for each object tested.
        if (equalAttribute >= 0 && !sameAttributeValue(readAttribute(object, equalAttribute), equalValue))
            continue;
        if (request.predicate && !request.predicate(*object))
            continue;
        results.append(object);
        // Stopping early works for unsorted results alone; a sorted fetch must gather all matches
        // before it can cut.
        if (!sorted && request.fetchLimit > 0 && results.size() >= request.fetchLimit)
            break;
    }
    if (sorted) {
        std::stable_sort(results.begin(), results.end(), [&](const ManagedObject *a, const ManagedObject *b) {
            for (const SortDescriptor &sort : request.sortDescriptors) {
                const int attribute = entity->attributeIndex(sort.key);
                const int order = compareValues(readAttribute(a, attribute), readAttribute(b, attribute));
                // The first key that differs decides, and lessThan is asked only if none does.
                // Descending turns the test round, so absent values, which come first in ascending
                // order, come last.
                if (order != 0)
                    return sort.ascending ? order < 0 : order > 0;
            }
            return request.lessThan ? request.lessThan(*a, *b) : false;
        });
        if (request.fetchLimit > 0 && results.size() > request.fetchLimit)
            results.resize(request.fetchLimit);
    }
    return results;
}

ManagedObject *ObjectContext::existingObject(const ObjectID &id) const
{
    // The token first: an identifier of another opening may name an entity of another model.
    if (!id.isValid() || id.storeToken() != token_ || model_->entity(id.entityName()) != id.entity())
        return nullptr;
    // objectFor finds deleted objects too. They are reported as missing until an undo brings them
    // back.
    ManagedObject *object = objectFor(*id.entity(), id.key());
    return object && !object->deleted_ ? object : nullptr;
}

std::optional<ObjectID> ObjectContext::objectIDForURI(const QUrl &uri) const
{
    const std::optional<ObjectID> id = ObjectID::parse(uri, *model_);
    // A URI that parses is not enough: its token must belong to this opening and its object must
    // be live.
    if (!id || !existingObject(*id))
        return std::nullopt;
    return id;
}

} // namespace qw

#include "moc_ObjectContext.cpp"
