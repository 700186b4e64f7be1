/*
 * Marks one search hit in a window and takes the mark away when it no longer applies. show() drops
 * the old mark, sets the new one, displays the hit and then starts watching the text and the
 * displayed page; either watch ends in clear(), which also stops both.
 */
#include "lists/views/SearchHighlight.h"

#include "lists/SearchResult.h"
#include "model/OwningDocument.h"
#include "model/PageController.h"
#include "platform/store/ManagedObject.h"
#include "window/ContentViewState.h"

namespace qw {

SearchHighlight::SearchHighlight(ContentViewState &window, OwningDocument *document)
    : QObject(&window), window_(&window), document_(document)
{
}

SearchHighlight::~SearchHighlight()
{
    clear();
}

SearchHighlight &SearchHighlight::of(ContentViewState &window, OwningDocument *document)
{
    // A window has one highlight, found again as its direct child. The document counts only on the
    // first call; later calls return the existing object with the document it was made with.
    if (auto *existing = window.findChild<SearchHighlight *>(QString(), Qt::FindDirectChildrenOnly))
        return *existing;
    return *new SearchHighlight(window, document);
}

bool SearchHighlight::show(const SearchResult &result)
{
    clear();
    PageController *pageController = document_ && window_ ? document_->pageController() : nullptr;
    if (!pageController)
        return false;
    // Marked before the paragraph is displayed, so its text views find the mark when they are made.
    const std::optional<FoundText> found = foundTextOfSearchResult(result, *pageController);
    if (found)
        window_->setFoundRange(*found->holder, found->range);
    if (!showSearchResult(result, document_)) {
        window_->clearFoundRange();
        return false;
    }
    auto *managed = found ? dynamic_cast<ManagedObject *>(found->holder) : nullptr;
    // With no text found, or a holder that reports no changes, the hit is still shown but nothing
    // is watched.
    if (!managed)
        return true;
    shownID_ = result.displayedPageID();
    textEdited_ = connect(managed->changeNotifier(), &ObjectChangeNotifier::valueDidChange, this, [this](const QString &key) {
        if (key == QLatin1String("text"))
            clear();
    });
    // Connected only after the hit is displayed, so the page change that show() causes does not
    // clear its own mark.
    leaving_ = connect(pageController, &PageController::displayedObjectIDChanged, this,
                       &SearchHighlight::displayedObjectDidChange);
    return true;
}

void SearchHighlight::displayedObjectDidChange()
{
    const PageController *pageController = document_ ? document_->pageController() : nullptr;
    if (!pageController || pageController->displayedObjectID() != shownID_)
        clear();
}

void SearchHighlight::clear()
{
    // Disconnecting a connection that was never made does nothing, so clear() can run at any time,
    // even twice.
    disconnect(textEdited_);
    disconnect(leaving_);
    if (window_)
        window_->clearFoundRange();
}

} // namespace qw

#include "moc_SearchHighlight.cpp"
