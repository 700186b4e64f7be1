#pragma once

#include "model/OwningDocument.h"
#include "model/TableOfContentProtocol.h"

#include <QObject>
#include <QPointer>

namespace qw {


// The model of the generated table-of-contents page: the first object of the reading order (nothing
// precedes it, page number 1) with the fixed identifier that names the table of contents in every document.
// It holds no content of its own; its page and exports read the document's outline, and it announces a
// change whenever the outline changes (sections, chapters or pages added, deleted, moved or renamed).
class TableOfContentObject : public QObject, public TableOfContentProtocol
{
    Q_OBJECT
    Q_INTERFACES(qw::Displayable)

public:
    explicit TableOfContentObject(QObject *parent = nullptr);
    // Made for a document, held weakly.
    explicit TableOfContentObject(OwningDocument *document, QObject *parent = nullptr);

    OwningDocument *document() const { return document_; }
    void setDocument(OwningDocument *document);

    QMetaObject::Connection onObjectDidChange(const QObject *context, std::function<void()> receiver) override;
    // The first section, or what follows it when it is hidden; null without a document or sections.
    Displayable *nextDisplayable(PageController *pageController) override;
    Displayable *previousDisplayable(PageController *) override { return nullptr; }
    DisplayableID id() const override;
    qint64 number() const override { return 1; }
    qint64 pageNumber() const override { return 1; }

signals:
    void objectDidChange();

private:
    void followOutline();

    QPointer<OwningDocument> document_;
    QMetaObject::Connection outlineConnection_;
};

} // namespace qw
