/*
 * Recognises an address by walking back from the end of a word, trimming what belongs to the
 * sentence, and testing the rest against a few prefixes and QUrl. Opening is separate: openableUrl
 * filters by scheme, and open hands over whatever URL it is given without repeating that filter.
 */
#include "text/WebLinks.h"

#include <QDesktopServices>

#include <array>

namespace qw {

namespace {

const std::array<QStringView, 3> addressPrefixes{u"http://", u"https://", u"www."};

// Characters that never stand in an address (RFC 3986 leaves them out) and so end one when typed.
bool neverInAddress(QChar character)
{
    static const QStringView excluded = u"\"<>`{}|\\^\u201C\u201D\u2018\u2019\u00AB\u00BB\u2014\u2013";
    return excluded.contains(character);
}

bool opensWord(QChar character)
{
    static const QStringView openers = u"([{<\"'\u201C\u2018\u00AB";
    return openers.contains(character);
}

bool endsSentence(QChar character)
{
    static const QStringView closers = u".,;:!?'\"\u201D\u2019\u00BB>";
    return closers.contains(character);
}

// A closing bracket at the end belongs to the address only when the address opened it.
bool isUnmatchedClosingBracket(QStringView address)
{
    const QChar last = address.back();
    // Any other last character gives a null QChar, which means there is no bracket to match.
    const QChar opening = last == u')' ? u'(' : last == u']' ? u'[' : last == u'}' ? u'{' : QChar();
    // "x_(y)" has one of each and keeps its bracket; "x)" has 0 < 1 and loses it.
    return !opening.isNull() && address.count(opening) < address.count(last);
}

WebLinks::Opener &testOpener()
{
    static WebLinks::Opener opener;
    return opener;
}

} // namespace

bool WebLinks::finishesAddress(QChar typed)
{
    return typed.isSpace() || neverInAddress(typed);
}

std::optional<WebLinks::Address> WebLinks::addressBefore(QStringView text, int end)
{
    if (end <= 0 || end > text.size())
        return std::nullopt;
    int start = end;
    while (start > 0 && !text.at(start - 1).isSpace() && !neverInAddress(text.at(start - 1)))
        --start;
    // Openers go before the end is trimmed: in "(word)." the "(" is skipped, then "." is cut, and
    // ")" now has no partner and is cut too.
    while (start < end && opensWord(text.at(start)))
        ++start;
    while (end > start
           && (endsSentence(text.at(end - 1)) || isUnmatchedClosingBracket(text.sliced(start, end - start))))
        --end;
    const QStringView address = text.sliced(start, end - start);
    for (QStringView prefix : addressPrefixes) {
        // A bare prefix, or one followed by punctuation only, names no site.
        if (!address.startsWith(prefix, Qt::CaseInsensitive) || address.size() == prefix.size()
            || !address.at(prefix.size()).isLetterOrNumber())
            continue;
        const bool hasScheme = prefix != u"www.";
        // The scheme is added only for parsing and the href; start and length still describe the
        // text as typed.
        const QUrl url(hasScheme ? address.toString() : QStringLiteral("https://") + address.toString(),
                       QUrl::TolerantMode);
        if (!url.isValid() || url.host().isEmpty())
            return std::nullopt;
        return Address{start, int(address.size()), url.toString(QUrl::FullyEncoded)};
    }
    return std::nullopt;
}

std::optional<QUrl> WebLinks::openableUrl(const QString &href)
{
    const QUrl url(href, QUrl::TolerantMode);
    const QString scheme = url.scheme().toLower();
    // An href without a scheme fails here too, as its scheme is empty.
    if (!url.isValid() || (scheme != u"http" && scheme != u"https" && scheme != u"mailto"))
        return std::nullopt;
    return url;
}

bool WebLinks::open(const QUrl &url)
{
    // An empty std::function tests as false, which leads to the desktop.
    if (const Opener &opener = testOpener())
        return opener(url);
    return QDesktopServices::openUrl(url);
}

void WebLinks::setOpener(Opener opener)
{
    testOpener() = std::move(opener);
}

} // namespace qw
