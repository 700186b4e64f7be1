#include "lists/SearchResult.h"

#include "lists/TextMatcher.h"
#include "model/Note.h"
#include "model/OwningDocument.h"
#include "model/PageController.h"
#include "model/Paragraph.h"

namespace qw {

namespace {

QString displayContextOf(QString context)
{
    context.replace(QLatin1Char('\r'), QLatin1Char(' '));
    context.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return QStringLiteral("...") + context + QStringLiteral("...");
}

QList<TaggedSubstring> tag(TextMatcher &matcher, const QString &displayContext)
{
    const QList<TextRange> matches = matcher.allMatches(displayContext);
    if (matches.isEmpty())
        return {{false, displayContext}};
    QList<TaggedSubstring> pieces;
    int position = 0;
    for (const TextRange &match : matches) {
        if (position < match.location)
            pieces.append({false, displayContext.mid(position, match.location - position)});
        pieces.append({true, displayContext.mid(match.location, match.length)});
        position = match.end();
    }
    if (position < displayContext.size())
        pieces.append({false, displayContext.mid(position)});
    return pieces;
}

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
    : id(QUuid::createUuid()), searchString(searchString), isRegularExpression(isRegularExpression),
      foundRange(foundRange), displayedPageID(displayedPageID), pageNumber(pageNumber), type(type)
{
    TextMatcher matcher(searchString, isRegularExpression);
    taggedContext = tag(matcher, displayContextOf(context));
}

SearchResult::SearchResult(TextMatcher &matcher, TextRange foundRange, const DisplayableID &displayedPageID,
                           qint64 pageNumber, const QString &context, TypeOfSearchResult type)
    : id(QUuid::createUuid()), searchString(matcher.searchString()), isRegularExpression(matcher.isRegularExpression()),
      foundRange(foundRange), displayedPageID(displayedPageID), pageNumber(pageNumber), type(type),
      taggedContext(tag(matcher, displayContextOf(context)))
{
}

QString SearchResult::displayContext() const
{
    QString joined;
    for (const TaggedSubstring &piece : taggedContext)
        joined += piece.substring;
    return joined;
}

void showSearchResult(const SearchResult &result, OwningDocument *document)
{
    PageController *pageController = document ? document->pageController() : nullptr;
    if (!pageController)
        return;
    if (auto *paragraph = dynamic_cast<Paragraph *>(pageController->dynamicPage(result.displayedPageID))) {
        if (result.type == TypeOfSearchResult::paragraph)
            markRange(paragraph, result.foundRange);
        else if (result.type == TypeOfSearchResult::note && paragraph->note())
            markRange(paragraph->note(), result.foundRange);
    }
    pageController->setDisplayedObjectID(result.displayedPageID);
}

} // namespace qw
