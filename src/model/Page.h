#pragma once

#include "model/ModelObject.h"
#include "model/VolatileBuffer.h"
#include "platform/text/Displayable.h"

#include <optional>

namespace qw {

class Chapter;
class Paragraph;

// The unit through which a document is read: a page of a chapter with its ordered top-level paragraphs
// (sub-paragraphs hang below those).
class Page : public ModelObject, public Displayable
{
public:
    Page();

    static QString entityName();
    static QString identifierKey() { return QStringLiteral("uuid"); }
    static FetchRequest fetchRequest();
    static QString typeIdentifier() { return QStringLiteral("application/x-quirewright-page"); }

    QUuid uuid() const { return identifier(); }
    QString title() const;
    void setTitle(const QString &title);
    double pageSortNumber() const;
    void setPageSortNumber(double number);
    Chapter *chapter() const;
    void setChapter(Chapter *chapter);

    QList<Paragraph *> paragraphs() const;
    QList<Paragraph *> sortedParagraphs() const;
    Paragraph *firstParagraph() const;
    Paragraph *lastParagraph() const;
    // Makes the paragraph a top-level paragraph of this page at `position` (page set, parent cleared); one
    // already among the page's paragraphs is moved there instead.
    void insertParagraph(Paragraph *paragraph, qint64 position);
    void moveParagraph(qint64 from, qint64 to);
    void renumberParagraphs();

    // The neighbours in the chapter's sorted pages; null without a chapter or at either end.
    Page *nextPageInChapter() const;
    Page *previousPageInChapter() const;

    // Displayable: the 1-based position in the chapter (1 without a chapter).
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
    mutable std::optional<DisplayableID> id_;
    mutable VolatileCache<qint64> pageNumberCache_;
};

// A new page titled "Title" of the chapter, between two optional neighbours (sort number midway,
// previous + 1.0 after the last, 1.0 in an empty chapter), with a first top-level paragraph
// (createParagraphOnPage). Null when the chapter is in no object context. Opens no undo group.
Page *createPage(Chapter *chapter, Page *previous, Page *next);

} // namespace qw
