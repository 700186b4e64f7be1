#include "preferences/DatePatternFormat.h"

#include <unicode/locid.h>

#include <gtest/gtest.h>

using qw::formatWithDatePattern;

namespace {

// The patterns are ICU's, with the hour the clock shows: without a day period the 12-hour fields of the
// default time pattern "hh:mm" and of the other time choices write the 24-hour time (15:30, never an
// ambiguous 03:30), stored patterns too; with one ("a") the 12-hour clock stays, and quoted text is text.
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
    for (const Case &c : {Case{"hh:mm", "15:30"}, Case{"hh:mm:ss", "15:30:06"}, Case{"h:m", "15:30"}, Case{"h:m:s", "15:30:6"},
                          Case{"HH:mm", "15:30"}, Case{"EEEE, d. MMMM yyyy", "Friday, 5. March 2021"},
                          Case{"'at' h 'o''clock'", "at 15 o'clock"}, Case{"h:mm a", "3:30 PM"},
                          Case{"'h' hh 'a'", "h 15 a"}, Case{"", ""}}) {
        EXPECT_EQ(formatWithDatePattern(QString::fromLatin1(c.pattern), afternoon), QString::fromLatin1(c.expected))
            << c.pattern;
    }
    EXPECT_EQ(formatWithDatePattern(QStringLiteral("d.M.yyyy"), QDateTime()), QString()) << "no moment, no text";
    icu::Locale::setDefault(saved, status);
}

} // namespace
