#pragma once

#include "platform/text/Displayable.h"

#include <QObject>
#include <QPointer>

namespace qw {

class OwningDocument;

// The generated table-of-contents page: the first object of the reading order, with page number 1. This is
// the part the outline needs; the page's contents come with the table of contents itself.
class TableOfContentObject : public QObject, public Displayable
{
    Q_OBJECT
    Q_INTERFACES(qw::Displayable)

public:
    explicit TableOfContentObject(OwningDocument *document = nullptr, QObject *parent = nullptr);

    QMetaObject::Connection onObjectWillChange(const QObject *context, std::function<void()> receiver) override;
    // The first section, or what follows it when it is hidden; null without a document or sections.
    Displayable *nextDisplayable(PageController *pageController) override;
    Displayable *previousDisplayable(PageController *) override { return nullptr; }
    DisplayableID id() const override { return id_; }
    qint64 number() const override { return 0; }
    qint64 pageNumber() const override { return 1; }

    // Makes the table-of-contents views rebuild.
    void sendObjectWillChange() { emit objectWillChange(); }

signals:
    void objectWillChange();

private:
    QPointer<OwningDocument> document_;
    DisplayableID id_;
};

} // namespace qw
