#pragma once

#include "lists/DocumentSearch.h"
#include "lists/SearchResult.h"
#include "model/DynamicPageType.h"
#include "model/ListObjectProtocol.h"
#include "model/OwningDocument.h"

#include <QObject>
#include <QPointer>

#include <chrono>
#include <functional>
#include <memory>

namespace qw {

class Page;

// The model of a window's search page: the search string last submitted there and the hits of that search.
// It is the last page of the reading order while it has hits; without hits it is passed over, but can still
// be shown directly. Nothing of it is stored with the document.
class ListOfSearchResultsObject : public QObject, public ListObjectProtocol
{
    Q_OBJECT
    Q_INTERFACES(qw::Displayable)

public:
    explicit ListOfSearchResultsObject(OwningDocument *document = nullptr, QObject *parent = nullptr);
    ~ListOfSearchResultsObject() override;

    OwningDocument *document() const { return document_; }

    // Storing the string announces nothing.
    const QString &searchString() const { return searchString_; }
    void setSearchString(const QString &searchString) { searchString_ = searchString; }
    // Storing new hits announces a change (objectDidChange) after they are in place. It ends a search that
    // is still running.
    const QList<SearchResult> &searchResults() const { return searchResults_; }
    void setSearchResults(const QList<SearchResult> &results);

    // Stores the string and searches the document's context. The first hits, a screenful or what is found
    // within a short time, are stored before this returns; the rest of the document is searched in slices
    // on the main queue, each slice's hits appended and announced, so the page can be shown meanwhile.
    void search(const QString &searchString, bool isRegularExpression);
    // Whether the last search is still going through the document.
    bool isSearching() const { return runningSearch_ != nullptr; }
    // Ends a running search: the hits found so far stay.
    void stopSearch();
    // Whether the last search ended before the end of the document because its regular expression kept
    // the matcher busy too long; the hits stored are those found until then. A search the user stopped
    // does not count, nor hits stored from elsewhere.
    bool searchStoppedByTimeLimit() const { return searchStoppedByTimeLimit_; }
    // Why the last search's string could not be used as a regular expression, so that it searched nothing
    // (see TextMatcher::invalidPatternReason); empty when it could, or when hits were stored from elsewhere.
    const QString &invalidPatternReason() const { return invalidPatternReason_; }

    // The hits stored before a search returns, unless the time below runs out first.
    static constexpr qsizetype firstScreenHits = 200;
    static constexpr int firstSliceMilliseconds = 100;
    // How long one later slice of a search may keep the main thread.
    static constexpr int sliceMilliseconds = 25;

    // The clock the slices are measured by: the steady clock unless a test sets one it moves itself.
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    void setClock(Clock clock) { clock_ = std::move(clock); }

    qint64 numberOfEntries() const override { return searchResults_.size(); }

    // What the page follows when no list page precedes it: the last page of the last chapter of the last
    // section; none when that chapter, section or page is missing (unlike the item lists, the search page
    // does not follow a chapter, a section or the table of contents).
    Page *lastPage() const;

    QMetaObject::Connection onObjectDidChange(const QObject *context, std::function<void()> receiver) override;
    Displayable *nextDisplayable(PageController *) override { return nullptr; }
    // The nearest list page with entries before it, else the document's last page.
    Displayable *previousDisplayable(PageController *pageController) override;
    DisplayableID id() const override { return dynamicPageID(DynamicPageType::listOfSearchResults); }
    qint64 number() const override { return 1; }
    // Computed anew on every call: one more than the previous displayable's, 1 without one.
    qint64 pageNumber() const override;

signals:
    void objectDidChange();
    // A search started or ended (finished, stopped by the user or by the time limit).
    void searchingChanged();

private:
    void continueSearch();
    void endSearch();
    // Answers whether a slice starting now has used up its time; the search asks after each page number.
    std::function<bool()> sliceEndsAfter(int milliseconds) const;

    QPointer<OwningDocument> document_;
    QString searchString_;
    QList<SearchResult> searchResults_;
    std::unique_ptr<DocumentSearch> runningSearch_;
    bool searchStoppedByTimeLimit_ = false;
    QString invalidPatternReason_;
    // Tells a posted slice whether the search it belongs to is still the running one.
    quint64 searchGeneration_ = 0;
    Clock clock_ = [] { return std::chrono::steady_clock::now(); };
};

} // namespace qw
