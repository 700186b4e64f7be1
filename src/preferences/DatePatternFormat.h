#pragma once

#include <QDateTime>
#include <QString>

namespace qw {

// A moment written with an ICU date pattern ("d.M.yyyy", "EEEE, d. MMMM yyyy", "hh:mm", ...) in the
// user's locale and time zone. Names of days and months follow the locale; "hh" and "h" are the
// 12-hour fields. An empty pattern, or one ICU refuses, gives the empty string.
QString formatWithDatePattern(const QString &pattern, const QDateTime &moment);

} // namespace qw
