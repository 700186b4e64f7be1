/*
 * Links a header cell to its data table through the table relationship, keeping no pointer of its
 * own.
 */
#include "model/TableHeaderCell.h"

#include "model/DataTable.h"

namespace qw {

DataTable *TableHeaderCell::table() const
{
    return relatedObject<DataTable>(QStringLiteral("table"));
}

void TableHeaderCell::setTable(DataTable *table)
{
    setRelatedObject(QStringLiteral("table"), table);
}

} // namespace qw
