#pragma once

#include "platform/Result.h"
#include "platform/text/AttributedString.h"

#include <QSizeF>
#include <QString>

#include <optional>

namespace qw {

class DocumentDefaults;
class Movie;

// The video file of a movie: its displayed size (read with FFmpeg's libavformat), storing a new file
// name with the aspect ratio and frame it implies, and the movie's rich-text export.
class MovieFile
{
public:
    // The size of the file's first video track as displayed: its coded size turned by the track's display
    // matrix (a quarter turn swaps width and height), as absolute values. Nothing when the file cannot be
    // opened or has no video track (cover pictures of audio files do not count).
    static std::optional<QSizeF> videoDisplaySize(const QString &path);
    // How far the first video track's frames turn clockwise to be shown upright, in quarter turns as
    // degrees (0, 90, 180 or 270); 0 without a display matrix, a video track or a readable file. Decoders
    // hand out the frames as coded, so a player shows them turned by this.
    static int videoClockwiseRotation(const QString &path);
    // Whether FFmpeg reads the file as a movie: a container it opens, with a video or sound track. Reads
    // the file's header and a few seconds of its tracks at most, never the whole file; the error says why
    // not, as a full sentence.
    static Status checkPlayable(const QString &path);

    // The file in the working copy's resources; empty without a usable name or an open document.
    static QString movieFilePath(const Movie *movie);

    // Stores the name; then, when the file has a video track, the aspect ratio (height / width, 1.0 when
    // the height or the width is below 1) and a frame of the current width (200 without a frame, at least
    // 50) and the height that ratio gives, rounded to a whole number.
    static void storeMovieFileName(Movie *movie, const std::optional<QString> &name);

    // The movie file as an attachment as wide as the frame and the aspect ratio times that high, then the
    // caption "Movie <number>: <legend>"; nothing without a file name or an open document.
    static std::optional<AttributedString> attributedStringForExport(const Movie *movie, const DocumentDefaults *defaults);
};

} // namespace qw
