#pragma once

#include <QString>

namespace qw {

// The movie player's own transport bar, without widgets: the time it shows ("1:05 / 12:30", hours when
// the movie has them) and where the slider puts the player.
class MovieTransport
{
public:
    // "m:ss" or "h:mm:ss"; negative times count as 0.
    static QString timeText(qint64 milliseconds, qint64 durationMilliseconds);
    static QString positionText(qint64 position, qint64 duration);
};

} // namespace qw
