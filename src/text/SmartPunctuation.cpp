/*
 * Chooses the replacement from the typed character and the one before it alone: a double quote
 * after a space becomes U+201C, after a letter U+201D.
 */
#include "text/SmartPunctuation.h"

namespace qw {

namespace {

// After these a quote opens; after anything else it closes.
bool opensQuote(QChar before)
{
    return before.isNull() || before.isSpace() || before == u'(' || before == u'[' || before == u'{'
           || before == QChar(0x2014) || before == QChar(0x2013) || before == QChar(0x201C) || before == QChar(0x2018);
}

} // namespace

SmartPunctuation::Substitution SmartPunctuation::forTyped(QChar typed, QChar before)
{
    if (typed == u'"')
        return {0, QString(opensQuote(before) ? QChar(0x201C) : QChar(0x201D))};
    // An apostrophe follows the same rule: in "don't" it stands after a letter and becomes U+2019.
    if (typed == u'\'')
        return {0, QString(opensQuote(before) ? QChar(0x2018) : QChar(0x2019))};
    // The first hyphen is already in the text, hence the 1.
    if (typed == u'-' && before == u'-')
        return {1, QString(QChar(0x2014))};
    return {};
}

} // namespace qw
