/*
 * Carries out structure drops on the model. The move functions check both objects, turn the target
 * and the side of it into an insert position, insert there, and renumber the receiving list and,
 * if it is another one, the list left behind; when they return false, nothing has been changed.
 * The remaining functions wrap a move in one undo group, report data that could not be read, and
 * queue the work on the main queue.
 */
#include "structure/StructureDropDelegate.h"

#include "app/QuirewrightDocument.h"
#include "platform/MainQueue.h"
#include "platform/UndoManager.h"
#include "platform/store/ObjectContext.h"
#include "text/ItemPasteAndDrop.h"

#include <QTextStream>

namespace qw {

namespace {

// Where a drop puts `dropped` among `sortedSiblings`: the position to hand to the level's insert
// operation (on the list as it is, which may hold the dropped object), or nothing when it already
// stands there.
template<typename T>
std::optional<qint64> structureDropInsertPosition(const QList<T *> &sortedSiblings, T *dropped, T *target,
                                                  DropPosition position)
{
    // Example: in A, B, C, D, dropping A below C leaves B, C, D, where the landing index is 2 and
    // the follower is D; the result is D's index in the full list, 3. Dropping A above B finds
    // follower B, which already stands after A, so there is no position to return.
    QList<T *> others = sortedSiblings;
    others.removeAll(dropped);
    const qint64 landing = dropLandingIndex(sortedSiblings, dropped, target, position);
    // A null follower means that the object lands at the end of the list.
    T *follower = landing < others.size() ? others[landing] : nullptr;
    const qsizetype current = sortedSiblings.indexOf(dropped);
    // An object coming from another parent is not in this list, so its index is -1 and the check
    // for an unchanged place is skipped.
    if (current >= 0) {
        T *currentFollower = current + 1 < sortedSiblings.size() ? sortedSiblings[current + 1] : nullptr;
        // Two null followers also match: the object is already last and would stay last.
        if (currentFollower == follower)
            return std::nullopt;
    }
    return follower ? sortedSiblings.indexOf(follower) : sortedSiblings.size();
}

// Null may be passed and counts as not live, as does an object that belongs to no context.
bool isLiveStructureObject(const ManagedObject *object)
{
    return object && !object->isDeleted() && object->context();
}

// The page of a paragraph's outermost paragraph: the page it is shown on.
Page *structureDropPageOf(const Paragraph *paragraph)
{
    const Paragraph *root = paragraph->rootParagraph();
    return root ? root->page() : nullptr;
}

} // namespace

bool moveDroppedSection(Section *dropped, Section *target, DropPosition position)
{
    if (!isLiveStructureObject(dropped) || !isLiveStructureObject(target) || dropped == target)
        return false;
    // The cast gives null when the owner is missing or of another class, and the move is then
    // refused.
    auto *document = qobject_cast<QuirewrightDocument *>(target->owningDocument());
    if (!document)
        return false;
    const std::optional<qint64> at = structureDropInsertPosition(document->sortedSections(), dropped, target, position);
    if (!at)
        return false;
    document->insertSection(dropped, *at);
    document->renumberSections();
    return true;
}

bool moveDroppedChapter(Chapter *dropped, Chapter *target, DropPosition position)
{
    if (!isLiveStructureObject(dropped) || !isLiveStructureObject(target) || dropped == target)
        return false;
    Section *section = target->section();
    if (!section)
        return false;
    // Read before the insert, which gives the chapter its new section. It may be null: a chapter
    // without a section can still be dropped, and then there is no old list to renumber.
    Section *oldSection = dropped->section();
    const std::optional<qint64> at = structureDropInsertPosition(section->sortedChapters(), dropped, target, position);
    if (!at)
        return false;
    section->insertChapter(dropped, *at);
    section->renumberChapters();
    if (oldSection && oldSection != section)
        oldSection->renumberChapters();
    return true;
}

bool moveDroppedPage(Page *dropped, Page *target, DropPosition position)
{
    if (!isLiveStructureObject(dropped) || !isLiveStructureObject(target) || dropped == target)
        return false;
    Chapter *chapter = target->chapter();
    Chapter *oldChapter = dropped->chapter();
    // Stricter than for chapters: a page that belongs to no chapter is refused as well.
    if (!chapter || !oldChapter)
        return false;
    const std::optional<qint64> at = structureDropInsertPosition(chapter->sortedPages(), dropped, target, position);
    if (!at)
        return false;
    chapter->insertPage(dropped, *at);
    chapter->renumberPages();
    if (oldChapter != chapter)
        oldChapter->renumberPages();
    return true;
}

bool moveDroppedParagraph(Paragraph *dropped, Paragraph *target, DropPosition position)
{
    if (!isLiveStructureObject(dropped) || !isLiveStructureObject(target) || dropped == target)
        return false;
    // Into its own subtree would make the paragraph its own ancestor.
    if (target->isDescendantOf(dropped))
        return false;
    // Both must be shown on a page.
    if (!structureDropPageOf(target) || !structureDropPageOf(dropped))
        return false;
    // The target's page, if set, decides the receiving list; only without one do the children of
    // the target's parent paragraph receive the drop.
    Page *targetPage = target->page();
    Paragraph *targetParent = target->parent();
    if (!targetPage && !targetParent)
        return false;
    // Both former owners are noted before the insert changes them. A paragraph dragged from a
    // page's top level to a place among another paragraph's children finds targetPage null below,
    // so its old page is renumbered.
    Page *oldTopLevelPage = dropped->page();
    Paragraph *oldParent = dropped->parent();

    const QList<Paragraph *> siblings = targetPage ? targetPage->sortedParagraphs() : targetParent->sortedChildren();
    const std::optional<qint64> at = structureDropInsertPosition(siblings, dropped, target, position);
    if (!at)
        return false;
    if (targetPage) {
        targetPage->insertParagraph(dropped, *at);
        targetPage->renumberParagraphs();
    } else {
        targetParent->insertChild(dropped, *at);
        targetParent->renumberChildren();
    }
    // The list the paragraph left keeps its order; its numbers close the gap.
    if (oldTopLevelPage && oldTopLevelPage != targetPage)
        oldTopLevelPage->renumberParagraphs();
    if (oldParent && oldParent != targetParent)
        oldParent->renumberChildren();
    return true;
}

void runStructureMoveUndoStep(const ModelObject &object, const QString &actionName, const std::function<bool()> &move)
{
    ObjectContext *context = object.context();
    UndoManager *undoManager = context ? context->undoManager() : nullptr;
    // Without an undo manager the move still takes place, but outside any undo group.
    if (!undoManager) {
        move();
        return;
    }
    undoManager->beginUndoGrouping();
    const bool moved = move();
    // Done while the group is still open, so that undo actions registered by this call belong to
    // the same step as the move.
    context->processPendingChanges();
    if (moved)
        undoManager->setActionName(actionName);
    undoManager->endUndoGrouping();
}

void reportStructureDropFailure(const char *failureMessage, const QString &reason, const QByteArray &data,
                                const ModelObject &target)
{
    QTextStream out(stdout);
    out << failureMessage << reason << Qt::endl;
    const ObjectContext *context = target.context();
    // Only an object of another store brings up the alert; other unreadable data ends with the
    // line on standard output.
    if (context && StructurePasteboard::namesObjectOfAnotherStore(data, *context)) {
        ItemPasteAndDrop::presentError(customErrorWithDomain(
            quirewrightErrorDomain, 0,
            QStringLiteral("What was dropped belongs to another document. Sections, chapters, pages, paragraphs and "
                           "the items in their text move only within their own document.")));
    }
}

void postStructureDropWork(const ModelObject &target, std::function<void()> work)
{
    // The move rebuilds the lines, so it must not run inside the drop event of one of them.
    postToMain(target.owningDocument(), std::move(work));
}

} // namespace qw
