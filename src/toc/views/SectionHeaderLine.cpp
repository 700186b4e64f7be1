#include "toc/views/SectionHeaderLine.h"

#include "model/Chapter.h"
#include "model/settings/DocumentDefaults.h"
#include "structure/SectionPageLineActions.h"
#include "toc/views/TOCViewChapterHeaderLine.h"

namespace qw {

SectionHeaderLine::SectionHeaderLine(Section *section, TOCLineEnv env, Binding<bool> open, QWidget *parent)
    : OutlineLine(env.outline, openUnlessHidden([section] { return section->hidden(); }, std::move(open)), parent)
    , section_(section)
    , env_(std::move(env))
{
    addNumberText();
    addTitleField(titleBinding(section), focusedValuesOf(section));
    addLeaderAndNumberLink([this] { env_.context().showObject(section_->id()); });
    row()->arrow()->setToolTip(helpText());
    StructureDragSource::attach(row()->headerWidget(), section);
    StructureDropTarget::attach<Section>(row()->headerWidget(), [this] {
        return SectionViewDropDelegate(section_, titleHeight(), dropPositionBinding());
    });
    attachTOCContextMenu(this, [this](QWidget *menuParent) { return makeContextMenu(menuParent); });
    observe(section);
    if (env_.state)
        observe(env_.state.data(), &TOCViewState::objectWillChange);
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
    Section *section = section_;
    menu->addAction(QStringLiteral("Hide"), [section] {
        runStructureMoveUndoStep(*section, hideChapterActionName, [section] {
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
    row()->headerWidget()->setVisible(!section_->hidden());
    const TOCLineFonts fonts = TOCLineFonts::forLevel(env_.context().defaults().sectionTitleFont(), env_.context().scaleFactor());
    setHeaderFonts(fonts.title, fonts.number);
    numberText()->setText(QStringLiteral("Section %1 - ").arg(section_->number()));
    numberLink()->setText(QString::number(section_->pageNumber()));
    setChildIndent(env_.paragraphIndent());
    if (!isOpen())
        return;
    showChildLinesFor(section_->sortedChapters(), [this](Chapter *chapter) -> QWidget * {
        return env_.state ? new TOCViewChapterHeaderLine(chapter, env_, env_.childOpen(env_.state->chapterDisplayBinding(chapter)))
                          : nullptr;
    });
}

OutlineTapActions SectionHeaderLine::tapRule()
{
    OutlineTapActions actions{nullptr, nullptr, nullptr, row()->openBinding(), nullptr};
    // Sections have no selection: a Ctrl-click opens or closes like a plain click.
    Binding<bool> open = actions.open;
    actions.toggleSelection = [open] { open.set(!open.get()); };
    actions.setLevelsBelowOpen = [this](bool opened) { setChaptersAndPagesOpen(opened); };
    return actions;
}

void SectionHeaderLine::setChaptersAndPagesOpen(bool open)
{
    if (!env_.state)
        return;
    for (Chapter *chapter : section_->sortedChapters()) {
        env_.state->setChapterDisplayStatus(open, chapter);
        if (open)
            openPagesOfChapter(chapter->sortedPages(), *env_.state);
        else
            closePagesOfChapter(chapter->sortedPages(), *env_.state);
    }
}

} // namespace qw
