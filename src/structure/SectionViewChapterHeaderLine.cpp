/*
 * Shows one chapter of a section page as a header row with its pages as child lines. The open flag
 * comes from a binding that reads a hidden chapter as open, so its pages stay on view while its
 * own header row is gone. Refreshing updates the header from the chapter and the shared
 * SectionViewState, then builds the page lines if the chapter is open. Taps change the selection
 * and open flags in that state, and the context menu hides the chapter.
 */
#include "structure/SectionViewChapterHeaderLine.h"

#include "model/settings/DocumentDefaults.h"
#include "structure/SectionPageLineActions.h"
#include "structure/SectionViewPageHeaderLine.h"

#include <QContextMenuEvent>

namespace qw {

namespace {
// A hidden chapter's pages are always shown.
Binding<bool> sectionChapterOpenBinding(Chapter *chapter, Binding<bool> stored)
{
    // Only reading is overridden: writes still go to the stored flag, which counts again once the
    // chapter is shown.
    return Binding<bool>([chapter, stored] { return chapter->hidden() || stored.get(); },
                         [stored](bool open) { stored.set(open); });
}
} // namespace

const QString SectionViewChapterHeaderLine::arrowHelp =
    outlineArrowHelp(QStringLiteral("-\"Tap\" opens and closes the chapter contents"),
                     QStringLiteral("-\"Option-Tap\" open and closes the chapter contents and all its items"),
                     QStringLiteral("-\"Command-Tap\" adds the chapter to the selection"),
                     QStringLiteral("-Drag moves the chapter"));

SectionViewChapterHeaderLine::SectionViewChapterHeaderLine(SharedOutlineContext context, SectionViewState *state,
                                                           Chapter *chapter, Binding<bool> open, QWidget *parent)
    : OutlineLine(std::move(context), sectionChapterOpenBinding(chapter, std::move(open)), parent)
    , state_(state)
    , chapter_(chapter)
{
    // The number text and title row have to exist before refreshNow(), which fills them in.
    addNumberText();
    setUpTitleRow(chapter, arrowHelp, row());
    observe(state, &OutlineViewState::objectDidChange);
    refreshNow();
}

SectionViewPageHeaderLine *SectionViewChapterHeaderLine::pageLine(const Page *page) const
{
    // Null for a null page, and also when there is no child line of the page line type for its id.
    return page ? qobject_cast<SectionViewPageHeaderLine *>(childLine(page->id())) : nullptr;
}

void SectionViewChapterHeaderLine::refreshLine()
{
    if (chapter_->isDeleted() || !state_)
        return;
    const bool hidden = chapter_->hidden();
    // Only the header widget is hidden, not the whole line, because the page lines below must
    // remain visible.
    row()->headerWidget()->setVisible(!hidden);
    row()->setAcceptDrops(!hidden && !context().isPrinting());
    refreshNumberedHeader(context().defaults().chapterTitleFont(), chapter_->pageNumber());
    numberText()->setText(QStringLiteral("Chapter %1 - ").arg(chapter_->number()));
    // A hidden chapter is never drawn as selected, even if it is still in the set.
    setSelected(!hidden && state_->selectedChapters.contains(chapter_));
    // A closed chapter stops here without page lines being requested; a hidden one always goes on,
    // as its binding reads open.
    if (!isOpen())
        return;
    showChildLinesFor(chapter_->sortedPages(), [this](Page *page) -> QWidget * {
        return new SectionViewPageHeaderLine(sharedContext(), state_, page,
                                             printOpenBinding(context(), state_->pageDisplayBinding(page)));
    });
}

OutlineTapActions SectionViewChapterHeaderLine::tapRule()
{
    // The callback holds the state weakly and the chapter by its pointer, so it doesn't depend on
    // this line still existing when it runs.
    QPointer<SectionViewState> state = state_;
    Chapter *chapter = chapter_;
    return selectionTapActions(state_.data(), &SectionViewState::selectedChapters, chapter_, row()->openBinding(),
                               [state, chapter](bool open) {
                                   // Applies the one open flag to all the chapter's pages,
                                   // whatever each had before.
                                   if (state)
                                       setPagesOfChapterOpen(chapter->pages(), *state, open);
                               });
}

std::unique_ptr<QMenu> SectionViewChapterHeaderLine::makeContextMenu()
{
    auto menu = std::make_unique<QMenu>();
    menu->addAction(hideChapterActionName, [chapter = chapter_] { hideChapter(chapter); });
    return menu;
}

void SectionViewChapterHeaderLine::contextMenuEvent(QContextMenuEvent *event)
{
    // The header row's menu; a hidden chapter has none, and the page lines below have their own.
    if (context().isPrinting() || chapter_->hidden() || !row()->headerWidget()->geometry().contains(event->pos()))
        return;
    // exec() returns only when the menu closes, and the temporary owning the menu lives until the
    // end of this statement, so the menu is deleted right afterwards.
    makeContextMenu()->exec(event->globalPos());
}

} // namespace qw

#include "moc_SectionViewChapterHeaderLine.cpp"
