/*
 * Resolves a request to delete sections, chapters, pages or paragraphs into a clean list of
 * targets and deletes them as one undo group. The public methods convert their typed lists to
 * model objects, dropping nulls, duplicates and nested paragraphs where these can occur, and pass
 * them to perform. That keeps only live targets in the first one's context, moves the window off
 * anything about to go, and then deletes. The window moves first because the new place is found
 * through containers and sibling lists that must still hold the targets.
 */
#include "commands/StructureDeletion.h"

#include "model/Chapter.h"
#include "model/OwningDocument.h"
#include "model/Page.h"
#include "model/PageController.h"
#include "model/Paragraph.h"
#include "model/Section.h"
#include "platform/UndoManager.h"
#include "platform/store/ObjectContext.h"

#include <QDebug>
#include <QPointer>
#include <QSet>

namespace qw {

namespace {

// The object a container level holds the given object in: a paragraph's parent paragraph or page, a
// page's chapter, a chapter's section; none for a section.
ModelObject *containerOf(const ModelObject *object)
{
    // The parent paragraph is asked before the page, so a walk upwards from a sub-paragraph passes
    // through every paragraph around it and misses no deleted one.
    if (const auto *paragraph = dynamic_cast<const Paragraph *>(object))
        return paragraph->parent() ? static_cast<ModelObject *>(paragraph->parent()) : paragraph->page();
    if (const auto *page = dynamic_cast<const Page *>(object))
        return page->chapter();
    if (const auto *chapter = dynamic_cast<const Chapter *>(object))
        return chapter->section();
    return nullptr;
}

// The siblings of an outline object in order, the object itself among them.
QList<ModelObject *> siblingsOf(const ModelObject *object)
{
    QList<ModelObject *> result;
    const auto append = [&result](const auto &list) {
        for (auto *each : list)
            result.append(each);
    };
    if (const auto *paragraph = dynamic_cast<const Paragraph *>(object)) {
        if (const Paragraph *parent = paragraph->parent())
            append(parent->sortedChildren());
        else if (const Page *page = paragraph->page())
            append(page->sortedParagraphs());
    } else if (const auto *page = dynamic_cast<const Page *>(object)) {
        if (const Chapter *chapter = page->chapter())
            append(chapter->sortedPages());
    } else if (const auto *chapter = dynamic_cast<const Chapter *>(object)) {
        if (const Section *section = chapter->section())
            append(section->sortedChapters());
    } else if (const auto *section = dynamic_cast<const Section *>(object)) {
        if (const OwningDocument *document = section->owningDocument())
            append(document->sortedSections());
    }
    return result;
}

// Null is allowed and gives the table of contents: a dynamic_cast of null is null. The search for
// a new place relies on this when a section, which has no container, leaves no sibling behind.
DisplayableID displayableIDOf(ModelObject *object)
{
    if (auto *displayable = dynamic_cast<Displayable *>(object))
        return displayable->id();
    return DisplayableID(QUuid(), DisplayableType::tableOfContentObject);
}

// Where the window goes when it shows a deleted object or one inside it; none when it may stay.
std::optional<DisplayableID> displayedAfterDeletion(PageController *pageController, const QSet<ModelObject *> &deleted)
{
    if (!pageController)
        return std::nullopt;
    auto *shown = dynamic_cast<ModelObject *>(pageController->dynamicPage(pageController->displayedObjectID()));
    ModelObject *deletedHolder = nullptr;
    // The walk goes on after the first hit, so the outermost deleted object wins. With a shown
    // page and its chapter both deleted, the holder ends as the chapter and the search runs among
    // chapters; stopping at the page could pick a page that goes with the chapter.
    for (ModelObject *each = shown; each; each = containerOf(each)) {
        if (deleted.contains(each))
            deletedHolder = each;
    }
    if (!deletedHolder)
        return std::nullopt;

    const QList<ModelObject *> siblings = siblingsOf(deletedHolder);
    const qsizetype index = siblings.indexOf(deletedHolder);
    // Takes the nearest following sibling that stays. With A, B, C, D, where B and C go and B is
    // shown, index is 1, C is skipped and D is chosen; if D goes too, the next loop steps back to
    // A. When the holder is not among its siblings, index is -1 and neither loop runs.
    for (qsizetype next = index + 1; index >= 0 && next < siblings.size(); ++next) {
        if (!deleted.contains(siblings[next]))
            return displayableIDOf(siblings[next]);
    }
    for (qsizetype previous = index - 1; previous >= 0; --previous) {
        if (!deleted.contains(siblings[previous]))
            return displayableIDOf(siblings[previous]);
    }
    // The container is sure to stay: had it or anything above it been a target, the walk above
    // would have made that the holder.
    return displayableIDOf(containerOf(deletedHolder));
}

// Leaves out the paragraphs inside another target: the cascade deletes them.
QList<Paragraph *> outermostParagraphs(const QList<Paragraph *> &paragraphs)
{
    const QSet<Paragraph *> all(paragraphs.cbegin(), paragraphs.cend());
    QList<Paragraph *> outermost;
    for (Paragraph *paragraph : paragraphs) {
        bool inside = false;
        // Every ancestor is checked, not just the parent, so a paragraph two levels below a target
        // is left out even when the paragraph between them is not a target itself.
        for (const Paragraph *ancestor = paragraph->parent(); ancestor && !inside; ancestor = ancestor->parent())
            inside = all.contains(const_cast<Paragraph *>(ancestor));
        if (!inside && !outermost.contains(paragraph))
            outermost.append(paragraph);
    }
    return outermost;
}

// A list of pointers to a derived class does not convert to a list of base pointers, so the
// objects are copied over one by one, in order and without nulls or repeats.
template<typename T>
QList<ModelObject *> asModelObjects(const QList<T *> &objects)
{
    QList<ModelObject *> result;
    for (T *object : objects) {
        if (object && !result.contains(object))
            result.append(object);
    }
    return result;
}

} // namespace

void StructureDeletion::deleteSection(Section *section, PageController *pageController)
{
    perform({section}, QStringLiteral("Delete Section"), pageController);
}

void StructureDeletion::deleteChapters(const QList<Chapter *> &chapters, PageController *pageController)
{
    perform(asModelObjects(chapters), QStringLiteral("Delete Chapters"), pageController);
}

void StructureDeletion::deletePages(const QList<Page *> &pages, PageController *pageController)
{
    perform(asModelObjects(pages), QStringLiteral("Delete Pages"), pageController);
}

void StructureDeletion::deleteParagraphs(const QList<Paragraph *> &paragraphs, PageController *pageController)
{
    perform(asModelObjects(outermostParagraphs(paragraphs)), QStringLiteral("Delete Paragraphs"), pageController);
}

void StructureDeletion::perform(const QList<ModelObject *> &targets, const QString &actionName,
                                PageController *pageController)
{
    // A null section arrives here as a list with one null in it; the other callers have already
    // dropped their nulls.
    if (targets.isEmpty() || !targets.constFirst())
        return;
    // The first target decides the context, and with it the undo manager, for the whole step.
    QPointer<ObjectContext> context = targets.constFirst()->context();
    if (!context)
        return;
    QList<ModelObject *> sameContext;
    for (ModelObject *target : targets) {
        if (target->context() == context && !target->isDeleted())
            sameContext.append(target);
    }
    if (sameContext.isEmpty())
        return;

    if (const std::optional<DisplayableID> destination =
            displayedAfterDeletion(pageController, QSet<ModelObject *>(sameContext.cbegin(), sameContext.cend())))
        pageController->navigate(*destination);

    QPointer<UndoManager> undoManager = context->undoManager();
    if (undoManager)
        undoManager->beginUndoGrouping();
    // A target that cannot be deleted is logged and the loop goes on, so the others still go and
    // the undo group is still closed.
    for (ModelObject *target : std::as_const(sameContext)) {
        if (Status deleted = context->deleteObject(target); !deleted)
            qWarning().noquote() << deleted.error().localizedDescription;
    }
    // Runs while the group is open, so that undo steps registered during it join the same group as
    // the deletions.
    context->processPendingChanges();
    if (undoManager) {
        undoManager->setActionName(actionName);
        undoManager->endUndoGrouping();
    }
}

} // namespace qw
