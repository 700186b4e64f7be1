#include "items/ImageFile.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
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
    const QSizeF points = document.pagePointSize(0);
    return QSize(int(std::lround(points.width())), int(std::lround(points.height())));
}

// The index of the widest image a reader holds, with its size.
std::optional<std::pair<int, QSize>> widestImage(QImageReader &reader)
{
    std::optional<std::pair<int, QSize>> widest;
    const int count = std::max(reader.imageCount(), 1);
    for (int index = 0; index < count; ++index) {
        if (index > 0 && !reader.jumpToImage(index))
            break;
        const QSize size = reader.size();
        if (!size.isValid())
            continue;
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
    QImageReader reader(path);
    const auto widest = widestImage(reader);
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
    QImageReader reader(path);
    const auto widest = widestImage(reader);
    if (!widest)
        return {};
    QImageReader chosen(path);
    if (widest->first > 0)
        chosen.jumpToImage(widest->first);
    return chosen.read();
}

std::optional<std::pair<QByteArray, QString>> ImageFile::normalizedImageData(const QByteArray &data)
{
    if (isPdfData(data)) {
        // Loading from a file is synchronous; loading from a device may not be.
        QTemporaryFile file;
        if (!file.open() || file.write(data) != data.size() || !file.flush())
            return std::nullopt;
        QPdfDocument document;
        if (document.load(file.fileName()) != QPdfDocument::Error::None || document.pageCount() != 1)
            return std::nullopt;
        return std::pair(data, QStringLiteral("pdf"));
    }
    QImage image = QImage::fromData(data);
    if (image.isNull())
        return std::nullopt;
    const QByteArray png = pngData(image);
    if (png.isEmpty())
        return std::nullopt;
    return std::pair(png, QStringLiteral("png"));
}

QImage ImageFile::placeholder()
{
    QImage image(200, 150, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(236, 236, 236));
    QPainter painter(&image);
    painter.setPen(QPen(QColor(160, 160, 160), 4));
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
