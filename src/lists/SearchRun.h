#pragma once

#include "lists/SearchResult.h"

#include <QByteArray>
#include <QHash>
#include <QMetaObject>
#include <QPointer>
#include <QSharedData>
#include <QString>
#include <QUuid>

#include <deque>
#include <memory>
#include <optional>
#include <variant>

namespace qw {

class ContextBounds;
class ManagedObject;
class ObjectContext;
class SearchRun;
class TextMatcher;
struct ObjectChanges;

// A paragraph's or note's text that the search read from the file and did not keep: it is read from the
// file again when a hit in it is shown.
struct TextInFile
{
    const ManagedObject *holder = nullptr;
    // The length of its plain characters when searched, to tell a file that holds another text by now.
    qsizetype plainLength = 0;
};

// A text in which a search found something.
struct SearchSource
{
    DisplayableID displayedPageID;
    TypeOfSearchResult type = TypeOfSearchResult::paragraph;
    qint64 pageNumber = 0;
    // The plain text itself (a title, or a context given whole), the stored bytes of an attributed text, or
    // where the file holds them.
    std::variant<QString, QByteArray, TextInFile> text;
    // The whole text is the context of its hits (titles), instead of the characters around each hit.
    bool wholeTextIsContext = false;
    // Set by SearchRun::addSource: the text's number in its run, and the run, which keeps the text.
    quint32 index = 0;
    SearchRun *run = nullptr;
};

// What the hits of one search share: the search string and its kind, and the texts in which hits were
// found, each with what a hit in it shows and where it is listed. A hit itself only names its text and
// its range; its context is cut and tagged from the text when the hit is shown.
//
// The texts are kept as they were at the time of the search: a title as its string, a paragraph's or
// note's text that was in memory as its stored bytes, which the object shares with the run until it
// changes, so a search copies no text. A text the search read from the file is not kept at all: the run
// reads it again when a hit in it is shown, and keeps its bytes only once its object changes, before a
// save can write over them (see keepTextsInFileOf). Texts are only ever added, so hits made earlier stay
// valid while a search goes on.
//
// A hit holds its text, and through it the run: the run counts its hits and goes with the last.
//
// Used on the main thread only: showing a hit reuses the run's matcher and its last decoded text.
class SearchRun : public QSharedData
{
public:
    using Source = SearchSource;

    SearchRun(const QString &searchString, bool isRegularExpression);
    ~SearchRun();
    SearchRun(const SearchRun &) = delete;
    SearchRun &operator=(const SearchRun &) = delete;

    // The plain characters of a stored attributed text, as the search reads them; nothing when the bytes
    // hold no readable text.
    static std::optional<QString> plainTextOf(const QByteArray &storedText);

    const QString &searchString() const { return searchString_; }
    bool isRegularExpression() const { return isRegularExpression_; }

    // Where the texts of sources that are TextInFile are read again; keeps them from there as their objects
    // change.
    void readTextsInFileFrom(ObjectContext *context);

    quint32 addSource(Source source);
    const Source &source(quint32 index) const { return sources_[index]; }

    // A fresh identifier for each hit of the run, told apart by its text and position.
    QUuid hitID(quint32 source, TextRange foundRange) const;

    // The text around a hit: the whole text for titles, else up to SearchResult::contextLength characters on
    // either side of the hit.
    QString contextOf(quint32 source, TextRange foundRange);
    // Every match of the search string in a display context, as tagged pieces.
    QList<TaggedSubstring> tag(const QString &displayContext);

private:
    const QString &plainTextOfSource(quint32 index);
    // The bytes the file holds for a text; none once the context has gone or the file cannot be read.
    QByteArray readTextInFile(const TextInFile &text) const;
    // Before a save writes the changed objects, the texts of theirs that the run reads from the file are
    // read and kept as they are there, as searched.
    void keepTextsInFileOf(const ObjectChanges &changes);

    QString searchString_;
    bool isRegularExpression_;
    QUuid idBase_;
    // A search may keep a hundred thousand texts: they are added without moving those before, so that
    // hits can point at them.
    std::deque<Source> sources_;
    QPointer<ObjectContext> fileContext_;
    QMetaObject::Connection keepingTextsInFile_;
    // The sources read from the file, by their objects: filled from sources_ when first needed, taken from
    // as their texts are kept.
    QHash<const ManagedObject *, quint32> textsInFile_;
    qsizetype sourcesListedInFile_ = 0;
    std::unique_ptr<TextMatcher> taggingMatcher_;
    std::unique_ptr<ContextBounds> bounds_;
    std::optional<quint32> boundsSource_;
    // Hits are shown in runs from the same text: the last decoded text is kept.
    std::optional<quint32> decodedSource_;
    QString decodedText_;
};

} // namespace qw
