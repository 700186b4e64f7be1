#pragma once

#include "model/DynamicPageType.h"
#include "platform/text/DisplayableID.h"

#include <QHash>
#include <QList>
#include <QObject>

namespace qw {

class Displayable;
class TableOfContentObject;

// The navigation state of a document window, as far as the model uses it: the window's generated pages
// (the table of contents and the seven list pages) by kind, and the object the page area shows with the
// history of those shown before. The pages are owned by whoever made them.
class PageController : public QObject
{
    Q_OBJECT

public:
    explicit PageController(QObject *parent = nullptr);
    ~PageController() override;

    // Empty until the window has made its generated pages.
    const QHash<DynamicPageType, Displayable *> &dynamicPages() const { return dynamicPages_; }
    Displayable *dynamicPage(DynamicPageType type) const { return dynamicPages_.value(type); }
    void setDynamicPage(DynamicPageType type, Displayable *page);

    // The table-of-contents page, when it is one.
    TableOfContentObject *tableOfContent() const;

    // What follows the document's last page: the first list page with entries, in the order tables,
    // figures, movies, PDF objects, file references, anchors, search results; null when none has entries.
    Displayable *firstListPage() const;

    // The object the page area shows. Setting a different one puts the one shown before on the history
    // (the oldest entries beyond `historyLimit` are dropped) and announces the change.
    DisplayableID displayedObjectID() const { return displayedObjectID_; }
    void setDisplayedObjectID(const DisplayableID &id);
    // Oldest first.
    const QList<DisplayableID> &history() const { return history_; }
    static constexpr qsizetype historyLimit = 100;

signals:
    void displayedObjectIDChanged();

private:
    QHash<DynamicPageType, Displayable *> dynamicPages_;
    DisplayableID displayedObjectID_;
    QList<DisplayableID> history_;
};

// The same answers for an optional page controller: null without one.
Displayable *firstListPage(const PageController *pageController);
Displayable *tableOfContentPage(const PageController *pageController);

} // namespace qw
