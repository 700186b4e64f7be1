#pragma once

#include <QList>
#include <QObject>
#include <QSet>

#include <optional>

namespace qw {

class DataTableRow;
class TableCell;
class TableHeaderCell;
class TableViewState;

// Where a cell stands in a table view: its row's position in the display order and its position among
// its row's cells; either is absent when it cannot be found.
struct TableCoordinate
{
    std::optional<qsizetype> rowIndex;
    std::optional<qsizetype> columnIndex;
    friend bool operator==(const TableCoordinate &, const TableCoordinate &) = default;
};

// The three independent selections of a table view (rows, column positions, cells) and the rules by which
// clicks change them. Selecting one kind through a click empties the other two: a click on a row number
// empties cells and columns, a column selection empties rows and cells, a cell gaining the focus empties
// rows and columns. Modifiers: Shift extends a series, Ctrl toggles one element, Alt on a header's sort
// button selects columns instead of sorting.
class TableSelection : public QObject
{
    Q_OBJECT

public:
    explicit TableSelection(TableViewState *state, QObject *parent = nullptr);

    const QSet<DataTableRow *> &rows() const { return rows_; }
    const QSet<qint64> &columnIndexes() const { return columns_; }
    const QSet<TableCell *> &cells() const { return cells_; }
    bool isEmpty() const { return rows_.isEmpty() && columns_.isEmpty() && cells_.isEmpty(); }

    void setRows(const QSet<DataTableRow *> &rows);
    void setColumnIndexes(const QSet<qint64> &columns);
    void setCells(const QSet<TableCell *> &cells);
    void clear();

    TableCoordinate coordinate(const TableCell *cell) const;

    // Extends the row selection to the row at `position` (nothing: empties it).
    void continuousRowSelection(std::optional<qsizetype> position);
    // Selects the rectangle from the cell selection's near edge to `cell` (null: empties it).
    void continuousCellSelection(TableCell *cell);

    // A click on the number of the row at display position `position`.
    void clickRowNumber(qsizetype position, Qt::KeyboardModifiers modifiers);
    // An Alt-click on the sort button of column `column`.
    void clickColumn(qint64 column, Qt::KeyboardModifiers modifiers);
    // A cell's editor gained the focus. Without Shift it becomes the anchor and the cell selection empties;
    // with Shift the series extends to it, from the anchor when no cell is selected yet.
    void focusCell(TableCell *cell, Qt::KeyboardModifiers modifiers);
    // The Table menu's Select Row and Select Column: add to what is selected.
    void addRowOf(const TableCell *cell);
    void addColumnOf(const TableCell *cell);
    void addColumnOf(const TableHeaderCell *headerCell);

    // The lowest and highest display positions of the selected rows that are displayed; nothing when none is.
    static std::optional<std::pair<qsizetype, qsizetype>> selectedRowSpan(const QSet<DataTableRow *> &rows,
                                                                        const QList<DataTableRow *> &displayed);

signals:
    void changed();

private:
    // The cells from the bounds of `from` to the cell at display row `r`, column `k`; nothing when none of
    // `from` can be placed.
    std::optional<QSet<TableCell *>> rectangleTo(const QSet<TableCell *> &from, qsizetype r, qsizetype k) const;

    TableViewState *state_;
    QSet<DataTableRow *> rows_;
    QSet<qint64> columns_;
    QSet<TableCell *> cells_;
    TableCell *anchor_ = nullptr;
};

} // namespace qw
