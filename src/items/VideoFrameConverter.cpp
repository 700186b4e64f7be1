/*
 * Scales a decoded frame into a QImage in two stages: sws_scale() fills an intermediate AVFrame of
 * the picture's size, then the visible bytes of each row are copied across. converted() allocates
 * a picture and leaves the work to convertInto(), which also serves callers that bring their own.
 * Nothing is kept between calls: scaler and intermediate frame are built and freed in each one.
 */
#include "items/VideoFrameConverter.h"

#include <cstring>
#include <memory>

extern "C" {
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

namespace qw {

namespace {

struct ConverterScalerFreer
{
    void operator()(SwsContext *scaler) const { sws_freeContext(scaler); }
};
struct ConvertedFrameFreer
{
    void operator()(AVFrame *frame) const { av_frame_free(&frame); }
};

constexpr int rgbBytesPerPixel = 4;

// A frame of `size` in the picture's pixel format, allocated by FFmpeg: its rows aligned for the current
// processor's vector code and its buffer padded past the last row, as libswscale's writes need.
std::unique_ptr<AVFrame, ConvertedFrameFreer> paddedRgbFrame(QSize size)
{
    std::unique_ptr<AVFrame, ConvertedFrameFreer> frame(av_frame_alloc());
    if (!frame)
        return nullptr;
    frame->format = AV_PIX_FMT_RGB32;
    frame->width = size.width();
    frame->height = size.height();
    // Format, width and height must be set by now, as the buffer's size follows from them;
    // alignment 0 lets FFmpeg choose one for the processor.
    if (av_frame_get_buffer(frame.get(), 0) < 0)
        return nullptr;
    return frame;
}

} // namespace

bool VideoFrameConverter::convertInto(const AVFrame &frame, QImage &picture)
{
    if (picture.isNull() || picture.format() != QImage::Format_RGB32)
        return false;
    const QSize size = picture.size();
    std::unique_ptr<SwsContext, ConverterScalerFreer> scaler(
        sws_getContext(frame.width, frame.height, AVPixelFormat(frame.format), size.width(), size.height(),
                       AV_PIX_FMT_RGB32, SWS_BICUBIC, nullptr, nullptr, nullptr));
    if (!scaler)
        return false;
    const std::unique_ptr<AVFrame, ConvertedFrameFreer> converted = paddedRgbFrame(size);
    if (!converted)
        return false;
    // sws_scale() returns the number of rows it wrote, so a short count is a failure too; the
    // picture is still untouched here.
    if (sws_scale(scaler.get(), frame.data, frame.linesize, 0, frame.height, converted->data, converted->linesize)
        != size.height())
        return false;
    const qsizetype rowBytes = qsizetype(size.width()) * rgbBytesPerPixel;
    // Rows are copied one by one because the two strides may differ: at a width of 426, 1704 bytes
    // are copied, however long linesize[0] is.
    for (int row = 0; row < size.height(); ++row)
        std::memcpy(picture.scanLine(row), converted->data[0] + qsizetype(row) * converted->linesize[0], rowBytes);
    return true;
}

QImage VideoFrameConverter::converted(const AVFrame &frame, QSize size)
{
    QImage picture(size, QImage::Format_RGB32);
    if (!convertInto(frame, picture))
        return {};
    return picture;
}

} // namespace qw
