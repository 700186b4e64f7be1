/*
 * Stacks the section lines above the list-page lines and keeps both in step with the document.
 * refresh() gives the line stack the sections, a function that makes a line and one that estimates
 * its height. When the stack announces that its lines changed, the list-page lines are shown or
 * hidden to match.
 */
#include "toc/views/TOCSectionColumn.h"

#include "model/Section.h"
#include "toc/views/SectionHeaderLine.h"
#include "toc/views/TOCLineHeights.h"

#include <QVBoxLayout>

namespace qw {

TOCSectionColumn::TOCSectionColumn(TOCLineEnv env, int spacing, QWidget *parent, std::optional<int> linesBeforePlacing)
    : QWidget(parent)
    , env_(std::move(env))
    , column_(new QVBoxLayout(this))
    , sectionLines_(new LazyLineStack(this, linesBeforePlacing))
    , listPageLines_(new DynamicPagesLines(env_.outline, this))
{
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(spacing);
    sectionLines_->setSpacing(spacing);
    const SharedOutlineContext outline = env_.outline;
    sectionLines_->setEstimatesGeneration([outline] { return outline->rowHeightsGeneration; });
    column_->addWidget(sectionLines_);
    column_->addWidget(listPageLines_);
    column_->addStretch(1);
    connect(sectionLines_, &LazyLineStack::linesChanged, this, &TOCSectionColumn::showListPageLinesAtTheEnd);
    refresh();
}

void TOCSectionColumn::refresh()
{
    const QList<Section *> sections = env_.context().document ? env_.context().document->sortedSections() : QList<Section *>{};
    const TOCLineEnv env = env_;
    // The row heights must be in place before the stack is given its sections and can ask for
    // estimates.
    TOCLineHeights(env).presetRowHeights();
    // Lines made before stay and redraw after this event; the ones made now draw as they are made.
    const QList<QWidget *> kept = sectionLines_->linesInOrder();
    // Both functions hold a copy of the environment because the stack may call them later, when a
    // section comes into view.
    sectionLines_->setObjectLines(
        sections,
        [env](Section *section) -> QWidget * {
            return env.state && section ? new SectionHeaderLine(section, env, env.childOpen(env.state->sectionDisplayBinding(section))) : nullptr;
        },
        [env](Section *section) { return TOCLineHeights(env).of(section); });
    for (QWidget *line : kept) {
        if (auto *sectionLine = qobject_cast<SectionHeaderLine *>(line); sectionLine && sectionLines_->hasLine(sectionLine->section()->id()))
            sectionLine->scheduleRefresh();
    }
    showListPageLinesAtTheEnd();
    listPageLines_->refresh();
}

void TOCSectionColumn::showListPageLinesAtTheEnd()
{
    const QList<DisplayableID> &keys = sectionLines_->keys();
    // Only the last section counts: with ten sections and lines for the first four, the list-page
    // lines stay hidden. Without sections they show at once.
    listPageLines_->setVisible(keys.isEmpty() || sectionLines_->hasLine(keys.constLast()));
}

SectionHeaderLine *TOCSectionColumn::sectionLine(const DisplayableID &id) const
{
    return sectionLines_->line<SectionHeaderLine>(id);
}

} // namespace qw

#include "moc_TOCSectionColumn.cpp"
