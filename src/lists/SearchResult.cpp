/*
 * Implements a hit as a counted reference to its search run plus a range. The hit points at a
 * source inside the run, and the source points back at the run, so one pointer gives both the
 * shown values and the count. Contexts and identifiers are worked out by the run on request. The
 * two free functions look the hit's object up again through the page controller, since it may have
 * changed or gone since the search.
 */
#include "lists/SearchResult.h"

#include "lists/SearchRun.h"
#include "model/Note.h"
#include "model/OwningDocument.h"
#include "model/PageController.h"
#include "model/Paragraph.h"

#include <utility>

namespace qw {

namespace {

// Null and objects that are not managed count as not deleted, so callers that need an object test
// for null themselves.
bool isDeletedObject(const Displayable *shown)
{
    const auto *managed = dynamic_cast<const ManagedObject *>(shown);
    return managed && managed->isDeleted();
}

// The paragraph or note whose text a hit lies in; null for titles.
ParagraphProtocol *textHolderOfHit(const SearchResult &result, Paragraph &paragraph)
{
    if (result.type() == TypeOfSearchResult::paragraph)
        return &paragraph;
    // The note is checked separately because it can be deleted while its paragraph, which is the
    // object looked up for the hit, still exists.
    if (result.type() == TypeOfSearchResult::note && paragraph.note() && !paragraph.note()->isDeleted())
        return paragraph.note();
    return nullptr;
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

// Keeping the source's address is sound because the run only appends to a deque, which leaves
// existing elements in place.
SearchResult::SearchResult(SearchRun *run, quint32 source, TextRange foundRange)
    : source_(&run->source(source)), foundRange_(foundRange)
{
    // A new run starts with a count of zero, so its first hit brings it to one.
    run->ref.ref();
}

SearchResult::SearchResult(const SearchResult &other) : source_(other.source_), foundRange_(other.foundRange_)
{
    if (source_)
        run().ref.ref();
}

// The reference passes over without counting; the emptied hit may then only be assigned to or
// destroyed, as its getters would follow a null source.
SearchResult::SearchResult(SearchResult &&other) noexcept
    : source_(std::exchange(other.source_, nullptr)), foundRange_(other.foundRange_)
{
}

SearchResult &SearchResult::operator=(const SearchResult &other)
{
    // The copy takes its reference before the old one is released, so assigning a hit to itself
    // cannot delete the run.
    SearchResult copy(other);
    return *this = std::move(copy);
}

SearchResult &SearchResult::operator=(SearchResult &&other) noexcept
{
    // The old source goes to the other hit, whose destructor or next assignment releases it.
    std::swap(source_, other.source_);
    foundRange_ = other.foundRange_;
    return *this;
}

SearchResult::~SearchResult()
{
    // deref() returns false when the count reaches zero. Deleting the run also frees the source
    // that source_ points at, so nothing may read it afterwards.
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
    // Matches are searched for anew in the finished display string, so the pieces' positions count
    // from its leading dots and not from foundRange_.
    return run().tag(displayContext());
}

QString SearchResult::displayContext() const
{
    QString context = run().contextOf(source_->index, foundRange_);
    // Each character is replaced by one space, so a "\r\n" pair becomes two spaces and the length
    // stays the same.
    context.replace(QLatin1Char('\r'), QLatin1Char(' '));
    context.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return QStringLiteral("...") + context + QStringLiteral("...");
}

std::optional<FoundText> foundTextOfSearchResult(const SearchResult &result, const PageController &pageController)
{
    Displayable *shown = pageController.dynamicPage(result.displayedPageID());
    auto *paragraph = dynamic_cast<Paragraph *>(shown);
    ParagraphProtocol *holder = paragraph && !isDeletedObject(shown) ? textHolderOfHit(result, *paragraph) : nullptr;
    const std::optional<AttributedString> text = holder ? holder->text() : std::nullopt;
    if (!text)
        return std::nullopt;
    // A match at 10 of length 5 shrinks to length 2 when the text is now 12 long, and is dropped
    // when the text is only 10 long.
    const TextRange clipped = result.foundRange().intersected(text->wholeRange());
    if (clipped.isEmpty())
        return std::nullopt;
    return FoundText{holder, clipped};
}

bool showSearchResult(const SearchResult &result, OwningDocument *document)
{
    PageController *pageController = document ? document->pageController() : nullptr;
    if (!pageController)
        return false;
    const Displayable *shown = pageController->dynamicPage(result.displayedPageID());
    if (!shown || isDeletedObject(shown))
        return false;
    // The lookup above only tests that the object can be shown; the controller is given the
    // identifier, not the pointer.
    pageController->setDisplayedObjectID(result.displayedPageID());
    return true;
}

} // namespace qw
