#pragma once

#include "platform/text/TextRange.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <memory>
#include <optional>

namespace qw {

// Finds a search string in texts, as the document search does: a plain string ignoring case and
// diacritics ("cafe" finds "Café" and "CAFÉ"; collation at primary strength), or an ICU regular
// expression ignoring case. Ranges are UTF-16 positions of the text searched.
//
// A pattern that cannot be compiled finds nothing, and says why. A regular expression that keeps the matcher busy beyond
// its time limit stops the search: the matches found until then are kept and timedOut() turns true, after
// which nothing more is searched.
class TextMatcher
{
public:
    // The match engine's limit per search step; ICU counts it in units of roughly a millisecond.
    static constexpr int regexTimeLimit = 2000;

    TextMatcher(const QString &searchString, bool isRegularExpression);
    ~TextMatcher();
    TextMatcher(const TextMatcher &) = delete;
    TextMatcher &operator=(const TextMatcher &) = delete;

    const QString &searchString() const { return searchString_; }
    bool isRegularExpression() const { return isRegularExpression_; }
    bool isValid() const;
    // Why the search string cannot be used as a regular expression, a phrase that can follow a colon ("its
    // parentheses do not pair up"); empty for one that can, and for a plain search string.
    QString invalidPatternReason() const;
    bool timedOut() const { return timedOut_; }

    // Every match from the start of the text to its end, each search resuming at the end of the previous
    // match. Matches never overlap; a match of no length is skipped and the search moves on by one code point.
    QList<TextRange> allMatches(QStringView text);
    // The first match of some length.
    std::optional<TextRange> firstMatch(QStringView text);

private:
    class Engine;
    class PlainEngine;
    class RegexEngine;

    QList<TextRange> matches(QStringView text, bool firstOnly);

    QString searchString_;
    bool isRegularExpression_;
    bool timedOut_ = false;
    std::unique_ptr<Engine> engine_;
};

} // namespace qw
