/*
 * Shows one section as a title row with its chapters' lines below. refreshLine() brings the row up
 * to date with the model and, while the section is open, supplies what is needed to make the
 * chapter lines or estimate their heights. tapRule() ties clicks to the open binding and to the
 * view state, whose announcements make the line redraw.
 */
#include "toc/views/SectionHeaderLine.h"

#include "model/Chapter.h"
#include "model/settings/DocumentDefaults.h"
#include "structure/SectionPageLineActions.h"
#include "toc/views/TOCLineHeights.h"
#include "toc/views/TOCViewChapterHeaderLine.h"

namespace qw {

// A hidden section counts as open whatever its stored flag; hidden and closed, it would show
// neither its row nor its chapters.
SectionHeaderLine::SectionHeaderLine(Section *section, TOCLineEnv env, Binding<bool> open, QWidget *parent)
    : TOCOutlineLine(std::move(env), openUnlessHidden([section] { return section->hidden(); }, std::move(open)), parent)
    , section_(section)
{
    // The number text has to be there before the first refresh, which fills it.
    addNumberText();
    setUpTitleRow(section, helpText());
    refreshNow();
}

QString SectionHeaderLine::helpText()
{
    return QStringList{QStringLiteral("-\"Tap\" opens and closes the section contents"),
                       QStringLiteral("-\"Option-Tap\" open and closes the section contents and all its items"),
                       QStringLiteral("-Drag moves the section")}
        .join(QLatin1Char('\n'));
}

QMenu *SectionHeaderLine::makeContextMenu(QWidget *parent)
{
    auto *menu = new QMenu(parent);
    // The action holds the section and not this line, so it does not depend on the line still
    // being there.
    Section *section = section_;
    menu->addAction(QStringLiteral("Hide"), [section] {
        runStructureMoveUndoStep(*section, hideChapterActionName, [section] {
            // Checked when the item is chosen, as the section may have been deleted or hidden
            // while the menu was open. False then says that nothing changed.
            if (section->isDeleted() || section->hidden())
                return false;
            section->setHidden(true);
            return true;
        });
    });
    return menu;
}

void SectionHeaderLine::refreshLine()
{
    if (section_->isDeleted())
        return;
    setHeaderVisible(!section_->hidden());
    refreshNumberedHeader(context().defaults().sectionTitleFont(), section_->pageNumber());
    setNumberText(QStringLiteral("Section %1 - ").arg(section_->number()));
    if (!isOpen())
        return;
    // TOCLineHeights keeps only a reference to its environment, so the height function carries its
    // own copy for it to refer to.
    const TOCLineEnv env = tocEnv();
    showChildLinesFor(
        section_->sortedChapters(),
        [this](Chapter *chapter) -> QWidget * {
            return tocEnv().state ? new TOCViewChapterHeaderLine(chapter, tocEnv(), tocEnv().childOpen(tocEnv().state->chapterDisplayBinding(chapter)))
                                  : nullptr;
        },
        [env](Chapter *chapter) { return TOCLineHeights(env).of(chapter); });
}

OutlineTapActions SectionHeaderLine::tapRule()
{
    OutlineTapActions actions{nullptr, nullptr, nullptr, openBinding(), nullptr};
    // Sections have no selection: a Ctrl-click opens or closes like a plain click.
    Binding<bool> open = actions.open;
    actions.toggleSelection = [open] { open.set(!open.get()); };
    actions.setLevelsBelowOpen = [this](bool opened) { setChaptersAndPagesOpen(opened); };
    return actions;
}

// Sets the stored flags two levels down, whether or not those chapters and pages have lines now.
// The section's own flag is left alone.
void SectionHeaderLine::setChaptersAndPagesOpen(bool open)
{
    if (!tocEnv().state)
        return;
    for (Chapter *chapter : section_->sortedChapters()) {
        tocEnv().state->setChapterDisplayStatus(open, chapter);
        setPagesOfChapterOpen(chapter->sortedPages(), *tocEnv().state, open);
    }
}

} // namespace qw

#include "moc_SectionHeaderLine.cpp"
