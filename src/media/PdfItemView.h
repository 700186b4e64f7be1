#pragma once

#include "media/ItemView.h"

namespace qw {

class PDFObject;
class PdfContainerView;

// The view of a PDF item inside paragraph text: the move handle and the menu above, the pages with their
// thumbnail pane at the shown size with the resize handle beside them, and the legend on request. A
// double click opens the PDF file in the desktop's viewer. Printed, it shows only the page the window
// shows, fitted into the frame, rendered at printPixelRatio times the frame's pixels.
class PdfItemView : public ItemView
{
    Q_OBJECT

public:
    static constexpr double smallWidthThreshold = 50.0;
    // QtPdf renders pages only into images: a printed page is rendered at 300 dots per inch.
    static constexpr double printPixelRatio = 300.0 / 96.0;

    PdfItemView(PDFObject *pdfObject, ParagraphItemHost *host, ViewEnv env, QWidget *parent);

    PDFObject *pdfObject() const;
    // The pages with their thumbnails; none when printing.
    PdfContainerView *pages() const { return pages_; }

protected:
    void openContent() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void paintPrintedPage(QWidget *canvas);

    PdfContainerView *pages_ = nullptr;
};

} // namespace qw
