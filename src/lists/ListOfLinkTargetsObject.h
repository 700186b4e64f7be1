#pragma once

#include "model/DynamicPageType.h"
#include "model/LinkTargetListProtocol.h"
#include "model/OwningDocument.h"
#include "platform/store/ObjectID.h"

#include <QHash>
#include <QObject>
#include <QPointer>

#include <optional>

namespace qw {

class Page;

// The generated list page of the document's anchors, in document order: by section, chapter and page,
// then the paragraph's place in the page's paragraph tree (a paragraph before its sub-paragraphs), then
// the character index; anchors without a paragraph come first.
//
// The order is computed once and kept as object identifiers until "LinkTargetsChanged" is posted for the
// document, which also announces a change (objectDidChange). Anchors deleted meanwhile are left out.
class ListOfLinkTargetsObject : public QObject, public LinkTargetListProtocol
{
    Q_OBJECT
    Q_INTERFACES(qw::Displayable)

public:
    explicit ListOfLinkTargetsObject(OwningDocument *document = nullptr, QObject *parent = nullptr);
    ~ListOfLinkTargetsObject() override;

    OwningDocument *document() const { return document_; }

    // Empty without a document or context, or when the fetch fails (then nothing is kept).
    QList<LinkTarget *> linkTargets() override;
    // Kept until the next change of the document's objects, so the lines of a long list are numbered
    // without reading the whole list for each.
    qint64 numberOf(const LinkTarget *anchor) override;
    qint64 numberOfEntries() const override;
    // Whether the order is kept (for tests of the notification filter).
    bool holdsOrder() const { return linkTargetIDs_.has_value(); }

    // What the list follows when no other list page precedes it: the last page, else the last chapter or
    // section, else the table of contents.
    Displayable *lastContentDisplayable() const;

    QMetaObject::Connection onObjectDidChange(const QObject *context, std::function<void()> receiver) override;
    // The search results when they have entries.
    Displayable *nextDisplayable(PageController *pageController) override;
    // The nearest earlier list page with entries, else the document's last page.
    Displayable *previousDisplayable(PageController *pageController) override;
    DisplayableID id() const override { return dynamicPageID(DynamicPageType::listOfLinkTargets); }
    qint64 number() const override { return 1; }
    // Computed anew on every call: one more than the previous displayable's, 1 without one.
    qint64 pageNumber() const override;

signals:
    void objectDidChange();

private:
    QList<LinkTarget *> liveLinkTargets() const;

    QPointer<OwningDocument> document_;
    std::optional<QList<ObjectID>> linkTargetIDs_;
    // The numbers of the anchors that exist, as they were at the context's change count.
    QHash<const LinkTarget *, qint64> numbers_;
    std::optional<quint64> numbersChangeCount_;
    // How many anchors exist, as they were at the context's change count, when no numbers are kept.
    mutable qint64 entryCount_ = 0;
    mutable std::optional<quint64> entryCountChangeCount_;
};

} // namespace qw
