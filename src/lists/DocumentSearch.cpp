#include "lists/DocumentSearch.h"

#include "lists/TextMatcher.h"
#include "model/Chapter.h"
#include "model/ModelObject.h"
#include "model/Note.h"
#include "model/Page.h"
#include "model/Paragraph.h"
#include "model/Section.h"
#include "platform/store/ObjectContext.h"
#include "platform/text/StoredPlainText.h"

#include <QHash>
#include <QSet>

#include <unicode/brkiter.h>
#include <unicode/utext.h>

#include <algorithm>
#include <concepts>
#include <limits>

namespace qw {

namespace {

// The plain characters of a paragraph's or note's text, read straight from the stored value where it can
// be, which spares decoding the attribute runs; nothing when there is no readable text.
template<typename Holder>
    requires std::derived_from<Holder, ModelObject> && std::derived_from<Holder, ParagraphProtocol>
std::optional<QString> plainTextOf(const Holder &holder)
{
    const QVariant stored = holder.value(QStringLiteral("text"));
    if (stored.typeId() == QMetaType::QByteArray) {
        if (std::optional<QString> text = storedPlainText(stored.toByteArray()))
            return text;
    }
    const std::optional<AttributedString> text = holder.text();
    return text ? std::optional(text->string()) : std::nullopt;
}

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

// Where an object stands in reading order: sections, chapters and pages of the outline in turn, each page's
// paragraphs (in pre-order) right after the page, and objects outside the outline after all of it, in the
// order they were met.
struct ReadingPlace
{
    qint64 inOutline = 0;
    qint64 withinPage = 0;

    friend auto operator<=>(const ReadingPlace &, const ReadingPlace &) = default;
};

// Places objects in reading order. The outline's sections, chapters and pages are placed at once; the
// paragraphs of a page only when one of them is asked for, since few pages hold hits.
class ReadingOrder
{
public:
    explicit ReadingOrder(ObjectContext &context)
    {
        Result<QList<Section *>> sections = context.fetch<Section>(Section::fetchRequest().sortBy(QStringLiteral("sectionSortNumber")));
        if (!sections)
            return;
        for (Section *section : std::as_const(*sections)) {
            place(section);
            for (Chapter *chapter : section->sortedChapters()) {
                place(chapter);
                for (Page *page : chapter->sortedPages())
                    place(page);
            }
        }
    }

    bool isInOutline(const ManagedObject *object) const { return outline_.contains(object); }

    // A section, chapter or page.
    ReadingPlace of(const ManagedObject *object)
    {
        const auto found = outline_.constFind(object);
        return found != outline_.constEnd() ? ReadingPlace{*found, 0} : outside(object);
    }

    // A paragraph whose outermost ancestor lies on `page` (null for none).
    ReadingPlace of(const Paragraph *paragraph, const Page *page)
    {
        const auto pagePlace = outline_.constFind(page);
        if (!page || pagePlace == outline_.constEnd())
            return outside(paragraph);
        if (!pagesInPreOrder_.contains(page)) {
            pagesInPreOrder_.insert(page);
            for (Paragraph *topLevel : page->sortedParagraphs())
                placeTree(topLevel);
        }
        const auto found = withinPage_.constFind(paragraph);
        return found != withinPage_.constEnd() ? ReadingPlace{*pagePlace, *found} : outside(paragraph);
    }

    // Objects outside the outline follow it in the order they are first met.
    ReadingPlace outside(const ManagedObject *object)
    {
        auto found = metOutside_.constFind(object);
        if (found == metOutside_.constEnd())
            found = metOutside_.insert(object, metOutside_.size());
        return {std::numeric_limits<qint64>::max(), *found};
    }

private:
    void place(const ManagedObject *object) { outline_.insert(object, outline_.size()); }

    void placeTree(Paragraph *paragraph)
    {
        if (withinPage_.contains(paragraph))
            return; // a cycle brought in by a damaged store
        // Each page's paragraphs come after the page itself, which stands at 0.
        withinPage_.insert(paragraph, withinPage_.size() + 1);
        for (Paragraph *child : paragraph->sortedChildren())
            placeTree(child);
    }

