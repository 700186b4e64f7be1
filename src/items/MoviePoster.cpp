/*
 * Turns a movie file into a still picture and a playing time. The file is opened, its duration
 * noted, one video stream chosen and decoded up to its first frame, and that frame shrunk and
 * turned upright. A step that fails returns the poster as filled so far, so a null frame can come
 * with a valid duration.
 */
#include "items/MoviePoster.h"

#include "items/MovieFile.h"
#include "items/VideoFrameConverter.h"

#include <QFile>
#include <QTransform>

#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace qw {

namespace {

struct PosterFormatCloser
{
    void operator()(AVFormatContext *context) const { avformat_close_input(&context); }
};
struct PosterCodecFreer
{
    void operator()(AVCodecContext *codec) const { avcodec_free_context(&codec); }
};
struct PosterPacketFreer
{
    void operator()(AVPacket *packet) const { av_packet_free(&packet); }
};
struct PosterFrameFreer
{
    void operator()(AVFrame *frame) const { av_frame_free(&frame); }
};
// The first frame the stream's decoder gives, within the packet bound; null when none.
std::unique_ptr<AVFrame, PosterFrameFreer> firstDecodedFrame(AVFormatContext &format, int streamIndex)
{
    const AVStream &stream = *format.streams[streamIndex];
    const AVCodec *decoder = avcodec_find_decoder(stream.codecpar->codec_id);
    std::unique_ptr<AVCodecContext, PosterCodecFreer> codec(decoder ? avcodec_alloc_context3(decoder) : nullptr);
    if (!codec || avcodec_parameters_to_context(codec.get(), stream.codecpar) < 0)
        return nullptr;
    // With one thread the decoder has no frame-threading delay, so the first picture takes fewer
    // packets. This must be set before avcodec_open2.
    codec->thread_count = 1;
    if (avcodec_open2(codec.get(), decoder, nullptr) < 0)
        return nullptr;
    std::unique_ptr<AVPacket, PosterPacketFreer> packet(av_packet_alloc());
    std::unique_ptr<AVFrame, PosterFrameFreer> frame(av_frame_alloc());
    if (!packet || !frame)
        return nullptr;
    bool draining = false;
    // Packets of other streams use up the bound too, so a long run of sound before the first
    // picture can end the search.
    for (int read = 0; read < MoviePoster::maximumPacketsRead && !draining; ++read) {
        if (av_read_frame(&format, packet.get()) < 0) {
            // The end of the file: what the decoder still holds comes out now.
            draining = true;
            avcodec_send_packet(codec.get(), nullptr);
        } else {
            const bool ours = packet->stream_index == streamIndex;
            // EAGAIN means that the decoder wants its output fetched first, which the receive
            // below does; other errors end the attempt.
            const int sent = ours ? avcodec_send_packet(codec.get(), packet.get()) : 0;
            av_packet_unref(packet.get());
            if (sent < 0 && sent != AVERROR(EAGAIN))
                return nullptr;
            if (!ours)
                continue;
        }
        if (avcodec_receive_frame(codec.get(), frame.get()) == 0)
            return frame;
    }
    return nullptr;
}

} // namespace

MoviePoster MoviePoster::read(const QString &path, QSize boundingPixels)
{
    MoviePoster poster;
    AVFormatContext *raw = nullptr;
    if (path.isEmpty() || avformat_open_input(&raw, QFile::encodeName(path).constData(), nullptr, nullptr) < 0)
        return poster;
    std::unique_ptr<AVFormatContext, PosterFormatCloser> format(raw);
    if (avformat_find_stream_info(format.get(), nullptr) < 0)
        return poster;
    // FFmpeg counts in microseconds: 2,500,000 becomes 2500. An unknown duration is negative and
    // leaves 0.
    if (format->duration > 0)
        poster.durationMilliseconds = format->duration / (AV_TIME_BASE / 1000);
    const int streamIndex = av_find_best_stream(format.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (streamIndex < 0 || (format->streams[streamIndex]->disposition & AV_DISPOSITION_ATTACHED_PIC))
        return poster;
    const AVCodecParameters &parameters = *format->streams[streamIndex]->codecpar;
    // Checked before any decoding, in 64 bits because 100000 x 100000 overflows an int. The
    // decoded frame is checked again below, since its size may differ from what the container
    // names.
    if (parameters.width <= 0 || parameters.height <= 0
        || qint64(parameters.width) * parameters.height > maximumFramePixels)
        return poster;
    const std::unique_ptr<AVFrame, PosterFrameFreer> frame = firstDecodedFrame(*format, streamIndex);
    if (!frame || frame->width <= 0 || frame->height <= 0 || qint64(frame->width) * frame->height > maximumFramePixels)
        return poster;

    // Scaled while converting, to the size it is shown at once turned upright.
    const int rotation = MovieFile::videoClockwiseRotation(path);
    const bool quarterTurned = rotation == 90 || rotation == 270;
    const QSize upright = quarterTurned ? QSize(frame->height, frame->width) : QSize(frame->width, frame->height);
    QSize shown = upright;
    if (boundingPixels.isValid() && !boundingPixels.isEmpty()) {
        const QSize fitted = upright.scaled(boundingPixels, Qt::KeepAspectRatio);
        // A very thin picture can round to an empty size (10000 x 10 into 50 x 50 gives 50 x 0);
        // it keeps its full size.
        if (fitted.width() < upright.width() && !fitted.isEmpty())
            shown = fitted;
    }
    // The converter works on the unturned frame, so the target size is turned back. 1920 x 1080 at
    // 90 degrees within 300 x 300: upright 1080 x 1920, shown 168 x 300, converted at 300 x 168,
    // then rotated.
    const QImage converted = VideoFrameConverter::converted(*frame, quarterTurned ? shown.transposed() : shown);
    poster.frame = rotation == 0 || converted.isNull() ? converted : converted.transformed(QTransform().rotate(rotation));
    return poster;
}

} // namespace qw
