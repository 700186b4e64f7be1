#include "preferences/DatePatternFormat.h"

#include <unicode/smpdtfmt.h>
#include <unicode/unistr.h>

namespace qw {

namespace {

// Calls `visit` with the index of every pattern letter outside quoted text ('...', with '' a quote).
template <typename Visit>
void forEachUnquotedCharacter(const QString &pattern, Visit visit)
{
    bool quoted = false;
    for (qsizetype index = 0; index < pattern.size(); ++index) {
        if (pattern.at(index) == u'\'')
            quoted = !quoted;
        else if (!quoted)
            visit(index);
    }
}

bool namesDayPeriod(const QString &pattern)
{
    bool found = false;
    forEachUnquotedCharacter(pattern, [&](qsizetype index) {
        const QChar letter = pattern.at(index);
        found = found || letter == u'a' || letter == u'b' || letter == u'B';
    });
    return found;
}

// The pattern as it is read: unquoted "h" fields turned into "H" when the pattern names no day period;
// quoted text stands as it is.
QString patternOnTheClock(const QString &pattern)
{
    if (!pattern.contains(u'h') || namesDayPeriod(pattern))
        return pattern;
    QString clock = pattern;
    forEachUnquotedCharacter(pattern, [&](qsizetype index) {
        if (clock.at(index) == u'h')
            clock[index] = u'H';
    });
    return clock;
}

} // namespace

QString formatWithDatePattern(const QString &pattern, const QDateTime &moment)
{
    if (pattern.isEmpty() || !moment.isValid())
        return {};
    const QString read = patternOnTheClock(pattern);
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString icuPattern(reinterpret_cast<const UChar *>(read.utf16()), int32_t(read.size()));
    icu::SimpleDateFormat format(icuPattern, icu::Locale::getDefault(), status);
    if (U_FAILURE(status))
        return {};
    icu::UnicodeString text;
    format.format(UDate(moment.toMSecsSinceEpoch()), text);
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

} // namespace qw
