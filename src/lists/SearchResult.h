#pragma once

#include "platform/text/DisplayableID.h"
#include "platform/text/TextRange.h"

#include <QList>
#include <QString>
#include <QUuid>

namespace qw {

class OwningDocument;
class TextMatcher;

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

// One hit of a document search, fixed at the time of the search.
struct SearchResult
{
    // Characters (grapheme clusters) of context taken on each side of a match in a text.
    static constexpr int contextLength = 50;

    // A hit with a fresh id and its tagged context: line breaks of `context` become spaces, "..." is put at
    // both ends, and every match of the search string in that display context is tagged.
    SearchResult(const QString &searchString, bool isRegularExpression, TextRange foundRange,
                 const DisplayableID &displayedPageID, qint64 pageNumber, const QString &context,
                 TypeOfSearchResult type);
    // The same, tagging with a matcher of the same search string and kind (which a search reuses).
    SearchResult(TextMatcher &matcher, TextRange foundRange, const DisplayableID &displayedPageID, qint64 pageNumber,
                 const QString &context, TypeOfSearchResult type);

    // The display context itself: the pieces of taggedContext joined.
    QString displayContext() const;

    QUuid id;
    QString searchString;
    bool isRegularExpression = false;
    // UTF-16 positions in the whole paragraph text, note text or title that was searched.
    TextRange foundRange;
    // The paragraph (for a paragraph's text, title or note), page, chapter or section to show for the hit.
    DisplayableID displayedPageID;
    qint64 pageNumber = 0;
    TypeOfSearchResult type = TypeOfSearchResult::paragraph;
    QList<TaggedSubstring> taggedContext;
};

// The action of a hit's link: marks the match in the current text of its paragraph or note (clipped to
// that text, which may have changed since the search; nothing is marked when none of it is left) and
// displays the hit's paragraph, page, chapter or section. Title hits mark nothing. Nothing is shown without
// a document or page controller.
void showSearchResult(const SearchResult &result, OwningDocument *document);

} // namespace qw
