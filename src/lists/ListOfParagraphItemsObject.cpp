/*
 * Serves one kind of paragraph item as a page in the reading order. Items and their count are
 * asked of the context's shared ItemLists on each call, so the object itself keeps only its page
 * number. Its neighbours come from the list page walk, and the page number is derived from the
 * previous one.
 */
#include "lists/ListOfParagraphItemsObject.h"

#include "items/ItemLists.h"
#include "lists/ListPageWalk.h"
#include "model/Chapter.h"
#include "model/DocumentChanges.h"
#include "model/OwningDocument.h"
#include "model/Page.h"
#include "model/PageController.h"
#include "model/Section.h"
#include "model/StructureGeneration.h"

namespace qw {

ListOfParagraphItemsObject::ListOfParagraphItemsObject(ParagraphItemKind kind, OwningDocument *document,
                                                       QObject *parent)
    : QObject(parent), kind_(kind), document_(document)
{
    // Without a context nothing is connected, so no item change is passed on.
    ObjectContext *context = document ? document->objectContext() : nullptr;
    if (!context)
        return;
    // The shared order follows the same signal; connected first, it has dropped its order by the time
    // this list announces the change, so views that read the list at once see the new items.
    ItemLists::of(context);
    connect(DocumentChanges::of(context), DocumentChanges::itemsChangedSignal(kind), this,
            &ListOfParagraphItemsObject::objectDidChange);
}

ListOfParagraphItemsObject::~ListOfParagraphItemsObject() = default;

DynamicPageType ListOfParagraphItemsObject::dynamicPageType() const
{
    // Relies on both enumerations listing the five kinds in the same order without gaps: a kind of
    // value 2 gives the page type two after listOfTables.
    return DynamicPageType(int(DynamicPageType::listOfTables) + int(kind_));
}

QList<ParagraphItem *> ListOfParagraphItemsObject::items() const
{
    // The guarded pointer turns null once the document is destroyed, which leaves the list empty.
    ObjectContext *context = document_ ? document_->objectContext() : nullptr;
    return context ? ItemLists::of(context)->documentItems(kind_) : QList<ParagraphItem *>{};
}

qint64 ListOfParagraphItemsObject::numberOfEntries() const
{
    ObjectContext *context = document_ ? document_->objectContext() : nullptr;
    return context ? ItemLists::of(context)->documentItemCount(kind_) : 0;
}

Displayable *ListOfParagraphItemsObject::lastContentDisplayable() const
{
    return listpagewalk::lastContentDisplayable(document_);
}

QMetaObject::Connection ListOfParagraphItemsObject::onObjectDidChange(const QObject *context,
                                                                       std::function<void()> receiver)
{
    // Qt drops the connection when either this list or the given context object is destroyed.
    return connect(this, &ListOfParagraphItemsObject::objectDidChange, context, std::move(receiver));
}

Displayable *ListOfParagraphItemsObject::previousDisplayable(PageController *pageController)
{
    // Earlier lists without entries are skipped; when none is left, the document's own content
    // precedes this page.
    if (Displayable *list = listpagewalk::previousListWithEntries(pageController, dynamicPageType()))
        return list;
    return lastContentDisplayable();
}

Displayable *ListOfParagraphItemsObject::nextDisplayable(PageController *pageController)
{
    return listpagewalk::nextListWithEntries(pageController, dynamicPageType());
}

qint64 ListOfParagraphItemsObject::pageNumber() const
{
    PageController *pageController = document_ ? document_->pageController() : nullptr;
    if (!pageController)
        return 1;
    return pageNumber_.value([this, pageController] {
        // The cast is needed because previousDisplayable is not const, though it changes nothing
        // in this list.
        return listpagewalk::pageNumberAfter(const_cast<ListOfParagraphItemsObject *>(this)->previousDisplayable(pageController));
    }, StructureGeneration::of(document_->objectContext()));
}

} // namespace qw

#include "moc_ListOfParagraphItemsObject.cpp"
