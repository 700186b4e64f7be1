#include "lists/views/ListOfLinkTargetsView.h"

#include "lists/views/LinkTargetHeaderLine.h"
#include "lists/views/ListPageHeaderLine.h"
#include "model/settings/DocumentDefaults.h"
#include "structure/OutlineLineHelpers.h"
#include "window/ContentViewState.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace qw {

namespace {

Binding<QSet<LinkTarget *>> anchorSelectionOf(ListViewState *state)
{
    QPointer<ListViewState> weak(state);
    return Binding<QSet<LinkTarget *>>([weak] { return weak ? weak->selectedLinkTargets() : QSet<LinkTarget *>{}; },
                                       [weak](QSet<LinkTarget *> selected) {
                                           if (weak)
                                               weak->setSelectedLinkTargets(std::move(selected));
                                       });
}

} // namespace

ListOfLinkTargetsView::ListOfLinkTargetsView(ListOfLinkTargetsObject &list, ViewEnv env, QWidget *parent)
    : RefreshingView(std::move(env), parent)
    , list_(list)
    , state_(new ListViewState(this))
    , header_(new ListPageHeaderLine(list, list.document(), this->env(), this))
    , title_(new QLabel(QStringLiteral("List of Anchors"), this))
    , scrollArea_(new QScrollArea(this))
    , lineBlock_(new QWidget)
    , lineColumn_(new QVBoxLayout(lineBlock_))
    , lines_(lineColumn_)
{
    title_->setTextFormat(Qt::PlainText);
    lineColumn_->setContentsMargins(0, 0, 0, 0);
    lineColumn_->addStretch(1);
    scrollArea_->setWidget(lineBlock_);
    scrollArea_->setWidgetResizable(true);
    scrollArea_->setFrameShape(QFrame::NoFrame);
    scrollArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scrollArea_->viewport()->setAutoFillBackground(false);
    lineBlock_->setAutoFillBackground(false);

    auto *column = new QVBoxLayout(this);
    column->setSpacing(0);
    column->addWidget(header_);
    column->addSpacing(10);
    column->addWidget(title_, 0, Qt::AlignLeft);
    column->addSpacing(10);
    column->addWidget(scrollArea_, 1);

    observe(&list, &ListOfLinkTargetsObject::objectWillChange);
    observe(state_, &ListViewState::objectWillChange);
    observe(this->env().contentViewState.data(), &ContentViewState::objectWillChange);
    refreshNow();
}

QList<LinkTargetHeaderLine *> ListOfLinkTargetsView::lines() const
{
    QList<LinkTargetHeaderLine *> shown;
    for (const QUuid &key : shownKeys_) {
        if (LinkTargetHeaderLine *line = lines_.widget(key))
            shown.append(line);
    }
    return shown;
}

void ListOfLinkTargetsView::refresh()
{
    OutlineContext settings;
    settings.document = list_.document();
    const double border = settings.defaults().pageBorderWidth();
    const int margin = std::max(0, qRound(border));
    layout()->setContentsMargins(margin, std::max(0, qRound(border - 10)), margin, 0);
    const double scale = env().scaleFactor();
    title_->setFont(scaledTitleFont(settings.defaults().tocTitleFont(), scale).toQFont());
    header_->refreshPageNumber();

    const QList<LinkTarget *> anchors = list_.linkTargets();
    shownKeys_.clear();
    for (const LinkTarget *anchor : anchors)
        shownKeys_.append(anchor->id());
    QPointer<OwningDocument> document = list_.document();
    ListViewState *state = state_;
    lines_.reconcile(shownKeys_, [&anchors, document, scale, state](const QUuid &key) -> LinkTargetHeaderLine * {
        for (LinkTarget *anchor : anchors) {
            if (anchor->id() == key)
                return new LinkTargetHeaderLine(anchor, document, scale, false, anchorSelectionOf(state));
        }
        return nullptr;
    });
    for (LinkTargetHeaderLine *line : lines())
        line->refresh(scale);
    scrollArea_->setVisible(!anchors.isEmpty());
}

} // namespace qw
