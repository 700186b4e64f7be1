/*
 * Reads and reorders a table's header cells and rows through named relationships of the store, and
 * has rows that come without a stored order put into one as the table is fetched.
 */
#include "model/DataTable.h"

#include "model/DataTableRow.h"
#include "model/TableHeaderCell.h"
#include "model/TableRowOrder.h"
#include "platform/store/ObjectContext.h"

namespace qw {

QList<TableHeaderCell *> DataTable::headerCells() const
{
    return relatedObjects<TableHeaderCell>(QStringLiteral("tableHeaderCells"));
}

QList<DataTableRow *> DataTable::rows() const
{
    return relatedObjects<DataTableRow>(QStringLiteral("tableRows"));
}

void DataTable::setRowOrder(const QList<DataTableRow *> &order)
{
    setRelatedObjectsOrder(QStringLiteral("tableRows"), QList<ManagedObject *>(order.begin(), order.end()));
}

void DataTable::awakeFromFetch()
{
    ParagraphItem::awakeFromFetch();
    // Without a context there is nobody to ask about a stored order, so the rows then stay as they
    // were loaded.
    if (ObjectContext *loading = context(); loading && loading->loadedWithoutStoredOrder(this, QStringLiteral("tableRows")))
        TableRowOrder::orderLoadedRows(this);
}

} // namespace qw
