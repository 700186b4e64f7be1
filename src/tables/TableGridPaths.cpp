/*
 * Turns row heights and column widths into the painter paths of a grid's lines and stripes. Both
 * paths take their width from the same sum, and nothing is kept between calls. Coordinates start
 * at 0 in the grid's top left corner, so scrolling is left to the caller's painter.
 */
#include "tables/TableGridPaths.h"

#include <numeric>

namespace qw {

double TableGridPaths::gridWidth(const Input &input)
{
    const qsizetype n = input.columnWidths.size();
    if (n == 0)
        return 0.0;
    // Starting at begin() + 1 leaves out widths[0], and is valid only because an empty list has
    // already returned.
    const double widths = std::accumulate(input.columnWidths.begin() + 1, input.columnWidths.end(), 0.0);
    return input.firstColumnBorder + double(n - 1) * input.columnSpacing + widths;
}

double TableGridPaths::gridHeight(const Input &input)
{
    const qsizetype m = input.rowHeights.size();
    if (m == 0)
        return 0.0;
    const double heights = std::accumulate(input.rowHeights.begin(), input.rowHeights.end(), 0.0);
    return double(m - 1) * input.rowSpacing + 1.0 + heights;
}

QPainterPath TableGridPaths::gridLinesPath(const Input &input)
{
    QPainterPath path;
    const qsizetype m = input.rowHeights.size();
    const qsizetype n = input.columnWidths.size();
    if (m == 0 || n == 0)
        return path;
    const double width = gridWidth(input);
    const double height = gridHeight(input);
    auto horizontal = [&](double y) {
        path.moveTo(-0.5, y);
        path.lineTo(width, y);
    };
    auto vertical = [&](double x) {
        path.moveTo(x, -0.5);
        path.lineTo(x, height);
    };
    double y = 0.0;
    horizontal(y);
    for (double rowHeight : input.rowHeights) {
        y += rowHeight + input.rowSpacing;
        horizontal(y);
    }
    vertical(0.0);
    // With a border of 20, widths {20, 50, 30} and spacing 1, the lines stand at 0, 21, 72 and
    // 102; the last column adds no spacing, so the final line meets gridWidth: 20 + 2 + 80.
    double x = n > 1 ? input.firstColumnBorder + input.columnSpacing : input.firstColumnBorder;
    vertical(x);
    for (qsizetype column = 1; column < n; ++column) {
        x += input.columnWidths.at(column) + (column < n - 1 ? input.columnSpacing : 0.0);
        vertical(x);
    }
    return path;
}

QPainterPath TableGridPaths::rowStripesPath(const Input &input)
{
    QPainterPath path;
    if (input.rowHeights.isEmpty() || input.columnWidths.isEmpty())
        return path;
    const double width = gridWidth(input);
    double y = 0.0;
    for (qsizetype row = 0; row < input.rowHeights.size(); ++row) {
        const double rowHeight = input.rowHeights.at(row);
        if (row % 2 == 0)
            path.addRect(0.0, y, width, rowHeight + input.rowSpacing);
        y += rowHeight + 1.0;
    }
    return path;
}

} // namespace qw
