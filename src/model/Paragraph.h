#pragma once

#include "model/ModelObject.h"

namespace qw {

class Note;
class Page;

// A paragraph of a page: a title, a rich text, and sub-paragraphs to any depth. A top-level paragraph has
// a page and no parent; a sub-paragraph has a parent and no page. Siblings are ordered by
// paragraphSortNumber. The text, the note, the items, anchors and links are stored in the entity; the
// behaviour built on them comes with the paragraph tree.
class Paragraph : public ModelObject
{
public:
    Paragraph();

    static QString entityName();
    static QString identifierKey() { return QStringLiteral("uuid"); }
    static FetchRequest fetchRequest();
    static QString typeIdentifier() { return QStringLiteral("application/x-quirewright-paragraph"); }

    QUuid uuid() const { return identifier(); }
    QString title() const;
    void setTitle(const QString &title);
    bool textLines() const { return flag(QStringLiteral("textLines")); }
    void setTextLines(bool textLines);
    double paragraphSortNumber() const;
    void setParagraphSortNumber(double number);
    // The persisted open state of the paragraph's view; false when absent.
    bool isDisplayed() const { return flag(QStringLiteral("isDisplayed")); }

    Page *page() const;
    void setPage(Page *page);
    Paragraph *parent() const;
    void setParent(Paragraph *parent);
    Note *note() const;

    QList<Paragraph *> children() const;
    QList<Paragraph *> sortedChildren() const;
    // Makes the paragraph a sub-paragraph of this one at `position` (parent set, page cleared); one already
    // among the children is moved there instead.
    void insertChild(Paragraph *child, qint64 position);
    void moveChild(qint64 from, qint64 to);
    void renumberChildren();

protected:
    void awakeFromFetch() override;
};

} // namespace qw
