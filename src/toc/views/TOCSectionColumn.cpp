#include "toc/views/TOCSectionColumn.h"

#include "model/Section.h"
#include "toc/views/SectionHeaderLine.h"

#include <QVBoxLayout>

namespace qw {

TOCSectionColumn::TOCSectionColumn(TOCLineEnv env, int spacing, QWidget *parent, std::optional<int> sectionLineLimit)
    : QWidget(parent)
    , env_(std::move(env))
    , column_(new QVBoxLayout(this))
    , sectionLines_(column_)
    , listPageLines_(new DynamicPagesLines(env_.outline, this))
    , sectionLineLimit_(sectionLineLimit)
{
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(spacing);
    column_->addWidget(listPageLines_);
    column_->addStretch(1);
    refresh();
}

void TOCSectionColumn::refresh()
{
    const QList<Section *> sections = env_.context().document ? env_.context().document->sortedSections() : QList<Section *>{};
    sectionsWithoutLines_ = sectionLineLimit_ && sections.size() > *sectionLineLimit_;
    listPageLines_->setVisible(!sectionsWithoutLines_);
    const TOCLineEnv env = env_;
    sectionLines_.reconcileObjects(
        sections,
        [env](Section *section) -> SectionHeaderLine * {
            return env.state ? new SectionHeaderLine(section, env, env.childOpen(env.state->sectionDisplayBinding(section))) : nullptr;
        },
        [this](const QList<DisplayableID> &keys) { return sectionsWithoutLines_ ? keys.first(*sectionLineLimit_) : keys; });
    for (Section *section : sections) {
        if (SectionHeaderLine *line = sectionLines_.widget(section->id()))
            line->scheduleRefresh();
    }
    listPageLines_->refresh();
}

void TOCSectionColumn::makeMoreSectionLines(int count)
{
    if (!sectionsWithoutLines_ || !sectionLineLimit_)
        return;
    *sectionLineLimit_ += count;
    refresh();
}

SectionHeaderLine *TOCSectionColumn::sectionLine(const DisplayableID &id) const
{
    return sectionLines_.widget(id);
}

} // namespace qw

#include "moc_TOCSectionColumn.cpp"
