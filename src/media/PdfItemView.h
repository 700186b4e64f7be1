#pragma once

#include "media/ItemView.h"

namespace qw {

class PDFObject;
class PdfContainerView;

// The view of a PDF item inside paragraph text: the move handle and the menu above, the pages with their
// thumbnail pane at the shown size with the resize handle beside them, and the legend on request. A
// double click opens the PDF file in the desktop's viewer.
class PdfItemView : public ItemView
{
    Q_OBJECT

public:
    static constexpr double smallWidthThreshold = 50.0;

    PdfItemView(PDFObject *pdfObject, ParagraphItemHost *host, ViewEnv env, QWidget *parent);

    PDFObject *pdfObject() const;
    PdfContainerView *pages() const { return pages_; }

protected:
    void openContent() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    PdfContainerView *pages_;
};

} // namespace qw
