#pragma once

#include "print/PrintedRowHolder.h"

#include <QSize>
#include <QWidget>

namespace qw {

class TableGridView;

// The printed form of a table's grid: every cell (the header line and the row numbers included) at the
// row heights and column widths the grid has, with its lines and stripes, without scroll bars or sort
// buttons. A grid wider than the room it has is scaled down as a whole to that width; a taller one is as
// tall as it needs, and the page breaks continue it on the next page. The grid it shows stays hidden and
// only lends its sizes and its model. A page ends above a row it would cut.
class PrintedTableGrid : public QWidget, public PrintedRowHolder
{
    Q_OBJECT

public:
    PrintedTableGrid(const TableGridView &grid, QWidget *parent = nullptr);

    // The size of the whole grid at scale 1.
    QSize wholeSize() const;
    // Takes the whole grid's size, scaled down to `availableWidth` when it is wider (no limit when that is
    // not above 0).
    void fitTo(int availableWidth);
    double scale() const { return scale_; }

    QRectF printedRowAt(double y) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const TableGridView &grid_;
    double scale_ = 1.0;
};

} // namespace qw
