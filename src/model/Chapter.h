#pragma once

#include "model/ModelObject.h"
#include "model/VolatileBuffer.h"
#include "platform/text/Displayable.h"

#include <optional>

namespace qw {

class Page;
class Section;

// The middle level of a document's outline: it belongs to a section and holds an ordered list of pages.
// Like a section it has a page of its own in the reading order, which a hidden chapter drops.
class Chapter : public ModelObject, public Displayable
{
public:
    Chapter();

    static QString entityName();
    static QString identifierKey() { return QStringLiteral("uuid"); }
    static FetchRequest fetchRequest();
    static QString typeIdentifier() { return QStringLiteral("application/x-quirewright-chapter"); }

    QUuid uuid() const { return identifier(); }
    QString title() const;
    void setTitle(const QString &title);
    double chapterSortNumber() const;
    void setChapterSortNumber(double number);
    bool hidden() const { return flag(QStringLiteral("hidden")); }
    void setHidden(bool hidden);
    Section *section() const;
    void setSection(Section *section);

    QList<Page *> pages() const;
    QList<Page *> sortedPages() const;
    Page *firstPage() const;
    Page *lastPage() const;
    // Places the page at `position` (its sort number first, then its chapter); a page of this chapter is
    // moved there instead.
    void insertPage(Page *page, qint64 position);
    void movePage(qint64 from, qint64 to);
    void renumberPages();

    // The "New Chapter" command: a new chapter right after this one in its section, with its first page
    // and paragraph. Nothing without a section.
    void newChapter();

    // The neighbours in the section's sorted chapters; null without a section or at either end.
    Chapter *nextChapterInSection() const;
    Chapter *previousChapterInSection() const;

    // Deletes the chapter with its pages and paragraphs, as part of the caller's undo step; its section
    // announces a change on the main queue.
    void deleteChapter();

    // Displayable: the 1-based position within the section (hidden chapters counted; 1 without a section).
    QMetaObject::Connection onObjectDidChange(const QObject *context, std::function<void()> receiver) override;
    Displayable *nextDisplayable(PageController *pageController) override;
    Displayable *previousDisplayable(PageController *pageController) override;
    DisplayableID id() const override;
    void setId(const DisplayableID &id) { id_ = id; }
    qint64 number() const override;
    qint64 pageNumber() const override;

protected:
    void didInsert() override;
    void awakeFromFetch() override;
    // A new sort number reorders the container's list: the container announces it.
    void didStoreChange(const QString &key) override;

private:
    PageController *owningPageController() const;

    mutable std::optional<DisplayableID> id_;
    mutable VolatileCache<qint64> pageNumberCache_;
};

// A new chapter titled "Title" of the section, between two optional neighbours (sort number midway,
// previous + 1.0 after the last, 1.0 in an empty section), given a first page with a first paragraph
// (createPage). Null when the section is in no object context. Opens no undo group and does not save.
Chapter *createChapter(Section *section, Chapter *previous, Chapter *next);

} // namespace qw
