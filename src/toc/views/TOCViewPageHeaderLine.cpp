#include "toc/views/TOCViewPageHeaderLine.h"

#include "model/Chapter.h"
#include "model/settings/DocumentDefaults.h"
#include "structure/SectionPageLineActions.h"
#include "toc/views/TOCViewParagraphHeaderLine.h"

namespace qw {

TOCViewPageHeaderLine::TOCViewPageHeaderLine(Page *page, TOCLineEnv env, Binding<bool> open, QWidget *parent)
    : OutlineLine(env.outline, std::move(open), parent)
    , page_(page)
    , env_(std::move(env))
{
    addTitleField(titleBinding(page), focusedValuesOf(page));
    addLeaderAndNumberLink([this] { env_.context().showObject(page_->id()); });
    setChildSpacing(3);
    row()->arrow()->setToolTip(helpText());
    StructureDragSource::attach(row()->headerWidget(), page);
    StructureDropTarget::attach<Page>(row()->headerWidget(), [this] {
        return PageViewDropDelegate(page_, titleHeight(), dropPositionBinding());
    });
    attachTOCContextMenu(this, [this](QWidget *menuParent) { return makeContextMenu(menuParent); });
    observe(page);
    if (env_.state)
        observe(env_.state.data(), &TOCViewState::objectWillChange);
    refreshNow();
}

QString TOCViewPageHeaderLine::helpText()
{
    return outlineArrowHelp(QStringLiteral("-\"Tap\" opens and closes the page contents"),
                            QStringLiteral("-\"Option-Tap\" open and closes the page contents and all its items"),
                            QStringLiteral("-\"Command-Tap\" adds the page to the selection"),
                            QStringLiteral("-Drag moves the page"));
}

QMenu *TOCViewPageHeaderLine::makeContextMenu(QWidget *parent)
{
    auto *menu = new QMenu(parent);
    Chapter *chapter = page_->chapter();
    QAction *show = menu->addAction(QStringLiteral("Show Higher Level"), [chapter] { showHigherLevel(chapter); });
    show->setEnabled(chapter && chapter->hidden());
    return menu;
}

void TOCViewPageHeaderLine::refreshLine()
{
    if (page_->isDeleted())
        return;
    const TOCLineFonts fonts = TOCLineFonts::forLevel(env_.context().defaults().pageTitleFont(), env_.context().scaleFactor());
    setHeaderFonts(fonts.title, fonts.number);
    numberLink()->setText(QString::number(page_->pageNumber()));
    setSelected(env_.state && env_.state->selectedPages.contains(page_));
    setChildIndent(env_.paragraphIndent());
    if (!isOpen())
        return;
    showChildLinesFor(page_->sortedParagraphs(),
                      [this](Paragraph *paragraph) -> QWidget * { return new TOCViewParagraphHeaderLine(paragraph, env_); });
}

OutlineTapActions TOCViewPageHeaderLine::tapRule()
{
    QPointer<TOCViewState> state = env_.state;
    Page *page = page_;
    OutlineTapActions actions{nullptr, nullptr, nullptr, row()->openBinding(), nullptr};
    actions.toggleSelection = [state, page] {
        if (!state)
            return;
        if (!state->selectedPages.remove(page))
            state->selectedPages.insert(page);
        page->sendObjectWillChange();
    };
    actions.levelHasSelection = [state] { return state && !state->selectedPages.isEmpty(); };
    actions.clearLevelSelection = [state] {
        sendObjectWillChange(state->selectedPages);
        state->selectedPages.clear();
    };
    return actions;
}

} // namespace qw
