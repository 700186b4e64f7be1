/*
 * Carries out what the lines of a section page trigger: opening and closing a chapter's pages,
 * hiding and showing a chapter, and storing the view state. Page flags and selections change only
 * the SectionViewState, while hiding changes the chapter itself and is grouped for undo.
 */
#include "structure/SectionPageLineActions.h"

#include "platform/UndoManager.h"
#include "platform/store/ObjectContext.h"

namespace qw {

namespace {

void setChapterHiddenAsUndoStep(Chapter *chapter, bool hidden, const QString &actionName)
{
    // A chapter that already has the wanted flag is left alone before any group is opened, so no
    // empty undo step appears.
    if (!chapter || chapter->isDeleted() || chapter->hidden() == hidden)
        return;
    ObjectContext *context = chapter->context();
    UndoManager *undoManager = context ? context->undoManager() : nullptr;
    if (undoManager)
        undoManager->beginUndoGrouping();
    chapter->setHidden(hidden);
    if (undoManager) {
        // Pending changes are processed while the group is still open, so that what they register
        // for undo belongs to this named step.
        context->processPendingChanges();
        undoManager->setActionName(actionName);
        undoManager->endUndoGrouping();
    }
}

} // namespace

// Null entries are skipped.
void setPagesOfChapterOpen(const QList<Page *> &pages, SectionViewState &state, bool open)
{
    for (Page *page : pages) {
        if (page)
            state.setPageDisplayStatus(open, page); // announces only a change
    }
}

void openPagesOfChapter(const QList<Page *> &pages, SectionViewState &state)
{
    setPagesOfChapterOpen(pages, state, true);
}

void closePagesOfChapter(const QList<Page *> &pages, SectionViewState &state)
{
    setPagesOfChapterOpen(pages, state, false);
}

void hideChapter(Chapter *chapter)
{
    setChapterHiddenAsUndoStep(chapter, true, hideChapterActionName);
}

void showHigherLevel(Chapter *chapter)
{
    setChapterHiddenAsUndoStep(chapter, false, showHigherLevelActionName);
}

void storeSectionViewStateOnDisappear(SectionViewState &state)
{
    state.storeViewState();
}

double sectionPageHeaderPrintScale(const PrintEnvironment &print)
{
    return print.printing ? print.contentScaleFactor : 1.0;
}

Binding<QSet<Page *>> selectedPagesBinding(SectionViewState *state)
{
    // The binding can outlive the state: once that is gone, reading gives an empty set and writing
    // does nothing.
    QPointer<SectionViewState> weak(state);
    return Binding<QSet<Page *>>([weak] { return weak ? weak->selectedPages : QSet<Page *>(); },
                                 [weak](QSet<Page *> pages) {
                                     if (weak)
                                         weak->selectedPages = std::move(pages);
                                 });
}

} // namespace qw
