#pragma once

#include <QImage>

class QPdfDocument;

namespace qw {

// One page of a PDF document as a bitmap, for views and printouts that show PDF pages as pictures (a
// generated PDF is turned into an image-only one page by page this way). The page is drawn over white, at
// the page's size in points times pixelsPerPoint; QtPdf offers no art box, so the page's own size stands
// in for it. Runs on the GUI thread, like every use of a QPdfDocument.
class PdfPageImage
{
public:
    // Neither side of an image gets longer than this, whatever size the (untrusted) file claims.
    static constexpr int maximumPixelExtent = 8192;

    // Never null, as callers need one image for every page: a page that does not exist or cannot be drawn
    // gives a white image of its size (1 by 1 pixel when it has none).
    static QImage render(QPdfDocument &document, int pageIndex, double pixelsPerPoint = 1.0);

    // The pixel size of a page of that size in points, within maximumPixelExtent and at least 1 by 1.
    static QSize pixelSize(QSizeF pointSize, double pixelsPerPoint);
};

} // namespace qw
