/*
 * Formats numbers with ICU's DecimalFormat, using the symbols of the Qt locale except for the
 * grouping separator, which is a blank. If ICU reports a failure or gives no text, Qt's shortest
 * form of the number is returned instead.
 */
#include "app/NumberFormatting.h"

#include <unicode/dcfmtsym.h>
#include <unicode/decimfmt.h>
#include <unicode/locid.h>

#include <algorithm>

namespace qw {

namespace {

icu::Locale icuLocaleFor(const QLocale &locale)
{
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale icuLocale = icu::Locale::forLanguageTag(locale.bcp47Name().toStdString(), status);
    return U_SUCCESS(status) ? icuLocale : icu::Locale::getRoot();
}

QString toQString(const icu::UnicodeString &text)
{
    // Both types hold UTF-16; the length is passed because ICU's buffer need not end in a null.
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

} // namespace

QString formatNumberString(double value, int maximumFractionDigits, const QLocale &locale)
{
    // A negative maximum counts as 0.
    const int fractionDigits = std::max(maximumFractionDigits, 0);

    UErrorCode status = U_ZERO_ERROR;
    icu::DecimalFormatSymbols symbols(icuLocaleFor(locale), status);
    symbols.setSymbol(icu::DecimalFormatSymbols::kGroupingSeparatorSymbol, icu::UnicodeString(u" "));
    // ICU calls do nothing once `status` holds a failure, so the one check below covers the
    // symbols too.
    icu::DecimalFormat formatter(icu::UnicodeString(u"#,##0.0"), symbols, status);
    if (U_SUCCESS(status)) {
        formatter.setMinimumIntegerDigits(1);
        // A maximum of 0 also lowers the minimum of one fraction digit: the caller asked for none.
        formatter.setMinimumFractionDigits(std::min(1, fractionDigits));
        formatter.setMaximumFractionDigits(fractionDigits);
        formatter.setGroupingUsed(true);
        formatter.setGroupingSize(3);
        formatter.setSecondaryGroupingSize(0);
        // A tie goes to the even digit: with a maximum of 0, 2.5 gives "2" and 3.5 gives "4".
        formatter.setRoundingMode(icu::DecimalFormat::kRoundHalfEven);

        icu::UnicodeString text;
        formatter.format(value, text);
        if (!text.isEmpty())
            return toQString(text);
    }
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

} // namespace qw
