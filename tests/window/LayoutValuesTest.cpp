#include "window/LayoutValues.h"
#include "window/PageSizeReporter.h"

#include <gtest/gtest.h>

using namespace qw;
using namespace qw::layoutvalues;

namespace {

TEST(LayoutValues, EqualityDecidesWhatCountsAsAChange)
{
    // View sizes compare rounded to whole points, halves away from zero; no size is 0 by 0.
    EXPECT_EQ(ViewSize{QSizeF(100.4, 50)}, ViewSize{QSizeF(100.0, 50)});
    EXPECT_NE(ViewSize{QSizeF(100.5, 50)}, ViewSize{QSizeF(100.0, 50)});
    EXPECT_EQ(ViewSize{}, ViewSize{QSizeF(0.4, -0.4)});

    // A cell that only moved is the same cell.
    EXPECT_EQ((TableCellSizeData{QRectF(0, 0, 40, 20), 1, 2}), (TableCellSizeData{QRectF(90, 30, 40, 20), 1, 2}));
    EXPECT_NE((TableCellSizeData{QRectF(0, 0, 40, 20), 1, 2}), (TableCellSizeData{QRectF(0, 0, 40, 20), 2, 1}));

    // Title rectangles are never equal, not even to themselves; empty lists are.
    const RectData title{QRectF(0, 0, 10, 10)};
    EXPECT_NE(QList<RectData>{title}, QList<RectData>{title});
    EXPECT_EQ(QList<RectData>{}, QList<RectData>{});

    const DisplayableID page(QUuid::createUuid(), DisplayableType::page);
    EXPECT_EQ((PageSizeData{QRectF(0, 0, 10, 10), page}), (PageSizeData{QRectF(0, 0, 10, 10), page}));
    EXPECT_NE((PageSizeData{QRectF(0, 0, 10, 10), page}),
              (PageSizeData{QRectF(0, 0, 10, 10), DisplayableID(page.id(), DisplayableType::chapter)}));
    EXPECT_EQ(ParagraphItemRect{}, ParagraphItemRect{});
    EXPECT_NE((ParagraphItemRect{QRectF(0, 0, 1, 1), std::nullopt, std::nullopt}), ParagraphItemRect{});
}

TEST(LayoutValues, CellReportsMergeByCellInFirstSeenOrder)
{
    QList<TableCellSizeData> combined{{QRectF(0, 0, 10, 10), 0, 0}, {QRectF(0, 0, 10, 10), 1, 0}};
    mergeCellReport(combined, {{QRectF(0, 0, 30, 12), 0, 0}, {QRectF(0, 0, 5, 5), 0, 1}});
    ASSERT_EQ(combined.size(), 3);
    EXPECT_EQ(combined[0].bounds, QRectF(0, 0, 30, 12));
    EXPECT_EQ(combined[1].columnIndex, 1);
    EXPECT_EQ(combined[2].rowIndex, 1);

    QList<PageSizeData> pages{{QRectF(0, 0, 1, 1), {}}};
    replaceReport(pages, {{QRectF(0, 0, 2, 2), {}}});
    EXPECT_EQ(pages.size(), 1);
    EXPECT_EQ(pages[0].bounds.width(), 2);
}

// The last report's bottom edge is the page's height; 0 is not reported; the design publisher hears of
// every report, also without a print view; a reporter told not to report is silent.
TEST(LayoutValues, PageSizeReporterReportsTheLastBottomEdge)
{
    PrintEnvironment printing;
    printing.printing = true;
    printing.designPublisher = std::make_shared<DatePublisher>();
    int dates = 0;
    QObject::connect(printing.designPublisher.get(), &DatePublisher::published, [&] { ++dates; });
    QList<std::pair<double, DisplayableID>> heights;
    const auto receiver = [&](double height, const DisplayableID &id) { heights.append({height, id}); };
    const DisplayableID chapter(QUuid::createUuid(), DisplayableType::chapter);

    PageSizeReporter(printing, true, receiver).reportPageSizes({{QRectF(0, 0, 100, 50), {}}, {QRectF(0, 20, 100, 700), chapter}});
    EXPECT_EQ(heights, (QList<std::pair<double, DisplayableID>>{{720.0, chapter}}));
    EXPECT_EQ(dates, 1);

    PageSizeReporter(printing, true, receiver).reportPageSizes({{QRectF(0, 0, 100, 0), chapter}});
    PageSizeReporter(printing, true, receiver).reportPageSizes({});
    PageSizeReporter(printing, false, receiver).reportPageSizes({{QRectF(0, 0, 100, 300), chapter}});
    EXPECT_EQ(heights.size(), 1);
    EXPECT_EQ(dates, 1);

    PageSizeReporter(printing, true, {}).reportPageSizes({{QRectF(0, 0, 100, 300), chapter}});
    EXPECT_EQ(dates, 2);
}

} // namespace
