#pragma once

#include "lists/SearchResult.h"

#include <QList>
#include <QPointer>
#include <QSharedData>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace qw {

class ManagedObject;
class ObjectContext;
class SearchRun;
struct SearchSource;
class TextMatcher;

// The search of a whole document: every match in the texts of paragraphs and side notes, and the first
// match in each title of a paragraph, page, chapter and section. Hidden sections and chapters are searched
// like the others. A plain search string ignores case and diacritics; a regular expression (ICU syntax)
// ignores case. See TextMatcher for invalid and runaway patterns. Changes nothing and posts nothing.
//
// The hits come in their final order: by page number (paragraphs and notes take the page of their outermost
// paragraph, 0 when it lies on no page); on one page titles first, then paragraph texts, then notes; among
// titles, those of paragraphs before those of pages, then chapters, then sections; paragraphs and notes in
// reading order (paragraphs outside the outline after the others), and hits in one text by position.
//
// The search goes a page number at a time, so a caller can show the first hits while the rest of the
// document is still being searched. The objects to search and their page numbers are taken when the first
// hits are asked for; should the document change before the last, each text is searched as it is when its
// page number comes up, objects deleted by then are passed over and objects made since are not searched.
//
// A search that a runaway regular expression stops lists what the whole search would list up to the text
// where the time limit struck: every title, text and note before it, then the matches found in that text
// before the limit, and nothing after it.
class DocumentSearch
{
public:
    DocumentSearch(ObjectContext *context, const QString &searchString, bool isRegularExpression);
    ~DocumentSearch();
    DocumentSearch(const DocumentSearch &) = delete;
    DocumentSearch &operator=(const DocumentSearch &) = delete;

    // True once every page number has been searched, the context has gone, or a runaway regular
    // expression has stopped the search.
    bool isFinished() const;
    // True once the search has come to a text in which a regular expression kept the matcher busy beyond
    // its time limit, and stopped there before the end of the document: the hits answered are those found
    // until then.
    bool stoppedByTimeLimit() const;
    // Why the search string cannot be used as a regular expression (see TextMatcher); empty when it can.
    QString invalidPatternReason() const;

    // Searches on until at least `minimumHits` more hits are found, `timeIsUp` answers true (asked after
    // each page number; without it there is no time limit) or the search is finished, and answers the new
    // hits, which follow those answered before. Each call searches at least one page number, the whole of it.
    QList<SearchResult> searchMore(qsizetype minimumHits, const std::function<bool()> &timeIsUp = {});
    // The same, appending the new hits to `hits` (a search may find millions: they are written once, in
    // place); answers how many it appended.
    qsizetype searchMore(QList<SearchResult> &hits, qsizetype minimumHits, const std::function<bool()> &timeIsUp = {});

private:
    struct PageNumberGroup;
    struct PendingGroups;

    struct TextsReadAhead;

    void prepare();
    // Reads the texts of the groups ahead, from the next group to search on, unless read already, and
    // keeps them until their groups are searched.
    void readTextsAhead();
    void searchGroup(qint64 pageNumber, const PageNumberGroup &group, QList<SearchResult> &hits);
    // Every match in the text of a paragraph or note.
    void searchText(const ManagedObject &holder, const DisplayableID &shown, qint64 pageNumber,
                    TypeOfSearchResult type, QList<SearchResult> &hits);
    // Lists the matches found in `text` (with what it is and where it is listed), noting a time limit struck there.
    void addTextHits(const QList<TextRange> &matches, SearchSource text, QList<SearchResult> &hits);
    // The first match in a title.
    void searchTitle(const QString &title, const DisplayableID &shown, qint64 pageNumber, QList<SearchResult> &hits);

    QPointer<ObjectContext> context_;
    QExplicitlySharedDataPointer<SearchRun> run_;
    std::unique_ptr<TextMatcher> matcher_;
    std::unique_ptr<PendingGroups> pending_;
    std::unique_ptr<TextsReadAhead> textsAhead_;
    // The last page number whose texts readTextsAhead has read.
    std::optional<qint64> textsReadThrough_;
    bool finished_ = false;
    bool stoppedByTimeLimit_ = false;
};

// Every hit at once.
QList<SearchResult> searchDocument(ObjectContext *context, const QString &searchString, bool isRegularExpression);

} // namespace qw
