#pragma once

#include <QImage>
#include <QSize>

struct AVFrame;

namespace qw {

// Turns a decoded video frame into a 32-bit RGB picture (QImage::Format_RGB32), scaled as it is converted.
//
// libswscale's vector code converts whole blocks of pixels, so it writes past the end of a row whose width
// is not a multiple of its block, and past the end of the picture after the last row (a frame 200 or 426
// pixels wide that keeps its size gets 8 pixels more). It therefore writes into a frame that FFmpeg
// allocates as it does its own, rows aligned for that code and padded beyond the last, and the picture is
// copied from there: the destination is written within its rows only, whatever the size and pixel format.
class VideoFrameConverter
{
public:
    // Writes the frame, scaled to the picture's size, into `picture` (Format_RGB32), touching no byte beyond
    // each row's last pixel. False, leaving the picture as it was, when the picture is null or of another
    // format, when libswscale refuses the frame's pixel format or sizes, or when memory runs out.
    static bool convertInto(const AVFrame &frame, QImage &picture);
    // The frame as a picture of `size`; null when it cannot be converted.
    static QImage converted(const AVFrame &frame, QSize size);
};

} // namespace qw
