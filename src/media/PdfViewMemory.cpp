/*
 * Turns the view numbers stored in a PDF item into values the views can use directly, and a pane
 * width back into its stored form. No state is kept here: results depend on the arguments alone,
 * and unusable stored numbers are replaced by defaults or limits instead of being reported.
 */
#include "media/PdfViewMemory.h"

#include "model/PDFObject.h"

#include <cmath>

namespace qw {

PdfViewMemory::Restored PdfViewMemory::restored(const PDFObject *pdfObject, int pageCount)
{
    Restored restored;
    if (!pdfObject)
        return restored;
    const qint64 page = pdfObject->pdfPageIndex();
    if (page >= 0 && page < pageCount)
        restored.page = int(page);
    restored.autoscale = pdfObject->pdfAutoscale();
    const double zoom = pdfObject->pdfScaleFactor();
    // Both limits are exclusive: a stored 0.01, 100, NaN or infinity reads back as 1.0.
    restored.zoom = std::isfinite(zoom) && zoom > 0.01 && zoom < 100 ? zoom : 1.0;
    const qint64 pane = pdfObject->pdfDividerPosition();
    // Clamped while still 64 bits wide, so the cast to int cannot overflow.
    restored.paneWidth = int(std::clamp<qint64>(pane, 0, 100000));
    return restored;
}

bool PdfViewMemory::zoomUnchosen(const PDFObject *pdfObject)
{
    // Needs a non-null object, unlike restored.
    return pdfObject->pdfAutoscale() && pdfObject->pdfScaleFactor() == 1.0;
}

std::optional<QSize> PdfViewMemory::thumbnailSize(double paneWidth, int currentThumbnailWidth)
{
    // A pane of 120.6 gives 121 x 121. At exactly 64, thumbnails 121 wide drop to 64, and those
    // already at 64 stay.
    if (paneWidth > smallestThumbnail) {
        const int side = int(std::lround(paneWidth));
        return QSize(side, side);
    }
    if (currentThumbnailWidth > smallestThumbnail)
        return QSize(smallestThumbnail, smallestThumbnail);
    return std::nullopt;
}

qint64 PdfViewMemory::storedPaneWidth(double paneWidth)
{
    return paneWidth > 0 ? qint64(std::trunc(paneWidth)) : 0;
}

} // namespace qw
