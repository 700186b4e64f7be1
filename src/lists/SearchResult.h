#pragma once

#include "platform/text/DisplayableID.h"
#include "platform/text/TextRange.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <optional>


namespace qw {

class OwningDocument;
class PageController;
class ParagraphProtocol;
class SearchRun;
struct SearchSource;

// Where a search hit lies. Hits on one page are listed titles first, then paragraph texts, then notes.
enum class TypeOfSearchResult {
    note = 0,
    paragraph = 1,
    title = 2,
};

// One piece of a hit's display context: a match of the search string, or the text between matches.
struct TaggedSubstring
{
    bool isSearchString = false;
    QString substring;

    friend bool operator==(const TaggedSubstring &, const TaggedSubstring &) = default;
};

// One hit of a document search, fixed at the time of the search. A hit is a small record: the text it
// lies in (shared with the other hits of its search, see SearchRun) and its range there. What it shows is
// worked out when asked for, so a search with a great many hits only pays for those that are shown. Like
// its search, a hit is used on the main thread only.
class SearchResult
{
public:
    // Characters (grapheme clusters) of context taken on each side of a match in a text.
    static constexpr int contextLength = 50;

    // A hit of its own whose context is given whole.
    SearchResult(const QString &searchString, bool isRegularExpression, TextRange foundRange,
                 const DisplayableID &displayedPageID, qint64 pageNumber, const QString &context,
                 TypeOfSearchResult type);
    // A hit in a text of a search run.
    SearchResult(SearchRun *run, quint32 source, TextRange foundRange);
    SearchResult(const SearchResult &other);
    SearchResult(SearchResult &&other) noexcept;
    SearchResult &operator=(const SearchResult &other);
    SearchResult &operator=(SearchResult &&other) noexcept;
    ~SearchResult();

    // New for every hit; identifies the hit's line in a list.
    QUuid id() const;
    const QString &searchString() const;
    bool isRegularExpression() const;
    // UTF-16 positions in the whole paragraph text, note text or title that was searched.
    TextRange foundRange() const { return foundRange_; }
    // The paragraph (for a paragraph's text, title or note), page, chapter or section to show for the hit.
    const DisplayableID &displayedPageID() const;
    qint64 pageNumber() const;
    TypeOfSearchResult type() const;

    // The display context, split into the matches of the search string and the text between them: the
    // context with its line breaks as spaces and "..." at both ends, where every match is tagged (not only
    // the hit's own). The context is the whole title for a title hit, else the hit with up to
    // contextLength characters on either side.
    QList<TaggedSubstring> taggedContext() const;
    // The display context itself: the pieces of taggedContext joined.
    QString displayContext() const;

private:
    SearchRun &run() const;

    // A search keeps a million hits: each is its text, which leads to the run it keeps alive, and its
    // range, 16 bytes in all.
    const SearchSource *source_ = nullptr;
    TextRange foundRange_;
};

// The match of a hit in the text of its paragraph or note, clipped to that text as it is now (it may
// have changed since the search).
struct FoundText
{
    ParagraphProtocol *holder = nullptr;
    TextRange range;
};

// Where a hit's match is to be marked: none for a title hit, for a hit whose object has been deleted, and
// when nothing of the match is left in the current text.
std::optional<FoundText> foundTextOfSearchResult(const SearchResult &result, const PageController &pageController);

// The action of a hit's link: displays the hit's paragraph, page, chapter or section. Nothing is shown
// without a document or page controller, or once the hit's object has been deleted (the page shown
// stays): returns whether the hit was shown. Marking the match is the window's (SearchHighlight).
bool showSearchResult(const SearchResult &result, OwningDocument *document);

} // namespace qw

// A search finds up to millions of hits: their lists grow by moving the hits' bytes, without touching the
// run's reference count of each.
Q_DECLARE_TYPEINFO(qw::SearchResult, Q_RELOCATABLE_TYPE);
