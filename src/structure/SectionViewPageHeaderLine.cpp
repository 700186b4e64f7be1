/*
 * Builds one page's line in a section's outline and keeps it current. The constructor sets up the
 * title row, observes the outline's state and refreshes once; a refresh updates the number, the
 * selection mark and, while the line is open, the paragraph lines below it. Taps and the context
 * menu work on the same page.
 */
#include "structure/SectionViewPageHeaderLine.h"

#include "model/settings/DocumentDefaults.h"
#include "structure/SectionPageLineActions.h"
#include "structure/SectionViewParagraphHeaderLine.h"

#include <QContextMenuEvent>

namespace qw {

const QString SectionViewPageHeaderLine::arrowHelp =
    outlineArrowHelp(QStringLiteral("-\"Tap\" opens and closes the page contents"),
                     QStringLiteral("-\"Option-Tap\" open and closes the page contents and all its items"),
                     QStringLiteral("-\"Command-Tap\" adds the page to the selection"),
                     QStringLiteral("-\"Drag\" moves the page"));

SectionViewPageHeaderLine::SectionViewPageHeaderLine(SharedOutlineContext context, SectionViewState *state, Page *page,
                                                     Binding<bool> open, QWidget *parent)
    : OutlineLine(std::move(context), std::move(open), parent), state_(state), page_(page)
{
    setUpTitleRow(page, arrowHelp, row());
    setChildSpacing(3);
    observe(state, &OutlineViewState::objectDidChange);
    // Called here because a base class constructor could not yet reach this class's override of
    // refreshLine.
    refreshNow();
}

void SectionViewPageHeaderLine::refreshLine()
{
    // state_ is a QPointer and turns null once the state is destroyed; the line then stays as it
    // last stood.
    if (page_->isDeleted() || !state_)
        return;
    refreshNumberedHeader(context().defaults().pageTitleFont(), page_->pageNumber());
    setSelected(state_->selectedPages.contains(page_));
    if (!isOpen())
        return;
    showChildLinesFor(page_->sortedParagraphs(), [this](Paragraph *paragraph) -> QWidget * {
        return new SectionViewParagraphHeaderLine(sharedContext(), paragraph);
    });
}

OutlineTapActions SectionViewPageHeaderLine::tapRule()
{
    return selectionTapActions(state_.data(), &SectionViewState::selectedPages, page_, row()->openBinding());
}

std::unique_ptr<QMenu> SectionViewPageHeaderLine::makeContextMenu()
{
    auto menu = std::make_unique<QMenu>();
    Chapter *chapter = page_->chapter();
    QAction *show = menu->addAction(showHigherLevelActionName, [chapter] { showHigherLevel(chapter); });
    // A page without a chapter gets a disabled entry too, so the action above is not triggered
    // with a null chapter.
    show->setEnabled(chapter && chapter->hidden());
    return menu;
}

void SectionViewPageHeaderLine::contextMenuEvent(QContextMenuEvent *event)
{
    if (context().isPrinting())
        return;
    // exec returns only when the menu closes, and the temporary unique_ptr keeps the menu alive
    // until then.
    makeContextMenu()->exec(event->globalPos());
}

} // namespace qw

#include "moc_SectionViewPageHeaderLine.cpp"
