/*
 * Shows a page as one row of the table of contents and, while it is open, a row for each of its
 * sorted paragraphs. It follows the same path as the chapter row, from construction through
 * refreshLine to tapRule, but takes its open binding as given and has no number text. Selection
 * and open flag live outside the row.
 */
#include "toc/views/TOCViewPageHeaderLine.h"

#include "model/Chapter.h"
#include "model/settings/DocumentDefaults.h"
#include "structure/SectionPageLineActions.h"
#include "toc/views/TOCLineHeights.h"
#include "toc/views/TOCViewParagraphHeaderLine.h"

namespace qw {

TOCViewPageHeaderLine::TOCViewPageHeaderLine(Page *page, TOCLineEnv env, Binding<bool> open, QWidget *parent)
    : TOCOutlineLine(std::move(env), std::move(open), parent)
    , page_(page)
{
    setUpTitleRow(page, helpText());
    setChildSpacing(3);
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
    // The action works on the chapter above the page. For a page without a chapter it stays
    // disabled, so the menu cannot run it with a null chapter.
    QAction *show = menu->addAction(QStringLiteral("Show Higher Level"), [chapter] { showHigherLevel(chapter); });
    show->setEnabled(chapter && chapter->hidden());
    return menu;
}

void TOCViewPageHeaderLine::refreshLine()
{
    if (page_->isDeleted())
        return;
    refreshNumberedHeader(context().defaults().pageTitleFont(), page_->pageNumber());
    setSelected(tocEnv().state && tocEnv().state->selectedPages.contains(page_));
    if (!isOpen())
        return;
    const TOCLineEnv env = tocEnv();
    // Paragraph lines take no open binding, so they are made even when there is no state.
    showChildLinesFor(
        page_->sortedParagraphs(), [this](Paragraph *paragraph) -> QWidget * { return new TOCViewParagraphHeaderLine(paragraph, tocEnv()); },
        [env](Paragraph *paragraph) { return TOCLineHeights(env).of(paragraph); });
}

OutlineTapActions TOCViewPageHeaderLine::tapRule()
{
    // No action for the level below is passed, because paragraph lines have no open flag here.
    return selectionTapActions(tocEnv().state.data(), &TOCViewState::selectedPages, page_, openBinding());
}

} // namespace qw

#include "moc_TOCViewPageHeaderLine.cpp"
