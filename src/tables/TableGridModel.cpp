/*
 * Presents a table to Qt views as a grid with one extra line and column: row 0 holds the titles
 * and column 0 the row numbers, so data starts at (1, 1). The model answers from lists of row,
 * header and cell pointers that reload takes from the view state and the table, so reload must run
 * after rows or columns change or are sorted. Texts, alignments and highlighting are read live
 * from the cells and the selection. Edits come in through setData, which wraps each changed text
 * in a named undo step.
 */
#include "tables/TableGridModel.h"

#include "model/DataTable.h"
#include "model/DataTableRow.h"
#include "model/TableCell.h"
#include "model/TableHeaderCell.h"
#include "platform/UndoManager.h"
#include "platform/store/ObjectContext.h"
#include "platform/store/TypingBurst.h"
#include "tables/TableSelection.h"
#include "tables/TableViewState.h"

namespace qw {

namespace {

Qt::Alignment gridCellAlignment(TextAlignmentID alignment)
{
    switch (alignment) {
    case TextAlignmentID::leading: return Qt::AlignLeading | Qt::AlignVCenter;
    case TextAlignmentID::trailing: return Qt::AlignTrailing | Qt::AlignVCenter;
    // Center leaves the switch for the shared return, which also serves a value outside the listed
    // cases.
    case TextAlignmentID::center: break;
    }
    return Qt::AlignCenter;
}

UndoManager *undoManagerOf(const ManagedObject *object)
{
    ObjectContext *context = object->context();
    return context ? context->undoManager() : nullptr;
}

} // namespace

QString TableGridModel::rowNumberHelpText()
{
    return QStringLiteral("- Click selects the row\n- Shift-click selects a series of rows\n- Ctrl-click adds to the row selection");
}

QString TableGridModel::cellHelpText()
{
    return QStringLiteral("- Shift-click selects a series of cells\n- Click deselects cells");
}

QString TableGridModel::sortButtonHelpText()
{
    return QStringLiteral("- Click sorts the table\n- Alt-click selects the column\n   - Alt+Ctrl-click extends the column "
                          "selection\n   - Alt+Shift-click selects a series of columns\n- Table > Select Column also "
                          "selects it");
}

TableGridModel::TableGridModel(DataTable *table, TableViewState *state, TableSelection *selection, QObject *parent)
    : QAbstractTableModel(parent), table_(table), context_(table ? table->context() : nullptr), state_(state),
      selection_(selection)
{
    reload();
}

// The context is tested first, so that a table whose context is gone is not asked whether it is
// deleted.
bool TableGridModel::tableIsAlive() const
{
    return context_ && table_ && !table_->isDeleted();
}

void TableGridModel::reload()
{
    const bool alive = tableIsAlive();
    // The rows come in display order, not the table's own. A table no longer alive gives empty
    // lists, which leaves a grid of one corner cell.
    QList<DataTableRow *> rows = alive ? state_->sortedTableRows() : QList<DataTableRow *>();
    QList<TableHeaderCell *> headers = alive ? table_->headerCells() : QList<TableHeaderCell *>();
    QList<QList<TableCell *>> cells;
    cells.reserve(rows.size());
    for (const DataTableRow *row : std::as_const(rows))
        cells.append(row->cells());
    // Compares pointers and their order, not texts: a new sort order or an added column leads to
    // the reset below, while a changed text does not.
    if (rows == rows_ && headers == headers_ && cells == cells_) {
        // Only texts, alignments or the selection changed: a reset would close the cell being edited and
        // drop the current cell, and with them the keyboard focus.
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
        return;
    }
    // The three lists are replaced together between begin and end, because views must not see new
    // rows beside old cells.
    beginResetModel();
    rows_ = std::move(rows);
    headers_ = std::move(headers);
    cells_ = std::move(cells);
    endResetModel();
}

// Maps a grid position to its cell: (3, 2) is the second cell of the third displayed row. Gives
// null for the header line, the number column and places past the end of a short row.
TableCell *TableGridModel::cellAt(const QModelIndex &index) const
{
    if (!index.isValid() || index.row() < 1 || index.column() < 1 || index.row() > cells_.size())
        return nullptr;
    const QList<TableCell *> &cells = cells_.at(index.row() - 1);
    return index.column() <= cells.size() ? cells.at(index.column() - 1) : nullptr;
}

TableHeaderCell *TableGridModel::headerCellAt(const QModelIndex &index) const
{
    if (!index.isValid() || index.row() != 0 || index.column() < 1 || index.column() > headers_.size())
        return nullptr;
    return headers_.at(index.column() - 1);
}

// A valid parent has no children, as Qt expects of a table model. The added one is the header
// line, so the count is at least 1.
int TableGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(rows_.size() + 1);
}

