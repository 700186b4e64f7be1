/*
 * Turns one page of a PDF into a bitmap: the page's size in points fixes the pixel size, a white
 * image of that size is made, and the rendered page, when there is one, is painted over it.
 */
#include "text/PdfPageImage.h"

#include <QPainter>
#include <QPdfDocument>

#include <algorithm>
#include <cmath>

namespace qw {

QSize PdfPageImage::pixelSize(QSizeF pointSize, double pixelsPerPoint)
{
    double width = std::isfinite(pointSize.width()) ? pointSize.width() * pixelsPerPoint : 0.0;
    double height = std::isfinite(pointSize.height()) ? pointSize.height() * pixelsPerPoint : 0.0;
    // The comparisons are negated so that NaN, for which every comparison is false, ends up here
    // too.
    if (!(width > 0.0) || !(height > 0.0) || !std::isfinite(width) || !std::isfinite(height))
        return {1, 1};
    // Shrink both sides alike, so the page keeps its shape.
    const double shrink = std::min(1.0, maximumPixelExtent / std::max(width, height));
    // A page of 16384 by 4096 pixels has a shrink of 0.5 and becomes 8192 by 2048.
    width *= shrink;
    height *= shrink;
    // The lower bound matters for very thin pages: a side of 0.3 pixels rounds to 0, and a QImage
    // without width or height would be null.
    return {std::clamp(int(std::lround(width)), 1, maximumPixelExtent),
            std::clamp(int(std::lround(height)), 1, maximumPixelExtent)};
}

QImage PdfPageImage::render(QPdfDocument &document, int pageIndex, double pixelsPerPoint)
{
    const bool pageExists = pageIndex >= 0 && pageIndex < document.pageCount();
    const QSize size = pixelSize(pageExists ? document.pagePointSize(pageIndex) : QSizeF(), pixelsPerPoint);
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    if (!pageExists)
        return image;
    const QImage page = document.render(pageIndex, size);
    if (!page.isNull()) {
        QPainter painter(&image);
        painter.drawImage(QPoint(0, 0), page);
    }
    return image;
}

} // namespace qw
