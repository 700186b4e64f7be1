#include "media/PdfItemView.h"

#include "media/ItemLegend.h"
#include "media/ItemViewDialogs.h"
#include "media/PdfContainerView.h"
#include "model/PDFObject.h"

#include <QMouseEvent>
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
    : ItemView(pdfObject, host, std::move(env), pdfKind(), parent), pages_(new PdfContainerView(pdfObject, this))
{
    legend()->submit = nullptr; // a PDF's legend has no action on Return
    pages_->pageView()->viewport()->installEventFilter(this);
    setContent(pages_);
}

PDFObject *PdfItemView::pdfObject() const
{
    return static_cast<PDFObject *>(item());
}

void PdfItemView::openContent()
{
    ItemViewDialogs::openResourceFile(pdfObject(), this);
}

bool PdfItemView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == pages_->pageView()->viewport()) {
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
