/*
 * Settles on one type in a fixed order of preference, then hands out that type's bytes unchanged,
 * or a PNG encoding when only an image object is offered.
 */
#include "items/PastedPicture.h"

#include "items/ImageFile.h"

#include <QImage>
#include <QImageReader>
#include <QMimeData>

#include <array>

namespace qw {

namespace {

const QString pdfType = QStringLiteral("application/pdf");
// What QMimeData offers for an image set in this program, which is no file format.
const QString ownImageType = QStringLiteral("application/x-qt-image");
const std::array<const char *, 4> faithfulImageTypes{"image/png", "image/jpeg", "image/tiff", "image/bmp"};

} // namespace

std::optional<QString> PastedPicture::format(const QMimeData &data)
{
    if (data.hasFormat(pdfType))
        return pdfType;
    // The list depends on the image plugins installed, so a preferred type such as TIFF is passed
    // over when this machine cannot read it.
    const QList<QByteArray> readable = QImageReader::supportedMimeTypes();
    for (const char *type : faithfulImageTypes)
        if (readable.contains(type) && data.hasFormat(QLatin1String(type)))
            return QLatin1String(type);
    for (const QString &type : data.formats())
        if (type.startsWith(QLatin1String("image/")) && readable.contains(type.toLatin1()))
            return type;
    if (data.hasImage())
        return ownImageType;
    return std::nullopt;
}

std::optional<QByteArray> PastedPicture::bytes(const QMimeData &data)
{
    const std::optional<QString> type = format(data);
    if (!type)
        return std::nullopt;
    if (*type != ownImageType)
        return data.data(*type);
    const QImage picture = qvariant_cast<QImage>(data.imageData());
    // The type may be offered while its value does not convert to an image, so format() can name a
    // type and bytes() still give nothing.
    if (picture.isNull())
        return std::nullopt;
    return ImageFile::pngData(picture);
}

} // namespace qw
