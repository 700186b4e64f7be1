/*
 * Checks the geometry of a table's grid. The first suite takes line and stripe paths apart into
 * coordinates and compares them with a table of cases; the second checks how measured sizes are
 * merged with stored ones and how measuring responds to text. Neither needs a view.
 */
#include "tables/TableGridPaths.h"

#include <gtest/gtest.h>

namespace qw::test {
namespace {

// The x of every vertical line and the y of every horizontal line of a path of separate segments.
struct GridLines
{
    QList<double> horizontal;
    QList<double> vertical;
};

GridLines linesOf(const QPainterPath &path)
{
    GridLines lines;
    // Elements are taken in pairs, the start and the end of a segment. A path that joined several
    // lines in one subpath would be read wrongly.
    for (int i = 0; i + 1 < path.elementCount(); i += 2) {
        const QPainterPath::Element from = path.elementAt(i);
        const QPainterPath::Element to = path.elementAt(i + 1);
        if (from.y == to.y)
            lines.horizontal.append(from.y);
        else
            lines.vertical.append(from.x);
    }
    return lines;
}

struct GridCase
{
    const char *name;
    TableGridPaths::Input input;
    QList<double> horizontal;
    QList<double> vertical;
    QList<QRectF> stripes;
};

class TableGridPathsTest : public ::testing::TestWithParam<GridCase>
{
};

TEST_P(TableGridPathsTest, LinesCloseTheGridAndStripesCoverEveryOtherLine)
{
    const GridCase &grid = GetParam();
    const GridLines lines = linesOf(TableGridPaths::gridLinesPath(grid.input));
    EXPECT_EQ(lines.horizontal, grid.horizontal);
    EXPECT_EQ(lines.vertical, grid.vertical);
    QList<QRectF> stripes;
    for (const QPolygonF &polygon : TableGridPaths::rowStripesPath(grid.input).toSubpathPolygons())
        stripes.append(polygon.boundingRect());
    EXPECT_EQ(stripes, grid.stripes);
    if (!grid.vertical.isEmpty()) {
        EXPECT_EQ(grid.vertical.last(), TableGridPaths::gridWidth(grid.input));
        EXPECT_EQ(grid.horizontal.last(), TableGridPaths::gridHeight(grid.input));
    }
}

// In ThreeColumns the first width, 7, is not used: the row number width 60 stands in for it.
// Vertical lines fall at 60 + 1 = 61, 61 + 100 + 1 = 162 and 162 + 80 = 242, with nothing added
// after the last column, while each row adds 1 to its height: 26, 52, 78.
INSTANTIATE_TEST_SUITE_P(
    Cases, TableGridPathsTest,
    ::testing::Values(
        GridCase{"HeaderOnlyOneColumn", {{20}, {999}, 30}, {0, 21}, {0, 30}, {QRectF(0, 0, 30, 21)}},
        GridCase{"ThreeColumns", {{25, 25, 25}, {7, 100, 80}, 60}, {0, 26, 52, 78}, {0, 61, 162, 242},
                 {QRectF(0, 0, 242, 26), QRectF(0, 52, 242, 26)}},
        GridCase{"OneDataRowAndColumn", {{20, 30}, {0, 50}, 10}, {0, 21, 52}, {0, 11, 61}, {QRectF(0, 0, 61, 21)}},
        GridCase{"NoRows", {{}, {0, 50}, 10}, {}, {}, {}},
        GridCase{"NoColumns", {{25}, {}, 10}, {}, {}, {}}),
    [](const ::testing::TestParamInfo<GridCase> &info) { return std::string(info.param.name); });

} // namespace
} // namespace qw::test

#include "tables/TableGeometry.h"

namespace qw::test {
namespace {

TEST(TableGeometryTest, MeasuredSizesReplaceStoredOnesOnlyBeyondTheTolerance)
{
    // Differences of 3 and 2 keep the stored size, one of 15 takes the measured 40.
    EXPECT_EQ(TableGeometry::settled({100, 25, 25, 30}, {103, 23, 40, 30}), QList<double>({100, 25, 40, 30}));
    EXPECT_EQ(TableGeometry::settled({100, 25}, {50}), QList<double>({50, 25})) << "the stored count stays";

    QFont font;
    font.setPixelSize(12);
    const TableGeometry::Measured measured =
        TableGeometry::measure({"Header", "H"}, {{"a much longer cell text", "x"}, {"two\nlines", "y"}}, font, font);
    // The sizes include the header line and the row number column, so index 1 is the first data
    // row or column.
    ASSERT_EQ(measured.rowHeights.size(), 3);
    ASSERT_EQ(measured.columnWidths.size(), 3);
    EXPECT_GT(measured.columnWidths.at(1), measured.columnWidths.at(2));
    EXPECT_GE(measured.columnWidths.at(2), TableGeometry::minimumCellWidth);
    EXPECT_GT(measured.rowHeights.at(2), measured.rowHeights.at(1)) << "a second line makes its row higher";
}

} // namespace
} // namespace qw::test
