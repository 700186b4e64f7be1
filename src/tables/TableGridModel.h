#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QList>
#include <QPointer>

namespace qw {

class DataTable;
class DataTableRow;
class ObjectContext;
class TableCell;
class TableHeaderCell;
class TableSelection;
class TableViewState;

// The cells of a table view as a Qt model: row 0 is the header line (the column titles) and column 0 the
// row numbers (1, 2, 3 in display order); row r + 1, column c + 1 is the cell of the row at display position
// r in column c. Titles and cell texts are edited in place; the selection shows as a tinted background.
class TableGridModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    static inline const QString headerPlaceholder = QStringLiteral("Header");
    static inline const QString cellPlaceholder = QStringLiteral("Content");
    // The row-number and cell help texts.
    static QString rowNumberHelpText();
    static QString cellHelpText();
    static QString sortButtonHelpText();

    TableGridModel(DataTable *table, TableViewState *state, TableSelection *selection, QObject *parent = nullptr);

    // Reads the table and its display order again.
    void reload();
    const QList<DataTableRow *> &displayedRows() const { return rows_; }
    // The cell or header cell at an index; null elsewhere.
    TableCell *cellAt(const QModelIndex &index) const;
    TableHeaderCell *headerCellAt(const QModelIndex &index) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    void setHighlightColor(const QColor &color) { highlight_ = color; }

private:
    bool isHighlighted(const QModelIndex &index) const;
    // False once the table is deleted or its store is gone: a field that closes with its window then
    // has nothing to write into.
    bool tableIsAlive() const;

    DataTable *table_;
    QPointer<ObjectContext> context_;
    TableViewState *state_;
    TableSelection *selection_;
    QList<DataTableRow *> rows_;
    QList<TableHeaderCell *> headers_;
    QList<QList<TableCell *>> cells_;
    QColor highlight_{0, 122, 255, 51};
};

} // namespace qw
