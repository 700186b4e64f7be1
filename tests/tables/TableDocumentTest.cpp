/*
 * Runs a table's item view inside a document window and checks what the window's scale, the
 * storing of view state and the scroll bars do to the table. A small host takes the place of the
 * paragraph item around the table: it gives the view its window and keeps the frame and view state
 * handed to it. The fixture makes the table at 200 by 150, but the view only exists once a test
 * calls showTable(), so the scale can be set first. What is shown is the table's own size times
 * the window's scale.
 */
#include "window/WindowTestSupport.h"

#include "items/TextHolder.h"
#include "model/DataTable.h"
#include "model/Page.h"
#include "support/MainQueueDrain.h"
#include "tables/TableGridScrollBar.h"
#include "tables/TableGridView.h"
#include "tables/TableItemView.h"
#include "tables/TableViewState.h"
#include "window/ContentViewState.h"
#include "window/ParagraphItemHost.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>

namespace {

// A host in a document's window at the window's scale.
class TableWindowHost : public QObject, public qw::ParagraphItemHost
{
public:
    QObject *lifetime() override { return this; }
    QRectF minExclusionPathRect() const override { return frame; }
    // Every proposal is accepted unchanged, so no text layout limits the size the table gets here.
    QRectF updateFrame(const QRectF &proposed) override { return frame = proposed; }
    double textWidth() const override { return 0.0; }
    std::optional<double> roomForView() const override { return std::nullopt; }
    qw::ContentViewState *contentViewState() const override { return window; }
    qw::ParagraphViewState *paragraphViewState() const override { return nullptr; }
    qw::ParagraphItemViewState *viewState() const override { return state; }
    void setViewState(qw::ParagraphItemViewState *viewState) override
    {
        // Kept before setHost() is called, so that viewState() already answers with the new state
        // if it asks its host.
        state = viewState;
        viewState->setHost(this);
    }

    QRectF frame;
    qw::ContentViewState *window = nullptr;
    qw::ParagraphItemViewState *state = nullptr;
};

class TableDocumentTest : public WindowDocumentTest
{
protected:
    void SetUp() override
    {
        WindowDocumentTest::SetUp();
        window.setDocument(document);
        host.window = &window;
        table = qw::TextHolder(page()->sortedParagraphs().value(0)).attachTable(nullptr, 0);
        // A failure here ends SetUp before the null table is used, and GoogleTest then skips the
        // test body.
        ASSERT_NE(table, nullptr);
        table->setSize(QSizeF(200, 150));
    }

    void TearDown() override
    {
        // The view was given pointers to the table, the host, the document and the window, so it
        // must go before the base class takes its part down.
        view.reset();
        WindowDocumentTest::TearDown();
    }

    void showTable()
    {
        view = std::make_unique<qw::TableItemView>(table, &host, qw::ViewEnv{document, &window, {}});
        view->updateNow();
    }

