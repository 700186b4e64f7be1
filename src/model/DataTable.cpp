#include "model/DataTable.h"

#include "model/DataTableRow.h"
#include "model/TableHeaderCell.h"

namespace qw {

QList<TableHeaderCell *> DataTable::headerCells() const
{
    return relatedObjects<TableHeaderCell>(QStringLiteral("tableHeaderCells"));
}

QList<DataTableRow *> DataTable::rows() const
{
    return relatedObjects<DataTableRow>(QStringLiteral("tableRows"));
}

} // namespace qw
