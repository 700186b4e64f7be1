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
    FocusedValues published;
    published.focusedParagraph = paragraph;
    addTitleField(titleBinding(paragraph), published);
    row()->header()->addStretch(1);
    row()->arrow()->setToolTip(arrowHelp);
    if (!this->context().isPrinting()) {
        StructureDragSource::attach(row()->headerWidget(), paragraph);
        StructureDropTarget::attach<Paragraph>(row(), [this] {
            return ParagraphViewDropDelegate(paragraph_, titleHeight(), dropPositionBinding());
        });
    }
    observe(paragraph);
    observe(state, &OutlineViewState::objectWillChange);
    refreshNow();
}

void ChapterViewParagraphHeaderLine::refreshLine()
{
    if (paragraph_->isDeleted() || !state_)
        return;
    const DocumentDefaults &defaults = context().defaults();
    const Font font = scaledTitleFont(defaults.paragraphTitleFont(), context().scaleFactor()).unbold();
    setHeaderFonts(font, font);
    setChildIndent(defaults.paragraphIndent());
    setSelected(state_->selectedParagraphs.contains(paragraph_));
    if (!isOpen())
        return;
    showChildLinesFor(paragraph_->sortedChildren(), [this](Paragraph *child) -> QWidget * {
        return new ChapterViewParagraphHeaderLine(sharedContext(), state_, child,
                                                  printOpenBinding(context(), state_->paragraphDisplayBinding(child)));
    });
}

OutlineTapActions ChapterViewParagraphHeaderLine::tapRule()
{
    QPointer<ChapterViewState> state = state_;
    Paragraph *paragraph = paragraph_;
    OutlineTapActions actions{
        [state, paragraph] {
            if (!state)
                return;
            if (!state->selectedParagraphs.remove(paragraph))
                state->selectedParagraphs.insert(paragraph);
            paragraph->sendObjectWillChange();
        },
        [state] { return state && !state->selectedParagraphs.isEmpty(); },
        [state] {
            if (!state)
                return;
            const QSet<Paragraph *> selected = std::exchange(state->selectedParagraphs, {});
            sendObjectWillChange(selected);
        },
        row()->openBinding(),
        [state, paragraph](bool open) {
            if (!state)
                return;
            for (Paragraph *child : paragraph->children()) {
                if (open)
                    state->openParagraphTree(child);
                else
                    state->closeParagraphTree(child);
            }
        }};
    return actions;
}

} // namespace qw
