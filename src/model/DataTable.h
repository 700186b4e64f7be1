#pragma once

#include "model/DocumentModel.h"
#include "model/ParagraphItem.h"

namespace qw {

class DataTableRow;
class TableHeaderCell;

// A table embedded in a paragraph's or note's text: ordered header cells (the columns) and ordered rows,
// each with one cell per column. The rows' order is the one the user sees everywhere (TableRowOrder).
// Growth and export come with the items library (DataTableContent).
class DataTable : public ParagraphItem
{
public:
    static QString entityName() { return EntityName::dataTable; }
    static QString identifierKey() { return QStringLiteral("id"); }
    static FetchRequest fetchRequest() { return FetchRequest(entityName()); }

    ParagraphItemKind kind() const override { return ParagraphItemKind::table; }

    QList<TableHeaderCell *> headerCells() const;
    // In the table's order, which the table views, printing, export and the archive show.
    QList<DataTableRow *> rows() const;
    // Puts the rows in `order`, which must hold exactly the table's rows (else nothing changes).
    void setRowOrder(const QList<DataTableRow *> &order);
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

protected:
    void awakeFromFetch() override;

private:
    bool tableDataReload_ = false;
    bool tableReconfiguration_ = false;
};

} // namespace qw
