#pragma once

#include "platform/store/ObjectContext.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>

namespace qw {

class DocumentDefaults;
class DocumentResources;
class Chapter;
class PageController;
class Section;

// What the model needs of an open document: its object context, its settings and the page controller of
// its window. The application's document object fills these in as it connects to its store and registers
// itself with the DocumentRegistry; model objects reach it through the store that holds them.
class OwningDocument : public QObject
{
    Q_OBJECT

public:
    explicit OwningDocument(QObject *parent = nullptr);
    ~OwningDocument() override;

    ObjectContext *objectContext() const { return context_; }
    void setObjectContext(ObjectContext *context) { context_ = context; }

    DocumentDefaults *documentDefaults() const { return defaults_; }
    void setDocumentDefaults(DocumentDefaults *defaults) { defaults_ = defaults; }

    // Absent until the document's window has made its page controller.
    PageController *pageController() const { return pageController_; }
    void setPageController(PageController *pageController) { pageController_ = pageController; }

    // The document's resource files; absent until its working copy exists. Not owned.
    DocumentResources *resources() const { return resources_; }
    void setResources(DocumentResources *resources) { resources_ = resources; }

    // Every section of the store in ascending sectionSortNumber; empty without a context or when the fetch
    // fails. Sections are never renumbered.
    QList<Section *> sortedSections() const;
    // The number of `section` in that order, or of `chapter` in its section's order (1 for the first; 1
    // when not found). Every line of an outline asks: the orders are kept until the document's objects
    // next change (ObjectContext::changeCount), instead of being fetched and sorted for each line.
    qint64 sectionNumber(const Section *section) const;
    qint64 chapterNumber(const Chapter *chapter) const;
    // The page number of the last page in reading order: the last list page with entries, else the
    // last page of the last chapter of the last section (or that chapter's, or that section's own);
    // 1 without sections. A print copy answers one number for its whole run.
    virtual qint64 lastPageNumber() const;

    // True when nothing of the document may be changed; its editors then only show.
    virtual bool isReadOnly() const { return false; }
    // Why an edit of a read-only document is refused, a full sentence for an alert.
    static QString readOnlyReason();

    // Asks the document window to redraw its background (the content view state's change publisher).
    void requestContentRedraw() { emit contentRedrawRequested(); }
    // Has every open editor write what the user typed into the model; called before the document is
    // saved, exported or printed.
    void commitEditing() { emit commitEditingRequested(); }

signals:
    void contentRedrawRequested();
    void commitEditingRequested();

private:
    // The orders derived from the objects as they were at `changeCount` of `context`.
    struct OutlineNumbers
    {
        const ObjectContext *context = nullptr;
        quint64 changeCount = 0;
        bool sectionsKnown = false;
        QList<Section *> sections;
        QHash<const Section *, qint64> sectionNumbers;
        QHash<const Chapter *, qint64> chapterNumbers;
    };
    // The kept orders, forgotten first when the objects changed since.
    OutlineNumbers &currentNumbers() const;

    QPointer<ObjectContext> context_;
    DocumentDefaults *defaults_ = nullptr;
    PageController *pageController_ = nullptr;
    DocumentResources *resources_ = nullptr;
    mutable OutlineNumbers numbers_;
};

} // namespace qw
