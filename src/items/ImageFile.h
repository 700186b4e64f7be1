#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <optional>
#include <utility>

namespace qw {

// Reading the image files of figures: bitmap formats through QImageReader, one-page PDF documents through
// QPdfDocument (rendered at 72 pixels per inch, one pixel per point).
class ImageFile
{
public:
    // The pixel size of the widest image the file holds (a later one replaces an earlier only when strictly
    // wider); nothing when it is no readable image.
    static std::optional<QSize> pixelSize(const QString &path);
    // The file's widest image; a null image when it cannot be read.
    static QImage read(const QString &path);

    // Whether data begins like a PDF document.
    static bool isPdfData(const QByteArray &data);

    // What image data brought in from outside is stored as: a one-page PDF unchanged ("pdf"), any other
    // readable bitmap image re-encoded as PNG ("png"); nothing for PDFs of other page counts and for data
    // that is no image.
    static std::optional<std::pair<QByteArray, QString>> normalizedImageData(const QByteArray &data);

    // Stands in for a missing or unreadable image file: a plain framed picture of 200 by 150 pixels.
    static QImage placeholder();

    static QByteArray pngData(const QImage &image);
};

} // namespace qw
