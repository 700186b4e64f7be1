/*
 * Assembles the search page and connects its parts: the interface and the result view work on one
 * list object, which the view reads through the model. A click on a hit arrives as a row in
 * showHit(), which finds the hit in the list and tries to show it. refresh() passes settings and
 * scale on to the parts; the constructor runs it last, once they all exist.
 */
#include "lists/views/SearchResultsPage.h"

#include "lists/ListOfSearchResultsObject.h"
#include "lists/SearchResult.h"
#include "lists/views/ListPageHeaderLine.h"
#include "lists/views/SearchHighlight.h"
#include "lists/views/SearchInterface.h"
#include "lists/views/SearchResultListView.h"
#include "lists/views/SearchResultsModel.h"
#include "model/settings/DocumentDefaults.h"
#include "model/settings/DocumentDefaultsOf.h"
#include "window/ContentViewState.h"

#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QToolTip>

namespace qw {

namespace {

const QString kDeletedHitMessage =
    QStringLiteral("This hit can no longer be shown: its text has been deleted since the search.");

} // namespace

// The parameter `env` is moved into the base first, so the members and the body read `this->env()`
// instead. header_ must stay declared before frame_, which receives its pointer.
SearchResultsPage::SearchResultsPage(ListOfSearchResultsObject &list, ViewEnv env, QWidget *parent)
    : RefreshingView(std::move(env), parent)
    , list_(list)
    , header_(new ListPageHeaderLine(list, list.document(), this->env(), this))
    , frame_(this, header_, QStringLiteral("Document Search"), GeneratedPageFrame::TitleWidth::page)
    , model_(new SearchResultsModel(list, this))
{
    const ListLineEnv lineEnv = ListLineEnv::inWindow(list.document(), this->env());
    interface_ = new SearchInterface(list, lineEnv, this);
    results_ = new SearchResultListView(*model_, lineEnv, this);
    title()->setObjectName(QStringLiteral("listTitle"));
    frame_.addPart(interface_, GeneratedPageFrame::partGap);
    frame_.addPart(results_, GeneratedPageFrame::partGap, 1);

    connect(results_, &SearchResultListView::hitClicked, this, &SearchResultsPage::showHit);
    observe(&list, &ListOfSearchResultsObject::objectDidChange);
    observe(this->env().contentViewState.data(), &ContentViewState::objectDidChange);
    refresh();
}

void SearchResultsPage::showHit(int row)
{
    // A row outside the present hits is ignored, since at() needs a valid index.
    if (row < 0 || row >= list_.searchResults().size())
        return;
    const SearchResult &hit = list_.searchResults().at(row);
    ContentViewState *window = env().contentViewState;
    // Without a window state the hit goes to showSearchResult(); false from either call leads on
    // to the beep and the tooltip.
    if (window ? SearchHighlight::of(*window, list_.document()).show(hit) : showSearchResult(hit, list_.document()))
        return;
    // The hit's paragraph or page was deleted after the search: say so where the user clicked.
    QApplication::beep();
    QToolTip::showText(QCursor::pos(), kDeletedHitMessage, results_);
}

void SearchResultsPage::refresh()
{
    const DocumentDefaults &settings = documentDefaultsOf(list_.document());
    frame_.fit(settings.pageBorderWidth(), settings.chapterTitleFont(), env().scaleFactor());
    header_->refreshPageNumber();
    interface_->refresh();
    // lineScale_ starts at 0, so the first refresh at a nonzero scale also drops the lines. Later
    // ones do so just when the scale differs, which spares laying out the rows again on other
    // changes.
    if (lineScale_ != env().scaleFactor()) {
        lineScale_ = env().scaleFactor();
        results_->forgetLines();
    }
}

// The focus is requested from the event loop, after this handler has returned. The field is the
// timer's context object, so the request lapses if the field is destroyed first.
void SearchResultsPage::showEvent(QShowEvent *event)
{
    RefreshingView::showEvent(event);
    // The page is where one types a search: the field takes the keys as soon as it shows.
    QTimer::singleShot(0, interface_->field(), [field = interface_->field()] { field->setFocus(Qt::OtherFocusReason); });
}

} // namespace qw

#include "moc_SearchResultsPage.cpp"