    QHash<const ManagedObject *, qint64> outline_;
    QSet<const Page *> pagesInPreOrder_;
    QHash<const Paragraph *, qint64> withinPage_;
    QHash<const ManagedObject *, qint64> metOutside_;
};

struct PlacedHit
{
    SearchResult hit;
    ReadingPlace place;
};

class Search
{
public:
    Search(ObjectContext &context, const QString &searchString, bool isRegularExpression)
        : context_(context), matcher_(searchString, isRegularExpression), order_(context)
    {
    }

    QList<SearchResult> run()
    {
        if (!matcher_.isValid())
            return {};
        searchParagraphs();
        searchNotes();
        searchTitles<Page>();
        searchTitles<Chapter>();
        searchTitles<Section>();
        return sorted();
    }

private:
    // The page that holds the paragraph's outermost ancestor, if any.
    static const Page *pageOf(const Paragraph *paragraph) { return paragraph->rootParagraph()->page(); }

    static qint64 pageNumberOn(const Page *page) { return page ? page->pageNumber() : 0; }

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
            const Page *page = pageOf(paragraph);
            // Paragraphs outside the outline are placed in the order they are fetched, hits or not, so
            // that their note hits later keep the same order.
            if (!order_.isInOutline(page))
                order_.outside(paragraph);
            const HitSite site{paragraph, page, pageNumberOn(page)};
            if (const std::optional<QString> text = plainTextOf(*paragraph))
                searchText(*text, site, TypeOfSearchResult::paragraph);
            searchTitle(paragraph->title(), paragraph->id(), site.pageNumber, [&] { return order_.of(paragraph, page); });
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
            if (const std::optional<QString> text = plainTextOf(*note)) {
                const Page *page = pageOf(paragraph);
                searchText(*text, HitSite{paragraph, page, pageNumberOn(page)}, TypeOfSearchResult::note);
            }
        }
    }

    template<typename T>
    void searchTitles()
    {
        for (T *object : all<T>()) {
            if (matcher_.timedOut())
                return;
            searchTitle(object->title(), object->id(), object->pageNumber(), [&] { return order_.of(object); });
        }
    }

    // The paragraph a text belongs to, with the page and page number its hits take.
    struct HitSite
    {
        const Paragraph *paragraph;
        const Page *page;
        qint64 pageNumber;
    };

    void searchText(const QString &text, const HitSite &site, TypeOfSearchResult type)
    {
        const QList<TextRange> matches = matcher_.allMatches(text);
        if (matches.isEmpty())
            return;
        bounds_.setText(text);
        const ReadingPlace place = order_.of(site.paragraph, site.page);
        for (const TextRange &match : matches) {
            const TextRange context = bounds_.around(match, SearchResult::contextLength);
            hits_.push_back({SearchResult(matcher_, match, site.paragraph->id(), site.pageNumber,
                                          text.mid(context.location, context.length), type),
                             place});
        }
    }

    // Places the object only when its title holds a match.
    template<typename PlaceFunction>
    void searchTitle(const QString &title, const DisplayableID &shown, qint64 pageNumber, PlaceFunction placeOf)
    {
        if (const std::optional<TextRange> match = matcher_.firstMatch(title))
            hits_.push_back({SearchResult(matcher_, *match, shown, pageNumber, title, TypeOfSearchResult::title), placeOf()});
    }

    QList<SearchResult> sorted()
    {
        std::stable_sort(hits_.begin(), hits_.end(), [](const PlacedHit &a, const PlacedHit &b) {
            return std::tuple(a.hit.pageNumber, -int(a.hit.type), a.place, a.hit.foundRange.location)
                   < std::tuple(b.hit.pageNumber, -int(b.hit.type), b.place, b.hit.foundRange.location);
        });
        QList<SearchResult> results;
        results.reserve(qsizetype(hits_.size()));
        for (PlacedHit &placed : hits_)
            results.append(std::move(placed.hit));
        return results;
    }

    ObjectContext &context_;
    TextMatcher matcher_;
    ReadingOrder order_;
    ContextBounds bounds_;
    std::vector<PlacedHit> hits_;
};

} // namespace

QList<SearchResult> searchDocument(ObjectContext *context, const QString &searchString, bool isRegularExpression)
{
    if (!context || searchString.isEmpty())
        return {};
    return Search(*context, searchString, isRegularExpression).run();
}

} // namespace qw
