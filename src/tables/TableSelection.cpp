/*
 * Keeps three sets, of rows, column positions and cells, and turns clicks into new contents for
 * them. A click handler empties the other two kinds, computes a new set and passes it to a setter;
 * only the setters store a set and emit changed(). Row positions refer to the display order
 * fetched from the view state during the call, so spans and rectangles follow a new sort. The
 * anchor cell is remembered apart from the sets and is the starting corner of the first rectangle.
 */
#include "tables/TableSelection.h"

#include "model/DataTable.h"
#include "model/DataTableRow.h"
#include "model/TableCell.h"
#include "model/TableHeaderCell.h"
#include "tables/TableViewState.h"

#include <algorithm>

namespace qw {

TableSelection::TableSelection(TableViewState *state, QObject *parent) : QObject(parent), state_(state) {}

// An equal set returns early without a signal, so changed() means that the contents differ. The
// two setters below keep the same rule.
void TableSelection::setRows(const QSet<DataTableRow *> &rows)
{
    if (rows_ == rows)
        return;
    rows_ = rows;
    emit changed();
}

void TableSelection::setColumnIndexes(const QSet<qint64> &columns)
{
    if (columns_ == columns)
        return;
    columns_ = columns;
    emit changed();
}

void TableSelection::setCells(const QSet<TableCell *> &cells)
{
    if (cells_ == cells)
        return;
    cells_ = cells;
    emit changed();
}

// Each setter signals for itself, so up to three signals go out, and a directly connected listener
// that reacts to the first still finds the old columns and cells.
void TableSelection::clear()
{
    setRows({});
    setColumnIndexes({});
    setCells({});
}

// A null cell or one without a row leaves both indexes absent. A row that is not displayed leaves
// only rowIndex absent, so callers that need a full place must check both.
TableCoordinate TableSelection::coordinate(const TableCell *cell) const
{
    TableCoordinate result;
    DataTableRow *row = cell ? cell->tableRow() : nullptr;
    if (!row)
        return result;
    const QList<DataTableRow *> displayed = state_->sortedTableRows();
    if (const qsizetype position = displayed.indexOf(row); position >= 0)
        result.rowIndex = position;
    if (const qsizetype column = row->cells().indexOf(const_cast<TableCell *>(cell)); column >= 0)
        result.columnIndex = column;
    return result;
}

std::optional<std::pair<qsizetype, qsizetype>> TableSelection::selectedRowSpan(const QSet<DataTableRow *> &rows,
                                                                             const QList<DataTableRow *> &displayed)
{
    // The bounds start reversed, so the first row found replaces both. With five displayed rows
    // they start at (5, -1), and selected positions 3 and 1 end as (1, 3).
    qsizetype lowest = displayed.size();
    qsizetype highest = -1;
    for (DataTableRow *row : rows) {
        const qsizetype position = displayed.indexOf(row);
        if (position < 0)
            continue;
        lowest = std::min(lowest, position);
        highest = std::max(highest, position);
    }
    if (highest < 0)
        return std::nullopt;
    return std::pair{lowest, highest};
}

// Grows the selection from its nearer end and keeps what is selected, gaps included. With
// positions 2 and 4 selected, 6 adds 5 and 6, 0 adds 0 and 1, and 3 changes nothing because it
// lies within the span. A position out of range is ignored.
void TableSelection::continuousRowSelection(std::optional<qsizetype> position)
{
    if (!position) {
        setRows({});
        return;
    }
    const QList<DataTableRow *> displayed = state_->sortedTableRows();
    const qsizetype p = *position;
    if (p < 0 || p >= displayed.size())
        return;
    if (rows_.isEmpty()) {
        setRows({displayed.at(p)});
        return;
    }
    // With no selected row displayed the span is (count, -1): the series then runs from the tapped row on.
    const auto span = selectedRowSpan(rows_, displayed);
    const qsizetype lowest = span ? span->first : displayed.size();
    const qsizetype highest = span ? span->second : -1;
    QSet<DataTableRow *> extended = rows_;
    // With the span (count, -1) this branch takes any valid position, and the loop runs from
    // position 0 through p.
    if (p > highest) {
        for (qsizetype i = highest + 1; i <= p; ++i)
            extended.insert(displayed.at(i));
    } else if (p < lowest) {
        for (qsizetype i = p; i < lowest; ++i)
            extended.insert(displayed.at(i));
    } else {
        return;
    }
    setRows(extended);
}

void TableSelection::continuousCellSelection(TableCell *cell)
{
    if (!cell) {
        setCells({});
        return;
    }
    const TableCoordinate target = coordinate(cell);
    if (!target.rowIndex || !target.columnIndex)
        return;
    if (cells_.isEmpty()) {
        setCells({cell});
        return;
    }
    // The rectangle replaces the cell selection instead of adding to it. When no selected cell can
    // be placed any more, the new cell is selected alone.
    setCells(rectangleTo(cells_, *target.rowIndex, *target.columnIndex).value_or(QSet<TableCell *>{cell}));
}

std::optional<QSet<TableCell *>> TableSelection::rectangleTo(const QSet<TableCell *> &from, qsizetype r, qsizetype k) const
{
    QList<qsizetype> rowIndexes;
    QList<qsizetype> columnIndexes;
    for (const TableCell *selected : from) {
        const TableCoordinate at = coordinate(selected);
        if (at.columnIndex)
            columnIndexes.append(*at.columnIndex);
        if (at.rowIndex)
            rowIndexes.append(*at.rowIndex);
    }
    if (rowIndexes.isEmpty() || columnIndexes.isEmpty())
        return std::nullopt;
    // These are iterators into the two lists, hence the check for empty lists above; the lists
    // must not change while the bounds are in use.
    const auto [rowMin, rowMax] = std::minmax_element(rowIndexes.begin(), rowIndexes.end());
    const auto [columnMin, columnMax] = std::minmax_element(columnIndexes.begin(), columnIndexes.end());
    // A target at or past the low bound becomes the far edge, so the rectangle can also shrink.
    // From rows 2 to 5, r = 3 gives rows 2 to 3, while r = 1 gives rows 1 to 5. Columns follow the
    // same rule.
    const qsizetype firstRow = r >= *rowMin ? *rowMin : r;
    const qsizetype lastRow = r >= *rowMin ? r : *rowMax;
    const qsizetype firstColumn = k >= *columnMin ? *columnMin : k;
    const qsizetype lastColumn = k >= *columnMin ? k : *columnMax;
    const QList<DataTableRow *> displayed = state_->sortedTableRows();
    QSet<TableCell *> rectangle;
    for (qsizetype row = firstRow; row <= lastRow && row < displayed.size(); ++row) {
        const QList<TableCell *> rowCells = displayed.at(row)->cells();
        // The bound is checked for each row, so a row with fewer cells adds just those it has.
        for (qsizetype column = firstColumn; column <= lastColumn && column < rowCells.size(); ++column)
            rectangle.insert(rowCells.at(column));
    }
    return rectangle;
}

// The position is checked before the other selections are emptied, so a click out of range changes
// nothing. A Shift-click that extends nothing falls through: with Ctrl also held it toggles the
// row, otherwise the row is selected alone.
void TableSelection::clickRowNumber(qsizetype position, Qt::KeyboardModifiers modifiers)
{
    const QList<DataTableRow *> displayed = state_->sortedTableRows();
    if (position < 0 || position >= displayed.size())
        return;
    DataTableRow *row = displayed.at(position);
    setCells({});
    setColumnIndexes({});
    if (modifiers & Qt::ShiftModifier) {
        const auto span = selectedRowSpan(rows_, displayed);
        // Outside the selected span the series wins; inside it (nothing to add) the row alone stays.
        if (!rows_.isEmpty() && (!span || position < span->first || position > span->second)) {
            continuousRowSelection(position);
            return;
        }
    }
    if (modifiers & Qt::ControlModifier) {
        QSet<DataTableRow *> toggled = rows_;
        // remove() reports whether the row was in the set, so one call both tests and toggles.
        if (!toggled.remove(row))
            toggled.insert(row);
        setRows(toggled);
    } else {
        setRows({row});
    }
}

// Ctrl is tested before Shift, the reverse of clickRowNumber(). The column is not checked against
// the table; TableTransfer::selectedLines() passes over positions a row does not have. With
// columns 1 and 3 selected, a Shift-click on 5 adds 4 and 5, and one on 2 changes nothing.
void TableSelection::clickColumn(qint64 column, Qt::KeyboardModifiers modifiers)
{
    setRows({});
    setCells({});
    if (modifiers & Qt::ControlModifier) {
        QSet<qint64> toggled = columns_;
        if (!toggled.remove(column))
            toggled.insert(column);
        setColumnIndexes(toggled);
    } else if ((modifiers & Qt::ShiftModifier) && !columns_.isEmpty()) {
        const auto [lowest, highest] = std::minmax_element(columns_.begin(), columns_.end());
        // lowest and highest point into columns_, so the inserts go to a copy and columns_ stays
        // as it is until the setter runs.
        QSet<qint64> extended = columns_;
        if (column < *lowest) {
            for (qint64 i = column; i < *lowest; ++i)
                extended.insert(i);
        } else if (column > *highest) {
            for (qint64 i = *highest + 1; i <= column; ++i)
                extended.insert(i);
        }
        setColumnIndexes(extended);
    } else {
        setColumnIndexes({column});
    }
}

void TableSelection::focusCell(TableCell *cell, Qt::KeyboardModifiers modifiers)
{
    setRows({});
    setColumnIndexes({});
    if (!(modifiers & Qt::ShiftModifier)) {
        anchor_ = cell;
        continuousCellSelection(nullptr);
        return;
    }
    // Shift extends from the cell that last gained the focus without it, as in every spreadsheet: a click
    // into one cell and a Shift-click into another select the rectangle between them.
    const TableCoordinate target = coordinate(cell);
    // Used for the first rectangle only; once cells are selected, further Shift moves work from
    // their bounds. An anchor at row 1, column 1 and a target at row 3, column 2 select rows 1 to
    // 3 of columns 1 and 2.
    if (cells_.isEmpty() && anchor_ && anchor_ != cell && !anchor_->isDeleted() && target.rowIndex && target.columnIndex) {
        if (std::optional<QSet<TableCell *>> range = rectangleTo({anchor_}, *target.rowIndex, *target.columnIndex)) {
            setCells(*range);
            return;
        }
    }
    continuousCellSelection(cell);
}

// Unlike the click handlers, this and the two functions below leave the other kinds alone, so rows
// and columns can be selected at once.
void TableSelection::addRowOf(const TableCell *cell)
{
    if (DataTableRow *row = cell ? cell->tableRow() : nullptr) {
        QSet<DataTableRow *> added = rows_;
        added.insert(row);
        setRows(added);
    }
}

void TableSelection::addColumnOf(const TableCell *cell)
{
    // Only the column index is needed, so this also works for a cell whose row is not displayed.
    if (const std::optional<qsizetype> column = coordinate(cell).columnIndex) {
        QSet<qint64> added = columns_;
        added.insert(*column);
        setColumnIndexes(added);
    }
}

void TableSelection::addColumnOf(const TableHeaderCell *headerCell)
{
    const DataTable *table = headerCell ? headerCell->table() : nullptr;
    // The position among the header cells serves as the column position, which relies on header
    // cells and row cells standing in the same order. A null header or one without a table gives
    // -1 and adds nothing.
    if (const qsizetype column = table ? table->headerCells().indexOf(const_cast<TableHeaderCell *>(headerCell)) : -1;
        column >= 0) {
        QSet<qint64> added = columns_;
        added.insert(column);
        setColumnIndexes(added);
    }
}

} // namespace qw

#include "moc_TableSelection.cpp"
