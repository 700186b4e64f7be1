/*
 * Answers which items of a kind stand where, from a cache with two layers: identifier lists per
 * kind, and the places derived from them. The queries for items, places and counts go through
 * lists(), which first delivers pending changes and then finds or builds the entry for the kind.
 * Change notifications empty the cache, wholly or for one kind, and nothing is rebuilt until the
 * next query. An entry pointer from lists() must therefore not be kept across another call to it.
 */
#include "items/ItemLists.h"

#include "items/DocumentOrder.h"
#include "model/DocumentChanges.h"
#include "model/Chapter.h"
#include "model/DataTable.h"
#include "model/Figure.h"
#include "model/Page.h"
#include "model/Paragraph.h"
#include "platform/store/EntityDescription.h"
#include "platform/store/ObjectContext.h"

namespace qw {

namespace {

// The name under which of() finds the instance again among the context's children.
const char *const listsObjectName = "qw_ItemLists";

// Entities whose changes can reorder items or move them between chapters.
bool affectsOrder(const ManagedObject *object)
{
    static const QSet<QString> entities = {EntityName::section, EntityName::chapter, EntityName::page,
                                           EntityName::paragraph, EntityName::note, EntityName::figure,
                                           EntityName::dataTable, EntityName::movie, EntityName::pdfObject,
                                           EntityName::fileReference};
    return object && object->entity() && entities.contains(object->entity()->name());
}

// Only the root paragraph is asked for its page, so an item in a nested paragraph counts for the
// chapter of the outermost one. A missing link anywhere on the way gives null.
Chapter *chapterOf(const ParagraphItem *item)
{
    Paragraph *paragraph = item->owningParagraph();
    Paragraph *root = paragraph ? DocumentOrder::rootParagraph(paragraph) : nullptr;
    Page *page = root ? root->page() : nullptr;
    return page ? page->chapter() : nullptr;
}

template<typename T>
QList<T *> typed(const QList<ParagraphItem *> &items)
{
    QList<T *> result;
    result.reserve(items.size());
    for (ParagraphItem *item : items) {
        if (auto *cast = dynamic_cast<T *>(item))
            result.append(cast);
    }
    return result;
}

template<typename T>
QList<T *> chapterList(const Chapter *chapter, ParagraphItemKind kind)
{
    ObjectContext *context = chapter ? chapter->context() : nullptr;
    return context ? typed<T>(ItemLists::of(context)->chapterItems(chapter, kind)) : QList<T *>{};
}

} // namespace

ItemLists *ItemLists::of(ObjectContext *context)
{
    // Parent and object name are both set in the constructor, and this lookup depends on both:
    // without them each call would make another instance, with its own cache and connections.
    if (auto *existing = context->findChild<ItemLists *>(QLatin1String(listsObjectName), Qt::FindDirectChildrenOnly))
        return existing;
    return new ItemLists(context);
}

ItemLists::ItemLists(ObjectContext *context) : QObject(context), context_(context)
{
    setObjectName(QLatin1String(listsObjectName));
    connect(context, &ObjectContext::objectsDidChange, this, &ItemLists::contextDidChange);
    DocumentChanges *changes = DocumentChanges::of(context);
    // The feed's signal for a kind drops the lists of that kind alone; the others stay held.
    for (ParagraphItemKind kind : ParagraphItem::allKinds())
        connect(changes, DocumentChanges::itemsChangedSignal(kind), this, [this, kind] { lists_.remove(kind); });
}

void ItemLists::contextDidChange(const ObjectChanges &changes)
{
    for (const QList<ManagedObject *> *objects : {&changes.inserted, &changes.deleted, &changes.updated}) {
        // One relevant object is enough to drop every kind, since moving a chapter or paragraph
        // can shift items of all kinds at once.
        if (std::any_of(objects->cbegin(), objects->cend(), affectsOrder)) {
            lists_.clear();
            return;
        }
    }
}

bool ItemLists::holdsLists(ParagraphItemKind kind) const
{
    return lists_.contains(kind);
}

ItemLists::KindLists *ItemLists::lists(ParagraphItemKind kind)
{
    // Must come before the lookup: delivering the changes can run the handlers that remove
    // entries, which would leave an entry found earlier dangling.
    context_->processPendingChanges();
    if (auto found = lists_.find(kind); found != lists_.end())
        return &*found;
    Result<QList<ParagraphItem *>> fetched =
        context_->fetch<ParagraphItem>(FetchRequest(ParagraphItem::entityName(kind)));
    // A failed fetch is not cached, so the next query tries again.
    if (!fetched)
        return nullptr;
    QList<ParagraphItem *> items = *fetched;
    // Items that cannot be placed sort last and are left out.
    const qsizetype placed = DocumentOrder().sort(items);
    KindLists built;
    built.document.reserve(placed);
    for (ParagraphItem *item : std::as_const(items).first(placed)) {
        built.document.append(item->objectID());
        // An item without a chapter stays in the document list but enters no chapter list.
        if (Chapter *chapter = chapterOf(item))
            built.chapters[chapter->objectID().key()].append(item->objectID());
    }
    // The pointer leads into the hash and holds only until the hash is next changed.
    return &*lists_.insert(kind, built);
}

QList<ParagraphItem *> ItemLists::objects(const QList<ObjectID> &ids) const
{
    QList<ParagraphItem *> result;
    result.reserve(ids.size());
    // Identifiers that no longer resolve to an item are skipped, so the result can be shorter than
    // `ids` but keeps its order.
    for (const ObjectID &id : ids) {
        if (auto *item = dynamic_cast<ParagraphItem *>(context_->existingObject(id)))
            result.append(item);
    }
    return result;
}

QList<ParagraphItem *> ItemLists::documentItems(ParagraphItemKind kind)
{
    const KindLists *kindLists = lists(kind);
    return kindLists ? objects(kindLists->document) : QList<ParagraphItem *>{};
}

QList<ParagraphItem *> ItemLists::chapterItems(const Chapter *chapter, ParagraphItemKind kind)
{
    if (!chapter || chapter->context() != context_)
        return {};
    const KindLists *kindLists = lists(kind);
    return kindLists ? objects(kindLists->chapters.value(chapter->objectID().key())) : QList<ParagraphItem *>{};
}

// Places count only items that still exist: for identifiers A, B, C with B gone, A gets 1 and C
// gets 2. The map is keyed by pointer, so it is rebuilt once the context's life change count
// differs, before pointers of deleted objects could be matched. `item` is only looked up, never
// dereferenced, and may be null.
qint64 ItemLists::placeIn(const QList<ObjectID> &ids, Places &places, const ParagraphItem *item) const
{
    if (places.of.isEmpty() || places.lifeChangeCount != context_->lifeChangeCount()) {
        const QList<ParagraphItem *> items = objects(ids);
        places.of.clear();
        places.of.reserve(items.size());
        for (qsizetype index = 0; index < items.size(); ++index)
            places.of.insert(items[index], index + 1);
        places.lifeChangeCount = context_->lifeChangeCount();
    }
    return places.of.value(item, 0);
}

qint64 ItemLists::placeInDocument(const ParagraphItem *item)
{
    KindLists *kindLists = item ? lists(item->kind()) : nullptr;
    if (!kindLists)
        return 0;
    return placeIn(kindLists->document, kindLists->documentPlaces, item);
}

qint64 ItemLists::documentItemCount(ParagraphItemKind kind)
{
    KindLists *kindLists = lists(kind);
    if (!kindLists)
        return 0;
    // Called with no item just to bring the places up to date; their number is then the count.
    placeIn(kindLists->document, kindLists->documentPlaces, nullptr);
    return kindLists->documentPlaces.of.size();
}

qint64 ItemLists::placeInChapter(const Chapter *chapter, const ParagraphItem *item)
{
    if (!chapter || !item || chapter->context() != context_)
        return 0;
    KindLists *kindLists = lists(item->kind());
    if (!kindLists)
        return 0;
    const qint64 key = chapter->objectID().key();
    // A chapter without items of this kind has no list, so an empty one is passed and the place is
    // 0.
    return placeIn(kindLists->chapters.value(key), kindLists->chapterPlaces[key], item);
}

QList<DataTable *> sortedTables(const Chapter *chapter)
{
    return chapterList<DataTable>(chapter, ParagraphItemKind::table);
}

QList<Figure *> sortedFigures(const Chapter *chapter)
{
    return chapterList<Figure>(chapter, ParagraphItemKind::figure);
}

} // namespace qw

#include "moc_ItemLists.cpp"
