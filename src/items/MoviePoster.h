#pragma once

#include <QImage>
#include <QSize>
#include <QString>

namespace qw {

// What a movie shows before it plays: its first video frame, turned upright by the track's rotation, and
// its duration, read straight from the file with FFmpeg's libraries (no player, so a page of movies costs
// one small picture each). Decoding is bounded: at most maximumPacketsRead packets are read for the first
// frame and frames larger than maximumFramePixels are refused. Safe on any thread.
class MoviePoster
{
public:
    static constexpr int maximumPacketsRead = 600;
    static constexpr qint64 maximumFramePixels = 100'000'000;

    // The first frame scaled to fit `boundingPixels` (never enlarged; the frame's own size when the size is
    // invalid). A file without a decodable video track gives a null frame; its duration is still read.
    static MoviePoster read(const QString &path, QSize boundingPixels);

    QImage frame;
    qint64 durationMilliseconds = 0;
};

} // namespace qw