int TableGridModel::columnCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    // The widest row decides when it has more cells than there are headers, so no cell falls
    // outside the grid.
    qsizetype columns = headers_.size();
    for (const QList<TableCell *> &cells : cells_)
        columns = std::max(columns, cells.size());
    return int(columns + 1);
}

// A title lights up only with its column. Elsewhere a selected row is tested first, since that
// also lights its number in column 0, for which cellAt gives null.
bool TableGridModel::isHighlighted(const QModelIndex &index) const
{
    if (index.row() == 0)
        return index.column() > 0 && selection_->columnIndexes().contains(index.column() - 1);
    if (index.row() <= rows_.size() && selection_->rows().contains(rows_.at(index.row() - 1)))
        return true;
    const TableCell *cell = cellAt(index);
    // The cast only makes the pointer fit the selection's element type; the cell is not changed.
    return cell
           && (selection_->cells().contains(const_cast<TableCell *>(cell))
               || selection_->columnIndexes().contains(index.column() - 1));
}

QVariant TableGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const bool header = index.row() == 0;
    const bool number = index.column() == 0;
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        // The number is the displayed position, not a property of the row, so after sorting the
        // lines still read 1, 2, 3 from the top.
        if (number)
            return header ? QString() : QString::number(index.row());
        if (header)
            return headerCellAt(index) ? headerCellAt(index)->text() : QString();
        return cellAt(index) ? cellAt(index)->text() : QString();
    case Qt::TextAlignmentRole:
        // Titles and row numbers have no data cell, so they fall through to centered.
        if (const TableCell *cell = cellAt(index))
            return QVariant::fromValue(gridCellAlignment(cell->textAlignmentID()));
        return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    case Qt::FontRole:
        return state_->font(header ? TableViewState::tableHeaderCellFontKey : TableViewState::tableCellFontKey);
    case Qt::BackgroundRole:
        return isHighlighted(index) ? QVariant(highlight_) : QVariant();
    case Qt::ToolTipRole:
        if (header)
            return number ? QVariant() : QVariant(sortButtonHelpText());
        return number ? rowNumberHelpText() : cellHelpText();
    default:
        return {};
    }
}

// Takes a committed edit. The liveness check comes before the cached header and cell pointers are
// used. An unchanged text opens no undo step, yet still counts as accepted and returns true; a
// position without a header or cell returns false.
bool TableGridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !tableIsAlive())
        return false;
    const QString text = value.toString();
    // A committed edit of a cell is one undo step of its own, named as typing in any text is.
    if (TableHeaderCell *header = headerCellAt(index)) {
        if (header->text() != text) {
            // The step is a local of this block, so it spans the setText call that follows.
            const NamedUndoStep step(undoManagerOf(header), TypingBurst::actionName);
            header->setText(text);
        }
    } else if (TableCell *cell = cellAt(index)) {
        if (cell->text() != text) {
            const NamedUndoStep step(undoManagerOf(cell), TypingBurst::actionName);
            cell->setText(text);
        }
    } else {
        return false;
    }
    emit dataChanged(index, index);
    return true;
}

Qt::ItemFlags TableGridModel::flags(const QModelIndex &index) const
{
    // Row numbers, the corner and gaps after a short row have no object behind them, so they can
    // be neither selected nor edited through the view.
    if (!headerCellAt(index) && !cellAt(index))
        return Qt::ItemIsEnabled;
    // The cells of a read-only document's table are shown and selected, never edited.
    if (!tableIsAlive() || !table_->isEditable())
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

} // namespace qw

#include "moc_TableGridModel.cpp"
