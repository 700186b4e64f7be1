#pragma once

#include "lists/SearchResult.h"
#include "model/DynamicPageType.h"
#include "model/ListObjectProtocol.h"
#include "model/OwningDocument.h"
#include "platform/NotificationCenter.h"

#include <QObject>
#include <QPointer>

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
    // The notification that makes the page rebuild (object: the document). Nothing posts it yet.
    static QString searchResultChangedNotification() { return QStringLiteral("SearchResultChanged"); }

    explicit ListOfSearchResultsObject(OwningDocument *document = nullptr, QObject *parent = nullptr);
    ~ListOfSearchResultsObject() override;

    OwningDocument *document() const { return document_; }

    // Storing the string announces nothing.
    const QString &searchString() const { return searchString_; }
    void setSearchString(const QString &searchString) { searchString_ = searchString; }
    // Storing new hits announces a change (objectWillChange) after they are in place.
    const QList<SearchResult> &searchResults() const { return searchResults_; }
    void setSearchResults(const QList<SearchResult> &results);
    // Stores the string, searches the document's context and stores the hits.
    void search(const QString &searchString, bool isRegularExpression);

    qint64 numberOfEntries() const override { return searchResults_.size(); }

    // The last page of the last chapter of the last section, hidden or not; null when there is none.
    Page *lastPage() const;

    QMetaObject::Connection onObjectWillChange(const QObject *context, std::function<void()> receiver) override;
    Displayable *nextDisplayable(PageController *) override { return nullptr; }
    // The nearest list page with entries before it, else the document's last page.
    Displayable *previousDisplayable(PageController *pageController) override;
    DisplayableID id() const override { return dynamicPageID(DynamicPageType::listOfSearchResults); }
    qint64 number() const override { return 1; }
    // Computed anew on every call: one more than the previous displayable's, 1 without one.
    qint64 pageNumber() const override;

signals:
    void objectWillChange();

private:
    QPointer<OwningDocument> document_;
    QString searchString_;
    QList<SearchResult> searchResults_;
    NotificationCenter::Subscription contentsChangedHandler_;
};

} // namespace qw
