#pragma once

#include "model/DocumentModel.h"
#include "model/ModelObject.h"

namespace qw {

class DataTable;

// The title of one column of a data table.
class TableHeaderCell : public ModelObject
{
public:
    TableHeaderCell() : ModelObject(identifierKey()) {}

    static QString entityName() { return EntityName::tableHeaderCell; }
    static QString identifierKey() { return QStringLiteral("id"); }
    static FetchRequest fetchRequest() { return FetchRequest(entityName()); }

    QUuid id() const { return identifier(); }
    // The column's title; empty when unset.
    QString text() const { return value(QStringLiteral("value")).toString(); }
    void setText(const QString &text) { setValue(QStringLiteral("value"), text); }

    DataTable *table() const;
    // Appends the header cell to the table's columns.
    void setTable(DataTable *table);
};

} // namespace qw
