#include "items/MovieFile.h"

#include "items/ItemCaption.h"
#include "model/ItemResourceFile.h"
#include "model/Movie.h"

#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/display.h>
}

namespace qw {

namespace {

constexpr double minimumFrameWidth = 50.0;

struct FormatContextCloser
{
    void operator()(AVFormatContext *context) const { avformat_close_input(&context); }
};
using FormatContext = std::unique_ptr<AVFormatContext, FormatContextCloser>;

FormatContext openMedia(const QString &path)
{
    AVFormatContext *raw = nullptr;
    if (avformat_open_input(&raw, QFile::encodeName(path).constData(), nullptr, nullptr) < 0)
        return nullptr;
    return FormatContext(raw);
}

AVStream *firstVideoStream(AVFormatContext *context)
{
    for (unsigned index = 0; index < context->nb_streams; ++index) {
        AVStream *stream = context->streams[index];
        if (stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && !(stream->disposition & AV_DISPOSITION_ATTACHED_PIC))
            return stream;
    }
    return nullptr;
}

// The track's rotation in degrees, counter-clockwise as the display matrix gives it; 0 without one.
double rotationDegrees(const AVStream *stream)
{
    size_t size = 0;
    const uint8_t *matrix = av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, &size);
    if (!matrix || size < 9 * sizeof(int32_t))
        return 0.0;
    const double degrees = av_display_rotation_get(reinterpret_cast<const int32_t *>(matrix));
    return std::isfinite(degrees) ? degrees : 0.0;
}

// The first video track, with its size read from the stream itself when the container's header does not
// name it; null when the file has none.
AVStream *sizedVideoStream(AVFormatContext *context)
{
    AVStream *stream = firstVideoStream(context);
    if (stream && stream->codecpar->width <= 0) {
        // Containers without a header that names the size need a look at the stream itself.
        if (avformat_find_stream_info(context, nullptr) < 0)
            return nullptr;
        stream = firstVideoStream(context);
    }
    return stream;
}

Error unplayableMovieError(const QString &path, const QString &reason)
{
    return customErrorWithDomain(quirewrightErrorDomain, 0,
                                 QStringLiteral("The file \"%1\" cannot be played as a movie: %2.").arg(QFileInfo(path).fileName(), reason));
}

QString ffmpegErrorText(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return QString::fromUtf8(text);
}

} // namespace

Status MovieFile::checkPlayable(const QString &path)
{
    AVFormatContext *raw = nullptr;
    if (const int opened = avformat_open_input(&raw, QFile::encodeName(path).constData(), nullptr, nullptr); opened < 0)
        return unplayableMovieError(path, ffmpegErrorText(opened));
    const FormatContext context(raw);
    if (const int found = avformat_find_stream_info(context.get(), nullptr); found < 0)
        return unplayableMovieError(path, ffmpegErrorText(found));
    // A still picture opens as a stream of one frame, without a playing time.
    if (context->duration <= 0)
        return unplayableMovieError(path, QStringLiteral("it has no playing time"));
    // A track counts when FFmpeg can decode it: an index cut short names tracks whose codec it cannot tell.
    for (unsigned index = 0; index < context->nb_streams; ++index) {
        const AVStream *stream = context->streams[index];
        const AVMediaType type = stream->codecpar->codec_type;
        const bool track = type == AVMEDIA_TYPE_AUDIO || (type == AVMEDIA_TYPE_VIDEO && !(stream->disposition & AV_DISPOSITION_ATTACHED_PIC));
        if (track && avcodec_find_decoder(stream->codecpar->codec_id))
            return {};
    }
    return unplayableMovieError(path, QStringLiteral("it has no picture or sound track that can be decoded"));
}

std::optional<QSizeF> MovieFile::videoDisplaySize(const QString &path)
{
    if (path.isEmpty())
        return std::nullopt;
    FormatContext context = openMedia(path);
    const AVStream *stream = context ? sizedVideoStream(context.get()) : nullptr;
    if (!stream)
        return std::nullopt;
    const double width = stream->codecpar->width;
    const double height = stream->codecpar->height;
    const double radians = rotationDegrees(stream) * M_PI / 180.0;
    const double cosine = std::cos(radians);
    const double sine = std::sin(radians);
    // The natural size through the rotation, as absolute values (exact for quarter turns).
    return QSizeF(std::round(std::abs(width * cosine - height * sine) * 1e6) / 1e6,
                  std::round(std::abs(width * sine + height * cosine) * 1e6) / 1e6);
}

int MovieFile::videoClockwiseRotation(const QString &path)
{
    if (path.isEmpty())
        return 0;
    FormatContext context = openMedia(path);
    const AVStream *stream = context ? firstVideoStream(context.get()) : nullptr;
    if (!stream)
        return 0;
    // The matrix turns counter-clockwise; the nearest quarter turn, as players round it.
    const int quarterTurns = int(std::lround(-rotationDegrees(stream) / 90.0));
    return ((quarterTurns % 4) + 4) % 4 * 90;
}

QString MovieFile::movieFilePath(const Movie *movie)
{
    return ItemResourceFile::filePath(movie);
}

void MovieFile::storeMovieFileName(Movie *movie, const std::optional<QString> &name)
{
    if (name && !ItemResourceFile::isUsableFileName(*name))
        return;
    movie->setValue(movie->resourceFileKey(), name ? QVariant(*name) : QVariant());
    const std::optional<QSizeF> size = videoDisplaySize(movieFilePath(movie));
    if (!size)
        return;
    // A size that would give no finite ratio counts as square.
    const double ratio = size->height() < 1.0 || size->width() < 1.0 ? 1.0 : size->height() / size->width();
    movie->setMovieAspectRatio(ratio);
    double width = movie->frameWidth();
    if (width <= minimumFrameWidth)
        width = minimumFrameWidth;
    movie->setFrameValue(QRectF(movie->origin(), QSizeF(width, std::round(ratio * width))));
}

std::optional<AttributedString> MovieFile::attributedStringForExport(const Movie *movie, const DocumentDefaults *defaults)
{
    const QString path = movieFilePath(movie);
    if (path.isEmpty())
        return std::nullopt;
    // As wide as the movie's frame, as high as its picture at that width.
    const double width = movie->frameWidth();
    const QRectF bounds(0.0, 0.0, width, movie->movieAspectRatio() * width);
    AttributedString text =
        ItemCaption::attachmentLine(TextAttachment::fileAtPath(QFileInfo(path).fileName(), path, bounds));
    text.append(ItemCaption::caption(QStringLiteral("Movie "), movie, defaults));
    text.setParagraphStyle(ParagraphStyle::defaultStyle());
    return text;
}

} // namespace qw
