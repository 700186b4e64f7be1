/*
 * Draws a table's grid at a scale that fits a given width. fitTo() chooses the scale and fixes the
 * widget's size; paintEvent() and printedRowAt() then use that same scale, so the rows reported
 * for page breaks match the rows painted. Sizes and contents are asked from the grid and its model
 * each time and not copied, so fitTo() has to run again when the grid's sizes change.
 */
#include "tables/PrintedTableGrid.h"

#include "tables/TableGridModel.h"
#include "tables/TableGridPaths.h"
#include "tables/TableGridView.h"
#include "text/RuledLines.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace qw {

namespace {

// The room kept between a cell's text and its lines.
constexpr int kPrintedCellPadding = 2;

// Each size is handed over one pixel smaller than the grid's own, a row of 20 as 19. The text
// rectangles in paintEvent() leave out the same pixel, so the two must change together.
TableGridPaths::Input printedGridInput(const TableGridView &grid)
{
    TableGridPaths::Input input{{}, {}, 0.0, 1.0, 1.0};
    const TableGridModel *model = grid.gridModel();
    for (int row = 0; row < model->rowCount(); ++row)
        input.rowHeights.append(grid.rowHeight(row) - 1);
    for (int column = 0; column < model->columnCount(); ++column)
        input.columnWidths.append(grid.columnWidth(column) - 1);
    // value() gives 0 for a table without columns, where an index would fail.
    input.firstColumnBorder = input.columnWidths.value(0);
    return input;
}

} // namespace

// Keeps a reference, so the grid must outlive this widget.
PrintedTableGrid::PrintedTableGrid(const TableGridView &grid, QWidget *parent)
    : QWidget(parent)
    , grid_(grid)
{
}

QSize PrintedTableGrid::wholeSize() const
{
    const TableGridPaths::Input input = printedGridInput(grid_);
    // One more pixel each way for the closing lines.
    return {int(std::ceil(TableGridPaths::gridWidth(input))) + 1, int(std::ceil(TableGridPaths::gridHeight(input))) + 1};
}

void PrintedTableGrid::fitTo(int availableWidth)
{
    const QSize whole = wholeSize();
    // Scales down but never up: a grid 1000 wide gets 0.5 for a width of 500 and stays at 1 for a
    // width of 2000.
    scale_ = availableWidth > 0 && whole.width() > availableWidth ? double(availableWidth) / whole.width() : 1.0;
    // Rounded up, so that a fraction of a pixel at the right or bottom edge isn't cut off.
    setFixedSize(std::max(1, int(std::ceil(whole.width() * scale_))), std::max(1, int(std::ceil(whole.height() * scale_))));
    update();
}

// Takes y and answers in the widget's own, scaled coordinates. A row holds its top edge but not
// its bottom edge. With rows 20 high and scale 0.5, y = 12 lies in the second row, from 10 to 20.
// Above the first row or below the last one the result is an empty rectangle.
QRectF PrintedTableGrid::printedRowAt(double y) const
{
    const TableGridModel *model = grid_.gridModel();
    double top = 0;
    for (int row = 0; row < model->rowCount() && top * scale_ <= y; ++row) {
        const double bottom = top + grid_.rowHeight(row);
        if (y < bottom * scale_)
            return QRectF(0, top * scale_, width(), (bottom - top) * scale_);
        top = bottom;
    }
    return {};
}

void PrintedTableGrid::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setClipRegion(event->region());
    // From here on coordinates are those of the unscaled grid, while the event's rectangle stays
    // scaled; the test for shown rows multiplies by scale_ for that reason.
    painter.scale(scale_, scale_);
    const TableGridPaths::Input input = printedGridInput(grid_);
    const QColor lines = grid_.palette().color(QPalette::Mid);
    QColor stripe = lines;
    stripe.setAlphaF(0.2f);
    painter.fillPath(TableGridPaths::rowStripesPath(input), stripe);
    painter.save();
    painter.setPen(QPen(lines, 1.0, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    // A line one unit wide is centred on its path, so the half unit makes it fill whole pixels at
    // scale 1 instead of straddling two. The restore() below keeps this shift away from the text.
    painter.translate(0.5, 0.5);
    painter.drawPath(TableGridPaths::gridLinesPath(input));
    painter.restore();

    const TableGridModel *model = grid_.gridModel();
    // A row the sheet shows only a sliver of, as page breaks at whole points leave them, prints its text on
    // the sheet beside it alone.
    const QRectF exposed = printedLinesClip(QRectF(event->rect()));
    double top = 0;
    for (int row = 0; row < model->rowCount(); ++row) {
        const double height = grid_.rowHeight(row);
        // A row outside the exposed part skips its cells, but its height is still added below, or
        // the rows after it would move up.
        const bool rowShown = (top + height) * scale_ > exposed.top() && top * scale_ < exposed.bottom();
        double left = 0;
        for (int column = 0; rowShown && column < model->columnCount(); ++column) {
            const double width = grid_.columnWidth(column);
            const QModelIndex index = model->index(row, column);
            const QString text = model->data(index, Qt::DisplayRole).toString();
            if (!text.isEmpty()) {
                const QVariant font = model->data(index, Qt::FontRole);
                painter.setFont(font.isValid() ? font.value<QFont>() : grid_.font());
                const QVariant foreground = model->data(index, Qt::ForegroundRole);
                painter.setPen(foreground.isValid() ? foreground.value<QBrush>().color() : QColor(Qt::black));
                const QVariant alignment = model->data(index, Qt::TextAlignmentRole);
                const int flags = (alignment.isValid() ? alignment.toInt() : int(Qt::AlignLeft | Qt::AlignVCenter));
                // Leaves out the line's pixel and pads left and right, not above and below.
                const QRectF cell = QRectF(left, top, width - 1, height - 1)
                                        .adjusted(kPrintedCellPadding, 0, -kPrintedCellPadding, 0);
                painter.drawText(cell, flags | Qt::TextWordWrap, text);
            }
            left += width;
        }
        top += height;
    }
}

} // namespace qw

#include "moc_PrintedTableGrid.cpp"
