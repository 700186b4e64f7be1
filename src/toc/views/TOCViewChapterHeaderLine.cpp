#include "toc/views/TOCViewChapterHeaderLine.h"

#include "model/Section.h"
#include "model/settings/DocumentDefaults.h"
#include "structure/SectionPageLineActions.h"
#include "toc/views/TOCViewPageHeaderLine.h"

namespace qw {

Binding<bool> openUnlessHidden(std::function<bool()> hidden, Binding<bool> stored)
{
    return Binding<bool>([hidden, stored] { return hidden() || stored.get(); }, [stored](bool open) { stored.set(open); });
}

TOCViewChapterHeaderLine::TOCViewChapterHeaderLine(Chapter *chapter, TOCLineEnv env, Binding<bool> open, QWidget *parent)
    : OutlineLine(env.outline, openUnlessHidden([chapter] { return chapter->hidden(); }, std::move(open)), parent)
    , chapter_(chapter)
    , env_(std::move(env))
{
    addNumberText();
    addTitleField(titleBinding(chapter), focusedValuesOf(chapter));
    addLeaderAndNumberLink([this] { env_.context().showObject(chapter_->id()); });
    row()->arrow()->setToolTip(helpText());
    StructureDragSource::attach(row()->headerWidget(), chapter);
    StructureDropTarget::attach<Chapter>(row()->headerWidget(), [this] {
        return ChapterViewDropDelegate(chapter_, titleHeight(), dropPositionBinding());
    });
    attachTOCContextMenu(this, [this](QWidget *menuParent) { return makeContextMenu(menuParent); });
    observe(chapter);
    if (env_.state)
        observe(env_.state.data(), &TOCViewState::objectWillChange);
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
    row()->headerWidget()->setVisible(!hidden);
    const TOCLineFonts fonts = TOCLineFonts::forLevel(env_.context().defaults().chapterTitleFont(), env_.context().scaleFactor());
    setHeaderFonts(fonts.title, fonts.number);
    numberText()->setText(QStringLiteral("Chapter %1 - ").arg(chapter_->number()));
    numberLink()->setText(QString::number(chapter_->pageNumber()));
    setSelected(!hidden && env_.state && env_.state->selectedChapters.contains(chapter_));
    setChildIndent(env_.paragraphIndent());
    if (!isOpen())
        return;
    showChildLinesFor(chapter_->sortedPages(), [this](Page *page) -> QWidget * {
        return env_.state ? new TOCViewPageHeaderLine(page, env_, env_.childOpen(env_.state->pageDisplayBinding(page))) : nullptr;
    });
}

OutlineTapActions TOCViewChapterHeaderLine::tapRule()
{
    QPointer<TOCViewState> state = env_.state;
    Chapter *chapter = chapter_;
    OutlineTapActions actions{nullptr, nullptr, nullptr, row()->openBinding(), nullptr};
    actions.toggleSelection = [state, chapter] {
        if (!state)
            return;
        if (!state->selectedChapters.remove(chapter))
            state->selectedChapters.insert(chapter);
        chapter->sendObjectWillChange();
    };
    actions.levelHasSelection = [state] { return state && !state->selectedChapters.isEmpty(); };
    actions.clearLevelSelection = [state] {
        sendObjectWillChange(state->selectedChapters);
        state->selectedChapters.clear();
    };
    actions.setLevelsBelowOpen = [state, chapter](bool open) {
        if (!state)
            return;
        if (open)
            openPagesOfChapter(chapter->sortedPages(), *state);
        else
            closePagesOfChapter(chapter->sortedPages(), *state);
    };
    return actions;
}

} // namespace qw
