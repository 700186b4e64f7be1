#include "lists/ListPageWalk.h"

#include "model/Chapter.h"
#include "model/ListObjectProtocol.h"
#include "model/OwningDocument.h"
#include "model/Page.h"
#include "model/PageController.h"
#include "model/Section.h"

namespace qw::listpagewalk {

namespace {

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
    for (int position = std::max(int(type) + 1, int(DynamicPageType::listOfTables));
         position <= int(DynamicPageType::listOfSearchResults); ++position) {
        if (Displayable *list = withEntries(pageController, position))
            return list;
    }
    return nullptr;
}

Page *lastPageOfDocument(const OwningDocument *document)
{
    const QList<Section *> sections = document ? document->sortedSections() : QList<Section *>{};
    const Chapter *chapter = sections.isEmpty() ? nullptr : sections.constLast()->lastChapter();
    return chapter ? chapter->lastPage() : nullptr;
}

qint64 pageNumberAfter(const Displayable *previous)
{
    return previous ? previous->pageNumber() + 1 : 1;
}

} // namespace qw::listpagewalk
