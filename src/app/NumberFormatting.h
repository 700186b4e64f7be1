#pragma once

#include <QLocale>
#include <QString>

namespace qw {

// The text the preference views show for a number such as a font size: at least one integer digit and
// one fraction digit, at most `maximumFractionDigits` (rounded half to even, as a number formatter
// does), integer digits grouped by three with a blank between groups, and the locale's decimal
// separator. 12 gives "12.0", 1234.567 gives "1 234.57" (in an English locale).
QString formatNumberString(double value, int maximumFractionDigits = 2, const QLocale &locale = QLocale());

} // namespace qw
