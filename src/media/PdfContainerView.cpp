#include "media/PdfContainerView.h"

#include "items/PdfFile.h"
#include "media/PdfViewMemory.h"
#include "model/DocumentChanges.h"
#include "model/PDFObject.h"
#include "platform/store/ObjectContext.h"
#include "text/PdfPageImage.h"
#include "text/WriteBackThrottle.h"

#include <QHBoxLayout>
#include <QHash>
#include <QListWidget>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfPageNavigator>
#include <QPdfView>
#include <QScrollBar>
#include <QSplitter>
#include <QStyle>
#include <QTimer>

namespace qw {

PdfContainerView::PdfContainerView(PDFObject *pdfObject, QWidget *parent)
    : QWidget(parent), pdfObject_(pdfObject), objectContext_(pdfObject ? pdfObject->context() : nullptr),
      splitter_(new QSplitter(Qt::Horizontal, this)),
      thumbnails_(new QListWidget(splitter_)), pageView_(new QPdfView(splitter_))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter_);
    splitter_->addWidget(thumbnails_);
    splitter_->addWidget(pageView_);
    splitter_->setStretchFactor(0, 0);
    splitter_->setStretchFactor(1, 1);
    splitter_->setChildrenCollapsible(true);
    thumbnails_->setViewMode(QListView::IconMode);
    thumbnails_->setFlow(QListView::TopToBottom);
    thumbnails_->setWrapping(false);
    thumbnails_->setMovement(QListView::Static);
    thumbnails_->setResizeMode(QListView::Adjust);
    thumbnails_->setIconSize(QSize(PdfViewMemory::smallestThumbnail, PdfViewMemory::smallestThumbnail));
    pageView_->setPageMode(QPdfView::PageMode::MultiPage);
    // What the view remembers reaches the store with the document's saves, the one at closing too.
    if (DocumentChanges *changes = DocumentChanges::of(objectContext_))
        connect(changes, &DocumentChanges::storeViewState, this, &PdfContainerView::flushWriteBacks);
    restore();
}

PdfContainerView::~PdfContainerView()
{
    flushWriteBacks();
}

PDFObject *PdfContainerView::liveObject() const
{
    return objectContext_ && pdfObject_ && !pdfObject_->isDeleted() ? pdfObject_ : nullptr;
}

double PdfContainerView::fittingZoom(QSizeF pagePoints, QSize viewport, double dotsPerInch)
{
    if (pagePoints.width() <= 0 || viewport.width() <= 0 || dotsPerInch <= 0)
        return 1.0;
    return viewport.width() / (pagePoints.width() * dotsPerInch / 72.0);
}

void PdfContainerView::restore()
{
    PDFObject *shown = liveObject();
    document_ = shown ? PdfFile::pdfDocument(shown) : nullptr;
    pageView_->setDocument(document_);
    const PdfViewMemory::Restored restored = PdfViewMemory::restored(shown, document_ ? document_->pageCount() : 0);
    if (restored.autoscale) {
        pageView_->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    } else {
        pageView_->setZoomMode(QPdfView::ZoomMode::Custom);
        pageView_->setZoomFactor(restored.zoom);
    }
    splitter_->setSizes({restored.paneWidth, std::max(1, width() - restored.paneWidth)});
    fillThumbnails();
    // Clicks only: the list makes its first row current by itself when it shows.
    connect(thumbnails_, &QListWidget::itemClicked, this, [this](QListWidgetItem *row) {
        pageView_->pageNavigator()->jump(thumbnails_->row(row), QPointF(0, 0));
    });
    connect(pageView_->verticalScrollBar(), &QScrollBar::valueChanged, this, &PdfContainerView::renderVisibleThumbnails);
    connect(thumbnails_->verticalScrollBar(), &QScrollBar::valueChanged, this, &PdfContainerView::renderVisibleThumbnails);
}

void PdfContainerView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (shownOnce_)
        return;
    shownOnce_ = true;
    QTimer::singleShot(0, this, [this] { finishRestoring(); });
}

void PdfContainerView::finishRestoring()
{
    PDFObject *shown = liveObject();
    const std::optional<int> page = shown && document_ ? PdfViewMemory::restored(shown, document_->pageCount()).page : std::nullopt;
    // The page view scrolls to a page only once it has laid its pages out.
    QScrollBar *scroll = pageView_->verticalScrollBar();
    if (page && *page > 0 && scroll->maximum() == 0 && restoreAttempts_++ < 20) {
        QTimer::singleShot(10, this, [this] { finishRestoring(); });
        return;
    }
    if (page)
        pageView_->pageNavigator()->jump(*page, QPointF(0, 0));
    // What the view remembers is view state: it reaches the store with the next save, and is no edit.
    if (shown && document_ && PdfViewMemory::zoomUnchosen(shown) && document_->pageCount() > 0) {
        const ObjectContext::BaselineScope asViewState(shown->context());
        shown->setPdfScaleFactor(fittingZoom(document_->pagePointSize(0), pageView_->viewport()->size(), pageView_->logicalDpiX()));
    }
    // Listening starts now, so restoring writes nothing back.
    startWriteBacks();
    // The restored pane has its width only now that the view is laid out.
    fitThumbnailsToPane();
    renderVisibleThumbnails();
}

