/*
 * Turns identifiers into objects to show and moves one window through the document. Navigation
 * updates the history first and then goes through display(), which stores the identifier, resets
 * the cache of its level, queues a save and emits the change. Stored objects are fetched by uuid
 * when first needed, while generated pages come from a table filled by createDynamicPages or
 * setDynamicPage. Change announcements from the context prune the history, so that it does not
 * lead to deleted objects.
 */
#include "model/PageController.h"

#include "model/Chapter.h"
#include "model/DocumentModel.h"
#include "model/ListObjectProtocol.h"
#include "model/ModelObject.h"
#include "model/Page.h"
#include "model/Paragraph.h"
#include "model/Section.h"
#include "model/TableOfContentProtocol.h"
#include "platform/MainQueue.h"
#include "platform/store/ObjectContext.h"

#include <algorithm>

namespace qw {

namespace {

// firstListPage and lastListPage both scan in this order, so reordering it changes which list
// follows the last section and which one ends the document.
constexpr std::array<DynamicPageType, 7> listPageTypes = {
    DynamicPageType::listOfTables,         DynamicPageType::listOfFigures,     DynamicPageType::listOfMovies,
    DynamicPageType::listOfPdfs,           DynamicPageType::listOfFileReferences, DynamicPageType::listOfLinkTargets,
    DynamicPageType::listOfSearchResults,
};

ListObjectProtocol *listWithEntries(Displayable *page)
{
    // A cast from null gives null, so a kind the controller holds no page for is skipped like an
    // empty list.
    auto *list = dynamic_cast<ListObjectProtocol *>(page);
    return list && list->numberOfEntries() > 0 ? list : nullptr;
}

// Paragraphs, pages, chapters and sections: the kinds whose identifiers name objects of the store.
bool isStoredDisplayableType(DisplayableType type)
{
    return type == DisplayableType::paragraph || type == DisplayableType::page || type == DisplayableType::chapter
        || type == DisplayableType::section;
}

bool holdsNavigableObject(const QList<ManagedObject *> &objects)
{
    // Deleting other entities leaves the history alone, which spares a fetch for each of its
    // entries.
    return std::any_of(objects.cbegin(), objects.cend(), [](const ManagedObject *object) {
        const QString entity = object->entityName();
        return EntityName::isOutlineLevel(entity) || entity == EntityName::paragraph;
    });
}

template<typename T>
T *fetchByUuid(const ObjectContext &context, const QUuid &uuid)
{
    return findObject<T>(context, uuid);
}

} // namespace

PageController::PageController(QObject *parent) : PageController(nullptr, parent) {}

// The table of contents is set directly as the starting point, so it puts nothing on the history
// and queues no save.
PageController::PageController(ObjectContext *context, QObject *parent)
    : QObject(parent), context_(context), displayedObjectID_(dynamicPageID(DynamicPageType::tableOfContent))
{
    if (context)
        connect(context, &ObjectContext::objectsDidChange, this, &PageController::contextDidChange);
}

PageController::~PageController() = default;

void PageController::createDynamicPages()
{
    PageControllerDocument *owner = document();
    if (!owner)
        return;
    for (auto &[type, page] : owner->makeDynamicPages()) {
        if (!page)
            continue;
        // The lookup table gets the new pointer before the assignment below destroys the page
        // owned until then. A null page from the document is passed over and leaves the one held
        // for that kind in place.
        dynamicPages_.insert(type, page.get());
        ownedPages_[type] = std::move(page);
    }
}

void PageController::setDynamicPage(DynamicPageType type, Displayable *page)
{
    // Handing in the page already owned under this kind must not release it, hence the comparison
    // before erasing.
    if (auto owned = ownedPages_.find(type); owned != ownedPages_.end() && owned->second.get() != page)
        ownedPages_.erase(owned);
    if (page)
        dynamicPages_.insert(type, page);
    else
        dynamicPages_.remove(type);
}

TableOfContentProtocol *PageController::tableOfContent() const
{
    return dynamic_cast<TableOfContentProtocol *>(dynamicPage(DynamicPageType::tableOfContent));
}

Displayable *PageController::firstListPage() const
{
    for (DynamicPageType type : listPageTypes) {
        if (ListObjectProtocol *list = listWithEntries(dynamicPage(type)))
            return list;
    }
    return nullptr;
}

ListObjectProtocol *PageController::lastListPage() const
{
    ListObjectProtocol *last = nullptr;
    for (DynamicPageType type : listPageTypes) {
        if (ListObjectProtocol *list = listWithEntries(dynamicPage(type)))
            last = list;
    }
    return last;
}

void PageController::setDisplayedObjectID(const DisplayableID &id)
{
    if (id == displayedObjectID_)
        return;
    // The history needs the identifier being left, so this comes before display() overwrites it.
    history_.leave(displayedObjectID_, id);
    display(id);
}

void PageController::display(const DisplayableID &id)
{
    displayedObjectID_ = id;
    // Only the level of the new identifier is reset: showing a page leaves the current chapter and
    // section as they were. The object is fetched on first use. Generated pages have no level
    // cache.
    if (LevelCache *cache = levelCache(id.type())) {
        cache->id = id;
        cache->object = nullptr;
    }
    queueSave();
    emit displayedObjectIDChanged();
}

void PageController::queueSave()
{
    // The save runs later from the main queue, by which time the document may be gone. The weak
    // pointer is therefore tested before the plain interface pointer is used.
    postToMain(this, [document = documentObject_, owner = document_] {
        if (document)
            owner->saveAfterNavigation();
    });
}

void PageController::goBack()
{
    // The history is given the displayed identifier so that it can be kept for going forward. The
    // target then goes to display() and not to setDisplayedObjectID, which would record this step
    // as a fresh navigation.
    const std::optional<DisplayableID> target = history_.goBack(displayedObjectID_);
    if (target && *target != displayedObjectID_)
        display(*target);
}

void PageController::goForward()
{
    const std::optional<DisplayableID> target = history_.goForward(displayedObjectID_);
    if (target && *target != displayedObjectID_)
        display(*target);
}

void PageController::contextDidChange(const ObjectChanges &changes)
{
    // A deletion is handled first, even when the same change also inserts objects. The second
    // branch covers a displayed object that was deleted and is back, for example after an undo: an
    // insertion alone is not enough, its identifier must resolve again.
    if (holdsNavigableObject(changes.deleted)) {
        history_.dropEntries([this](const DisplayableID &id) { return namesDeletedObject(id); }, displayedObjectID_);
    } else if (history_.currentIsGone() && holdsNavigableObject(changes.inserted)
               && !namesDeletedObject(displayedObjectID_)) {
        history_.currentCameBack();
    }
}

bool PageController::namesDeletedObject(const DisplayableID &id) const
{
    // Generated pages are not in the store, so their identifiers never count as deleted, although
    // fetch() finds nothing for them.
    return isStoredDisplayableType(id.type()) && fetch(id) == nullptr;
}

void PageController::showPreviousPage()
{
    Displayable *shown = displayedObject(displayedObjectID_);
    if (Displayable *previous = shown ? shown->previousDisplayable(this) : nullptr)
        setDisplayedObjectID(previous->id());
}

void PageController::showNextPage()
{
    Displayable *shown = displayedObject(displayedObjectID_);
    if (Displayable *next = shown ? shown->nextDisplayable(this) : nullptr)
        setDisplayedObjectID(next->id());
}

void PageController::showDynamicPage(DynamicPageType type)
{
    if (const Displayable *page = dynamicPage(type))
        setDisplayedObjectID(page->id());
}

Displayable *PageController::displayedObject(const DisplayableID &id)
{
    if (id.type() == DisplayableType::none)
        return dynamicPage(DynamicPageType::tableOfContent);
    LevelCache *cache = levelCache(id.type());
    if (!cache)
        return dynamicPage(id);
    // The cache answers for the identifier its level remembers, which may not be the one asked
    // for. If the level holds page A and page B is wanted, the comparison fails and B is fetched.
    if (auto *cached = dynamic_cast<Displayable *>(cachedObject(*cache, id.type())); cached && cached->id() == id)
        return cached;
    Displayable *found = dynamicPage(id);
    cache->object = dynamic_cast<ManagedObject *>(found);
    return found;
}

Displayable *PageController::dynamicPage(const DisplayableID &id) const
{
    // Identifiers of generated kinds are settled by kind alone; the uuid matters only for the four
    // stored levels.
    if (const std::optional<DynamicPageType> type = dynamicPageType(id.type()))
        return dynamicPage(*type);
    return dynamic_cast<Displayable *>(fetch(id));
}

ManagedObject *PageController::fetch(const DisplayableID &id) const
{
    if (!context_)
        return nullptr;
    switch (id.type()) {
    case DisplayableType::paragraph:
        return fetchByUuid<Paragraph>(*context_, id.id());
    case DisplayableType::page:
        return fetchByUuid<Page>(*context_, id.id());
    case DisplayableType::chapter:
        return fetchByUuid<Chapter>(*context_, id.id());
    case DisplayableType::section:
        return fetchByUuid<Section>(*context_, id.id());
    default:
        return nullptr;
    }
}

PageController::LevelCache *PageController::levelCache(DisplayableType type)
{
    switch (type) {
    case DisplayableType::paragraph:
        return &paragraph_;
    case DisplayableType::page:
        return &page_;
    case DisplayableType::chapter:
        return &chapter_;
    case DisplayableType::section:
        return &section_;
    default:
        return nullptr;
    }
}

ManagedObject *PageController::cachedObject(LevelCache &cache, DisplayableType type)
{
    // A cached object that was deleted since (or whose context went) is never handed out; the fetch below
    // then finds nothing for it.
    if (cache.object && (!context_ || cache.object->isDeleted()))
        cache.object = nullptr;
    // The identifier outlives the cleared object, so an object that returns under the same uuid is
    // found again. While nothing is found, each call repeats the fetch.
    if (!cache.object && cache.id)
        cache.object = fetch(DisplayableID(cache.id->id(), type));
    return cache.object;
}

Paragraph *PageController::paragraph()
{
    return dynamic_cast<Paragraph *>(cachedObject(paragraph_, DisplayableType::paragraph));
}

Page *PageController::page()
{
    return dynamic_cast<Page *>(cachedObject(page_, DisplayableType::page));
}

Chapter *PageController::chapter()
{
    return dynamic_cast<Chapter *>(cachedObject(chapter_, DisplayableType::chapter));
}

Section *PageController::section()
{
    return dynamic_cast<Section *>(cachedObject(section_, DisplayableType::section));
}

void PageController::setPageID(const DisplayableID &id)
{
    // Clearing the object makes page() fetch the new one on its next call. Nothing is recorded,
    // saved or announced here.
    page_.id = id;
    page_.object = nullptr;
}

Displayable *firstListPage(const PageController *pageController)
{
    // Page::nextDisplayable hands its controller on untested, so null has to be accepted here.
    return pageController ? pageController->firstListPage() : nullptr;
}

Displayable *tableOfContentPage(const PageController *pageController)
{
    return pageController ? pageController->dynamicPage(DynamicPageType::tableOfContent) : nullptr;
}

} // namespace qw

#include "moc_PageController.cpp"
