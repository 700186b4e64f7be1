#pragma once

#include "model/DocumentModel.h"
#include "model/ModelObject.h"

namespace qw {

class DataTable;
class TableCell;

// One row of a data table: its cells in column order. Rows have no position of their own.
class DataTableRow : public ModelObject
{
public:
    DataTableRow() : ModelObject(identifierKey()) {}

    static QString entityName() { return EntityName::dataTableRow; }
    static QString identifierKey() { return QStringLiteral("id"); }
    static FetchRequest fetchRequest() { return FetchRequest(entityName()); }

    QUuid id() const { return identifier(); }
    DataTable *table() const;
    void setTable(DataTable *table);
    QList<TableCell *> cells() const;
    qsizetype cellCount() const { return relatedObjectCount(QStringLiteral("tableCells")); }

    // The text of the row's cell in that column: empty for a column outside the row, a missing cell or a
    // cell without value. Row sorting compares rows by it.
    QString columnText(qint64 column) const;
};

} // namespace qw
