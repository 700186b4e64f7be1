#pragma once

#include <QList>
#include <QPainterPath>

namespace qw {

// The background of a table's grid: the lines along the top of every line of the grid and below the last,
// and along the left of every column and right of the last; and a band behind the header line and every
// second line after it. Heights and widths are the view state's (header line and row-number column first);
// the row-number column is `firstColumnBorder` wide instead of widths[0]. Both paths are empty when either
// list is.
//
// The lines close the grid exactly: the last vertical line stands at the grid's width
// W = border + (n - 1) * columnSpacing + widths[1] + ... + widths[n - 1], where the horizontal lines end.
class TableGridPaths
{
public:
    struct Input
    {
        QList<double> rowHeights;
        QList<double> columnWidths;
        double firstColumnBorder = 0.0;
        double rowSpacing = 1.0;
        double columnSpacing = 1.0;
    };

    static double gridWidth(const Input &input);
    static double gridHeight(const Input &input);
    // Each line its own subpath, from -0.5 before the top or left edge so the corner is closed.
    static QPainterPath gridLinesPath(const Input &input);
    static QPainterPath rowStripesPath(const Input &input);
};

} // namespace qw
