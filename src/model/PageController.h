#pragma once

#include "model/DynamicPageType.h"
#include "model/NavigationHistory.h"
#include "model/PageControllerDocument.h"
#include "platform/text/DisplayableID.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>

#include <map>
#include <memory>
#include <optional>
#include <type_traits>

namespace qw {

class Chapter;
class Displayable;
class ListObjectProtocol;
class ManagedObject;
class ObjectContext;
class Page;
class Paragraph;
class Section;
class TableOfContentProtocol;
struct ObjectChanges;

// The navigation state of one document window: the object the page area shows (displayedObjectID), a back
// history and a forward history of at most 100 identifiers each (NavigationHistory), the window's generated
// pages (the table of contents and the seven list pages, by DynamicPageType) and the resolution of an
// identifier to the object to show, with a cache of one fetched object per level (paragraph, page, chapter,
// section).
//
// With an object context, the histories follow its deletions: the identifiers of deleted sections,
// chapters, pages and paragraphs leave them once the context announces the change, so Back and Forward
// never lead to nothing.
//
// Every way of moving through the document ends in setDisplayedObjectID. GUI thread only.
class PageController : public QObject
{
    Q_OBJECT

public:
    static constexpr qsizetype historyLimit = NavigationHistory::limit;

    // A controller without an object context: identifiers of paragraphs, pages, chapters and sections
    // resolve to nothing.
    explicit PageController(QObject *parent = nullptr);
    // A controller whose fetches run in `context`. Both start on the table of contents with empty histories.
    explicit PageController(ObjectContext *context, QObject *parent = nullptr);
    ~PageController() override;

    ObjectContext *objectContext() const { return context_; }

    // The document whose window this controller navigates, held weakly: it must be a QObject implementing
    // PageControllerDocument.
    template<typename Document>
    void setDocument(Document *document)
    {
        static_assert(std::is_base_of_v<QObject, Document> && std::is_base_of_v<PageControllerDocument, Document>,
                      "The document of a page controller is a QObject implementing PageControllerDocument.");
        documentObject_ = document;
        document_ = document;
    }
    PageControllerDocument *document() const { return documentObject_ ? document_ : nullptr; }

    // Takes over the document's eight generated pages, replacing any held before; nothing without a document.
    void createDynamicPages();

    // Empty until the window has made its generated pages.
    const QHash<DynamicPageType, Displayable *> &dynamicPages() const { return dynamicPages_; }
    Displayable *dynamicPage(DynamicPageType type) const { return dynamicPages_.value(type); }
    // Holds a page made elsewhere (not owned); null removes the entry. A page the controller owned under that
    // kind is released.
    void setDynamicPage(DynamicPageType type, Displayable *page);

    // The table-of-contents page, when it is one.
    TableOfContentProtocol *tableOfContent() const;

    // What follows the document's last page: the first list page with entries, in the order tables,
    // figures, movies, PDF objects, file references, anchors, search results; null when none has entries.
    Displayable *firstListPage() const;
    // The last list page with entries in that order; null when none has entries.
    ListObjectProtocol *lastListPage() const;

    // The object the page area shows. Assigning a different identifier puts the one shown before on the
    // history, drops the cached object of the new identifier's level, queues the document's save on the main
    // queue and announces the change (displayedObjectIDChanged). Assigning the displayed identifier again
    // changes nothing.
    DisplayableID displayedObjectID() const { return displayedObjectID_; }
    void setDisplayedObjectID(const DisplayableID &id);
    void navigate(const DisplayableID &id) { setDisplayedObjectID(id); }

    // Oldest first. The future holds what goBack left behind; ordinary navigation keeps it.
    const QList<DisplayableID> &history() const { return history_.backEntries(); }
    const QList<DisplayableID> &future() const { return history_.forwardEntries(); }
    // Whether goBack and goForward have somewhere to go.
    bool canGoBack() const { return history_.canGoBack(); }
    bool canGoForward() const { return history_.canGoForward(); }

    void goBack();
    void goForward();
    // One step along the reading order from the displayed object; nothing at either end.
    void showPreviousPage();
    void showNextPage();
    // Shows a generated page; nothing while the controller holds none of that kind.
    void showDynamicPage(DynamicPageType type);
    void showTableOfContent() { showDynamicPage(DynamicPageType::tableOfContent); }
    void showListOfMovies() { showDynamicPage(DynamicPageType::listOfMovies); }
    void showListOfPdfs() { showDynamicPage(DynamicPageType::listOfPdfs); }
    void showListOfSearchResults() { showDynamicPage(DynamicPageType::listOfSearchResults); }

    // The object to show for an identifier, through the level's cached object when it has that identifier
    // (the fetched object then becomes the level's cache). An identifier of kind none gives the table of
    // contents.
    Displayable *displayedObject(const DisplayableID &id);
    // Any identifier resolved without the caches: a fetch by uuid for paragraphs, pages, chapters and
    // sections, the generated page of a list kind, nothing for none. Deleted objects resolve to nothing.
    Displayable *dynamicPage(const DisplayableID &id) const;

    // The cached object of each level: the one last made the displayed object of that level, fetched once.
    Paragraph *paragraph();
    Page *page();
    Chapter *chapter();
    Section *section();
    std::optional<DisplayableID> paragraphID() const { return paragraph_.id; }
    std::optional<DisplayableID> pageID() const { return page_.id; }
    std::optional<DisplayableID> chapterID() const { return chapter_.id; }
    std::optional<DisplayableID> sectionID() const { return section_.id; }
    // Makes the page the current one of its level without showing it (the document's first-page step).
    void setPageID(const DisplayableID &id);

signals:
    // After every change of the displayed object; the new identifier is already in place.
    void displayedObjectIDChanged();

private:
    struct LevelCache
    {
        std::optional<DisplayableID> id;
        ManagedObject *object = nullptr;
    };

    LevelCache *levelCache(DisplayableType type);
    ManagedObject *cachedObject(LevelCache &cache, DisplayableType type);
    ManagedObject *fetch(const DisplayableID &id) const;
    void queueSave();
    // The change rule without the history, which the caller has updated.
    void display(const DisplayableID &id);
    void contextDidChange(const ObjectChanges &changes);
    // Whether the identifier names a section, chapter, page or paragraph the context no longer holds.
    bool namesDeletedObject(const DisplayableID &id) const;

    QPointer<ObjectContext> context_;
    QPointer<QObject> documentObject_;
    PageControllerDocument *document_ = nullptr;
    QHash<DynamicPageType, Displayable *> dynamicPages_;
    std::map<DynamicPageType, std::unique_ptr<Displayable>> ownedPages_;
    DisplayableID displayedObjectID_;
    LevelCache paragraph_, page_, chapter_, section_;
    NavigationHistory history_;
};

// The same answers for an optional page controller: null without one.
Displayable *firstListPage(const PageController *pageController);
Displayable *tableOfContentPage(const PageController *pageController);

} // namespace qw
