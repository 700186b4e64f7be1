#include "print/PdfPageWriter.h"

#include "print/PrintView.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

namespace qw {

namespace {

// Beside the package and document codes (up to 75, see app/PackageErrors.h).
constexpr int kPdfWriteErrorCode = 76;

// Paints `widget` and, after it, each of its children (front-most last), every one clipped to its own
// part of `area` (in the widget's coordinates). `offset` is where the widget's origin lands on the
// page. Qt 6.4 miscomputes the paint region and clip of widgets nested inside others when one render
// call paints a whole tree onto a vector device (a PDF or a picture): text was cut off at the right
// and bottom and a table's grid ran across the page. Rendered one at a time, each widget is a tree of
// its own and gets its region and clip right.
void paintWidgetTree(QPainter &painter, QWidget &widget, QPoint offset, const QRect &area)
{
    const QRect visible = area.intersected(widget.rect());
    if (visible.isEmpty())
        return;
    painter.save();
    painter.setClipRect(visible.translated(offset));
    widget.render(&painter, offset + visible.topLeft(), QRegion(visible), QWidget::RenderFlags());
    painter.restore();
    for (QObject *child : widget.children()) {
        auto *childWidget = qobject_cast<QWidget *>(child);
        if (!childWidget || childWidget->isHidden() || childWidget->isWindow())
            continue;
        const QPoint at = childWidget->pos();
        paintWidgetTree(painter, *childWidget, offset + at, visible.translated(-at));
    }
}

} // namespace

PdfPageWriter::PdfPageWriter(const QString &destination, PrintPageSetup setup, const QString &title, Placement placement)
    : destination_(destination)
    , setup_(std::move(setup))
    , title_(title)
    , placement_(placement)
{
}

PdfPageWriter::~PdfPageWriter()
{
    cancel();
}

Error PdfPageWriter::writeError(const QString &reason) const
{
    return customErrorWithDomain(quirewrightErrorDomain, kPdfWriteErrorCode,
                                 QStringLiteral("The PDF file \u201c%1\u201d could not be written. Reason: %2")
                                     .arg(QFileInfo(destination_).fileName(), reason));
}

Status PdfPageWriter::open()
{
    if (placement_ == Placement::NewFile) {
        QFile claim(destination_);
        if (!claim.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return writeError(claim.errorString());
        claimedName_ = true;
    }
    file_ = std::make_unique<QSaveFile>(destination_);
    if (!file_->open(QIODevice::WriteOnly)) {
        const QString reason = file_->errorString();
        file_.reset();
        dropClaimedName();
        return writeError(reason);
    }
    writer_ = std::make_unique<QPdfWriter>(file_.get());
    writer_->setResolution(setup_.resolution);
    writer_->setPageLayout(setup_.pageLayout());
    writer_->setTitle(title_);
    writer_->setCreator(QStringLiteral("Quirewright"));
    painter_ = std::make_unique<QPainter>();
    if (!painter_->begin(writer_.get())) {
        cancel();
        return writeError(QStringLiteral("The PDF writer could not start."));
    }
    return {};
}

Status PdfPageWriter::printObject(PrintView &view)
{
    if (!painter_) {
        if (Status opened = open(); !opened)
            return opened;
    } else if (!writer_->newPage()) {
        return writeError(QStringLiteral("No new page could be started."));
    }
    const int pageHeight = setup_.printablePageHeight();
    const int total = std::max(1, view.height());
    int top = 0;
    while (true) {
        int bottom = std::min(total, top + pageHeight);
        if (bottom < total) {
            // A page that would cut a line ends above it, unless that leaves most of the page empty.
            if (const std::optional<int> lineBreak = view.lineBreakAtOrAbove(bottom);
                lineBreak && *lineBreak > top + pageHeight / 2)
                bottom = *lineBreak;
        }
        paintSlice(view, top, bottom);
        ++pageCount_;
        top = bottom;
        if (top >= total)
            break;
        if (!writer_->newPage())
            return writeError(QStringLiteral("No new page could be started."));
    }
    return {};
}

void PdfPageWriter::paintSlice(PrintView &view, int top, int bottom)
{
    // Straight onto the PDF painter: widgets draw their text as text.
    paintWidgetTree(*painter_, view, QPoint(0, -top), QRect(0, top, std::max(1, view.width()), bottom - top));
}

Status PdfPageWriter::finish()
{
    if (!painter_)
        return {};
    const bool ended = painter_->end();
    painter_.reset();
    writer_.reset();
    if (!ended) {
        cancel();
        return writeError(QStringLiteral("The PDF writer could not end the document."));
    }
    if (!file_->commit()) {
        const QString reason = file_->errorString();
        file_.reset();
        dropClaimedName();
        return writeError(reason);
    }
    file_.reset();
    claimedName_ = false;
    return {};
}

void PdfPageWriter::cancel()
{
    if (painter_ && painter_->isActive())
        painter_->end();
    painter_.reset();
    writer_.reset();
    if (file_) {
        file_->cancelWriting();
        file_.reset();
    }
    dropClaimedName();
}

void PdfPageWriter::dropClaimedName()
{
    // Only the empty file this writer made to claim the name; never anything that was there before.
    if (claimedName_)
        QFile::remove(destination_);
    claimedName_ = false;
}

} // namespace qw