    qw::ContentViewState window;
    TableWindowHost host;
    qw::DataTable *table = nullptr;
    std::unique_ptr<qw::TableItemView> view;
};

TEST_F(TableDocumentTest, AZoomedWindowShowsTheTableLargerWithoutShrinkingIt)
{
    window.setScaleFactor(2.0);
    showTable();
    EXPECT_EQ(view->viewState()->objectSize(), QSizeF(400, 300));
    // Pending events run first, so that a scaled size written back late would still be caught: the
    // stored size stays 200 by 150.
    QApplication::processEvents();
    EXPECT_EQ(table->size(), QSizeF(200, 150));
}

TEST_F(TableDocumentTest, TheViewStateIsWrittenBeforeTheDocumentSaves)
{
    showTable();
    view->viewState()->setSortedColumnIndex(2);
    window.storeViewState();
    EXPECT_TRUE(table->viewState().contains("\"sortedColumnIndex\":2"));
}

// A table that fits its frame keeps fitting as the window zooms out, its lines and columns shrinking with
// the frame, and zooming back in gives it its sizes exactly as they were.
TEST_F(TableDocumentTest, ATableThatFitsItsFrameNeedsNoVerticalScrollBarAfterZoomingOut)
{
    showTable();
    const auto settleZoom = [this](double scale) {
        window.setScaleFactor(scale);
        // Work done in one round may queue more for the next, hence several rounds before the view
        // is looked at.
        for (int round = 0; round < 3; ++round) {
            qw::test::drainMainQueue();
            QApplication::processEvents();
        }
        view->updateNow();
    };
    qw::TableGridView *grid = view->grid();
    ASSERT_FALSE(grid->verticalScrollBar()->isVisibleTo(grid)) << "the new table does not fit its frame";
    const QList<double> heights = view->viewState()->rowHeights();
    const QList<double> widths = view->viewState()->columnWidths();

    // Two zoom steps of 1.1 each: the second is a scale of about 0.826, where the frame is about
    // 165 by 124.
    for (double scale : {1 / 1.1, 1 / 1.21}) {
        settleZoom(scale);
        EXPECT_FALSE(grid->verticalScrollBar()->isVisibleTo(grid)) << "at scale " << scale;
        EXPECT_EQ(view->viewState()->objectSize(), QSizeF(200, 150) * scale);
    }
    settleZoom(1.0);
    const auto expectSameLengths = [](const QList<double> &actual, const QList<double> &expected) {
        // Leaves the lambda before at() could read past the end of a shorter list.
        ASSERT_EQ(actual.size(), expected.size());
        for (qsizetype i = 0; i < actual.size(); ++i)
            EXPECT_NEAR(actual.at(i), expected.at(i), 1e-9) << "at " << i;
    };
    expectSameLengths(view->viewState()->rowHeights(), heights);
    expectSameLengths(view->viewState()->columnWidths(), widths);
    EXPECT_FALSE(grid->verticalScrollBar()->isVisibleTo(grid));
}

// Sends a press, moves and a release of the left button from `from` to `to` over `widget`.
void dragTableGridThumb(QWidget *widget, QPoint from, QPoint to)
{
    const auto send = [widget](QEvent::Type type, QPoint at, Qt::MouseButtons held) {
        QMouseEvent event(type, at, widget->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
    };
    send(QEvent::MouseButtonPress, from, Qt::LeftButton);
    // Four moves, each a quarter of the way further; the last one lands exactly on `to`.
    for (int step = 1; step <= 4; ++step)
        send(QEvent::MouseMove, from + (to - from) * step / 4, Qt::LeftButton);
    // Qt leaves the released button out of the held ones.
    send(QEvent::MouseButtonRelease, to, Qt::NoButton);
}

// A grid wider than its frame scrolls as scroll bars do: at first the row numbers and the first columns
// show, the value is 0 and the thumb, drawn darker than its groove, stands at the left; dragging the thumb
// to the right end shows the last column.
TEST_F(TableDocumentTest, TheGridsHorizontalScrollBarStandsWhereTheShownColumnsAre)
{
    showTable();
    view->show();
    QApplication::processEvents();
    view->updateNow();
    qw::TableGridView *grid = view->grid();
    auto *bar = qobject_cast<qw::TableGridScrollBar *>(grid->horizontalScrollBar());
    ASSERT_NE(bar, nullptr);
    ASSERT_GT(bar->maximum(), 0) << "the new table fits its frame";
    EXPECT_EQ(bar->value(), 0);
    EXPECT_EQ(grid->columnViewportPosition(0), 0);
    QRect thumb = bar->thumbRect();
    EXPECT_LT(thumb.center().x(), bar->width() / 2);

    const QImage painted = bar->grab().toImage();
    // A point 10 pixels right of the thumb, kept at least 20 from the bar's right end.
    const QPoint groove(std::min(thumb.right() + 10, bar->width() - 20), thumb.center().y());
    EXPECT_LT(qGray(painted.pixel(thumb.center())), qGray(painted.pixel(groove))) << "the thumb looks like the groove";

    // Aims at the bar's last pixel, further than the thumb's centre can go, so the value has to
    // stop at its maximum.
    dragTableGridThumb(bar, thumb.center(), QPoint(bar->width() - 1, thumb.center().y()));
    EXPECT_EQ(bar->value(), bar->maximum());
    const int last = grid->model()->columnCount() - 1;
    // The last column's right edge meets the viewport's: nothing is cut off and no gap is left.
    EXPECT_EQ(grid->columnViewportPosition(last) + grid->columnWidth(last), grid->viewport()->width());
    thumb = bar->thumbRect();
    EXPECT_GT(thumb.center().x(), bar->width() / 2);
}

} // namespace
