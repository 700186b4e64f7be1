/*
 * Shows one paragraph in the chapter outline and, while it is open, builds a line of the same
 * class for each sub-paragraph, so the widgets follow the paragraph tree as far as it is open.
 * Every level works on the one ChapterViewState that refreshLine passes down.
 */
#include "structure/ChapterViewParagraphHeaderLine.h"

#include "model/settings/DocumentDefaults.h"
#include "structure/SectionPageLineActions.h"

namespace qw {

const QString ChapterViewParagraphHeaderLine::arrowHelp =
    outlineArrowHelp(QStringLiteral("-\"Tap\" opens and closes the paragraph"),
                     QStringLiteral("-\"Option-Tap\" open and closes the paragraph and all sub-paragraphs"),
                     QStringLiteral("-\"Command-Tap\" adds the paragraph to the selection"),
                     QStringLiteral("-\"Drag\" moves the paragraph"));

ChapterViewParagraphHeaderLine::ChapterViewParagraphHeaderLine(SharedOutlineContext context, ChapterViewState *state,
                                                               Paragraph *paragraph, Binding<bool> open, QWidget *parent)
    : OutlineLine(std::move(context), std::move(open), parent), state_(state), paragraph_(paragraph)
{
    addTitleField(titleBinding(paragraph), paragraph, focusedValuesOf(paragraph));
    // Takes up the spare width after the title, as this line has no page number at its end.
    row()->header()->addStretch(1);
    row()->arrow()->setToolTip(arrowHelp);
    // A printed line takes no drags, so the handling is left off.
    if (!this->context().isPrinting())
        attachStructureDragAndDrop(paragraph, row());
    observe(paragraph);
    observe(state, &OutlineViewState::objectDidChange);
    refreshNow();
}

void ChapterViewParagraphHeaderLine::refreshLine()
{
    if (paragraph_->isDeleted() || !state_)
        return;
    const DocumentDefaults &defaults = context().defaults();
    // Scaled first and then stripped of bold, just as ChapterView does for its printed rows, so
    // both forms of the outline use the same paragraph font.
    const Font font = scaledTitleFont(defaults.paragraphTitleFont(), context().scaleFactor()).unbold();
    setHeaderFonts(font, font);
    setChildIndent(defaults.paragraphIndent());
    setSelected(state_->selectedParagraphs.contains(paragraph_));
    if (!isOpen())
        return;
    // Each new child refreshes itself on construction, so open branches unfold to their full depth
    // and stop at the first closed paragraph.
    showChildLinesFor(paragraph_->sortedChildren(), [this](Paragraph *child) -> QWidget * {
        return new ChapterViewParagraphHeaderLine(sharedContext(), state_, child,
                                                  printOpenBinding(context(), state_->paragraphDisplayBinding(child)));
    });
}

OutlineTapActions ChapterViewParagraphHeaderLine::tapRule()
{
    QPointer<ChapterViewState> state = state_;
    Paragraph *paragraph = paragraph_;
    return selectionTapActions(state_.data(), &ChapterViewState::selectedParagraphs, paragraph_, row()->openBinding(),
                               [state, paragraph](bool open) {
                                   // Sets the children's subtrees; the paragraph's own flag is
                                   // left to the open binding passed above. The state is checked
                                   // at each step because it may be gone by then.
                                   for (Paragraph *child : paragraph->children()) {
                                       if (state)
                                           state->setParagraphTree(child, open);
                                   }
                               });
}

} // namespace qw

#include "moc_ChapterViewParagraphHeaderLine.cpp"
