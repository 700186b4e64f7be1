/*
 * Tells PDF data from bitmaps, measures and decodes a file's image, and turns outside data into
 * the bytes to store. A "%PDF-" marker near the start sends the work to QPdfDocument; everything
 * else goes to PictureReader. pixelSize() and read() choose through the same helpers, so the size
 * and the picture belong to the same page or image. normalizedImageData() asks refusal() before it
 * writes out or decodes the data.
 */
#include "items/ImageFile.h"

#include "items/PictureReader.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QPainter>
#include <QPdfDocument>
#include <QTemporaryFile>

#include <cmath>

namespace qw {

namespace {

// PDF readers look for the header within the first kilobyte.
constexpr qsizetype pdfHeaderWindow = 1024;

bool fileStartsLikePdf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && ImageFile::isPdfData(file.read(pdfHeaderWindow));
}

QSize pdfPageSize(QPdfDocument &document)
{
    // One point becomes one pixel: a page of 595.28 by 841.89 points gives 595 by 842. The callers
    // must have checked that page 0 exists.
    const QSizeF points = document.pagePointSize(0);
    return QSize(int(std::lround(points.width())), int(std::lround(points.height())));
}

// The index of the widest image a reader holds, with its shown size.
std::optional<std::pair<int, QSize>> widestImage(PictureReader &picture)
{
    std::optional<std::pair<int, QSize>> widest;
    QImageReader &reader = picture.reader();
    // QImageReader reports 0 for formats without several images and -1 on error, so the first
    // image is tried in either case.
    const int count = std::max(reader.imageCount(), 1);
    for (int index = 0; index < count; ++index) {
        // A new reader already stands at its first image, so only later ones need a jump; a failed
        // jump ends the search with the widest found so far.
        if (index > 0 && !reader.jumpToImage(index))
            break;
        const QSize size = picture.shownSize();
        if (!size.isValid())
            continue;
        // The strict comparison keeps the earlier of equals: widths 16, 32, 32 choose index 1.
        if (!widest || size.width() > widest->second.width())
            widest = std::pair(index, size);
    }
    return widest;
}

} // namespace

bool ImageFile::isPdfData(const QByteArray &data)
{
    return data.left(pdfHeaderWindow).contains("%PDF-");
}

std::optional<QSize> ImageFile::pixelSize(const QString &path)
{
    if (path.isEmpty())
        return std::nullopt;
    if (fileStartsLikePdf(path)) {
        QPdfDocument document;
        if (document.load(path) != QPdfDocument::Error::None || document.pageCount() < 1)
            return std::nullopt;
        return pdfPageSize(document);
    }
    PictureReader picture(path);
    const auto widest = widestImage(picture);
    if (!widest)
        return std::nullopt;
    return widest->second;
}

QImage ImageFile::read(const QString &path)
{
    if (path.isEmpty())
        return {};
    if (fileStartsLikePdf(path)) {
        QPdfDocument document;
        if (document.load(path) != QPdfDocument::Error::None || document.pageCount() < 1)
            return {};
        return document.render(0, pdfPageSize(document));
    }
    PictureReader picture(path);
    const auto widest = widestImage(picture);
    if (!widest)
        return {};
    // The search has moved the first reader on through the file's images, so a new one starts at
    // the beginning and jumps once to the chosen index.
    PictureReader chosen(path);
    if (widest->first > 0)
        chosen.reader().jumpToImage(widest->first);
    return chosen.read();
}

bool ImageFile::isOnePagePdf(const QString &path)
{
    QPdfDocument document;
    return document.load(path) == QPdfDocument::Error::None && document.pageCount() == 1;
}

std::optional<QString> ImageFile::refusal(const QByteArray &data)
{
    if (data.isEmpty())
        return QStringLiteral("The data is empty.");
    if (data.size() > maximumDataBytes)
        return QStringLiteral("The data is larger than %1 MB.").arg(maximumDataBytes / (1024 * 1024));
    if (isPdfData(data))
        return std::nullopt;
    return PictureReader(data).refusal();
}

QString ImageFile::unreadableReason()
{
    return QStringLiteral("The data is neither a one-page PDF document nor a readable image.");
}

Result<std::pair<QByteArray, QString>> ImageFile::normalizedImageData(const QByteArray &data)
{
    const auto refused = [](const QString &reason) { return customErrorWithDomain(quirewrightErrorDomain, 0, reason); };
    if (const std::optional<QString> reason = refusal(data))
        return refused(*reason);
    if (isPdfData(data)) {
        // Loading from a file is synchronous; loading from a device may not be.
        QTemporaryFile file;
        // The flush matters because isOnePagePdf() opens the file by name and would miss bytes
        // still held in the write buffer. The temporary file is removed when `file` goes out of
        // scope.
        if (!file.open() || file.write(data) != data.size() || !file.flush() || !isOnePagePdf(file.fileName()))
            return refused(unreadableReason());
        return std::pair(data, QStringLiteral("pdf"));
    }
    const QImage image = PictureReader(data).read();
    const QByteArray png = image.isNull() ? QByteArray() : pngData(image);
    if (png.isEmpty())
        return refused(unreadableReason());
    return std::pair(png, QStringLiteral("png"));
}

QImage ImageFile::placeholder()
{
    QImage image(200, 150, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(236, 236, 236));
    QPainter painter(&image);
    painter.setPen(QPen(QColor(160, 160, 160), 4));
    // The 4 pixel pen is centred on the outline, so the inset of 2 keeps the whole stroke inside:
    // the left edge covers 0 to 4, the right edge 196 to 200.
    painter.drawRect(image.rect().adjusted(2, 2, -2, -2));
    painter.drawLine(QPoint(40, 110), QPoint(85, 60));
    painter.drawLine(QPoint(85, 60), QPoint(120, 95));
    painter.drawLine(QPoint(120, 95), QPoint(140, 75));
    painter.drawLine(QPoint(140, 75), QPoint(165, 110));
    painter.drawEllipse(QPoint(145, 45), 12, 12);
    return image;
}

QByteArray ImageFile::pngData(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(image))
        return {};
    return bytes;
}

} // namespace qw
