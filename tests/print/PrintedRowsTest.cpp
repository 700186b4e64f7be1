#include "print/PrintedRows.h"

#include "support/TemporaryFolder.h"

#include <QImage>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>

#include <gtest/gtest.h>

using namespace qw;

namespace {

// Ten rows "Row 0" … "Row 9" of 20 points, 5 points apart, each with its page number at the right edge
// and a leader between; the odd rows start 30 points in.
class PrintedRowsTest : public ::testing::Test
{
protected:
    static constexpr int rowHeight = 20;
    static constexpr int rowGap = 5;
    static constexpr int rowCount = 10;

    void SetUp() override
    {
        std::vector<PrintedRow> made;
        for (int index = 0; index < rowCount; ++index) {
            PrintedRow row;
            row.top = index * (rowHeight + rowGap);
            row.height = rowHeight;
            row.left = index % 2 ? 30 : 0;
            row.baseline = 15;
            row.addText(QStringLiteral("Row %1").arg(index), QFont(), 2);
            row.addText(QString::number(100 + index), QFont(), 0, QPalette::Link).alignedRight = true;
            row.leader = PrintedRow::Leader::stroked;
            row.leaderStart = 60;
            row.leaderEndFromRight = 30;
            made.push_back(std::move(row));
        }
        rows.setRows(std::move(made), 0);
        rows.setFixedWidth(300);
    }

    static double rowTop(int index) { return index * (rowHeight + rowGap); }

    PrintedRows rows;
};

TEST_F(PrintedRowsTest, TheHeightReachesTheLastRow)
{
    EXPECT_EQ(rows.height(), rowTop(rowCount - 1) + rowHeight);
    EXPECT_EQ(rows.sizeHint().height(), rows.height());
}

// The row holding y reaches across the view; tops belong to their row, bottoms and gaps to none.
TEST_F(PrintedRowsTest, RowRectAtFindsTheRowHoldingY)
{
    const struct
    {
        double y;
        int row; // -1: none
    } cases[] = {{-1, -1}, {0, 0}, {19.5, 0}, {20, -1}, {24.9, -1}, {25, 1}, {rowTop(7) + 10, 7},
                 {rowTop(9) + rowHeight - 0.1, 9}, {rowTop(9) + rowHeight, -1}, {10000, -1}};
    for (const auto &each : cases) {
        SCOPED_TRACE(each.y);
        const QRectF expected = each.row < 0 ? QRectF() : QRectF(0, rowTop(each.row), 300, rowHeight);
        EXPECT_EQ(rows.rowRectAt(each.y), expected);
    }
}

// A page slice paints the rows it reaches into, part or whole, and no other.
TEST_F(PrintedRowsTest, APaintPaintsOnlyTheExposedRows)
{
    QImage page(300, rows.height(), QImage::Format_ARGB32);
    const struct
    {
        QRect exposed;
        int painted;
    } cases[] = {{QRect(0, int(rowTop(2)), 300, 2 * (rowHeight + rowGap)), 2},
                 {QRect(0, int(rowTop(2)) + 10, 300, rowHeight), 2},
                 {QRect(0, int(rowTop(4)) + rowHeight, 300, rowGap), 0},
                 {QRect(0, 0, 300, rows.height()), rowCount}};
    for (const auto &each : cases) {
        SCOPED_TRACE(each.exposed.y());
        page.fill(Qt::white);
        rows.render(&page, each.exposed.topLeft(), QRegion(each.exposed));
        EXPECT_EQ(rows.lastPaintedRowCount(), each.painted);
    }
}

// Texts are drawn from the row's left edge plus their offset; right-aligned ones end at the view's right.
TEST_F(PrintedRowsTest, TextsStandAtTheirPlacesAndPrintAsText)
{
    QImage image(300, rows.height(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    rows.render(&image);
    const auto inkIn = [&image](const QRect &area) {
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (qGray(image.pixel(x, y)) < 128)
                    return true;
        return false;
    };
    const int row1 = int(rowTop(1));
    EXPECT_FALSE(inkIn(QRect(0, row1, 31, rowHeight))) << "The second row's text starts 30 points in.";
    EXPECT_TRUE(inkIn(QRect(32, row1, 20, rowHeight)));
    EXPECT_TRUE(inkIn(QRect(280, row1, 20, rowHeight))) << "The page number ends at the right edge.";

    TemporaryFolder folder;
    const QString path = folder.path() + QStringLiteral("/rows.pdf");
    {
        QPdfWriter writer(path);
        QPainter painter(&writer);
        rows.render(&painter);
    }
    QPdfDocument pdf;
    ASSERT_EQ(pdf.load(path), QPdfDocument::Error::None);
    const QString text = pdf.getAllText(0).text();
    EXPECT_TRUE(text.contains(QStringLiteral("Row 0"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Row 9")));
    EXPECT_TRUE(text.contains(QStringLiteral("109")));
}

} // namespace
