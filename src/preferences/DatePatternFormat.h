#pragma once

#include <QDateTime>
#include <QString>

namespace qw {

// A moment written with an ICU date pattern ("d.M.yyyy", "EEEE, d. MMMM yyyy", "hh:mm", ...) in the
// user's locale and time zone. Names of days and months follow the locale. The hour is the clock's:
// a pattern without a day period (ICU's "a", "b" or "B") writes its 1-12 hour fields ("h", "hh") as
// the 24-hour fields ("H", "HH"), so "hh:mm" writes 19:56, never an ambiguous 07:56; a pattern with a
// day period keeps its 12-hour clock. An empty pattern, or one ICU refuses, gives the empty string.
QString formatWithDatePattern(const QString &pattern, const QDateTime &moment);

} // namespace qw
