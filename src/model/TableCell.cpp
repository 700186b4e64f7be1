/*
 * Links a cell to its row through the tableRow relationship, keeping no pointer of its own.
 */
#include "model/TableCell.h"

#include "model/DataTableRow.h"

namespace qw {

DataTableRow *TableCell::tableRow() const
{
    return relatedObject<DataTableRow>(QStringLiteral("tableRow"));
}

void TableCell::setTableRow(DataTableRow *row)
{
    setRelatedObject(QStringLiteral("tableRow"), row);
}

} // namespace qw
