#include "MediaTestSupport.h"

#include "items/PdfFile.h"
#include "media/ItemCommands.h"
#include "media/ItemLegend.h"
#include "media/PdfContainerView.h"
#include "media/PdfItemView.h"
#include "media/PdfViewMemory.h"
#include "model/DocumentRegistry.h"
#include "model/PDFObject.h"
#include "support/ReadOnlyDocumentStandIn.h"

#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QScopeGuard>
#include <QPdfPageNavigator>
#include <QPdfView>
#include <QScrollBar>
#include <QSplitter>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace qw;
using namespace mediatest;

namespace {

class PdfItemViewTest : public MediaDocumentTest
{
protected:
    void SetUp() override
    {
        MediaDocumentTest::SetUp();
        pdf = insertItem<PDFObject>(EntityName::pdfObject);
        PdfFile::storePDFFileName(pdf, addResourceFile(pdf, QStringLiteral("lecture.pdf"), pdfWithPages(5)));
        ASSERT_EQ(PdfFile::pageCount(pdf), 5);
    }

    PDFObject *pdf = nullptr;
};

// The remembered page really comes back (the view starts at its top), a chosen zoom of exactly 100 % is
// kept, a negative pane width counts as 0; restoring writes nothing back.
TEST_F(PdfItemViewTest, StoredViewStateComesBack)
{
    pdf->setPdfPageIndex(3);
    pdf->setPdfAutoscale(false);
    pdf->setPdfScaleFactor(1.0);
    pdf->setPdfDividerPosition(-20);
    PdfContainerView view(pdf);
    view.resize(500, 400);
    view.show();
    EXPECT_TRUE(eventually([&] { return view.pageView()->pageNavigator()->currentPage() == 3; }));
    EXPECT_EQ(view.pageView()->zoomMode(), QPdfView::ZoomMode::Custom);
    EXPECT_EQ(view.pageView()->zoomFactor(), 1.0);
    EXPECT_EQ(view.splitter()->sizes().value(0), 0);
    view.flushWriteBacks();
    EXPECT_EQ(pdf->pdfPageIndex(), 3);
    EXPECT_EQ(pdf->pdfScaleFactor(), 1.0);
    EXPECT_FALSE(pdf->pdfAutoscale());
    EXPECT_EQ(view.thumbnails()->count(), 5);
}

// Reopened, the pane comes back at its stored width with square thumbnails that fill it without being cut
// at its edge or needing a horizontal scroll bar, also for pages wider than high, one below the other (the
// rows were placed at the small size and the larger pages overlapped).
TEST_F(PdfItemViewTest, ReopenedThumbnailsFitThePane)
{
    PdfFile::storePDFFileName(pdf, addResourceFile(pdf, QStringLiteral("slides.pdf"), pdfWithPages(5, QPageLayout::Landscape)));
    pdf->setPdfDividerPosition(150);
    PdfContainerView view(pdf);
    view.resize(500, 400);
    view.show();
    QListWidget *thumbnails = view.thumbnails();
    ASSERT_TRUE(eventually([&] { return thumbnails->iconSize().width() > PdfViewMemory::smallestThumbnail; }));
    EXPECT_EQ(view.splitter()->sizes().value(0), 150);
    const int side = thumbnails->iconSize().width();
    EXPECT_EQ(thumbnails->iconSize(), QSize(side, side));
    EXPECT_GE(side, 150 - 40) << "the thumbnails take most of the pane";
    ASSERT_TRUE(eventually([&] { return thumbnails->verticalScrollBar()->maximum() > 0; })) << "five pages need more height";
    EXPECT_EQ(thumbnails->horizontalScrollBar()->maximum(), 0);
    for (int page = 0; page < thumbnails->count(); ++page) {
        const QRect row = thumbnails->visualItemRect(thumbnails->item(page));
        EXPECT_GE(row.left(), 0) << "page " << page + 1;
        EXPECT_LE(row.right(), thumbnails->viewport()->width() - 1) << "page " << page + 1;
        if (page > 0) {
            EXPECT_GE(row.top(), thumbnails->visualItemRect(thumbnails->item(page - 1)).bottom()) << "page " << page + 1;
        }
    }
    const QPixmap first = thumbnails->item(0)->icon().pixmap(thumbnails->iconSize());
    EXPECT_EQ(first.width(), side) << "a landscape page fills the square's width";
}

// A new item fits its pages and stores the fitting zoom at once; a stored page beyond the document is not
// restored; the user's paging and zooming are written back (pending changes when the view goes).
TEST_F(PdfItemViewTest, ChangesAreWrittenBack)
{
    pdf->setPdfPageIndex(12);
    {
        PdfContainerView view(pdf);
        view.resize(500, 400);
        view.show();
        ASSERT_TRUE(eventually([&] { return pdf->pdfScaleFactor() != 1.0; }));
        EXPECT_EQ(view.pageView()->zoomMode(), QPdfView::ZoomMode::FitToWidth);
        EXPECT_EQ(view.pageView()->pageNavigator()->currentPage(), 0);
        view.pageView()->pageNavigator()->jump(2, QPointF(0, 0));
        view.pageView()->setZoomMode(QPdfView::ZoomMode::Custom);
        view.pageView()->setZoomFactor(1.5);
    }
    EXPECT_EQ(pdf->pdfPageIndex(), 2);
    EXPECT_EQ(pdf->pdfScaleFactor(), 1.5);
    EXPECT_FALSE(pdf->pdfAutoscale());
}

// What the view remembers (the page, the zoom, the pane) is view state: showing a new item, which stores
// its fitting zoom, and paging it leave a saved document unedited and add no undo step.
TEST_F(PdfItemViewTest, RememberingIsNoEdit)
{
    ASSERT_TRUE(delegate.saveDocument(document));
    ASSERT_FALSE(document->isDocumentEdited());
    undoManager.removeAllActions();
    {
        PdfContainerView view(pdf);
        view.resize(500, 400);
        view.show();
        ASSERT_TRUE(eventually([&] { return pdf->pdfScaleFactor() != 1.0; }));
        view.pageView()->pageNavigator()->jump(2, QPointF(0, 0));
        view.flushWriteBacks();
    }
    EXPECT_EQ(pdf->pdfPageIndex(), 2);
    EXPECT_FALSE(document->isDocumentEdited());
    EXPECT_FALSE(undoManager.canUndo());
}

// A page turned just before the document closes, its write still pending, is kept by the closing save; the
// view, which goes after the store it showed, writes nothing into the objects that went with the store (the
// page view goes back to its first page as the PDF closes, which asks for another write). The window has
// its view states write their records before each save, as the program's does.
TEST_F(PdfItemViewTest, APageTurnedJustBeforeClosingIsKept)
{
    window.loadViewState();
    auto view = std::make_unique<PdfContainerView>(pdf);
    view->resize(500, 400);
    view->show();
    ASSERT_TRUE(eventually([&] { return pdf->pdfScaleFactor() != 1.0; }));
    view->pageView()->pageNavigator()->jump(2, QPointF(0, 0));
    closeDocument();
    view.reset();

    reopen();
    const Result<QList<PDFObject *>> reopened = document->objectContext()->fetch<PDFObject>(PDFObject::fetchRequest());
    ASSERT_TRUE(reopened.ok());
    ASSERT_EQ(reopened->size(), 1);
    EXPECT_EQ(reopened->constFirst()->pdfPageIndex(), 2);
}

// The thumbnail rules: square and as wide as a pane above 64 points, back to 64 below; stored widths are
// whole points towards zero, never negative.
TEST(PdfViewMemoryTest, ThumbnailsFollowThePane)
{
    EXPECT_EQ(PdfViewMemory::thumbnailSize(150.4, 64), QSize(150, 150));
    EXPECT_EQ(PdfViewMemory::thumbnailSize(50, 150), QSize(64, 64));
    EXPECT_EQ(PdfViewMemory::thumbnailSize(50, 64), std::nullopt);
    EXPECT_EQ(PdfViewMemory::storedPaneWidth(150.9), 150);
    EXPECT_EQ(PdfViewMemory::storedPaneWidth(-3), 0);
}

// The PDF item: help text at its threshold, its own handles and menu; its legend runs nothing on Return.
TEST_F(PdfItemViewTest, ItemViewShowsPagesAtTheShownSize)
{
    host.frame = QRectF(pdf->origin(), pdf->size()); // a host starts at the item's stored frame
    QWidget page;
    auto *view = new PdfItemView(pdf, &host, ViewEnv{document, &window, {}}, &page);
    host.view = view;
    view->updateNow();
    EXPECT_EQ(view->viewState()->objectSize(), QSizeF(200, 150));
    EXPECT_EQ(view->pages()->size(), QSize(200, 150));
    EXPECT_EQ(view->content()->toolTip(), QStringLiteral("Double Click to open"));
    EXPECT_EQ(view->menuButton()->toolTip(), QStringLiteral("PDF commands"));
    // The host placed the whole item (handles, menu and pages) at the item's origin.
    EXPECT_EQ(host.frame.topLeft(), QPointF(50, 50));
    EXPECT_GT(host.frame.width(), 200);
}

// A document whose package cannot be written.
// An item of a read-only document is shown, but its menu offers only what reads it, its legend takes no
// typing, and its commands change nothing.
TEST_F(PdfItemViewTest, AnItemOfAReadOnlyDocumentOffersNothingThatChangesIt)
{
    const qw::test::ReadOnlyDocumentStandIn readOnly(document);
    QWidget page;
    auto *view = new PdfItemView(pdf, &host, ViewEnv{document, &window, {}}, &page);
    host.view = view;
    view->updateNow();
    QMenu *menu = view->menuButton()->menu();
    emit menu->aboutToShow();
    QStringList offered;
    for (const QAction *action : menu->actions()) {
        if (action->isEnabled())
            offered.append(action->text());
    }
    EXPECT_EQ(offered, QStringList({"Export"}));
    EXPECT_TRUE(view->legend()->field()->isReadOnly());

    ItemCommands commands(pdf, view->viewState(), PdfItemView::smallWidthThreshold);
    const QSizeF size = view->viewState()->objectSize();
    const bool legendShown = pdf->showLegend();
    commands.toggleTextFlow();
    commands.toggleLegend();
    commands.toggleObjectSize();
    EXPECT_EQ(view->viewState()->objectSize(), size);
    EXPECT_EQ(pdf->showLegend(), legendShown);
    EXPECT_FALSE(view->viewState()->textFlow());
}

} // namespace

