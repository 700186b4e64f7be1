#include "lists/DocumentSearch.h"

#include "lists/SearchRun.h"
#include "lists/TextMatcher.h"
#include "model/Chapter.h"
#include "model/Note.h"
#include "model/Page.h"
#include "model/Paragraph.h"
#include "model/Section.h"
#include "platform/store/ObjectContext.h"

#include <QHash>

#include <algorithm>
#include <limits>
#include <map>

namespace qw {

namespace {

template<typename T>
QList<T *> fetchAll(ObjectContext &context, const FetchRequest &request)
{
    Result<QList<T *>> fetched = context.fetch<T>(request);
    return fetched ? *fetched : QList<T *>{};
}

constexpr qint64 outsideTheOutline = std::numeric_limits<qint64>::max();

// Orders objects by a rank, those without one after the others in the order they came.
template<typename T>
void sortByRank(QList<T *> &objects, const QHash<const ManagedObject *, qint64> &ranks)
{
    std::stable_sort(objects.begin(), objects.end(), [&ranks](const T *a, const T *b) {
        return ranks.value(a, outsideTheOutline) < ranks.value(b, outsideTheOutline);
    });
}

// The paragraphs in reading order: each page's paragraph tree in pre-order, page after page; paragraphs
// outside these trees after them, as they came.
QList<Paragraph *> inReadingOrder(QList<Paragraph *> paragraphs, const QList<Page *> &pages)
{
    QHash<const ManagedObject *, qint64> places;
    QList<Paragraph *> pending;
    for (const Page *page : pages) {
        const QList<Paragraph *> topLevel = page->sortedParagraphs();
        for (auto it = topLevel.crbegin(); it != topLevel.crend(); ++it)
            pending.append(*it);
        while (!pending.isEmpty()) {
            Paragraph *paragraph = pending.takeLast();
            if (places.contains(paragraph))
                continue; // a cycle brought in by a damaged store
            places.insert(paragraph, places.size());
            const QList<Paragraph *> children = paragraph->sortedChildren();
            for (auto it = children.crbegin(); it != children.crend(); ++it)
                pending.append(*it);
        }
    }
    sortByRank(paragraphs, places);
    return paragraphs;
}

} // namespace

// Everything listed under one page number.
struct DocumentSearch::PageNumberGroup
{
    QList<Paragraph *> paragraphs; // of the pages below, and, under 0, those on no page
    QList<Page *> pages;
    QList<Chapter *> chapters;
    QList<Section *> sections;
};

// The groups still to be searched, by ascending page number.
struct DocumentSearch::PendingGroups
{
    std::map<qint64, PageNumberGroup> byPageNumber;
};

// The texts read ahead from the file, as plain text, each listed until its group is searched (one without
// readable text listed empty). They are matched only when their group comes up, in the slice that searches
// it: a slow pattern keeps a slice no longer than it does on texts in memory, and the time limit strikes
// where the whole search would meet it. They are kept here, not in the objects: a search that reads every
// text would otherwise fill the objects with all of them.
struct DocumentSearch::TextsReadAhead
{
    QHash<const ManagedObject *, QString> byHolder;
    // The context's change count when they were read: once it moves, a text may have changed since.
    quint64 changeCount = 0;
};

DocumentSearch::DocumentSearch(ObjectContext *context, const QString &searchString, bool isRegularExpression)
    : context_(context), run_(new SearchRun(searchString, isRegularExpression)),
      matcher_(std::make_unique<TextMatcher>(searchString, isRegularExpression)),
      textsAhead_(std::make_unique<TextsReadAhead>())
{
    finished_ = !context || searchString.isEmpty() || !matcher_->isValid();
    run_->readTextsInFileFrom(context);
}

DocumentSearch::~DocumentSearch() = default;

bool DocumentSearch::isFinished() const
{
    return finished_;
}

bool DocumentSearch::stoppedByTimeLimit() const
{
    return stoppedByTimeLimit_;
}

QString DocumentSearch::invalidPatternReason() const
{
    return matcher_->invalidPatternReason();
}

QList<SearchResult> DocumentSearch::searchMore(qsizetype minimumHits, const std::function<bool()> &timeIsUp)
{
    QList<SearchResult> hits;
    searchMore(hits, minimumHits, timeIsUp);
    return hits;
}

qsizetype DocumentSearch::searchMore(QList<SearchResult> &hits, qsizetype minimumHits, const std::function<bool()> &timeIsUp)
{
    const qsizetype hitsBefore = hits.size();
    while (!finished_) {
        if (context_ && !pending_)
            prepare();
        if (!context_ || pending_->byPageNumber.empty()) {
            finished_ = true;
            break;
        }
        readTextsAhead();
        const auto next = pending_->byPageNumber.begin();
        searchGroup(next->first, next->second, hits);
        pending_->byPageNumber.erase(next);
        finished_ = stoppedByTimeLimit_;
        if (hits.size() - hitsBefore >= minimumHits || (timeIsUp && timeIsUp()))
            break;
    }
    return hits.size() - hitsBefore;
}

// Groups the document's paragraphs, pages, chapters and sections by page number. Reads no text.
void DocumentSearch::prepare()
{
    pending_ = std::make_unique<PendingGroups>();
    ObjectContext &context = *context_;
    auto &groups = pending_->byPageNumber;

    QHash<const ManagedObject *, qint64> readingRanks;
    const QList<Section *> sections = fetchAll<Section>(context, Section::fetchRequest().sortBy(QStringLiteral("sectionSortNumber")));
    for (Section *section : sections) {
        readingRanks.insert(section, readingRanks.size());
        for (Chapter *chapter : section->sortedChapters()) {
            readingRanks.insert(chapter, readingRanks.size());
            for (Page *page : chapter->sortedPages())
                readingRanks.insert(page, readingRanks.size());
        }
    }

    QHash<const Page *, qint64> pageNumbers;
    for (Page *page : fetchAll<Page>(context, Page::fetchRequest())) {
        const qint64 number = page->pageNumber();
        pageNumbers.insert(page, number);
        groups[number].pages.append(page);
    }
    for (Chapter *chapter : fetchAll<Chapter>(context, Chapter::fetchRequest()))
        groups[chapter->pageNumber()].chapters.append(chapter);
    for (Section *section : sections)
        groups[section->pageNumber()].sections.append(section);
    for (auto &[number, group] : groups) {
        sortByRank(group.pages, readingRanks);
        sortByRank(group.chapters, readingRanks);
        sortByRank(group.sections, readingRanks);
    }

    for (Paragraph *paragraph : fetchAll<Paragraph>(context, Paragraph::fetchRequest())) {
        const Page *page = paragraph->rootParagraph()->page();
        qint64 number = 0;
        if (page) {
            const auto known = pageNumbers.constFind(page);
            number = known != pageNumbers.constEnd() ? *known : page->pageNumber();
        }
        groups[number].paragraphs.append(paragraph);
    }
}

void DocumentSearch::readTextsAhead()
{
    // One query reads a hundred texts for little more than a query for one costs; reading a few hundred
    // ahead keeps a slice that ends soon from reading much it does not search.
    constexpr qsizetype textsPerRead = 500;
    // What was read before a change (between slices) may be stale: those texts are read again.
    if (textsAhead_->changeCount != context_->changeCount()) {
        textsAhead_->byHolder.clear();
        textsReadThrough_.reset();
    }
    const auto &groups = pending_->byPageNumber;
    if (textsReadThrough_ && groups.begin()->first <= *textsReadThrough_)
        return;
    QList<const ManagedObject *> holders;
    for (auto group = groups.begin(); group != groups.end() && holders.size() < textsPerRead; ++group) {
        for (const Paragraph *paragraph : group->second.paragraphs) {
            if (paragraph->isDeleted())
                continue;
            holders.append(paragraph);
            if (const Note *note = paragraph->note())
                holders.append(note);
        }
        textsReadThrough_ = group->first;
    }
    textsAhead_->changeCount = context_->changeCount();
    // Texts in memory (read before, or edited and maybe unsaved) are not handed over: they are searched as
    // they are there when their group comes up. A text a failed query left out is read when searched.
    context_->readStoredLazyValues(holders, QStringLiteral("text"), ObjectContext::StoredValueSelection::notReadYet,
                                   [this](const ManagedObject *holder, QByteArrayView stored) {
                                       const std::optional<QString> text =
                                           stored.isNull() ? std::nullopt
                                                           : SearchRun::plainTextOf(QByteArray::fromRawData(stored.data(), stored.size()));
                                       textsAhead_->byHolder.insert(holder, text.value_or(QString()));
                                   });
}

// The hits go straight into their place in the list, kind after kind: titles, paragraph texts, notes.
void DocumentSearch::searchGroup(qint64 pageNumber, const PageNumberGroup &group, QList<SearchResult> &hits)
{
    QList<Paragraph *> paragraphs = inReadingOrder(group.paragraphs, group.pages);
    paragraphs.removeIf([](const Paragraph *paragraph) { return paragraph->isDeleted(); });
    for (const Paragraph *paragraph : paragraphs)
        searchTitle(paragraph->title(), paragraph->id(), pageNumber, hits);
    for (const Page *page : group.pages) {
        if (!page->isDeleted())
            searchTitle(page->title(), page->id(), pageNumber, hits);
    }
    for (const Chapter *chapter : group.chapters) {
        if (!chapter->isDeleted())
            searchTitle(chapter->title(), chapter->id(), pageNumber, hits);
    }
    for (const Section *section : group.sections) {
        if (!section->isDeleted())
            searchTitle(section->title(), section->id(), pageNumber, hits);
    }
    for (const Paragraph *paragraph : paragraphs)
        searchText(*paragraph, paragraph->id(), pageNumber, TypeOfSearchResult::paragraph, hits);
    for (const Paragraph *paragraph : paragraphs) {
        const Note *note = paragraph->note();
        if (note && !note->isDeleted())
            searchText(*note, paragraph->id(), pageNumber, TypeOfSearchResult::note, hits);
    }
}

void DocumentSearch::searchText(const ManagedObject &holder, const DisplayableID &shown, qint64 pageNumber,
                                TypeOfSearchResult type, QList<SearchResult> &hits)
{
    if (stoppedByTimeLimit_)
        return;
    if (const auto readAhead = textsAhead_->byHolder.find(&holder); readAhead != textsAhead_->byHolder.end()) {
        const QString text = std::move(readAhead.value());
        textsAhead_->byHolder.erase(readAhead);
        addTextHits(matcher_->allMatches(text),
                    {.displayedPageID = shown, .type = type, .pageNumber = pageNumber,
                     .text = TextInFile{.holder = &holder, .plainLength = text.size()}, .wholeTextIsContext = false},
                    hits);
        return;
    }
    const QVariant stored = holder.value(QStringLiteral("text"));
    if (stored.typeId() != QMetaType::QByteArray)
        return;
    const QByteArray bytes = stored.toByteArray();
    if (const std::optional<QString> text = SearchRun::plainTextOf(bytes))
        addTextHits(matcher_->allMatches(*text),
                    {.displayedPageID = shown, .type = type, .pageNumber = pageNumber, .text = bytes, .wholeTextIsContext = false},
                    hits);
}

void DocumentSearch::addTextHits(const QList<TextRange> &matches, SearchSource text, QList<SearchResult> &hits)
{
    stoppedByTimeLimit_ = matcher_->timedOut();
    if (matches.isEmpty())
        return;
    const quint32 source = run_->addSource(std::move(text));
    for (const TextRange &match : matches)
        hits.emplaceBack(run_.data(), source, match);
}

void DocumentSearch::searchTitle(const QString &title, const DisplayableID &shown, qint64 pageNumber,
                                 QList<SearchResult> &hits)
{
    if (stoppedByTimeLimit_)
        return;
    const std::optional<TextRange> match = matcher_->firstMatch(title);
    stoppedByTimeLimit_ = matcher_->timedOut();
    if (!match)
        return;
    const quint32 source = run_->addSource(
        {.displayedPageID = shown, .type = TypeOfSearchResult::title, .pageNumber = pageNumber, .text = title, .wholeTextIsContext = true});
    hits.emplaceBack(run_.data(), source, *match);
}

QList<SearchResult> searchDocument(ObjectContext *context, const QString &searchString, bool isRegularExpression)
{
    return DocumentSearch(context, searchString, isRegularExpression).searchMore(std::numeric_limits<qsizetype>::max());
}

} // namespace qw
