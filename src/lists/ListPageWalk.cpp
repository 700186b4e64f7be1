/*
 * Finds a list page's neighbours by counting through the numeric values of DynamicPageType, so
 * those values must follow the reading order without gaps. Both walks stop at the first list with
 * entries, and lastContentDisplayable gives the place in the document where the lists begin.
 */
#include "lists/ListPageWalk.h"

#include "model/Chapter.h"
#include "model/ListObjectProtocol.h"
#include "model/OwningDocument.h"
#include "model/Page.h"
#include "model/PageController.h"
#include "model/Section.h"

namespace qw::listpagewalk {

namespace {

// A page that is missing or is not a list fails the cast and is passed over like an empty list.
Displayable *withEntries(const PageController *pageController, int position)
{
    auto *list = dynamic_cast<ListObjectProtocol *>(pageController->dynamicPage(DynamicPageType(position)));
    return list && list->numberOfEntries() > 0 ? list : nullptr;
}

} // namespace

Displayable *previousListWithEntries(const PageController *pageController, DynamicPageType type)
{
    if (!pageController)
        return nullptr;
    for (int position = int(type) - 1; position >= int(DynamicPageType::listOfTables); --position) {
        if (Displayable *list = withEntries(pageController, position))
            return list;
    }
    return nullptr;
}

Displayable *nextListWithEntries(const PageController *pageController, DynamicPageType type)
{
    if (!pageController)
        return nullptr;
    // A type that comes before the list of tables starts the walk at that list, so other dynamic
    // pages are never tried.
    for (int position = std::max(int(type) + 1, int(DynamicPageType::listOfTables));
         position <= int(DynamicPageType::listOfSearchResults); ++position) {
        if (Displayable *list = withEntries(pageController, position))
            return list;
    }
    return nullptr;
}

Displayable *lastContentDisplayable(const OwningDocument *document)
{
    if (!document)
        return nullptr;
    const QList<Section *> sections = document->sortedSections();
    if (sections.isEmpty())
        return tableOfContentPage(document->pageController());
    Section *last = sections.constLast();
    Chapter *chapter = last->lastChapter();
    // Each missing level falls back to the one above it, so an empty last section is itself the
    // answer.
    if (!chapter)
        return last;
    if (Page *page = chapter->lastPage())
        return page;
    return chapter;
}

qint64 pageNumberAfter(const Displayable *previous)
{
    return previous ? previous->pageNumber() + 1 : 1;
}

} // namespace qw::listpagewalk
