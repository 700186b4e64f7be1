/*
 * Keeps a paragraph's fields and relations as keyed values in the object store and works out
 * order, position, level and root from them on request, by sorting siblings or walking up the
 * parents. Moving or adding a paragraph follows one order: take the new sort number from the
 * siblings as they stand, change parent and page, then store the number, because didStoreChange
 * announces it on whichever container the paragraph has at that moment. The New commands run later
 * on the main queue as one undo step. Stepping, display states and the contents entry read the
 * same tree.
 */
#include "model/Paragraph.h"

#include "model/DocumentChanges.h"
#include "model/DocumentModel.h"
#include "model/Link.h"
#include "model/LinkTarget.h"
#include "model/NewTextDefaults.h"
#include "model/Note.h"
#include "model/OwningDocument.h"
#include "model/Page.h"
#include "model/SiblingOrder.h"
#include "model/SortNumbers.h"
#include "model/StoredValues.h"
#include "platform/MainQueue.h"
#include "platform/UndoManager.h"
#include "platform/store/ObjectChangeNotifier.h"
#include "platform/text/ValueTransformer.h"

#include <QDebug>
#include <QPointer>
#include <QSet>

namespace qw {

namespace {

// The key must be the one paragraphSortNumber() reads and didStoreChange() compares with;
// otherwise sorting and change signals would follow different values.
const SiblingOrder childOrder(QStringLiteral("paragraphSortNumber"));

// Calls `visit` for each ancestor from the parent up to the root. A store damaged from outside may hold a
// circular chain of parents; the walk then stops once it has gone round (Floyd's tortoise and hare: the
// slow pointer follows at half speed and is caught only inside a circle).
template<typename Visit>
void forEachAncestor(const Paragraph *paragraph, Visit visit)
{
    // The slow pointer starts on the paragraph itself, one step behind the first ancestor, so a
    // paragraph that is its own parent is caught on the first round.
    const Paragraph *slow = paragraph;
    bool advanceSlow = false;
    for (Paragraph *ancestor = paragraph->parent(); ancestor; ancestor = ancestor->parent()) {
        // Visiting comes before the check, so on a circle an ancestor can be visited more than
        // once. With A and B as each other's parent, a walk from A visits B, A, B and stops.
        // Visitors must bear repeats.
        visit(ancestor);
        if (advanceSlow)
            slow = slow->parent();
        advanceSlow = !advanceSlow;
        if (ancestor == slow)
            return;
    }
}

// Calls `visit` for the paragraph and every descendant, each once, also in a damaged store.
template<typename Visit>
void forEachInSubtree(const Paragraph *paragraph, Visit visit)
{
    QSet<const Paragraph *> seen;
    QList<const Paragraph *> pending = {paragraph};
    while (!pending.isEmpty()) {
        // Taking from the end visits later children before earlier ones. The callers only fill a
        // hash by uuid, so the order does not matter to them.
        const Paragraph *next = pending.takeLast();
        if (!next || seen.contains(next))
            continue;
        seen.insert(next);
        visit(next);
        for (const Paragraph *child : next->children())
            pending.append(child);
    }
}

// The sort number that puts a paragraph right after `anchor` among `siblings`: midway to the next
// sibling, or the anchor's number + 1.0 when it is the last or is not among them.
double sortNumberAfter(const QList<Paragraph *> &siblings, const Paragraph *anchor)
{
    const qsizetype index = siblings.indexOf(anchor);
    // The test for index >= 0 matters: indexOf gives -1 for an anchor that is not in the list, and
    // -1 + 1 would pass off the first sibling as the next one.
    const bool hasNext = index >= 0 && index + 1 < siblings.size();
    // With siblings numbered 1, 2 and 3, the place after 2 is 2.5 and the place after 3 is 4.
    return sortnumbers::between(anchor->paragraphSortNumber(),
                                hasNext ? std::optional(siblings[index + 1]->paragraphSortNumber()) : std::nullopt);
}

// Runs `body` after the calling command has returned, on the main queue, as one undo step named
// `actionName` of the context's undo manager (as it is now). The pending changes are processed inside
// the group, so everything the body changes is part of that step; an empty step names nothing.
void runAsDeferredUndoStep(ObjectContext *context, const QString &actionName, std::function<void()> body)
{
    // The guarded pointer turns null if the undo manager is destroyed before the posted work runs;
    // the body then still runs, but without a group or a name.
    QPointer<UndoManager> undoManager = context->undoManager();
    postToMain(context, [context, undoManager, actionName, body = std::move(body)] {
        if (!undoManager) {
            body();
            return;
        }
        undoManager->beginUndoGrouping();
        body();
        // This has to come before endUndoGrouping, or changes still pending would be recorded
        // outside the group and undone separately.
        context->processPendingChanges();
        undoManager->setActionName(actionName);
        undoManager->endUndoGrouping();
    });
}

} // namespace

Paragraph::Paragraph() : ModelObject(identifierKey()) {}

QString Paragraph::entityName()
{
    return EntityName::paragraph;
}

FetchRequest Paragraph::fetchRequest()
{
    return FetchRequest(entityName());
}

QString Paragraph::title() const
{
    return value(QStringLiteral("title")).toString();
}

void Paragraph::setTitle(const QString &title)
{
    setValue(QStringLiteral("title"), title);
}

// Reads with the same transformer that setText writes with; changing one without the other would
// make stored texts unreadable.
std::optional<AttributedString> Paragraph::text() const
{
    return storedvalues::decode<AttributedString>(value(QStringLiteral("text")), ValueTransformerName::attributedString);
}

void Paragraph::setText(const AttributedString &text)
{
    setValue(QStringLiteral("text"), storedvalues::encode(text, ValueTransformerName::attributedString));
}

void Paragraph::setTextLines(bool textLines)
{
    setValue(QStringLiteral("textLines"), textLines);
}

double Paragraph::paragraphSortNumber() const
{
    return value(QStringLiteral("paragraphSortNumber")).toDouble();
}

void Paragraph::setParagraphSortNumber(double number)
{
    setValue(QStringLiteral("paragraphSortNumber"), number);
}

Page *Paragraph::page() const
{
    return relatedObject<Page>(QStringLiteral("page"));
}

void Paragraph::setPage(Page *page)
{
    setRelatedObject(QStringLiteral("page"), page);
}

Paragraph *Paragraph::parent() const
{
    return relatedObject<Paragraph>(QStringLiteral("parent"));
}

// Null is accepted and detaches the paragraph from its parent. The page is left as it is, so a
// caller that changes between top level and sub-paragraph must also call setPage to keep the rule
// of a parent or a page, not both.
bool Paragraph::setParent(Paragraph *parent)
{
    if (parent && (parent == this || parent->isDescendantOf(this)))
        return false;
    setRelatedObject(QStringLiteral("parent"), parent);
    return true;
}

Note *Paragraph::note() const
{
    return relatedObject<Note>(QStringLiteral("note"));
}

QList<LinkTarget *> Paragraph::linkTargets() const
{
    return relatedObjects<LinkTarget>(QStringLiteral("linkTargets"));
}

QList<Link *> Paragraph::links() const
{
    return relatedObjects<Link>(QStringLiteral("links"));
}

QList<Paragraph *> Paragraph::children() const
{
    return relatedObjects<Paragraph>(QStringLiteral("children"));
}

QList<Paragraph *> Paragraph::sortedChildren() const
{
    return childOrder.sorted(children());
}

// The refusals are made before anything changes, because the callback ignores the result of
// setParent. The callback clears the page as well, since a sub-paragraph has none of its own.
void Paragraph::insertChild(Paragraph *child, qint64 position)
{
    if (!child || child == this || isDescendantOf(child))
        return;
    childOrder.insert(sortedChildren(), child, position, [this, child] {
        child->setParent(this);
        child->setPage(nullptr);
    });
}

void Paragraph::renumberChildren()
{
    childOrder.renumber(children());
}

// The walk goes outwards, so the last ancestor visited is the outermost one. With no parent
// nothing is visited and the paragraph itself is the answer.
Paragraph *Paragraph::rootParagraph() const
{
    const Paragraph *root = this;
    forEachAncestor(this, [&root](const Paragraph *ancestor) { root = ancestor; });
    return const_cast<Paragraph *>(root);
}

qint64 Paragraph::nestingLevel() const
{
    qint64 level = 0;
    forEachAncestor(this, [&level](const Paragraph *) { ++level; });
    return level;
}

// The walk does not end at the match, so the result is collected with "or". A null ancestor gives
// false, and a paragraph does not count as its own descendant unless the store holds a circle.
bool Paragraph::isDescendantOf(const Paragraph *ancestor) const
{
    bool found = false;
    forEachAncestor(this, [&found, ancestor](const Paragraph *each) { found = found || each == ancestor; });
    return found;
}

// The list includes this paragraph. The parent is asked first; the page counts only for a
// paragraph without one, and with neither the list is empty.
QList<Paragraph *> Paragraph::sortedSiblings() const
{
    if (const Paragraph *owner = parent())
        return owner->sortedChildren();
    if (const Page *owner = page())
        return owner->sortedParagraphs();
    return {};
}

// Index 0 can mean either the first place or not found, because the -1 of indexOf is raised to 0.
// Code that must tell the two apart has to search the siblings itself, as previousSibling and
// insertNextSibling do.
qint64 Paragraph::siblingIndex() const
{
    return std::max<qsizetype>(sortedSiblings().indexOf(this), 0);
}

Paragraph *Paragraph::previousSibling() const
{
    const QList<Paragraph *> siblings = sortedSiblings();
    const qsizetype index = siblings.indexOf(this);
    return index > 0 ? siblings[index - 1] : nullptr;
}

void Paragraph::moveUp()
{
    Paragraph *formerParent = parent();
    if (!formerParent)
        return;
    if (Paragraph *grandparent = formerParent->parent()) {
        // Taken before this paragraph joins the list. Afterwards it would stand there with its old
        // number and could be mistaken for the sibling following the former parent.
        const double sortNumber = sortNumberAfter(grandparent->sortedChildren(), formerParent);
        setParent(grandparent);
        // Stored after the parent has changed, so that the grandparent, not the former parent,
        // announces the new order.
        setParagraphSortNumber(sortNumber);
        grandparent->renumberChildren();
        return;
    }
    // The former parent is top-level here, so the page comes from it; this paragraph, as a
    // sub-paragraph, has no page of its own.
    if (Page *formerPage = formerParent->page()) {
        const double sortNumber = sortNumberAfter(formerPage->sortedParagraphs(), formerParent);
        // The parent is cleared before the number is stored, since didStoreChange prefers a parent
        // to a page and would otherwise signal the former parent.
        setParent(nullptr);
        setPage(formerPage);
        setParagraphSortNumber(sortNumber);
        formerPage->renumberParagraphs();
    }
}

bool Paragraph::moveIntoParagraph(Paragraph *target)
{
    // The same refusals as in setParent, made up front so that a refused move leaves page and sort
    // number untouched.
    if (!target || target == this || target->isDescendantOf(this))
        return false;
    const QList<Paragraph *> targetChildren = target->sortedChildren();
    // One above the last sub-paragraph: after 1 and 2 comes 3, and an empty target starts at 1. If
    // this paragraph is already in the list, it simply moves to the end.
    const double sortNumber = targetChildren.isEmpty() ? 1.0 : targetChildren.constLast()->paragraphSortNumber() + 1.0;
    setParent(target);
    setPage(nullptr);
    setParagraphSortNumber(sortNumber);
    target->renumberChildren();
    return true;
}

void Paragraph::insertParagraphAfter()
{
    if (ObjectContext *objectContext = context())
        runAsDeferredUndoStep(objectContext, QStringLiteral("New Paragraph"), [this] { insertNextSibling(); });
}

void Paragraph::insertSubParagraph()
{
    if (ObjectContext *objectContext = context())
        runAsDeferredUndoStep(objectContext, QStringLiteral("New Sub-Paragraph"), [this] { appendSubParagraph(); });
}

// Does nothing for a paragraph with neither parent nor page. The siblings are not renumbered
// afterwards, so a number such as 2.5 between 2 and 3 stays in place.
void Paragraph::insertNextSibling()
{
    Paragraph *owner = parent();
    Page *ownerPage = owner ? nullptr : page();
    if (!owner && !ownerPage)
        return;
    const QList<Paragraph *> siblings = owner ? owner->sortedChildren() : ownerPage->sortedParagraphs();
    // Without this check sortNumberAfter would treat a paragraph missing from the list as the last
    // one.
    if (!siblings.contains(this))
        return;
    const double sortNumber = sortNumberAfter(siblings, this);
    // The new paragraph joins the owner as it is made; its sort number places it right after this one.
    if (Paragraph *made = owner ? createSubParagraph(owner) : createParagraphOnPage(ownerPage))
        made->setParagraphSortNumber(sortNumber);
}

void Paragraph::appendSubParagraph()
{
    const QList<Paragraph *> existing = sortedChildren();
    // Read before the new paragraph is made, because that one joins the children at once with its
    // default number and could distort the maximum.
    const double sortNumber = existing.isEmpty() ? 1.0 : existing.constLast()->paragraphSortNumber() + 1.0;
    Paragraph *made = createSubParagraph(this);
    if (!made)
        return;
    made->setParagraphSortNumber(sortNumber);
}

void Paragraph::expandAncestors(ParagraphDisplayStates &states) const
{
    forEachAncestor(this, [&states](const Paragraph *ancestor) { states.insert(ancestor->uuid(), true); });
}

void Paragraph::closeSubtree(const Paragraph *paragraph, ParagraphDisplayStates &states)
{
    forEachInSubtree(paragraph, [&states](const Paragraph *each) { states.insert(each->uuid(), false); });
}

void Paragraph::openSubtree(const Paragraph *paragraph, ParagraphDisplayStates &states)
{
    forEachInSubtree(paragraph, [&states](const Paragraph *each) { states.insert(each->uuid(), true); });
}

TOCItem Paragraph::tocItem()
{
    // A paragraph already on the path down from here ends its branch: a circle in a damaged store would
    // otherwise recurse for ever.
    QSet<const Paragraph *> onPath;
    std::function<TOCItem(Paragraph *)> build = [&](Paragraph *paragraph) {
        // The list of children is given even when it stays empty, because the loop below adds to
        // it through the arrow operator.
        TOCItem item{paragraph, paragraph->title(), std::vector<TOCItem>()};
        onPath.insert(paragraph);
        for (Paragraph *child : paragraph->sortedChildren()) {
            if (!onPath.contains(child))
                item.children->push_back(build(child));
        }
        // Removing the paragraph on the way back limits the check to ancestors of the current
        // entry; paragraphs in finished branches do not block others.
        onPath.remove(paragraph);
        return item;
    };
    return build(this);
}

// Ids missing from the hash mean deletion, so the hash must cover all placeholders of the text.
// With A mapped to 12, a link A at 10 moves to 12, while a link B without an entry is deleted. An
// empty hash deletes all anchors and links of the paragraph.
void Paragraph::syncLinkTargetsAndLinks(const QHash<QUuid, qint64> &placeholderIndexes)
{
    ObjectContext *objectContext = context();
    if (!objectContext)
        return;
    auto follow = [&](auto *object) {
        const auto found = placeholderIndexes.constFind(object->id());
        if (found == placeholderIndexes.cend()) {
            // A failed deletion is logged and the remaining objects are still handled.
            if (Status deleted = objectContext->deleteObject(object); !deleted)
                qWarning().noquote() << deleted.error().localizedDescription;
            return;
        }
        // Writing only a differing index avoids storing a change, and so an undo entry, for an
        // object that has not moved.
        if (object->characterIndex() != *found)
            object->setCharacterIndex(*found);
    };
    for (LinkTarget *linkTarget : linkTargets())
        follow(linkTarget);
    for (Link *link : links())
        follow(link);
}

// The connection ends by itself when the context object is destroyed, or earlier if the caller
// disconnects the returned handle.
QMetaObject::Connection Paragraph::onObjectDidChange(const QObject *context, std::function<void()> receiver)
{
    return QObject::connect(changeNotifier(), &ObjectChangeNotifier::objectDidChange, context, std::move(receiver));
}

// A sub-paragraph steps only among its siblings and gives null after the last. A top-level
// paragraph goes on to whatever follows its page: as third of three its index is 2, 2 + 1 is not
// below 3, and the page is asked.
Displayable *Paragraph::nextDisplayable(PageController *pageController)
{
    const qint64 index = siblingIndex();
    if (const Paragraph *owner = parent()) {
        const QList<Paragraph *> siblings = owner->sortedChildren();
        return index + 1 < siblings.size() ? siblings[index + 1] : nullptr;
    }
    Page *owner = page();
    if (!owner)
        return nullptr;
    const QList<Paragraph *> siblings = owner->sortedParagraphs();
    return index + 1 < siblings.size() ? siblings[index + 1] : owner->nextDisplayable(pageController);
}

Displayable *Paragraph::previousDisplayable(PageController *pageController)
{
    const qint64 index = siblingIndex();
    if (index > 0) {
        const QList<Paragraph *> siblings = sortedSiblings();
        return index - 1 < siblings.size() ? siblings[index - 1] : nullptr;
    }
    // A first paragraph, at any depth, steps back to what comes before its page.
    Page *shownOn = rootParagraph()->page();
    return shownOn ? shownOn->previousDisplayable(pageController) : nullptr;
}

DisplayableID Paragraph::id() const
{
    // Filled on first use and then kept, so the id stays the same for this object's lifetime; a
    // null uuid is not kept but read again at the next call.
    if (uuidOfId_.isNull())
        uuidOfId_ = uuid();
    return DisplayableID(uuidOfId_, DisplayableType::paragraph);
}

// Reacts to the sort number alone. The parent is looked up at the time of the call, so the
// container must be set before the number; a paragraph with neither parent nor page signals
// nothing.
void Paragraph::didStoreChange(const QString &key)
{
    if (key != QLatin1String("paragraphSortNumber"))
        return;
    if (Paragraph *owner = parent())
        owner->sendObjectDidChange();
    else if (Page *owner = page())
        owner->sendObjectDidChange();
}

// Brings the numbers of the sub-paragraphs back in order on loading, including the midway ones
// that insertNextSibling leaves.
void Paragraph::awakeFromFetch()
{
    // Most paragraphs have no sub-paragraphs; counting is much cheaper than sorting none.
    if (relatedObjectCount(QStringLiteral("children")) > 0)
        renumberChildren();
}

void Paragraph::prepareForDeletion(bool byUndoOrRedo)
{
    // Deletions by undo or redo are announced just like direct ones.
    Q_UNUSED(byUndoOrRedo);
    if (DocumentChanges *changes = DocumentChanges::existing(context()))
        emit changes->paragraphWillBeDeleted(this);
}

// The caller gives the sort number afterwards if the place on the page matters, as
// insertNextSibling does.
Paragraph *createParagraphOnPage(Page *page)
{
    ObjectContext *context = page ? page->context() : nullptr;
    if (!context)
        return nullptr;
    auto *paragraph = context->insert<Paragraph>(EntityName::paragraph);
    if (!paragraph)
        return nullptr;
    paragraph->setPage(page);
    applyNewParagraphDefaults(paragraph);
    return paragraph;
}

Paragraph *createSubParagraph(Paragraph *parent)
{
    ObjectContext *context = parent ? parent->context() : nullptr;
    if (!context)
        return nullptr;
    auto *paragraph = context->insert<Paragraph>(EntityName::paragraph);
    if (!paragraph)
        return nullptr;
    // The result needs no check: a paragraph just made has no descendants, so it cannot be
    // refused.
    paragraph->setParent(parent);
    applyNewParagraphDefaults(paragraph);
    // Must follow the defaults, which write textLines from the document's setting and would
    // overwrite the parent's value.
    paragraph->setTextLines(parent->textLines());
    return paragraph;
}

void applyNewParagraphDefaults(Paragraph *paragraph)
{
    // Every object of a context shares its one store, so the document found through the root paragraph's
    // page is the one found through the paragraph itself; a paragraph not yet on a page finds it too.
    const NewTextDefaults defaults = NewTextDefaults::forDocument(paragraph->owningDocument());
    paragraph->setText(defaults.attributedText(QString::fromLatin1(Paragraph::newText)));
    paragraph->setTextLines(defaults.textLines);
    paragraph->setTitle(QString::fromLatin1(Paragraph::newTitle));
}

} // namespace qw
