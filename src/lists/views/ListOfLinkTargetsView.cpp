/*
 * Shows the anchors in a scrolling column and brings it up to date when the list, the selection or
 * the window's state changes. The constructor builds the fixed parts once, observes those three
 * objects and fills the page at its end. Each refresh() reads settings and scale afresh, hands the
 * line stack the anchors' keys with a function that makes the line for a key, and then redraws the
 * lines that existed before.
 */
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

// Both halves of the binding hold the state weakly, so a line that outlives it reads an empty
// selection and its writes are dropped.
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

// Members are initialised in the order the header declares them, and later ones use earlier ones:
// frame_ takes header_, lines_ takes lineBlock_, and scrollArea_ comes from frame_. Reordering the
// declarations would pass on pointers that are not set yet.
ListOfLinkTargetsView::ListOfLinkTargetsView(ListOfLinkTargetsObject &list, ViewEnv env, QWidget *parent)
    : RefreshingView(std::move(env), parent)
    , list_(list)
    , state_(new ListViewState(this))
    , header_(new ListPageHeaderLine(list, list.document(), this->env(), this))
    , frame_(this, header_, QStringLiteral("List of Anchors"))
    , lineBlock_(new QWidget)
    , lines_(new LazyLineStack(lineBlock_, linesBeforePlacing))
    , scrollArea_(frame_.addScrollingList(lineBlock_))
    , lineMeasure_(new AnchorLineRow(false, {}, lineBlock_))
{
    lineMeasure_->hide();
    auto *lineColumn = new QVBoxLayout(lineBlock_);
    lineColumn->setContentsMargins(0, 0, 0, 0);
    // The lines stand as far apart as a plain column's would.
    lines_->setSpacing(lineColumn->spacing());
    lineColumn->addWidget(lines_);
    // The stretch takes up spare height, so a short list stays at the top of its scroll area.
    lineColumn->addStretch(1);

    observe(&list, &ListOfLinkTargetsObject::objectDidChange);
    observe(state_, &ListViewState::objectDidChange);
    observe(this->env().contentViewState.data(), &ContentViewState::objectDidChange);
    refreshNow();
}

QList<LinkTargetHeaderLine *> ListOfLinkTargetsView::lines() const
{
    QList<LinkTargetHeaderLine *> shown;
    for (QWidget *line : lines_->linesInOrder()) {
        if (auto *anchorLine = qobject_cast<LinkTargetHeaderLine *>(line))
            shown.append(anchorLine);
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
    QHash<DisplayableID, LinkTarget *> byKey;
    QList<DisplayableID> keys;
    keys.reserve(anchors.size());
    for (LinkTarget *anchor : anchors) {
        // The key of a line is its anchor's id with type none; the lookup of kept lines below must
        // build it the same way.
        keys.append(DisplayableID(anchor->id(), DisplayableType::none));
        byKey.insert(keys.constLast(), anchor);
    }
    // Lines made before redraw at the new scale; the ones made now are made at it.
    const QList<LinkTargetHeaderLine *> kept = lines();
    // Lines can be made later, when they come near view, so the function below captures copies and
    // pointers and no reference to a local of this call.
    QPointer<OwningDocument> document = list_.document();
    ListViewState *state = state_;
    AnchorLineRow *measure = lineMeasure_;
    lines_->setLines(keys, [byKey, document, scale, state, measure](const DisplayableID &key) -> QWidget * {
        return new LinkTargetHeaderLine(byKey.value(key), document, scale, false, anchorSelectionOf(state), nullptr, measure);
    });
    for (LinkTargetHeaderLine *line : kept) {
        if (lines_->hasLine(DisplayableID(line->linkTarget()->id(), DisplayableType::none)))
            line->refresh(scale);
    }
    scrollArea_->setVisible(!anchors.isEmpty());
}

} // namespace qw

#include "moc_ListOfLinkTargetsView.cpp"
