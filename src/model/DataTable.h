#pragma once

#include "model/DocumentModel.h"
#include "model/ParagraphItem.h"

namespace qw {

class DataTableRow;
class TableHeaderCell;

// A table embedded in a paragraph's or note's text: ordered header cells (the columns) and an unordered
// set of rows, each with one cell per column. Growth and export come with the items library
// (DataTableContent).
class DataTable : public ParagraphItem
{
public:
    static QString entityName() { return EntityName::dataTable; }
    static QString identifierKey() { return QStringLiteral("id"); }
    static FetchRequest fetchRequest() { return FetchRequest(entityName()); }

    ParagraphItemKind kind() const override { return ParagraphItemKind::table; }

    QList<TableHeaderCell *> headerCells() const;
    // In a stable order (the order the rows were made in); the table views sort them themselves.
    QList<DataTableRow *> rows() const;
    qsizetype columnCount() const { return relatedObjectCount(QStringLiteral("tableHeaderCells")); }

    // The persisted state of the table view (JSON written by the view).
    QByteArray viewState() const { return value(QStringLiteral("viewState")).toByteArray(); }
    void setViewState(const QByteArray &state) { setValue(QStringLiteral("viewState"), state); }

    // Kept in memory only, false on creation and fetch; the table views reset them. Setting one announces a
    // change of the object.
    bool tableDataReload() const { return tableDataReload_; }
    void setTableDataReload(bool reload)
    {
        tableDataReload_ = reload;
        sendObjectDidChange();
    }
    bool tableReconfiguration() const { return tableReconfiguration_; }
    void setTableReconfiguration(bool reconfigure)
    {
        tableReconfiguration_ = reconfigure;
        sendObjectDidChange();
    }

private:
    bool tableDataReload_ = false;
    bool tableReconfiguration_ = false;
};

} // namespace qw
