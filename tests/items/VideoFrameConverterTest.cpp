#include "items/VideoFrameConverter.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixdesc.h>
}

namespace qw::test {
namespace {

struct FrameFreer
{
    void operator()(AVFrame *frame) const { av_frame_free(&frame); }
};
using Frame = std::unique_ptr<AVFrame, FrameFreer>;

// A frame as a decoder hands it out (allocated by FFmpeg) whose brightness rises from black on the left to
// white on the right, without colour.
Frame grayRampFrame(QSize size, AVPixelFormat format)
{
    Frame frame(av_frame_alloc());
    frame->format = format;
    frame->width = size.width();
    frame->height = size.height();
    if (av_frame_get_buffer(frame.get(), 0) < 0)
        return nullptr;
    const AVPixFmtDescriptor *description = av_pix_fmt_desc_get(format);
    for (int plane = 0; plane < AV_NUM_DATA_POINTERS && frame->data[plane]; ++plane) {
        const int rows = plane == 0 ? size.height() : AV_CEIL_RSHIFT(size.height(), description->log2_chroma_h);
        for (int row = 0; row < rows; ++row) {
            uint8_t *line = frame->data[plane] + qsizetype(row) * frame->linesize[plane];
            if (plane > 0) {
                std::memset(line, 128, frame->linesize[plane]); // no colour
                continue;
            }
            for (int x = 0; x < size.width(); ++x)
                line[x] = uint8_t(16 + 219 * x / std::max(1, size.width() - 1));
        }
    }
    return frame;
}

// A picture on memory of the test's, exactly as large as QImage makes it (no padding after the last row),
// followed by a guard of canary bytes: a write past the picture's last pixel changes one of them, however
// little it writes and wherever the memory lies.
class GuardedPicture
{
public:
    static constexpr qsizetype guardBytes = 4096;
    static constexpr uchar canary = 0xa5;

    explicit GuardedPicture(QSize size)
        : pictureBytes_(qsizetype(size.width()) * 4 * size.height()), memory_(pictureBytes_ + guardBytes, canary),
          picture_(memory_.data(), size.width(), size.height(), size.width() * 4, QImage::Format_RGB32)
    {
        picture_.fill(Qt::red); // not gray: a pixel left unwritten shows
    }

    QImage &picture() { return picture_; }
    qsizetype overwrittenGuardBytes() const
    {
        return std::count_if(memory_.begin() + pictureBytes_, memory_.end(), [](uchar byte) { return byte != canary; });
    }

private:
    qsizetype pictureBytes_;
    std::vector<uchar> memory_;
    QImage picture_;
};

// Whether the picture is the gray ramp grayRampFrame makes: gray everywhere, dark on the left, light on the
// right, and each column as light in every row (within what libswscale's dithering moves a pixel by).
testing::AssertionResult isGrayRamp(const QImage &picture)
{
    constexpr int tolerance = 6;
    const auto *first = reinterpret_cast<const QRgb *>(picture.constScanLine(0));
    if (picture.width() > 1 && (qGray(first[0]) > 40 || qGray(first[picture.width() - 1]) < 215))
        return testing::AssertionFailure() << "the first row runs from gray " << qGray(first[0]) << " to "
                                           << qGray(first[picture.width() - 1]) << ", not from dark to light";
    for (int row = 0; row < picture.height(); ++row) {
        const auto *line = reinterpret_cast<const QRgb *>(picture.constScanLine(row));
        for (int x = 0; x < picture.width(); ++x) {
            const int red = qRed(line[x]), green = qGreen(line[x]), blue = qBlue(line[x]);
            if (std::max({red, green, blue}) - std::min({red, green, blue}) > tolerance
                || std::abs(qGray(line[x]) - qGray(first[x])) > tolerance)
                return testing::AssertionFailure() << "pixel " << x << " of row " << row << " is #" << std::hex
                                                   << line[x] << ", beside #" << first[x] << " in the first row";
        }
    }
    return testing::AssertionSuccess();
}

// Frames of the sizes movies come in, widths not a multiple of 16 among them (200, 202, 216, 250, 426 and a
// portrait 1080 by 1920, whose conversion at their own size libswscale's vector code writes 8 pixels past),
// odd sizes and the smallest, in the pixel formats decoders give, each converted at its own size (no
// scaling: the path that wrote past the picture) and scaled down. Nothing is written past the picture, and
// the whole picture is written.
TEST(VideoFrameConverterTest, WritesTheWholePictureAndNothingPastItAtAnySize)
{
    const QList<QSize> frameSizes{{160, 90},  {176, 100}, {200, 100}, {202, 100}, {216, 120}, {250, 140},
                                  {426, 240}, {1080, 1920}, {201, 101}, {17, 9},   {3, 2},    {1, 1}};
    const QList<AVPixelFormat> formats{AV_PIX_FMT_YUV420P, AV_PIX_FMT_YUVJ420P, AV_PIX_FMT_YUVJ422P,
                                       AV_PIX_FMT_YUV444P, AV_PIX_FMT_NV12};
    for (const QSize frameSize : frameSizes) {
        for (const AVPixelFormat format : formats) {
            const Frame frame = grayRampFrame(frameSize, format);
            ASSERT_TRUE(frame);
            const QSize half((frameSize.width() + 1) / 2, (frameSize.height() + 1) / 2);
            for (const QSize pictureSize : {frameSize, half}) {
                SCOPED_TRACE(testing::Message() << av_get_pix_fmt_name(format) << " " << frameSize.width() << "x"
                                                << frameSize.height() << " to " << pictureSize.width() << "x"
                                                << pictureSize.height());
                GuardedPicture guarded(pictureSize);
                ASSERT_TRUE(VideoFrameConverter::convertInto(*frame, guarded.picture()));
                EXPECT_EQ(guarded.overwrittenGuardBytes(), 0);
                EXPECT_TRUE(isGrayRamp(guarded.picture()));
            }
        }
    }
}

// A pixel format libswscale cannot read, or a picture that is null or of another format, is refused and
// the picture left as it was; the picture a poster gets is a new one of the size asked for.
TEST(VideoFrameConverterTest, RefusesWhatItCannotConvert)
{
    const Frame frame = grayRampFrame(QSize(200, 100), AV_PIX_FMT_YUV420P);
    ASSERT_TRUE(frame);

    QImage argb(200, 100, QImage::Format_ARGB32);
    argb.fill(Qt::red);
    EXPECT_FALSE(VideoFrameConverter::convertInto(*frame, argb));
    EXPECT_EQ(argb.pixel(0, 0), QColor(Qt::red).rgba());
    QImage none;
    EXPECT_FALSE(VideoFrameConverter::convertInto(*frame, none));

    // A hardware decoder's frame holds no pixels libswscale can read.
    Frame hardware(av_frame_alloc());
    hardware->format = AV_PIX_FMT_VAAPI;
    hardware->width = 200;
    hardware->height = 100;
    QImage untouched(200, 100, QImage::Format_RGB32);
    untouched.fill(Qt::red);
    EXPECT_FALSE(VideoFrameConverter::convertInto(*hardware, untouched));
    EXPECT_EQ(untouched.pixel(199, 99), QColor(Qt::red).rgba());

    const QImage poster = VideoFrameConverter::converted(*frame, QSize(100, 50));
    EXPECT_EQ(poster.size(), QSize(100, 50));
    EXPECT_EQ(poster.format(), QImage::Format_RGB32);
    EXPECT_TRUE(isGrayRamp(poster));
    EXPECT_TRUE(VideoFrameConverter::converted(*hardware, QSize(100, 50)).isNull());
}

} // namespace
} // namespace qw::test
