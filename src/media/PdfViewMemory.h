#pragma once

#include <QSize>

#include <optional>

namespace qw {

class PDFObject;

// What a PDF item remembers of its view, and the rules for reading it back: the page shown (0-based,
// only when the document has it), the zoom (1.0 is a real 100 % once the user chose a zoom; only while
// the view scales automatically does the stored 1.0 mean "not chosen yet"), the width of the thumbnail
// pane (negative stored widths count as 0) and the thumbnail size that follows the pane.
class PdfViewMemory
{
public:
    static constexpr int smallestThumbnail = 64;

    struct Restored
    {
        std::optional<int> page;
        bool autoscale = true;
        double zoom = 1.0;
        int paneWidth = 0;
    };

    static Restored restored(const PDFObject *pdfObject, int pageCount);
    // Whether the stored zoom still waits for the fitting zoom to be stored.
    static bool zoomUnchosen(const PDFObject *pdfObject);

    // Square thumbnails as wide as a pane wider than 64; back to 64 when the pane is narrower and the
    // thumbnails are larger; otherwise nothing changes.
    static std::optional<QSize> thumbnailSize(double paneWidth, int currentThumbnailWidth);
    // The pane width as stored: whole points towards zero, never negative.
    static qint64 storedPaneWidth(double paneWidth);
};

} // namespace qw