void PdfContainerView::startWriteBacks()
{
    pageThrottle_ = new WriteBackThrottle(pageInterval, [this] { writePage(); }, {}, this);
    zoomThrottle_ = new WriteBackThrottle(pageInterval, [this] { writeZoom(); }, {}, this);
    paneThrottle_ = new WriteBackThrottle(paneInterval, [this] { writePane(); }, {}, this);
    connect(pageView_->pageNavigator(), &QPdfPageNavigator::currentPageChanged, pageThrottle_, &WriteBackThrottle::request);
    connect(pageView_, &QPdfView::zoomFactorChanged, zoomThrottle_, &WriteBackThrottle::request);
    connect(pageView_, &QPdfView::zoomModeChanged, zoomThrottle_, &WriteBackThrottle::request);
    connect(splitter_, &QSplitter::splitterMoved, paneThrottle_, &WriteBackThrottle::request);
}

void PdfContainerView::flushWriteBacks()
{
    for (WriteBackThrottle *throttle : {pageThrottle_, zoomThrottle_, paneThrottle_}) {
        if (throttle)
            throttle->flush();
    }
}

void PdfContainerView::writePage()
{
    PDFObject *shown = liveObject();
    if (!shown || !document_)
        return;
    const int page = pageView_->pageNavigator()->currentPage();
    const ObjectContext::BaselineScope asViewState(shown->context());
    if (page >= 0 && page < document_->pageCount() && shown->pdfPageIndex() != page)
        shown->setPdfPageIndex(page);
}

void PdfContainerView::writeZoom()
{
    if (PDFObject *shown = liveObject()) {
        const ObjectContext::BaselineScope asViewState(shown->context());
        const bool autoscale = pageView_->zoomMode() != QPdfView::ZoomMode::Custom;
        if (!autoscale && shown->pdfScaleFactor() != pageView_->zoomFactor())
            shown->setPdfScaleFactor(pageView_->zoomFactor());
        if (shown->pdfAutoscale() != autoscale)
            shown->setPdfAutoscale(autoscale);
    }
}

double PdfContainerView::thumbnailRoom() const
{
    // Inside the pane's frame, beside the vertical scroll bar (kept free even while the pages fit, so
    // that its coming does not narrow the thumbnails again), less the room an item keeps around its icon.
    const QStyle *style = thumbnails_->style();
    const int itemMargin = 2 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, thumbnails_) + 1);
    const int scrollBar = style->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, thumbnails_);
    const int frame = 2 * thumbnails_->frameWidth();
    return splitter_->sizes().value(0) - frame - scrollBar - itemMargin - 2 * thumbnails_->spacing();
}

void PdfContainerView::fitThumbnailsToPane()
{
    if (const std::optional<QSize> side = PdfViewMemory::thumbnailSize(thumbnailRoom(), thumbnails_->iconSize().width())) {
        thumbnails_->setIconSize(*side);
        fillThumbnails();
    }
}

void PdfContainerView::writePane()
{
    const double paneWidth = splitter_->sizes().value(0);
    fitThumbnailsToPane();
    renderVisibleThumbnails();
    if (PDFObject *shown = liveObject(); shown && shown->pdfDividerPosition() != PdfViewMemory::storedPaneWidth(paneWidth)) {
        const ObjectContext::BaselineScope asViewState(shown->context());
        shown->setPdfDividerPosition(PdfViewMemory::storedPaneWidth(paneWidth));
    }
}

double PdfContainerView::thumbnailScale(int page) const
{
    const QSizeF points = document_->pagePointSize(page);
    return points.width() > 0 ? thumbnails_->iconSize().width() / std::max(points.width(), points.height()) : 1.0;
}

void PdfContainerView::fillThumbnails()
{
    const int pages = document_ ? document_->pageCount() : 0;
    if (thumbnails_->count() != pages) {
        thumbnails_->clear();
        for (int page = 0; page < pages; ++page)
            thumbnails_->addItem(new QListWidgetItem(QString::number(page + 1)));
    }
    // Every row gets a blank page of its final size until its page is drawn: the list places its rows by
    // the size they have at layout, and a row that grew later would overlap the rows below it.
    QHash<QSize, QPixmap> blanks;
    for (int page = 0; page < pages; ++page) {
        const QSize pixels = PdfPageImage::pixelSize(document_->pagePointSize(page), thumbnailScale(page));
        auto blank = blanks.find(pixels);
        if (blank == blanks.end())
            blank = blanks.insert(pixels, framedThumbnail(blankPage(pixels)));
        QListWidgetItem *row = thumbnails_->item(page);
        row->setIcon(QIcon(*blank));
        row->setData(Qt::UserRole, false); // drawn at another size: draw again
    }
    thumbnails_->doItemsLayout();
}

QImage PdfContainerView::blankPage(QSize pixels)
{
    QImage image(pixels, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

QPixmap PdfContainerView::framedThumbnail(QImage page)
{
    // A white page needs its edge to show on the white pane.
    QPainter painter(&page);
    painter.setPen(QColor(160, 160, 160));
    painter.drawRect(page.rect().adjusted(0, 0, -1, -1));
    painter.end();
    return QPixmap::fromImage(page);
}

void PdfContainerView::renderVisibleThumbnails()
{
    if (!document_ || thumbnails_->width() <= 0)
        return;
    // Pages are drawn when their row first shows, so a long document costs only what is seen.
    const QRect visible = thumbnails_->viewport()->rect();
    for (int page = 0; page < thumbnails_->count(); ++page) {
        QListWidgetItem *row = thumbnails_->item(page);
        if (row->data(Qt::UserRole).toBool() || !thumbnails_->visualItemRect(row).intersects(visible))
            continue;
        row->setIcon(QIcon(framedThumbnail(PdfPageImage::render(*document_, page, thumbnailScale(page)))));
        row->setData(Qt::UserRole, true);
    }
}

} // namespace qw

#include "moc_PdfContainerView.cpp"
