/*
 * Runs a document search in time-limited slices and keeps the hits found so far. A search does its
 * first slice at once, then continueSearch posts one slice after another until the search is
 * finished. searchGeneration_ ties these steps together: stopSearch raises it, so a slice posted
 * for an earlier search sees another number and does nothing. The remaining methods place the page
 * after the preceding lists or the document's last page.
 */
#include "lists/ListOfSearchResultsObject.h"

#include "lists/DocumentSearch.h"
#include "lists/ListPageWalk.h"
#include "model/Chapter.h"
#include "model/OwningDocument.h"
#include "model/Page.h"
#include "model/PageController.h"
#include "model/Section.h"
#include "platform/MainQueue.h"

#include <limits>

namespace qw {

ListOfSearchResultsObject::ListOfSearchResultsObject(OwningDocument *document, QObject *parent)
    : QObject(parent), document_(document)
{
}

ListOfSearchResultsObject::~ListOfSearchResultsObject() = default;

void ListOfSearchResultsObject::setSearchResults(const QList<SearchResult> &results)
{
    stopSearch();
    searchStoppedByTimeLimit_ = false;
    invalidPatternReason_.clear();
    searchResults_ = results;
    emit objectDidChange();
}

void ListOfSearchResultsObject::search(const QString &searchString, bool isRegularExpression)
{
    setSearchString(searchString);
    stopSearch();
    searchStoppedByTimeLimit_ = false;
    // Read after stopSearch has raised the number, so it stands for this search; any later stop,
    // new search or stored hits makes it differ.
    const quint64 generation = searchGeneration_;
    runningSearch_ = std::make_unique<DocumentSearch>(document_ ? document_->objectContext() : nullptr, searchString,
                                                      isRegularExpression);
    invalidPatternReason_ = runningSearch_->invalidPatternReason();
    emit searchingChanged();
    searchResults_ = QList<SearchResult>();
    runningSearch_->searchMore(searchResults_, firstScreenHits, sliceEndsAfter(firstSliceMilliseconds));
    emit objectDidChange();
    // A receiver of the announcement may have started another search or stored other hits.
    if (generation == searchGeneration_)
        continueSearch();
}

void ListOfSearchResultsObject::continueSearch()
{
    if (runningSearch_->isFinished()) {
        // Must be read before endSearch, which destroys the search that holds the answer.
        searchStoppedByTimeLimit_ = runningSearch_->stoppedByTimeLimit();
        endSearch();
        return;
    }
    postToMain(this, [this, generation = searchGeneration_] {
        if (generation != searchGeneration_ || !runningSearch_)
            return;
        // Later slices have no limit on hits, only on time. New hits are appended behind those
        // already stored.
        const qsizetype found = runningSearch_->searchMore(searchResults_, std::numeric_limits<qsizetype>::max(),
                                                           sliceEndsAfter(sliceMilliseconds));
        if (found > 0)
            emit objectDidChange();
        // A receiver of the announcement may have started another search or stored other hits.
        if (generation == searchGeneration_ && runningSearch_)
            continueSearch();
    });
}

std::function<bool()> ListOfSearchResultsObject::sliceEndsAfter(int milliseconds) const
{
    // The end is fixed here, not at the first question: with 25 milliseconds and a clock at 1000,
    // the answer turns true at 1025. The clock is copied, so a later setClock does not affect a
    // slice under way.
    return [clock = clock_, end = clock_() + std::chrono::milliseconds(milliseconds)] { return clock() >= end; };
}

void ListOfSearchResultsObject::stopSearch()
{
    // Raised even when nothing is running, so that search() also notices hits stored by a receiver
    // after its search ended.
    ++searchGeneration_;
    endSearch();
}

void ListOfSearchResultsObject::endSearch()
{
    if (!runningSearch_)
        return;
    // Reset before the signal, so receivers already find isSearching() false.
    runningSearch_.reset();
    emit searchingChanged();
}

Page *ListOfSearchResultsObject::lastPage() const
{
    const QList<Section *> sections = document_ ? document_->sortedSections() : QList<Section *>();
    Chapter *chapter = sections.isEmpty() ? nullptr : sections.constLast()->lastChapter();
    return chapter ? chapter->lastPage() : nullptr;
}

QMetaObject::Connection ListOfSearchResultsObject::onObjectDidChange(const QObject *context,
                                                                      std::function<void()> receiver)
{
    return connect(this, &ListOfSearchResultsObject::objectDidChange, context, std::move(receiver));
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
    // The cast is needed because previousDisplayable is not const; it changes nothing in this
    // object. A previous page numbered 12 gives 13.
    return listpagewalk::pageNumberAfter(const_cast<ListOfSearchResultsObject *>(this)->previousDisplayable(pageController));
}

} // namespace qw

#include "moc_ListOfSearchResultsObject.cpp"
