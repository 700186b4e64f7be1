/*
 * Gives a PDF item its content in one of two forms, picked once in the constructor from the print
 * setting. On screen the content is a live page container whose viewport is watched by
 * eventFilter, which turns a left double click into openContent. In print it is a canvas that
 * calls paintPrintedPage whenever it paints, and pages_ stays null, so code that uses pages_ has
 * to test it first.
 */
#include "media/PdfItemView.h"

#include "media/ItemLegend.h"
#include "media/ItemViewDialogs.h"
#include "media/PaintedCanvas.h"
#include "media/PdfContainerView.h"
#include "media/PdfViewMemory.h"
#include "items/PdfFile.h"
#include "model/PDFObject.h"
#include "text/PdfPageImage.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfView>

namespace qw {

namespace {

ItemView::Kind pdfKind()
{
    ItemView::Kind kind;
    kind.smallWidthThreshold = PdfItemView::smallWidthThreshold;
    kind.largeHelpText = QStringLiteral("Double Click to open");
    kind.legendLabel = QStringLiteral("PDF ");
    kind.legendPlaceholder = QStringLiteral("PDF Legend");
    kind.menuHelpText = QStringLiteral("PDF commands");
    kind.moveHelpText = QStringLiteral("Move the pdf view");
    kind.resizeHandle = true;
    return kind;
}

} // namespace

PdfItemView::PdfItemView(PDFObject *pdfObject, ParagraphItemHost *host, ViewEnv env, QWidget *parent)
    : ItemView(pdfObject, host, std::move(env), pdfKind(), parent)
{
    legend()->submit = nullptr; // a PDF's legend has no action on Return
    if (this->env().print.printing) {
        setContent(new PaintedCanvas([this](QWidget *canvas) { paintPrintedPage(canvas); }, this));
        return;
    }
    pages_ = new PdfContainerView(pdfObject, this);
    // The filter sits on the viewport, not on the view itself, because a Qt scroll area receives
    // its mouse events there.
    pages_->pageView()->viewport()->installEventFilter(this);
    setContent(pages_);
}

PDFObject *PdfItemView::pdfObject() const
{
    // The cast is unchecked; it holds because the constructor accepts just a PDFObject to hand to
    // the base class.
    return static_cast<PDFObject *>(item());
}

void PdfItemView::paintPrintedPage(QWidget *canvas)
{
    QPainter painter(canvas);
    painter.fillRect(canvas->rect(), Qt::white);
    PDFObject *shown = pdfObject();
    QPdfDocument *document = shown ? PdfFile::pdfDocument(shown) : nullptr;
    if (!document || document->pageCount() == 0)
        return;
    // With no usable remembered page, the first page is printed.
    const int page = PdfViewMemory::restored(shown, document->pageCount()).page.value_or(0);
    const QSizeF points = document->pagePointSize(page);
    // Written as negated comparisons so that a NaN size is refused along with zero and negative
    // ones, before the width is used as a divisor.
    if (!(points.width() > 0) || !(points.height() > 0))
        return;
    const QSizeF fitted = points.scaled(QSizeF(canvas->size()), Qt::KeepAspectRatio);
    // The image gets more pixels than the canvas area it is drawn into. A 600 x 800 point page on
    // a 300 x 400 canvas fits at 0.5, times 3.125 gives 1.5625 pixels per point, so about 938 x
    // 1250 pixels are squeezed into 300 x 400.
    const double pixelsPerPoint = fitted.width() / points.width() * printPixelRatio;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(QPointF(0, 0), fitted), PdfPageImage::render(*document, page, pixelsPerPoint));
}

void PdfItemView::openContent()
{
    ItemViewDialogs::openResourceFile(pdfObject(), this);
}

bool PdfItemView::eventFilter(QObject *watched, QEvent *event)
{
    if (pages_ && watched == pages_->pageView()->viewport()) {
        // The press moves the focus but is not consumed; it still goes on to the base class below.
        if (event->type() == QEvent::MouseButtonPress)
            pages_->setFocus(Qt::MouseFocusReason);
        if (event->type() == QEvent::MouseButtonDblClick && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            openContent();
            return true;
        }
    }
    return ItemView::eventFilter(watched, event);
}

} // namespace qw

#include "moc_PdfItemView.cpp"
