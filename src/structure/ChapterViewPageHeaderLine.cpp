/*
 * Shows one page in the chapter outline and, while it is open, a line for each of its top-level
 * paragraphs. Open state comes through the binding the line is given, and selection from the
 * shared ChapterViewState, whose change signal it observes. The paragraph lines get the same
 * state, so the whole outline works on one set of flags.
 */
#include "structure/ChapterViewPageHeaderLine.h"

#include "model/settings/DocumentDefaults.h"
#include "structure/ChapterViewParagraphHeaderLine.h"
#include "structure/SectionPageLineActions.h"

namespace qw {

const QString ChapterViewPageHeaderLine::arrowHelp =
    outlineArrowHelp(QStringLiteral("-\"Tap\" opens and closes the page contents"),
                     QStringLiteral("-\"Option-Tap\" open and closes the page contents and all its items"),
                     QStringLiteral("-\"Command-Tap\" adds the page to the selection"),
                     QStringLiteral("-Drag moves the page"));

ChapterViewPageHeaderLine::ChapterViewPageHeaderLine(SharedOutlineContext context, ChapterViewState *state, Page *page,
                                                     Binding<bool> open, QWidget *parent)
    : OutlineLine(std::move(context), std::move(open), parent), state_(state), page_(page)
{
    setUpTitleRow(page, arrowHelp, row());
    observe(state, &OutlineViewState::objectDidChange);
    refreshNow();
}

void ChapterViewPageHeaderLine::refreshLine()
{
    // state_ is a QPointer, so it turns null if the state is destroyed before the line.
    if (page_->isDeleted() || !state_)
        return;
    refreshNumberedHeader(context().defaults().pageTitleFont(), page_->pageNumber());
    setSelected(state_->selectedPages.contains(page_));
    // Header and selection are already up to date here; a closed page stops before creating
    // paragraph lines.
    if (!isOpen())
        return;
    showChildLinesFor(page_->sortedParagraphs(), [this](Paragraph *paragraph) -> QWidget * {
        return new ChapterViewParagraphHeaderLine(sharedContext(), state_, paragraph,
                                                  printOpenBinding(context(), state_->paragraphDisplayBinding(paragraph)));
    });
}

OutlineTapActions ChapterViewPageHeaderLine::tapRule()
{
    // The lambda captures a guarded pointer and the page instead of this, so it does not rely on
    // the line still existing.
    QPointer<ChapterViewState> state = state_;
    Page *page = page_;
    return selectionTapActions(state_.data(), &ChapterViewState::selectedPages, page_, row()->openBinding(),
                               [state, page](bool open) {
                                   // Going through the top-level paragraphs is enough, as
                                   // setParagraphTree takes each with its descendants.
                                   for (Paragraph *paragraph : page->paragraphs()) {
                                       if (state)
                                           state->setParagraphTree(paragraph, open);
                                   }
                               });
}

} // namespace qw

#include "moc_ChapterViewPageHeaderLine.cpp"
