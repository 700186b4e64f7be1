#include "lists/SearchResult.h"

#include "lists/SearchRun.h"
#include "model/Note.h"
#include "model/OwningDocument.h"
#include "model/PageController.h"
#include "model/Paragraph.h"

#include <utility>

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

// A run of its own for a hit whose context is given whole; the hit that takes it counts it.
SearchRun *runOfOneText(const QString &searchString, bool isRegularExpression, const DisplayableID &displayedPageID,
                        qint64 pageNumber, const QString &context, TypeOfSearchResult type)
{
    auto *run = new SearchRun(searchString, isRegularExpression);
    run->addSource(
        {.displayedPageID = displayedPageID, .type = type, .pageNumber = pageNumber, .text = context, .wholeTextIsContext = true});
    return run;
}

} // namespace

SearchResult::SearchResult(const QString &searchString, bool isRegularExpression, TextRange foundRange,
                           const DisplayableID &displayedPageID, qint64 pageNumber, const QString &context,
                           TypeOfSearchResult type)
    : SearchResult(runOfOneText(searchString, isRegularExpression, displayedPageID, pageNumber, context, type), 0, foundRange)
{
}

SearchResult::SearchResult(SearchRun *run, quint32 source, TextRange foundRange)
    : source_(&run->source(source)), foundRange_(foundRange)
{
    run->ref.ref();
}

SearchResult::SearchResult(const SearchResult &other) : source_(other.source_), foundRange_(other.foundRange_)
{
    if (source_)
        run().ref.ref();
}

SearchResult::SearchResult(SearchResult &&other) noexcept
    : source_(std::exchange(other.source_, nullptr)), foundRange_(other.foundRange_)
{
}

SearchResult &SearchResult::operator=(const SearchResult &other)
{
    SearchResult copy(other);
    return *this = std::move(copy);
}

SearchResult &SearchResult::operator=(SearchResult &&other) noexcept
{
    std::swap(source_, other.source_);
    foundRange_ = other.foundRange_;
    return *this;
}

SearchResult::~SearchResult()
{
    if (source_ && !run().ref.deref())
        delete &run();
}

SearchRun &SearchResult::run() const
{
    return *source_->run;
}

QUuid SearchResult::id() const
{
    return run().hitID(source_->index, foundRange_);
}

const QString &SearchResult::searchString() const
{
    return run().searchString();
}

bool SearchResult::isRegularExpression() const
{
    return run().isRegularExpression();
}

const DisplayableID &SearchResult::displayedPageID() const
{
    return source_->displayedPageID;
}

qint64 SearchResult::pageNumber() const
{
    return source_->pageNumber;
}

TypeOfSearchResult SearchResult::type() const
{
    return source_->type;
}

QList<TaggedSubstring> SearchResult::taggedContext() const
{
    return run().tag(displayContext());
}

QString SearchResult::displayContext() const
{
    QString context = run().contextOf(source_->index, foundRange_);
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
