/*
 * Checks how formatNumberString turns a double into text under a fraction digit limit and a
 * locale. A table of values runs through one parameterised body with a fixed US English locale, so
 * those results do not depend on the machine. Separate tests cover other separators, the default
 * arguments and non-finite numbers.
 */
#include "app/NumberFormatting.h"

#include <gtest/gtest.h>

#include <limits>
#include <ostream>

using qw::formatNumberString;

namespace {

// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stay in the same namespace
// as this type.
struct FormatCase
{
    double value;
    int maximumFractionDigits;
    const char *expected;
};

// Names each case by what it formats, so CTest lists readable test names.
void PrintTo(const FormatCase &formatCase, std::ostream *out)
{
    *out << formatCase.value << " with at most " << formatCase.maximumFractionDigits << " digits";
}

class FormatNumberString : public ::testing::TestWithParam<FormatCase>
{
};

TEST_P(FormatNumberString, ShowsTheNumberAsThePreferencesDo)
{
    const FormatCase &formatCase = GetParam();
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    EXPECT_EQ(formatNumberString(formatCase.value, formatCase.maximumFractionDigits, english),
              QString::fromUtf8(formatCase.expected))
        << "value " << formatCase.value << ", at most " << formatCase.maximumFractionDigits << " fraction digits";
}

// A double holds 2.675 as slightly less, yet 2.68 is expected: the tie is judged on the digits
// 2.675 and goes to the even 8, as 0.125 goes to 0.12. 9.999 rounds to 10.00 and then keeps one
// fraction digit.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormatNumberString,
    ::testing::Values(
        // Whole numbers keep one fraction digit.
        FormatCase{12, 2, "12.0"}, FormatCase{0, 2, "0.0"}, FormatCase{9, 4, "9.0"},
        FormatCase{12.5, 2, "12.5"}, FormatCase{0.05, 2, "0.05"},
        // More digits than allowed are rounded half to even on the decimal value the number stands for.
        FormatCase{3.14159, 2, "3.14"}, FormatCase{3.14159, 4, "3.1416"}, FormatCase{0.125, 2, "0.12"},
        FormatCase{0.375, 2, "0.38"}, FormatCase{2.675, 2, "2.68"}, FormatCase{9.999, 2, "10.0"},
        FormatCase{3.14159, 0, "3"},
        // Groups of three integer digits with a blank between them.
        FormatCase{1234.567, 2, "1 234.57"}, FormatCase{999.5, 2, "999.5"}, FormatCase{1234567, 2, "1 234 567.0"},
        FormatCase{-1234.5, 2, "-1 234.5"}));

TEST(FormatNumberStringLocale, UsesTheDecimalSeparatorOfTheLocaleAndABlankForGroups)
{
    EXPECT_EQ(formatNumberString(1234.5, 2, QLocale(QLocale::German, QLocale::Germany)), QStringLiteral("1 234,5"));
    EXPECT_EQ(formatNumberString(1234.5, 2, QLocale(QLocale::French, QLocale::France)), QStringLiteral("1 234,5"));
    EXPECT_EQ(formatNumberString(12, 2, QLocale::c()), QStringLiteral("12.0"));
}

TEST(FormatNumberStringLocale, DefaultsToTwoFractionDigitsInTheDefaultLocale)
{
    // A default-constructed QLocale copies the current default. The check below is an EXPECT, so
    // the default is put back even after a mismatch.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    EXPECT_EQ(formatNumberString(10.126), QStringLiteral("10.13"));
    QLocale::setDefault(previous);
}

TEST(FormatNumberStringLocale, GivesTextForNumbersThatAreNotFinite)
{
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    // Only a non-empty result is required; the wording is left open.
    EXPECT_FALSE(formatNumberString(std::numeric_limits<double>::quiet_NaN(), 2, english).isEmpty());
    EXPECT_FALSE(formatNumberString(std::numeric_limits<double>::infinity(), 2, english).isEmpty());
}

} // namespace
