/*
 * Holds the fetched anchors and remembers a clicked and a focused one, from which the target is
 * worked out each time it is asked for. Reads go through alive(), so a remembered anchor that has
 * left the list or was deleted reads as null without being reset. reload(), select() and
 * setFocused() compare the target before and after their change and signal only a difference.
 */
#include "lists/views/AnchorListPanelState.h"

#include "model/Chapter.h"
#include "model/LinkTarget.h"
#include "model/Page.h"
#include "model/Paragraph.h"
#include "model/Section.h"
#include "platform/UndoManager.h"
#include "platform/store/ObjectContext.h"

namespace qw {

namespace {

// Updated anchors count as well as inserted and deleted ones, because a new name can change the
// order of the list.
bool touchesAnchors(const ObjectChanges &changes)
{
    for (const QList<ManagedObject *> *objects : {&changes.inserted, &changes.updated, &changes.deleted}) {
        for (ManagedObject *object : *objects) {
            if (dynamic_cast<LinkTarget *>(object))
                return true;
        }
    }
    return false;
}

} // namespace

AnchorListPanelState::AnchorListPanelState(ObjectContext *context, QObject *parent)
    : QObject(parent)
    , context_(context)
{
    reload();
    if (context)
        connect(context, &ObjectContext::objectsDidChange, this, [this](const ObjectChanges &changes) {
            if (touchesAnchors(changes))
                reload();
        });
}

void AnchorListPanelState::reload()
{
    // Stays empty without a context or when the fetch fails, and the list then becomes empty too.
    QList<LinkTarget *> fetched;
    if (context_) {
        if (Result<QList<LinkTarget *>> found = context_->fetch<LinkTarget>(linkTargetsByNameFetchRequest()); found)
            fetched = *found;
    }
    fetched.removeIf([](const LinkTarget *anchor) { return anchor->isDeleted(); });
    // Has to be read before anchors_ is replaced, because target() looks the remembered anchors up
    // in that list.
    const LinkTarget *targetBefore = target();
    // The comparison includes the order: a rename that moves an anchor is signalled, one that
    // leaves it in its place is not.
    if (fetched != anchors_) {
        anchors_ = fetched;
        emit anchorsChanged();
    }
    if (target() != targetBefore)
        emit targetChanged();
}

// Membership is tested before isDeleted(), so a remembered pointer that is no longer listed is
// compared but not dereferenced.
LinkTarget *AnchorListPanelState::alive(LinkTarget *anchor) const
{
    return anchor && anchors_.contains(anchor) && !anchor->isDeleted() ? anchor : nullptr;
}

LinkTarget *AnchorListPanelState::selected() const
{
    return alive(selected_);
}

LinkTarget *AnchorListPanelState::focused() const
{
    return alive(focused_);
}

LinkTarget *AnchorListPanelState::target() const
{
    if (LinkTarget *anchor = selected())
        return anchor;
    return focused();
}

void AnchorListPanelState::select(LinkTarget *anchor)
{
    const LinkTarget *before = target();
    selected_ = alive(anchor);
    if (target() != before)
        emit targetChanged();
}

void AnchorListPanelState::setFocused(LinkTarget *anchor)
{
    const LinkTarget *before = target();
    focused_ = alive(anchor);
    if (target() != before)
        emit targetChanged();
}

bool AnchorListPanelState::deleteTarget()
{
    LinkTarget *anchor = target();
    ObjectContext *context = anchor ? anchor->context() : nullptr;
    if (!context)
        return false;
    // The lambda's scope closes the named undo step right after the deletion, before the list is
    // reloaded and any listener of this state hears of it.
    const Status deleted = [&] {
        NamedUndoStep step(context->undoManager(), deleteActionName);
        return context->deleteObject(anchor);
    }();
    selected_ = nullptr;
    focused_ = nullptr;
    reload();
    // With both remembered anchors emptied, reload() sees a null target before and after and does
    // not signal it, so the change is announced here.
    emit targetChanged();
    return bool(deleted);
}

QString AnchorListPanelState::placeText(const LinkTarget &anchor)
{
    const Paragraph *holder = anchor.paragraph();
    const Page *page = holder ? holder->rootParagraph()->page() : nullptr;
    if (!page)
        return {};
    // The text grows from the back: page 12 gives "12", chapter 3 makes it "3 - 12" and section 2
    // makes it "2.3 - 12".
    QString text = QString::number(page->pageNumber());
    const Chapter *chapter = page->chapter();
    if (!chapter)
        return text;
    text.prepend(QString::number(chapter->number()) + QStringLiteral(" - "));
    if (const Section *section = chapter->section())
        text.prepend(QString::number(section->number()) + QLatin1Char('.'));
    return text;
}

} // namespace qw

#include "moc_AnchorListPanelState.cpp"
