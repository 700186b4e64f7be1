/*
 * Compares view sizes by rounded value and folds a batch of cell reports into a running list in
 * place.
 */
#include "window/LayoutValues.h"

#include <cmath>

namespace qw::layoutvalues {

namespace {

QSizeF roundedViewSize(const ViewSize &value)
{
    const QSizeF size = value.size.value_or(QSizeF(0, 0));
    // Rounding makes steps, not a tolerance: 99.5 and 100.4 both give 100, while 100.4 and 100.5
    // differ.
    return QSizeF(std::round(size.width()), std::round(size.height()));
}

} // namespace

bool operator==(const ViewSize &a, const ViewSize &b)
{
    return roundedViewSize(a) == roundedViewSize(b);
}

void mergeCellReport(QList<TableCellSizeData> &combined, const QList<TableCellSizeData> &next)
{
    for (const TableCellSizeData &cell : next) {
        // Searches cells appended earlier in this loop too, so a cell repeated within `next` adds
        // one entry.
        const auto sameCell = std::find_if(combined.begin(), combined.end(), [&cell](const TableCellSizeData &earlier) {
            return earlier.columnIndex == cell.columnIndex && earlier.rowIndex == cell.rowIndex;
        });
        if (sameCell != combined.end())
            *sameCell = cell;
        else
            combined.append(cell);
    }
}

} // namespace qw::layoutvalues
