#include "preferences/DatePatternFormat.h"

#include <unicode/locid.h>

#include <gtest/gtest.h>

using qw::formatWithDatePattern;

namespace {

// The patterns are ICU's: "hh" and "h" are the 12-hour fields, so with no day period the default time
// pattern "hh:mm" writes half past three in the afternoon as "03:30".
TEST(DatePatternFormat, writesAMomentWithEachPatternAsICUDefinesIt)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale saved = icu::Locale::getDefault();
    icu::Locale::setDefault(icu::Locale("en_US"), status);
    const QDateTime afternoon(QDate(2021, 3, 5), QTime(15, 30, 6), Qt::LocalTime);
    struct Case
    {
        const char *pattern;
        const char *expected;
    };
    for (const Case &c : {Case{"hh:mm", "03:30"}, Case{"hh:mm:ss", "03:30:06"}, Case{"h:m", "3:30"}, Case{"h:m:s", "3:30:6"},
                          Case{"HH:mm", "15:30"}, Case{"EEEE, d. MMMM yyyy", "Friday, 5. March 2021"},
                          Case{"'at' h 'o''clock'", "at 3 o'clock"}, Case{"", ""}}) {
        EXPECT_EQ(formatWithDatePattern(QString::fromLatin1(c.pattern), afternoon), QString::fromLatin1(c.expected))
            << c.pattern;
    }
    EXPECT_EQ(formatWithDatePattern(QStringLiteral("d.M.yyyy"), QDateTime()), QString()) << "no moment, no text";
    icu::Locale::setDefault(saved, status);
}

} // namespace
