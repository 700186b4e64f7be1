#include "lists/ListOfSearchResultsObject.h"

#include "lists/DocumentSearch.h"
#include "lists/ListPageWalk.h"
#include "model/OwningDocument.h"
#include "model/Page.h"
#include "model/PageController.h"

namespace qw {

ListOfSearchResultsObject::ListOfSearchResultsObject(OwningDocument *document, QObject *parent)
    : QObject(parent), document_(document)
{
    if (!document)
        return;
    contentsChangedHandler_ = NotificationCenter::defaultCenter().observe(
        searchResultChangedNotification(), document, [this](const Notification &) { emit objectWillChange(); });
}

ListOfSearchResultsObject::~ListOfSearchResultsObject() = default;

void ListOfSearchResultsObject::setSearchResults(const QList<SearchResult> &results)
{
    searchResults_ = results;
    emit objectWillChange();
}

void ListOfSearchResultsObject::search(const QString &searchString, bool isRegularExpression)
{
    setSearchString(searchString);
    setSearchResults(searchDocument(document_ ? document_->objectContext() : nullptr, searchString, isRegularExpression));
}

Page *ListOfSearchResultsObject::lastPage() const
{
    return listpagewalk::lastPageOfDocument(document_);
}

QMetaObject::Connection ListOfSearchResultsObject::onObjectWillChange(const QObject *context,
                                                                      std::function<void()> receiver)
{
    return connect(this, &ListOfSearchResultsObject::objectWillChange, context, std::move(receiver));
}

Displayable *ListOfSearchResultsObject::previousDisplayable(PageController *pageController)
{
    if (Displayable *list = listpagewalk::previousListWithEntries(pageController, DynamicPageType::listOfSearchResults))
        return list;
    return lastPage();
}

qint64 ListOfSearchResultsObject::pageNumber() const
{
    PageController *pageController = document_ ? document_->pageController() : nullptr;
    if (!pageController)
        return 1;
    return listpagewalk::pageNumberAfter(const_cast<ListOfSearchResultsObject *>(this)->previousDisplayable(pageController));
}

} // namespace qw
