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
    FocusedValues published;
    published.focusedPage = page;
    addTitleField(titleBinding(page), published);
    addLeaderAndNumberLink([this] { this->context().showObject(page_->id()); });
    row()->arrow()->setToolTip(arrowHelp);
    if (!this->context().isPrinting()) {
        StructureDragSource::attach(row()->headerWidget(), page);
        StructureDropTarget::attach<Page>(row(), [this] { return PageViewDropDelegate(page_, titleHeight(), dropPositionBinding()); });
    }
    observe(page);
    observe(state, &OutlineViewState::objectWillChange);
    refreshNow();
}

void ChapterViewPageHeaderLine::refreshLine()
{
    if (page_->isDeleted() || !state_)
        return;
    const DocumentDefaults &defaults = context().defaults();
    const Font base = scaledTitleFont(defaults.pageTitleFont(), context().scaleFactor());
    setHeaderFonts(base.lighter(), base.unbold());
    numberLink()->setText(QString::number(page_->pageNumber()));
    setChildIndent(defaults.paragraphIndent());
    setSelected(state_->selectedPages.contains(page_));
    if (!isOpen())
        return;
    showChildLinesFor(page_->sortedParagraphs(), [this](Paragraph *paragraph) -> QWidget * {
        return new ChapterViewParagraphHeaderLine(sharedContext(), state_, paragraph,
                                                  printOpenBinding(context(), state_->paragraphDisplayBinding(paragraph)));
    });
}

OutlineTapActions ChapterViewPageHeaderLine::tapRule()
{
    QPointer<ChapterViewState> state = state_;
    Page *page = page_;
    return OutlineTapActions{
        [state, page] {
            if (!state)
                return;
            if (!state->selectedPages.remove(page))
                state->selectedPages.insert(page);
            page->sendObjectWillChange();
        },
        [state] { return state && !state->selectedPages.isEmpty(); },
        [state] {
            if (!state)
                return;
            const QSet<Page *> selected = std::exchange(state->selectedPages, {});
            sendObjectWillChange(selected);
        },
        row()->openBinding(),
        [state, page](bool open) {
            if (!state)
                return;
            for (Paragraph *paragraph : page->paragraphs()) {
                if (open)
                    state->openParagraphTree(paragraph);
                else
                    state->closeParagraphTree(paragraph);
            }
        }};
}

} // namespace qw
