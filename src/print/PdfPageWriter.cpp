#include "print/PdfPageWriter.h"

#include "platform/FileWrites.h"
#include "print/PrintView.h"
#include "text/RuledLines.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QPaintEvent>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include <cmath>

namespace qw {

namespace {

// Beside the package and document codes (up to 75, see app/PackageErrors.h).
constexpr int kPdfWriteErrorCode = 76;

// While the slices of a printed view are rendered, gives the paint events of the scroll areas' viewports
// in it the part they show: inside the current slice and inside every widget they lie in. Qt 6.4 gives
// a viewport nested deep in a tree it renders onto a vector device (a PDF or a picture) a wrong region,
// and does not clip it to the widgets around it: text was cut off at the right and bottom and a
// table's grid ran across the page. The viewports are looked up once per view, not once per slice.
class ViewportPaintRegions : public QObject
{
public:
    explicit ViewportPaintRegions(QWidget &view) : view_(view)
    {
        for (QAbstractScrollArea *area : view.findChildren<QAbstractScrollArea *>())
            area->viewport()->installEventFilter(this);
    }

    void setSlice(const QRect &slice) { slice_ = slice; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *viewport = qobject_cast<QWidget *>(watched);
        if (event->type() != QEvent::Paint || !viewport || resending_)
            return false;
        const QRect shown = shownPart(*viewport);
        if (static_cast<QPaintEvent *>(event)->region() == QRegion(shown))
            return false;
        if (!shown.isEmpty()) {
            QPaintEvent corrected(shown);
            resending_ = true;
            QCoreApplication::sendEvent(viewport, &corrected);
            resending_ = false;
        }
        return true;
    }

private:
    // The part of `viewport` inside the slice and inside every widget it lies in, in its coordinates.
    QRect shownPart(const QWidget &viewport) const
    {
        const QPoint origin = viewport.mapTo(&view_, QPoint());
        QRect shown = slice_.intersected(QRect(origin, viewport.size()));
        for (const QWidget *holder = viewport.parentWidget(); holder && holder != &view_; holder = holder->parentWidget())
            shown = shown.intersected(QRect(holder->mapTo(&view_, QPoint()), holder->size()));
        return shown.translated(-origin);
    }

    QWidget &view_;
    QRect slice_;
    bool resending_ = false;
};

// Rendering a widget that is not shown first goes through every widget inside it to lay it out again, so
// each page of a long view (the table of contents or an outline of a large document) cost as much as the
// whole view, and printing time grew with the square of a view's length. The first page of a view is
// rendered as usual, which lays it out; while its further pages are rendered, the view counts as shown,
// so they are only painted. Nothing is shown on screen (the view has no window), and the mark goes when
// the view's pages are done. Really showing the view off screen (Qt::WA_DontShowOnScreen) paints the
// same but costs memory that grows with the view: the whole-document print of 10,000 paragraphs peaked
// 20 MB higher, that of 50,000 paragraphs 100 MB.
class RenderedAsShown
{
public:
    explicit RenderedAsShown(QWidget &view) : view_(view), wasShown_(view.testAttribute(Qt::WA_WState_Visible)) {}
    ~RenderedAsShown() { view_.setAttribute(Qt::WA_WState_Visible, wasShown_); }
    RenderedAsShown(const RenderedAsShown &) = delete;
    RenderedAsShown &operator=(const RenderedAsShown &) = delete;

    void markShown() { view_.setAttribute(Qt::WA_WState_Visible, true); }

private:
    QWidget &view_;
    bool wasShown_;
};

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
    heapPad_ = std::make_unique<PdfHeapPad>();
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
    const QList<QRectF> itemFrames = view.itemFrames();
    const auto lineAt = [&view](double y) { return view.lineRectAt(y); };
    ViewportPaintRegions regions(view);
    RenderedAsShown laidOut(view);
    int top = 0;
    while (true) {
        int bottom = std::min(total, top + pageHeight);
        if (bottom < total) {
            // A page ends above an item or a line it would cut, as long as it stays filled enough.
            const int adjusted = int(std::floor(adjustedPageBottom(top, bottom, heightAdjustLimit, itemFrames, lineAt)));
            if (adjusted > top)
                bottom = adjusted;
        }
        const QRect slice(0, top, std::max(1, view.width()), bottom - top);
        regions.setSlice(slice);
        paintSlice(view, slice);
        laidOut.markShown();
        ++pageCount_;
        top = bottom;
        if (top >= total)
            break;
        if (!writer_->newPage())
            return writeError(QStringLiteral("No new page could be started."));
    }
    return {};
}

void PdfPageWriter::paintSlice(PrintView &view, const QRect &slice)
{
    // Straight onto the PDF painter: widgets draw their text as text. The source region alone limits
    // what is drawn to the slice: a clip set on the painter beforehand would make Qt clip the lines
    // nested inside other lines at the wrong place, so that only parts of them printed.
    painter_->save();
    // The widgets paint through this painter and take its direction, where on screen each painter takes
    // its widget's: a painter made for the PDF leaves it to each text, so a title that begins in a
    // right-to-left script printed in the other order from the screen's.
    painter_->setLayoutDirection(view.layoutDirection());
    view.render(painter_.get(), QPoint(0, 0), QRegion(slice), QWidget::DrawChildren);
    painter_->restore();
}

Status PdfPageWriter::finish()
{
    if (!painter_)
        return {};
    const bool ended = painter_->end();
    painter_.reset();
    writer_.reset();
    heapPad_.reset();
    if (!ended) {
        cancel();
        return writeError(QStringLiteral("The PDF writer could not end the document."));
    }
    if (!commitSaveFile(*file_)) {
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
    heapPad_.reset();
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
