#include "window/SectionsSidePane.h"

#include "model/PageController.h"
#include "model/Section.h"
#include "window/DisplayedObjectTitle.h"

#include <QListWidget>
#include <QVBoxLayout>

namespace qw {

namespace {
constexpr int lineMargin = 24;
}

SectionsSidePane::SectionsSidePane(ViewEnv env, QWidget *parent)
    : RefreshingView(std::move(env), parent)
    , list_(new QListWidget(this))
{
    list_->setFrameShape(QFrame::NoFrame);
    list_->setAttribute(Qt::WA_TranslucentBackground);
    list_->viewport()->setAutoFillBackground(false);
    list_->setFocusPolicy(Qt::NoFocus);
    // A pane narrower than its lines shortens them rather than scrolling sideways.
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setTextElideMode(Qt::ElideRight);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(4, 8, 0, 0);
    column->addWidget(list_);
    connect(list_, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        const QUuid uuid = item->data(Qt::UserRole).toUuid();
        if (this->env().document && this->env().document->pageController())
            this->env().document->pageController()->navigate(DisplayableID(uuid, DisplayableType::section));
    });
    if (QuirewrightDocument *document = this->env().document) {
        if (ObjectContext *context = document->objectContext())
            observe(context, &ObjectContext::objectsDidChange);
    }
    refresh();
}

void SectionsSidePane::refresh()
{
    list_->clear();
    QuirewrightDocument *document = env().document;
    if (!document || !document->objectContext())
        return;
    int widest = 0;
    for (Section *section : document->sortedSections()) {
        auto *item = new QListWidgetItem(displayedObjectTitle(section), list_);
        item->setData(Qt::UserRole, section->uuid());
        widest = std::max(widest, list_->fontMetrics().horizontalAdvance(item->text()));
    }
    if (ContentViewState *state = env().contentViewState) {
        const QSizeF needed(widest + lineMargin, state->maxSidePaneSize().height());
        if (needed != state->maxSidePaneSize())
            state->setMaxSidePaneSize(needed);
    }
}

} // namespace qw
