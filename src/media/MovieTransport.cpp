/*
 * Turns millisecond counts into the player's time label, with the movie's duration deciding
 * whether hours appear.
 */
#include "media/MovieTransport.h"

#include <algorithm>

namespace qw {

QString MovieTransport::timeText(qint64 milliseconds, qint64 durationMilliseconds)
{
    const qint64 seconds = std::max<qint64>(0, milliseconds) / 1000;
    const qint64 hours = seconds / 3600;
    const qint64 minutes = seconds / 60 % 60;
    const qint64 rest = seconds % 60;
    // At position 65000 a movie of 750000 ms shows 1:05, one of 3600000 ms shows 0:01:05.
    if (durationMilliseconds >= 3600 * 1000)
        return QStringLiteral("%1:%2:%3").arg(hours).arg(minutes, 2, 10, QLatin1Char('0')).arg(rest, 2, 10, QLatin1Char('0'));
    // Minutes are not wrapped at 60 here: 3660000 against a shorter duration gives 61:00.
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(rest, 2, 10, QLatin1Char('0'));
}

QString MovieTransport::positionText(qint64 position, qint64 duration)
{
    return timeText(position, duration) + QStringLiteral(" / ") + timeText(duration, duration);
}

} // namespace qw
