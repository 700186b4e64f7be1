#include "lists/views/SearchHighlight.h"

#include "lists/SearchResult.h"
#include "model/Note.h"
#include "model/OwningDocument.h"
#include "model/PageController.h"
#include "model/Paragraph.h"
#include "platform/store/ObjectChangeNotifier.h"

namespace qw {

namespace {

// The paragraph or note whose text a hit lies in; null for titles and objects gone.
ParagraphProtocol *textHolderOfHit(const SearchResult &result, const PageController &pageController)
{
    auto *paragraph = dynamic_cast<Paragraph *>(pageController.dynamicPage(result.displayedPageID()));
    if (!paragraph)
        return nullptr;
    if (result.type() == TypeOfSearchResult::paragraph)
        return paragraph;
    if (result.type() == TypeOfSearchResult::note)
        return paragraph->note();
    return nullptr;
}

ManagedObject *managedHolder(ParagraphProtocol *holder)
{
    return dynamic_cast<ManagedObject *>(holder);
}

} // namespace

SearchHighlight::SearchHighlight(OwningDocument *document, QObject *parent) : QObject(parent), document_(document) {}

SearchHighlight::~SearchHighlight()
{
    clear();
}

SearchHighlight &SearchHighlight::of(QObject &windowSearchObject, OwningDocument *document)
{
    if (auto *existing = windowSearchObject.findChild<SearchHighlight *>(QString(), Qt::FindDirectChildrenOnly))
        return *existing;
    return *new SearchHighlight(document, &windowSearchObject);
}

bool SearchHighlight::show(const SearchResult &result)
{
    clear();
    if (!showSearchResult(result, document_))
        return false;
    PageController *pageController = document_ ? document_->pageController() : nullptr;
    ParagraphProtocol *holder = pageController ? textHolderOfHit(result, *pageController) : nullptr;
    ManagedObject *managed = managedHolder(holder);
    if (!holder || !managed || !holder->highlightedTextRange())
        return true;
    holder_ = holder;
    holderNotifier_ = managed->changeNotifier();
    shownID_ = result.displayedPageID();
    textEdited_ = connect(holderNotifier_.data(), &ObjectChangeNotifier::valueDidChange, this, [this](const QString &key) {
        if (key == QLatin1String("text"))
            clear();
    });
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
    disconnect(textEdited_);
    disconnect(leaving_);
    if (holderNotifier_)
        holder_->setHighlightedTextRange(std::nullopt);
    holder_ = nullptr;
    holderNotifier_.clear();
}

} // namespace qw

#include "moc_SearchHighlight.cpp"
