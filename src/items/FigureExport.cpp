/*
 * Turns a figure into a line with its image as an attachment, followed by its caption. A scaled
 * PNG is made only on request and when the figure's pixel width is known; if that yields nothing,
 * the stored file is attached instead.
 */
#include "items/FigureExport.h"

#include "items/FigureImage.h"
#include "items/ImageFile.h"
#include "items/ItemCaption.h"
#include "model/Figure.h"

#include <QFileInfo>

#include <cmath>

namespace qw {

namespace {

// The image scaled by width / pixelWidth as PNG; empty when it cannot be made.
QByteArray scaledCopy(Figure *figure, double width, qint64 pixelWidth)
{
    QImage image = FigureImage::image(figure);
    if (image.isNull()) {
        image = ImageFile::placeholder();
        figure->setPixelSize(image.width(), image.height());
    }
    const double factor = width / double(pixelWidth);
    // A 1200 by 800 image shown 300 wide has the factor 0.25 and becomes 300 by 200. A very flat
    // image can round to a height of 0; the empty result then makes the caller attach the stored
    // file.
    const QSize size(int(std::lround(image.width() * factor)), int(std::lround(image.height() * factor)));
    if (size.isEmpty())
        return {};
    return ImageFile::pngData(image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

} // namespace

std::optional<AttributedString> FigureExport::attributedStringForExport(Figure *figure, bool scaled,
                                                                        const DocumentDefaults *defaults)
{
    const QString path = FigureImage::imageFilePath(figure);
    if (path.isEmpty())
        return std::nullopt;
    const double width = figure->frameWidth();
    const qint64 pixelWidth = figure->pixelWidth();

    QByteArray scaledPng;
    if (scaled && pixelWidth > 0)
        scaledPng = scaledCopy(figure, width, pixelWidth);
    const QRectF bounds(0.0, 0.0, width, width * figure->aspectRatio());
    // The copy is PNG whatever the file was, so only the last suffix is swapped: "plan.v2.jpg"
    // becomes "plan.v2.png".
    const TextAttachment attachment =
        scaledPng.isEmpty()
            ? TextAttachment::imageAtPath(path, bounds)
            : TextAttachment::imageWithContents(scaledPng, bounds, QFileInfo(figure->imageFileName()).completeBaseName()
                                                                      + QStringLiteral(".png"));

    AttributedString text = ItemCaption::attachmentLine(attachment);
    text.append(ItemCaption::caption(QStringLiteral("Figure "), figure, defaults));
    // Set after the caption is appended, so that it covers the whole text.
    text.setParagraphStyle(ParagraphStyle::defaultStyle());
    return text;
}

} // namespace qw
