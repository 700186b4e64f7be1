/*
 * Shows a chapter as one row of the table of contents with the rows of its pages below it. The
 * constructor wraps the stored open flag so that a hidden chapter reads as open, then lays out the
 * row and refreshes it. A refresh reads the chapter and the shared TOCViewState afresh, and clicks
 * change that state through the actions that tapRule returns.
 */
#include "toc/views/TOCViewChapterHeaderLine.h"

#include "model/Section.h"
#include "model/settings/DocumentDefaults.h"
#include "structure/SectionPageLineActions.h"
#include "toc/views/TOCLineHeights.h"
#include "toc/views/TOCViewPageHeaderLine.h"

namespace qw {

Binding<bool> openUnlessHidden(std::function<bool()> hidden, Binding<bool> stored)
{
    // Reads combine both flags, writes reach only the stored one. For a hidden object with a
    // stored false, get() gives true; set(false) leaves it true, and the line reads closed once
    // the object is shown again.
    return Binding<bool>([hidden, stored] { return hidden() || stored.get(); }, [stored](bool open) { stored.set(open); });
}

// The base class is built before chapter_ is set, so the hidden test captures the parameter.
TOCViewChapterHeaderLine::TOCViewChapterHeaderLine(Chapter *chapter, TOCLineEnv env, Binding<bool> open, QWidget *parent)
    : TOCOutlineLine(std::move(env), openUnlessHidden([chapter] { return chapter->hidden(); }, std::move(open)), parent)
    , chapter_(chapter)
{
    addNumberText();
    setUpTitleRow(chapter, helpText());
    refreshNow();
}

QString TOCViewChapterHeaderLine::helpText()
{
    return outlineArrowHelp(QStringLiteral("-\"Tap\" opens and closes the chapter contents"),
                            QStringLiteral("-\"Option-Tap\" open and closes the chapter contents and all its items"),
                            QStringLiteral("-\"Command-Tap\" adds the chapter to the selection"),
                            QStringLiteral("-Drag moves the chapter"));
}

QMenu *TOCViewChapterHeaderLine::makeContextMenu(QWidget *parent)
{
    auto *menu = new QMenu(parent);
    Chapter *chapter = chapter_;
    menu->addAction(QStringLiteral("Hide"), [chapter] { hideChapter(chapter); });
    Section *section = chapter_->section();
    QAction *show = menu->addAction(QStringLiteral("Show Higher Level"), [section] {
        // Tested again when the action runs, since the section may have been shown after the menu
        // was built.
        if (section && section->hidden())
            runStructureMoveUndoStep(*section, showHigherLevelActionName, [section] {
                section->setHidden(false);
                return true;
            });
    });
    show->setEnabled(section && section->hidden());
    return menu;
}

void TOCViewChapterHeaderLine::refreshLine()
{
    if (chapter_->isDeleted())
        return;
    const bool hidden = chapter_->hidden();
    setHeaderVisible(!hidden);
    refreshNumberedHeader(context().defaults().chapterTitleFont(), chapter_->pageNumber());
    setNumberText(QStringLiteral("Chapter %1 - ").arg(chapter_->number()));
    // A hidden chapter is not marked, even while it is still in the selection set.
    setSelected(!hidden && tocEnv().state && tocEnv().state->selectedChapters.contains(chapter_));
    if (!isOpen())
        return;
    const TOCLineEnv env = tocEnv();
    showChildLinesFor(
        chapter_->sortedPages(),
        [this](Page *page) -> QWidget * {
            // Without a state there is no open flag to bind a page line to, so no line is made.
            return tocEnv().state ? new TOCViewPageHeaderLine(page, tocEnv(), tocEnv().childOpen(tocEnv().state->pageDisplayBinding(page))) : nullptr;
        },
        [env](Page *page) { return TOCLineHeights(env).of(page); });
}

OutlineTapActions TOCViewChapterHeaderLine::tapRule()
{
    QPointer<TOCViewState> state = tocEnv().state;
    Chapter *chapter = chapter_;
    return selectionTapActions(state.data(), &TOCViewState::selectedChapters, chapter_, openBinding(),
                               [state, chapter](bool open) {
                                   // The pages are sorted at the tap, so the list is current; once
                                   // the state has gone, nothing happens.
                                   if (state)
                                       setPagesOfChapterOpen(chapter->sortedPages(), *state, open);
                               });
}

} // namespace qw

#include "moc_TOCViewChapterHeaderLine.cpp"
