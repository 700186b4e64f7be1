#pragma once

#include "platform/Result.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <optional>
#include <utility>

namespace qw {

// Reading the image files of figures: bitmap formats through PictureReader (turned as they are meant to be
// seen), one-page PDF documents through QPdfDocument (rendered at 72 pixels per inch, one pixel per point).
// And image data brought in from outside, by any way in: judged, then stored as a figure's image file.
class ImageFile
{
public:
    // The most image data taken from outside, pasted or in a dropped file.
    static constexpr qsizetype maximumDataBytes = 256 * 1024 * 1024;

    // The shown pixel size of the widest image the file holds (a later one replaces an earlier only when
    // strictly wider); nothing when it is no readable image.
    static std::optional<QSize> pixelSize(const QString &path);
    // The file's widest image; a null image when it cannot be read.
    static QImage read(const QString &path);

    // Whether data begins like a PDF document.
    static bool isPdfData(const QByteArray &data);
    // Whether the file is a PDF document of one page: such a document is a picture, which a figure shows;
    // one of several pages is a document, which a PDF object shows.
    static bool isOnePagePdf(const QString &path);

    // Why image data brought in from outside is refused, as a full sentence, judged on its size and header
    // alone: it is empty, larger than maximumDataBytes, no readable image, or a picture larger than can be
    // shown (PictureReader). Nothing when it may be taken; a PDF's pages are counted when it is normalised.
    static std::optional<QString> refusal(const QByteArray &data);
    // The reason given for data that is neither a one-page PDF document nor an image that can be read.
    static QString unreadableReason();

    // What image data brought in from outside is stored as: a one-page PDF unchanged ("pdf"), any other
    // picture decoded as it is meant to be seen and encoded as PNG ("png"). The error's description says
    // why other data is refused (refusal(), or a PDF of other page counts, or data that does not decode).
    static Result<std::pair<QByteArray, QString>> normalizedImageData(const QByteArray &data);

    // Stands in for a missing or unreadable image file: a plain framed picture of 200 by 150 pixels.
    static QImage placeholder();

    static QByteArray pngData(const QImage &image);
};

} // namespace qw
