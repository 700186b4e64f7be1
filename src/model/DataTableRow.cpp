/*
 * Reaches a row's table and cells through the store's relationships and finds a cell's text by its
 * position among the cells.
 */
#include "model/DataTableRow.h"

#include "model/DataTable.h"
#include "model/TableCell.h"

namespace qw {

DataTable *DataTableRow::table() const
{
    return relatedObject<DataTable>(QStringLiteral("table"));
}

void DataTableRow::setTable(DataTable *table)
{
    setRelatedObject(QStringLiteral("table"), table);
}

QList<TableCell *> DataTableRow::cells() const
{
    return relatedObjects<TableCell>(QStringLiteral("tableCells"));
}

QString DataTableRow::columnText(qint64 column) const
{
    const QList<ManagedObject *> members = relatedObjects(QStringLiteral("tableCells"));
    // With three cells, columns 0 to 2 are read, while -1 and 3 give an empty text.
    if (column < 0 || column >= members.size())
        return {};
    const auto *cell = dynamic_cast<const TableCell *>(members.at(column));
    return cell ? cell->text() : QString();
}

} // namespace qw