namespace {

// Printed, the item is the page the window shows, drawn into its frame: no page view, no thumbnails,
// no scroll bars, and the page's ink is there.
TEST_F(PdfItemViewTest, APrintedItemDrawsItsShownPage)
{
    host.frame = QRectF(pdf->origin(), pdf->size());
    QWidget page;
    ViewEnv printing{document, &window, {}};
    printing.print.printing = true;
    auto *view = new PdfItemView(pdf, &host, printing, &page);
    host.view = view;
    view->updateNow();
    EXPECT_EQ(view->pages(), nullptr);
    ASSERT_NE(view->content(), nullptr);
    ASSERT_FALSE(view->content()->size().isEmpty());

    QImage drawn(view->content()->size(), QImage::Format_RGB32);
    drawn.fill(Qt::red);
    view->content()->render(&drawn);
    int ink = 0;
    int unpainted = 0;
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x) {
            const QColor pixel = drawn.pixelColor(x, y);
            unpainted += pixel == QColor(Qt::red) ? 1 : 0;
            ink += pixel != QColor(Qt::red) && qGray(pixel.rgb()) < 200 ? 1 : 0;
        }
    }
    EXPECT_EQ(unpainted, 0);
    EXPECT_GT(ink, 0) << "The page's text is drawn.";
}

} // namespace
