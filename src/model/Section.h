#pragma once

#include "model/ModelObject.h"
#include "model/VolatileBuffer.h"
#include "platform/text/Displayable.h"

#include <optional>

namespace qw {

class Chapter;
class OwningDocument;

// The top level of a document's outline: an ordered list of chapters, a title and a page of its own in
// the reading order. A hidden section keeps its chapters and pages in the reading order but drops its own
// page. Sections are ordered by sectionSortNumber among all sections of the store.
class Section : public ModelObject, public Displayable
{
public:
    Section();

    static QString entityName();
    static QString identifierKey() { return QStringLiteral("uuid"); }
    static FetchRequest fetchRequest();
    // The type under which a section travels on the clipboard and in drag and drop.
    static QString typeIdentifier() { return QStringLiteral("application/x-quirewright-section"); }

    QUuid uuid() const { return identifier(); }
    QString title() const;
    void setTitle(const QString &title);
    double sectionSortNumber() const;
    void setSectionSortNumber(double number);
    bool hidden() const { return flag(QStringLiteral("hidden")); }
    void setHidden(bool hidden);

    QList<Chapter *> chapters() const;
    QList<Chapter *> sortedChapters() const;
    Chapter *firstChapter() const;
    Chapter *lastChapter() const;
    // Places the chapter at `position` (its sort number first, then its section); a chapter of this section
    // is moved there instead.
    void insertChapter(Chapter *chapter, qint64 position);
    void moveChapter(qint64 from, qint64 to);
    void renumberChapters();

    // A new section right after this one (before the next section), with its first chapter, page and
    // paragraph; null without an owning document. The "New Section" command's action is newSection().
    Section *insertSectionAfter();
    void newSection() { insertSectionAfter(); }

    // The neighbours among the owning document's sections; null without an owning document.
    Section *nextSection() const;
    Section *previousSection() const;

    // Deletes the section with its chapters, pages and paragraphs, as part of the caller's undo step. The
    // table of contents of the owning document's window is told to rebuild on the main queue.
    void deleteSection();

    // Displayable: the 1-based position among the sections (hidden ones counted), the page number of its
    // own page and its neighbours in reading order.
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

private:
    PageController *owningPageController() const;

    mutable std::optional<DisplayableID> id_;
    mutable VolatileCache<qint64> pageNumberCache_;
};

// A new section titled "Title" between two optional neighbours (sort number midway, previous + 1.0 after
// the last, 1.0 in an empty document), given a first chapter down to a first paragraph (createChapter).
// Null when the document has no object context. Opens no undo group and does not save.
Section *createSection(OwningDocument *document, Section *previous, Section *next);

} // namespace qw
