#include "lists/views/ListOfLinkTargetsView.h"

#include "lists/views/LinkTargetHeaderLine.h"
#include "lists/views/ListPageHeaderLine.h"
#include "model/settings/DocumentDefaults.h"
#include "model/settings/DocumentDefaultsOf.h"
#include "window/ContentViewState.h"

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
    , frame_(this, header_, QStringLiteral("List of Anchors"))
    , lineBlock_(new QWidget)
    , lineColumn_(new QVBoxLayout(lineBlock_))
    , scrollArea_(frame_.addScrollingList(lineBlock_))
    , lines_(lineColumn_)
{
    lineColumn_->setContentsMargins(0, 0, 0, 0);
    lineColumn_->addStretch(1);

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
    const DocumentDefaults &settings = documentDefaultsOf(list_.document());
    const double scale = env().scaleFactor();
    frame_.fit(settings.pageBorderWidth(), settings.tocTitleFont(), scale);
    header_->refreshPageNumber();

    const QList<LinkTarget *> anchors = list_.linkTargets();
    shownKeys_.clear();
    for (const LinkTarget *anchor : anchors)
        shownKeys_.append(anchor->id());
    QPointer<OwningDocument> document = list_.document();
    ListViewState *state = state_;
    lines_.reconcileObjects(anchors, [document, scale, state](LinkTarget *anchor) {
        return new LinkTargetHeaderLine(anchor, document, scale, false, anchorSelectionOf(state));
    });
    for (LinkTargetHeaderLine *line : lines())
        line->refresh(scale);
    scrollArea_->setVisible(!anchors.isEmpty());
}

} // namespace qw

#include "moc_ListOfLinkTargetsView.cpp"
