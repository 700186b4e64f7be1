#include "model/PageController.h"

#include "model/ListObjectProtocol.h"
#include "model/TableOfContentObject.h"

namespace qw {

PageController::PageController(QObject *parent) : QObject(parent) {}

PageController::~PageController() = default;

void PageController::setDynamicPage(DynamicPageType type, Displayable *page)
{
    if (page)
        dynamicPages_.insert(type, page);
    else
        dynamicPages_.remove(type);
}

TableOfContentObject *PageController::tableOfContent() const
{
    return dynamic_cast<TableOfContentObject *>(dynamicPage(DynamicPageType::tableOfContent));
}

Displayable *PageController::firstListPage() const
{
    for (DynamicPageType type : {DynamicPageType::listOfTables, DynamicPageType::listOfFigures,
                                 DynamicPageType::listOfMovies, DynamicPageType::listOfPdfs,
                                 DynamicPageType::listOfFileReferences, DynamicPageType::listOfLinkTargets,
                                 DynamicPageType::listOfSearchResults}) {
        auto *list = dynamic_cast<ListObjectProtocol *>(dynamicPage(type));
        if (list && list->numberOfEntries() > 0)
            return list;
    }
    return nullptr;
}

void PageController::setDisplayedObjectID(const DisplayableID &id)
{
    if (id == displayedObjectID_)
        return;
    history_.append(displayedObjectID_);
    if (history_.size() > historyLimit)
        history_.remove(0, history_.size() - historyLimit);
    displayedObjectID_ = id;
    emit displayedObjectIDChanged();
}

Displayable *firstListPage(const PageController *pageController)
{
    return pageController ? pageController->firstListPage() : nullptr;
}

Displayable *tableOfContentPage(const PageController *pageController)
{
    return pageController ? pageController->dynamicPage(DynamicPageType::tableOfContent) : nullptr;
}

} // namespace qw
