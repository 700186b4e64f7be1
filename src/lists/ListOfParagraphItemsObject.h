#pragma once

#include "model/DynamicPageType.h"
#include "model/ListObjectProtocol.h"
#include "model/OwningDocument.h"
#include "model/ParagraphItem.h"
#include "model/VolatileBuffer.h"

#include <QObject>
#include <QPointer>

namespace qw {


// The common base of the five generated list pages of paragraph items (tables, figures, movies, PDF
// objects, file references): the document's items of one kind in document order, the page's place among
// the list pages of the reading order, and its page number (kept for 10 seconds).
//
// The order is the document's shared item order (ItemLists), the one item numbers count by; it is dropped
// when items of the kind are added or removed and when the outline that places them changes. The list
// announces a change (objectDidChange) when its kind's notification is posted for its document's context.
class ListOfParagraphItemsObject : public QObject, public ListObjectProtocol
{
    Q_OBJECT
    Q_INTERFACES(qw::Displayable)

public:
    ~ListOfParagraphItemsObject() override;

    OwningDocument *document() const { return document_; }
    ParagraphItemKind kind() const { return kind_; }
    DynamicPageType dynamicPageType() const;

    // The document's live items of the kind in document order; empty without a document or context.
    QList<ParagraphItem *> items() const;
    qint64 numberOfEntries() const override;

    // What precedes the list pages: the last page of the last chapter of the last section (the chapter
    // itself when it has no pages, the section when it has no chapters), the table of contents without
    // sections. Hidden flags are not consulted. Null without a document.
    Displayable *lastContentDisplayable() const;

    QMetaObject::Connection onObjectDidChange(const QObject *context, std::function<void()> receiver) override;
    Displayable *nextDisplayable(PageController *pageController) override;
    Displayable *previousDisplayable(PageController *pageController) override;
    DisplayableID id() const override { return dynamicPageID(dynamicPageType()); }
    qint64 number() const override { return 1; }
    // One more than the previous displayable's; 1 without a document or page controller (then not kept).
    qint64 pageNumber() const override;

signals:
    void objectDidChange();

protected:
    ListOfParagraphItemsObject(ParagraphItemKind kind, OwningDocument *document, QObject *parent);

    template<typename T>
    QList<T *> typedItems() const
    {
        QList<T *> typed;
        for (ParagraphItem *item : items()) {
            if (auto *cast = dynamic_cast<T *>(item))
                typed.append(cast);
        }
        return typed;
    }

private:
    ParagraphItemKind kind_;
    QPointer<OwningDocument> document_;
    mutable VolatileCache<qint64> pageNumber_;
};

} // namespace qw
