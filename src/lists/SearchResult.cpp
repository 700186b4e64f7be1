#include "lists/SearchResult.h"

#include "lists/SearchRun.h"
#include "model/Note.h"
#include "model/OwningDocument.h"
#include "model/PageController.h"
#include "model/Paragraph.h"

namespace qw {

namespace {

void markRange(ParagraphProtocol *holder, TextRange foundRange)
{
    const std::optional<AttributedString> text = holder->text();
    if (!text)
        return;
    const TextRange clipped = foundRange.intersected(text->wholeRange());
    holder->setHighlightedTextRange(clipped.isEmpty() ? std::nullopt : std::optional(clipped));
}

} // namespace

SearchResult::SearchResult(const QString &searchString, bool isRegularExpression, TextRange foundRange,
                           const DisplayableID &displayedPageID, qint64 pageNumber, const QString &context,
                           TypeOfSearchResult type)
    : run_(new SearchRun(searchString, isRegularExpression)), foundRange_(foundRange)
{
    source_ = run_->addSource(
        {.displayedPageID = displayedPageID, .type = type, .pageNumber = pageNumber, .text = context, .wholeTextIsContext = true});
}

SearchResult::SearchResult(SearchRun *run, quint32 source, TextRange foundRange)
    : run_(run), source_(source), foundRange_(foundRange)
{
}

// Defined here, where the run is a complete type.
SearchResult::SearchResult(const SearchResult &other) = default;
SearchResult::SearchResult(SearchResult &&other) noexcept = default;
SearchResult &SearchResult::operator=(const SearchResult &other) = default;
SearchResult &SearchResult::operator=(SearchResult &&other) noexcept = default;
SearchResult::~SearchResult() = default;

QUuid SearchResult::id() const
{
    return run_->hitID(source_, foundRange_);
}

const QString &SearchResult::searchString() const
{
    return run_->searchString();
}

bool SearchResult::isRegularExpression() const
{
    return run_->isRegularExpression();
}

const DisplayableID &SearchResult::displayedPageID() const
{
    return run_->source(source_).displayedPageID;
}

qint64 SearchResult::pageNumber() const
{
    return run_->source(source_).pageNumber;
}

TypeOfSearchResult SearchResult::type() const
{
    return run_->source(source_).type;
}

QList<TaggedSubstring> SearchResult::taggedContext() const
{
    return run_->tag(displayContext());
}

QString SearchResult::displayContext() const
{
    QString context = run_->contextOf(source_, foundRange_);
    context.replace(QLatin1Char('\r'), QLatin1Char(' '));
    context.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return QStringLiteral("...") + context + QStringLiteral("...");
}

bool showSearchResult(const SearchResult &result, OwningDocument *document)
{
    PageController *pageController = document ? document->pageController() : nullptr;
    if (!pageController)
        return false;
    Displayable *shown = pageController->dynamicPage(result.displayedPageID());
    const auto *managed = dynamic_cast<const ManagedObject *>(shown);
    if (!shown || (managed && managed->isDeleted()))
        return false;
    if (auto *paragraph = dynamic_cast<Paragraph *>(shown)) {
        if (result.type() == TypeOfSearchResult::paragraph)
            markRange(paragraph, result.foundRange());
        else if (result.type() == TypeOfSearchResult::note && paragraph->note())
            markRange(paragraph->note(), result.foundRange());
    }
    pageController->setDisplayedObjectID(result.displayedPageID());
    return true;
}

} // namespace qw
