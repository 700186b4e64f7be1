#include "lists/DocumentSearch.h"

#include "lists/StoredPlainText.h"
#include "lists/TextMatcher.h"
#include "model/Chapter.h"
#include "model/Note.h"
#include "model/Page.h"
#include "model/Paragraph.h"
#include "model/Section.h"
#include "platform/store/ObjectContext.h"

#include <unicode/brkiter.h>
#include <unicode/utext.h>

#include <algorithm>

namespace qw {

namespace {

// Moves from a match outwards over whole user-perceived characters of its text.
class ContextBounds
{
public:
    ContextBounds()
    {
        UErrorCode status = U_ZERO_ERROR;
        iterator_.reset(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        if (U_FAILURE(status))
            iterator_.reset();
    }

    ~ContextBounds() { utext_close(&text_); }
    ContextBounds(const ContextBounds &) = delete;
    ContextBounds &operator=(const ContextBounds &) = delete;

    void setText(QStringView text)
    {
        length_ = int32_t(text.size());
        UErrorCode status = U_ZERO_ERROR;
        utext_openUChars(&text_, reinterpret_cast<const UChar *>(text.utf16()), length_, &status);
        usable_ = iterator_ && U_SUCCESS(status);
        if (usable_)
            iterator_->setText(&text_, status);
        usable_ = usable_ && U_SUCCESS(status);
    }

    // The range from up to `count` characters before the match to up to `count` characters after it.
    TextRange around(TextRange match, int count)
    {
        if (!usable_)
            return {std::max(0, match.location - count), std::min(length_, match.end() + count) - std::max(0, match.location - count)};
        int32_t start = match.location;
        for (int step = 0; step < count && start > 0; ++step) {
            const int32_t previous = iterator_->preceding(start);
            if (previous == icu::BreakIterator::DONE)
                break;
            start = previous;
        }
        int32_t end = match.end();
        for (int step = 0; step < count && end < length_; ++step) {
            const int32_t next = iterator_->following(end);
            if (next == icu::BreakIterator::DONE)
                break;
            end = next;
        }
        return {start, end - start};
    }

private:
    std::unique_ptr<icu::BreakIterator> iterator_;
    UText text_ = UTEXT_INITIALIZER;
    int32_t length_ = 0;
    bool usable_ = false;
};

struct RankedHit
{
    SearchResult hit;
    qint64 rank;
};

class Search
{
public:
    Search(ObjectContext &context, const QString &searchString, bool isRegularExpression)
        : context_(context), matcher_(searchString, isRegularExpression)
    {
    }

    QList<SearchResult> run()
    {
        if (!matcher_.isValid())
            return {};
        rankReadingOrder();
        searchParagraphs();
        searchNotes();
        searchTitles<Page>();
        searchTitles<Chapter>();
        searchTitles<Section>();
        return sorted();
    }

private:
    // Gives every object of the outline its place in reading order.
    void rankReadingOrder()
    {
        Result<QList<Section *>> sections = context_.fetch<Section>(Section::fetchRequest().sortBy(QStringLiteral("sectionSortNumber")));
        if (!sections)
            return;
        for (Section *section : std::as_const(*sections)) {
            rank(section);
            for (Chapter *chapter : section->sortedChapters()) {
                rank(chapter);
                for (Page *page : chapter->sortedPages()) {
                    rank(page);
                    for (Paragraph *paragraph : page->sortedParagraphs())
                        rankTree(paragraph);
                }
            }
        }
    }

    void rankTree(Paragraph *paragraph)
    {
        if (ranks_.contains(paragraph))
            return; // a cycle brought in by a damaged store
        rank(paragraph);
        for (Paragraph *child : paragraph->sortedChildren())
            rankTree(child);
    }

    void rank(const ManagedObject *object) { ranks_.insert(object, ranks_.size()); }

    // Objects outside the outline come after it, in the order they are met.
    qint64 rankOf(const ManagedObject *object)
    {
        auto found = ranks_.constFind(object);
        if (found == ranks_.constEnd())
            found = ranks_.insert(object, ranks_.size());
        return *found;
    }

    static qint64 pageNumberOf(const Paragraph *paragraph)
    {
        const Page *page = paragraph->rootParagraph()->page();
        return page ? page->pageNumber() : 0;
    }

    template<typename T>
    QList<T *> all()
    {
        Result<QList<T *>> fetched = context_.fetch<T>(T::fetchRequest());
        return fetched ? *fetched : QList<T *>{};
    }

    void searchParagraphs()
    {
        for (Paragraph *paragraph : all<Paragraph>()) {
            if (matcher_.timedOut())
                return;
            const qint64 pageNumber = pageNumberOf(paragraph);
            const qint64 rank = rankOf(paragraph);
            if (const std::optional<QString> text = storedPlainText(*paragraph))
                searchText(*text, paragraph->id(), pageNumber, rank, TypeOfSearchResult::paragraph);
            searchTitle(paragraph->title(), paragraph->id(), pageNumber, rank);
        }
    }

    void searchNotes()
    {
        for (Note *note : all<Note>()) {
            if (matcher_.timedOut())
                return;
            const Paragraph *paragraph = note->paragraph();
            if (!paragraph)
                continue;
            if (const std::optional<QString> text = storedPlainText(*note))
                searchText(*text, paragraph->id(), pageNumberOf(paragraph), rankOf(paragraph), TypeOfSearchResult::note);
        }
    }

    template<typename T>
    void searchTitles()
    {
        for (T *object : all<T>()) {
            if (matcher_.timedOut())
                return;
            searchTitle(object->title(), object->id(), object->pageNumber(), rankOf(object));
        }
    }

    void searchText(const QString &text, const DisplayableID &shown, qint64 pageNumber, qint64 rank, TypeOfSearchResult type)
    {
        const QList<TextRange> matches = matcher_.allMatches(text);
        if (matches.isEmpty())
            return;
        bounds_.setText(text);
        for (const TextRange &match : matches) {
            const TextRange context = bounds_.around(match, SearchResult::contextLength);
            hits_.push_back({SearchResult(matcher_, match, shown, pageNumber, text.mid(context.location, context.length), type), rank});
        }
    }

    void searchTitle(const QString &title, const DisplayableID &shown, qint64 pageNumber, qint64 rank)
    {
        if (const std::optional<TextRange> match = matcher_.firstMatch(title))
            hits_.push_back({SearchResult(matcher_, *match, shown, pageNumber, title, TypeOfSearchResult::title), rank});
    }

    QList<SearchResult> sorted()
    {
        std::stable_sort(hits_.begin(), hits_.end(), [](const RankedHit &a, const RankedHit &b) {
            return std::tuple(a.hit.pageNumber, -int(a.hit.type), a.rank, a.hit.foundRange.location)
                   < std::tuple(b.hit.pageNumber, -int(b.hit.type), b.rank, b.hit.foundRange.location);
        });
        QList<SearchResult> results;
        results.reserve(qsizetype(hits_.size()));
        for (RankedHit &ranked : hits_)
            results.append(std::move(ranked.hit));
        return results;
    }

    ObjectContext &context_;
    TextMatcher matcher_;
    ContextBounds bounds_;
    QHash<const ManagedObject *, qint64> ranks_;
    std::vector<RankedHit> hits_;
};

} // namespace

QList<SearchResult> searchDocument(ObjectContext *context, const QString &searchString, bool isRegularExpression)
{
    if (!context || searchString.isEmpty())
        return {};
    return Search(*context, searchString, isRegularExpression).run();
}

} // namespace qw
