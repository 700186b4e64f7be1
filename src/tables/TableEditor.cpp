/*
 * Carries out the editing commands on one table. A command that changes rows, columns or cells
 * first works out its targets from the selection or the focused cell, then hands its work to
 * performTableEdit(), which makes it a single undo step, refits the sizes and moves the sort mark
 * along with the columns. The mark has its own undo and redo functions, because the user may have
 * sorted by another column in between. Copying changes no cells, and the toggles for text flow,
 * legend and size set their values directly, outside that path.
 */
#include "tables/TableEditor.h"

#include "app/QuirewrightDocument.h"
#include "items/DataTableContent.h"
#include "model/DataTable.h"
#include "model/DataTableRow.h"
#include "model/OwningDocument.h"
#include "model/TableRowOrder.h"
#include "model/TableHeaderCell.h"
#include "model/settings/DocumentDefaults.h"
#include "platform/ClipboardFormats.h"
#include "platform/UndoManager.h"
#include "platform/store/ObjectContext.h"
#include "tables/TableSelection.h"
#include "tables/TableTransfer.h"
#include "tables/TableViewState.h"
#include "window/ContentViewState.h"
#include "window/WindowContentViewState.h"

#include <QLocale>
#include <QMimeData>

#include <algorithm>

namespace qw {

// How a command moves the sort mark's column, both ways: the mark after the command from the mark before
// it, and back. Commands that leave the columns as they are keep the mark.
struct TableSortMarkShift
{
    // Commands that pass {} as their shift get these two identities.
    std::function<std::optional<qint64>(std::optional<qint64>)> forward = [](std::optional<qint64> column) { return column; };
    std::function<std::optional<qint64>(std::optional<qint64>)> back = [](std::optional<qint64> column) { return column; };
};

namespace {

// With two columns inserted at 1, a mark on 1 moves to 3 and a mark on 0 stays; going back, 3
// becomes 1, and a mark on 1 or 2 is lost. A count of 0, as a paste that adds no columns passes,
// leaves marks alone both ways.
TableSortMarkShift shiftByInsertedColumns(qint64 position, qint64 count)
{
    return {[=](std::optional<qint64> column) -> std::optional<qint64> {
                if (column && *column >= position)
                    return *column + count;
                return column;
            },
            [=](std::optional<qint64> column) -> std::optional<qint64> {
                if (!column || *column < position)
                    return column;
                // A mark on one of the inserted columns goes with them.
                if (*column < position + count)
                    return std::nullopt;
                return *column - count;
            }};
}

// With columns 1 and 3 deleted, a mark on 4 moves to 2, since two deleted columns lie below it,
// and a mark on 1 or 3 is lost. Going back, 2 becomes 3 past column 1 and then 4 past column 3.
TableSortMarkShift shiftByDeletedColumns(const QSet<qint64> &deleted)
{
    return {[=](std::optional<qint64> column) -> std::optional<qint64> {
                if (!column || deleted.contains(*column))
                    return std::nullopt;
                const auto below = std::count_if(deleted.begin(), deleted.end(), [&](qint64 d) { return d < *column; });
                return *column - below;
            },
            [=](std::optional<qint64> column) -> std::optional<qint64> {
                if (!column)
                    return column;
                // The column at that place among those that stayed, counted among all of them again.
                qint64 original = *column;
                QList<qint64> sorted(deleted.begin(), deleted.end());
                // A set has no order, and the loop needs ascending positions: each deleted column
                // it passes raises the position with which the next one is compared.
                std::sort(sorted.begin(), sorted.end());
                for (qint64 d : sorted) {
                    if (d <= original)
                        ++original;
                }
                return original;
            }};
}

TableSortMark shifted(TableSortMark mark, const std::function<std::optional<qint64>(std::optional<qint64>)> &shift)
{
    mark.column = shift(mark.column);
    return mark;
}

// The sort mark around one table command, undone and redone with it. The command's mark before and after
// are put back when nobody sorted since; after a sort by another mark, that mark stays, moved with the
// columns, and an undo sorts the rows it brought back into their places by it. The rows' order itself is
// the store's and comes back with the undo and redo.
struct SortMarkStep
{
    TableSortMark before;
    // Filled in once the command's work is done; the undo registered before it sees the value
    // because both share the step.
    TableSortMark after;
    TableSortMarkShift shift;
    // An insertion of rows switches the sort off, also when it is redone after a sort.
    bool switchesSortOff = false;
};

// Decides by comparison whether the user sorted since: the stored mark still equals the command's
// result, or it is a newer one. After two columns were inserted at 1, a newer mark on 4 goes back
// to 2, and the rows are sorted by that column.
void undoSortMark(DataTable *table, const SortMarkStep &step)
{
    const TableSortMark now = TableRowOrder::storedSortMark(table);
    if (now == step.after) {
        TableViewState::storeSortMark(table, step.before);
        return;
    }
    const TableSortMark kept = shifted(now, step.shift.back);
    // When the undo takes the marked column away there is nothing to sort by, but the mark without
    // a column is still stored.
    if (kept.column) {
        // The sort runs in the middle of an undo, so its row moves must not be registered as
        // changes of their own.
        const ObjectContext::UndoRegistrationPause sortIsNoStep(table->context());
        TableRowOrder::sort(table, kept);
    }
    TableViewState::storeSortMark(table, kept);
}

void redoSortMark(DataTable *table, const SortMarkStep &step)
{
    const TableSortMark now = TableRowOrder::storedSortMark(table);
    // An untouched mark gets the recorded result; a newer one is moved with the columns instead.
    // Unlike the undo, this sorts no rows.
    TableSortMark mark = now == step.before ? step.after : shifted(now, step.shift.forward);
    if (step.switchesSortOff)
        mark.column = std::nullopt;
    TableViewState::storeSortMark(table, mark);
}

// Registered first in its command's group, so that an undo runs it last, once the rows are back; it then
// registers its redo, which a redo runs first (the mark needs no rows), and that registers the undo again,
// first in the group once more.
void registerSortMarkUndo(UndoManager *undo, DataTable *table, std::shared_ptr<const SortMarkStep> step)
{
    undo->registerUndo(table, [undo, table, step] {
        // A deleted table keeps its mark as it is, but the opposite step is registered all the
        // same, so the chain of undo and redo goes on if the table comes back.
        if (!table->isDeleted())
            undoSortMark(table, *step);
        undo->registerUndo(table, [undo, table, step] {
            if (!table->isDeleted())
                redoSortMark(table, *step);
            registerSortMarkUndo(undo, table, step);
        });
    });
}

} // namespace

TableEditor::TableEditor(DataTable *table, TableViewState *state, TableSelection *selection, QObject *parent)
    : QObject(parent), state_(state), table_(table), selection_(selection)
{
    // Whatever undo or redo did to the table, the sizes follow its rows and columns afterwards.
    if (UndoManager *undo = table_ && table_->context() ? table_->context()->undoManager() : nullptr) {
        auto refit = [this] {
            if (state_ && table_ && !table_->isDeleted())
                state_->adjustRowHeightsAndColumnWidths();
            // Sent after each undo or redo of this manager, whether or not it concerned this
            // table, and also when the table is deleted.
            emit tableEdited();
        };
        connect(undo, &UndoManager::didUndo, this, refit);
        connect(undo, &UndoManager::didRedo, this, refit);
    }
}

TableEditor::~TableEditor() = default;

// The remembered cell may have been deleted or have lost its row since it got the focus. It counts
// only while its row belongs to this table; otherwise callers get null and act as if nothing were
// focused.
TableCell *TableEditor::focusedCell() const
{
    return focusedCell_ && !focusedCell_->isDeleted() && focusedCell_->tableRow()
                   && focusedCell_->tableRow()->table() == table_
               ? focusedCell_
               : nullptr;
}

TableHeaderCell *TableEditor::focusedHeaderCell() const
{
    return focusedHeaderCell_ && !focusedHeaderCell_->isDeleted() && focusedHeaderCell_->table() == table_
               ? focusedHeaderCell_
               : nullptr;
}

bool TableEditor::isEditable() const
{
    return table_ && table_->isEditable();
}

// Falls back on a default set when the table has no document or the document has no defaults. That
// set is made on first need and kept, so the editor stays the owner of what it returns.
const DocumentDefaults *TableEditor::documentDefaults() const
{
    const OwningDocument *document = table_ ? table_->owningDocument() : nullptr;
    if (document && document->documentDefaults())
        return document->documentDefaults();
    if (!fallbackDefaults_)
        fallbackDefaults_ = std::make_unique<DocumentDefaults>();
    return fallbackDefaults_.get();
}

// Does nothing when the table has no document of the expected class or that document has no view
// state.
void TableEditor::storeShownSizes() const
{
    const auto *document = dynamic_cast<const QuirewrightDocument *>(table_ ? table_->owningDocument() : nullptr);
    if (ContentViewState *window = document ? contentViewStateOf(document) : nullptr)
        window->storeViewState();
}

// Runs one command as one undo step. The order matters: the mark is read before the work, its undo
// is registered first in the group, the sizes are refitted once rows and columns are final, and
// the new mark is recorded before the group closes. Without an undo manager the same work runs
// unregistered. A table that is gone or not editable makes the call return silently, without
// running the work or sending tableEdited(), so callers that owe the user a reason must check
// beforehand.
template<typename Work>
void TableEditor::performTableEdit(const QString &actionName, Work work, TableSortMarkShift shift, bool switchesSortOff)
{
    ObjectContext *context = table_ ? table_->context() : nullptr;
    if (!context || table_->isDeleted() || !state_ || !isEditable())
        return;
    UndoManager *undo = context->undoManager();
    auto step = std::make_shared<SortMarkStep>();
    step->before = state_->sortMark();
    step->shift = std::move(shift);
    step->switchesSortOff = switchesSortOff;
    if (undo) {
        undo->beginUndoGrouping();
        registerSortMarkUndo(undo, table_, step);
    }
    work();
    state_->adjustRowHeightsAndColumnWidths();
    // Switching the sort off clears the column but keeps the direction.
    if (switchesSortOff)
        state_->setSortMark({std::nullopt, state_->sortDirection()});
    else
        state_->setSortMark(shifted(step->before, step->shift.forward));
    step->after = state_->sortMark();
    // Comes before the group is closed, so that undo steps registered by it belong to this
    // command.
    context->processPendingChanges();
    if (undo) {
        undo->setActionName(actionName);
        undo->endUndoGrouping();
    }
    emit tableEdited();
}

// Adds as many rows as are selected, below the last of them in displayed order: with rows 2 and 4
// selected, two rows go in at 5. With a focused cell only, one row takes that cell's place and
// pushes its row down; with neither, one row goes to the end.
void TableEditor::insertRows()
{
    const QList<DataTableRow *> displayed = state_->sortedTableRows();
    qint64 count = 1;
    qsizetype position = displayed.size();
    if (!selection_->rows().isEmpty()) {
        count = selection_->rows().size();
        const auto span = TableSelection::selectedRowSpan(selection_->rows(), displayed);
        // Selected rows that have no span among the displayed ones put the new rows after the
        // first row; the clamp below turns that into 0 for an empty table.
        position = span ? span->second + 1 : 1;
    } else if (const TableCell *cell = focusedCell()) {
        if (const std::optional<qsizetype> row = selection_->coordinate(cell).rowIndex)
            position = *row;
    }
    position = std::clamp<qsizetype>(position, 0, displayed.size());
    performTableEdit(
        QStringLiteral("Insert Rows"), [&] { DataTableContent::insertRow(table_, count, position); }, {}, true);
}

// Follows the same pattern for columns: with columns 1 and 3 selected, two go in at 4; a focused
// cell gets one column in front of its own; otherwise one is added at the right end.
void TableEditor::insertColumns()
{
    qint64 count = 1;
    qint64 position = table_->columnCount();
    if (!selection_->columnIndexes().isEmpty()) {
        count = selection_->columnIndexes().size();
        position = *std::max_element(selection_->columnIndexes().begin(), selection_->columnIndexes().end()) + 1;
    } else if (const TableCell *cell = focusedCell()) {
        if (const std::optional<qsizetype> column = selection_->coordinate(cell).columnIndex)
            position = *column;
    }
    // Selected indexes are not checked above, so one beyond the last column is brought back to the
    // right end.
    position = std::clamp<qint64>(position, 0, table_->columnCount());
    performTableEdit(
        QStringLiteral("Insert Columns"),
        [&] {
            DataTableContent::insertColumn(table_, count, position);
        },
        shiftByInsertedColumns(position, count), false);
}

void TableEditor::deleteSelectedRows()
{
    // A copy, since the work empties the selection.
    const QSet<DataTableRow *> doomed = selection_->rows();
    if (doomed.isEmpty())
        return;
    performTableEdit(
        QStringLiteral("Delete Rows"),
        [&] {
            for (DataTableRow *row : doomed) {
                // Passes over a selected row that has meanwhile been deleted or belongs to another
                // table.
                if (row->table() == table_ && !row->isDeleted())
                    table_->context()->deleteObject(row).ok();
            }
            selection_->setRows({});
        },
        {}, false);
}

// Collects the header cells and body cells of the selected columns first and deletes them
// afterwards. Deleting at once would move the later positions: with columns 1 and 2 selected,
// removing 1 would leave position 2 pointing at the former column 3.
void TableEditor::deleteSelectedColumns()
{
    const QSet<qint64> columns = selection_->columnIndexes();
    if (columns.isEmpty())
        return;
    performTableEdit(
        QStringLiteral("Delete Columns"),
        [&] {
        // Every position names the column as it was before the first deletion.
        QList<ManagedObject *> doomed;
        const QList<TableHeaderCell *> headers = table_->headerCells();
        for (qint64 column : columns) {
            if (column >= 0 && column < headers.size())
                doomed.append(headers.at(column));
        }
        for (const DataTableRow *row : table_->rows()) {
            const QList<TableCell *> cells = row->cells();
            for (qint64 column : columns) {
                // A row with fewer cells than there are headers gives up just those it has.
                if (column >= 0 && column < cells.size())
                    doomed.append(cells.at(column));
            }
        }
        for (ManagedObject *object : doomed)
            table_->context()->deleteObject(object).ok();
        selection_->setColumnIndexes({});
        },
        shiftByDeletedColumns(columns), false);
}

// Returns null when no lines are selected; otherwise the caller owns the data.
std::unique_ptr<QMimeData> TableEditor::copySelection() const
{
    const QList<QList<TableCell *>> lines = TableTransfer::selectedLines(*selection_, *state_);
    if (lines.isEmpty())
        return nullptr;
    return TableTransfer::mimeData(lines, documentDefaults());
}

// Empties the texts of the selected cells but keeps the cells, rows and columns. Returns null,
// with nothing changed, when no lines are selected or the table is not editable.
std::unique_ptr<QMimeData> TableEditor::cutSelection()
{
    const QList<QList<TableCell *>> lines = TableTransfer::selectedLines(*selection_, *state_);
    if (lines.isEmpty() || !isEditable())
        return nullptr;
    // Must be made before the cells are emptied, as it is built from them.
    std::unique_ptr<QMimeData> data = TableTransfer::mimeData(lines, documentDefaults());
    const bool anyText = std::any_of(lines.begin(), lines.end(), [](const QList<TableCell *> &line) {
        return std::any_of(line.begin(), line.end(), [](const TableCell *cell) { return !cell->text().isEmpty(); });
    });
    // Cutting cells that are all empty still returns their data but leaves no undo step behind.
    if (anyText) {
        performTableEdit(
            QStringLiteral("Cut"),
            [&] {
                for (const QList<TableCell *> &line : lines) {
                    for (TableCell *cell : line) {
                        if (!cell->text().isEmpty())
                            cell->setText(QString());
                    }
                }
            },
            {}, false);
    }
    return data;
}

std::unique_ptr<QMimeData> TableEditor::copyForEditMenu() const
{
    if (selection_->isEmpty()) {
        // The whole table is copied with its view state, so what the window shows is stored first.
        storeShownSizes();
        return TableTransfer::wholeTableMimeData(table_, *state_, documentDefaults());
    }
    return copySelection();
}

// Selected columns win over selected rows, and rows over single cells. Rows and cells come from
// sets, so their order is arbitrary; paste() sorts the positions before it relies on them.
QList<TableCell *> TableEditor::targetCells() const
{
    QList<TableCell *> targets;
    if (!selection_->columnIndexes().isEmpty()) {
        // Every row, in the order the rows were made: callers order the cells themselves.
        for (const DataTableRow *row : table_ ? table_->rows() : QList<DataTableRow *>()) {
            const QList<TableCell *> cells = row->cells();
            for (qint64 column : selection_->columnIndexes()) {
                if (column >= 0 && column < cells.size())
                    targets.append(cells.at(column));
            }
        }
    } else if (!selection_->rows().isEmpty()) {
        for (const DataTableRow *row : selection_->rows())
            targets.append(row->cells());
    } else {
        targets = QList<TableCell *>(selection_->cells().begin(), selection_->cells().end());
    }
    return targets;
}

// Writes line r of the grid into the r-th target row, from startColumn to the right: with
// startColumn 2, three texts go to columns 2, 3 and 4. Surplus lines and texts without a cell are
// dropped, so callers insert the rows and columns they need beforehand. A cell that already holds
// the text is not written again.
void TableEditor::writeGrid(const QList<QStringList> &rows, const QList<DataTableRow *> &targetRows, qsizetype startColumn)
{
    for (qsizetype r = 0; r < rows.size() && r < targetRows.size(); ++r) {
        const QList<TableCell *> cells = targetRows.at(r)->cells();
        const QStringList &texts = rows.at(r);
        for (qsizetype c = 0; c < texts.size(); ++c) {
            const qsizetype column = startColumn + c;
            if (column < cells.size() && cells.at(column)->text() != texts.at(c))
                cells.at(column)->setText(texts.at(c));
        }
    }
}

namespace {

TableEditor::PasteResult refusedTablePaste(const QString &reason)
{
    return {TableEditor::PasteResult::Outcome::refused, reason};
}

QString tablePasteRowCount(qsizetype rows)
{
    return rows == 1 ? QStringLiteral("1 row") : QStringLiteral("%1 rows").arg(rows);
}

} // namespace

// Returns the reason why a grid cannot be pasted, or nothing when it can. The order of the checks
// matters: a grid refused for its size has no rows either, and would otherwise be reported as an
// empty clipboard.
std::optional<QString> TableEditor::refusalOfClipboardGrid(const TableClipboardReader::Grid &grid)
{
    if (grid.tooLarge) {
        // The message quotes the default limits, which fit grids read without limits of their own;
        // 16 * 1024 * 1024 bytes become 16 MB.
        const TableClipboardReader::Limits limits;
        return QStringLiteral("The clipboard holds more than a table can take: at most %1 rows of %2 cells, and at most "
                              "%3 MB of data.")
            .arg(QLocale().toString(limits.maximumRows), QLocale().toString(limits.maximumColumns),
                 QLocale().toString(limits.maximumBytes / (1024 * 1024)));
    }
    if (grid.isEmpty() && grid.unreadable)
        return ClipboardFormats::unreadableError().localizedDescription;
    if (grid.isEmpty())
        return QStringLiteral("The clipboard holds no text that can go into table cells.");
    return std::nullopt;
}

// Pastes in one of two ways. Onto selected cells, it writes from the top left of the selection and
// adds the columns and rows the grid needs beyond it. With a focused cell only, it inserts the
// grid as new columns to the right of that cell and overwrites nothing. Refusals and the question
// about a large paste come before the first change, so a paste that is refused or declined leaves
// the table as it was.
TableEditor::PasteResult TableEditor::paste(const TableClipboardReader::Grid &grid)
{
    if (!state_ || !table_ || table_->isDeleted())
        return refusedTablePaste(QStringLiteral("The table is no longer in the document."));
    if (!isEditable())
        return refusedTablePaste(OwningDocument::readOnlyReason());
    if (const std::optional<QString> refusal = refusalOfClipboardGrid(grid))
        return refusedTablePaste(*refusal);
    struct Placed
    {
        qsizetype row;
        qsizetype column;
    };
    QList<Placed> targets;
    for (const TableCell *cell : targetCells()) {
        const TableCoordinate at = selection_->coordinate(cell);
        // Cells without a position in the displayed table are left out.
        if (at.rowIndex && at.columnIndex)
            targets.append({*at.rowIndex, *at.columnIndex});
    }
    // Sorted by row, then column, so that the first target is the leftmost of the top row and the
    // last one the rightmost of the bottom row; the sizes below are read from these two.
    std::sort(targets.begin(), targets.end(), [](const Placed &a, const Placed &b) {
        return a.row != b.row ? a.row < b.row : a.column < b.column;
    });
    const qsizetype pastedRows = grid.rows.size();
    const qsizetype pastedColumns = grid.columnCount();
    const TableCell *focused = focusedCell();
    const TableCoordinate focusedAt = selection_->coordinate(focused);
    if (targets.isEmpty() && (!focused || !focusedAt.rowIndex || !focusedAt.columnIndex))
        return refusedTablePaste(QStringLiteral("No cell is selected. Click into the cell the pasted cells are to start "
                                                "beside, or select the cells to paste into."));
    // Counts the rows between the first and last target, selected or not: targets in rows 2 and 5
    // are 4 high, so a clipboard of 3 rows is refused.
    const qsizetype height = targets.isEmpty() ? 0 : targets.constLast().row - targets.constFirst().row + 1;
    if (height > pastedRows)
        return refusedTablePaste(QStringLiteral("The selection is %1 high, but the clipboard holds %2. Select one cell, "
                                                "or as many rows as the clipboard holds.")
                                     .arg(tablePasteRowCount(height), tablePasteRowCount(pastedRows)));
    // Asked last, so that nobody has to confirm a paste that would then be refused; without a
    // callback, large pastes go ahead.
    if (grid.cellCount() > largePasteCellCount && confirmLargePaste && !confirmLargePaste(grid.cellCount()))
        return {PasteResult::Outcome::declined, {}};
    // Taken before the edit, because positions were computed in this order and the insertions
    // change it.
    const QList<DataTableRow *> displayed = state_->sortedTableRows();

    if (!targets.isEmpty()) {
        const qsizetype firstRow = targets.constFirst().row;
        const qsizetype lastRow = targets.constLast().row;
        const qsizetype width = std::count_if(targets.begin(), targets.end(), [&](const Placed &p) { return p.row == firstRow; });
        const qsizetype startColumn = targets.constFirst().column;
        // Four pasted columns on a selection of columns 1 and 2 add two columns at 3, and the
        // texts fill 1 to 4. A grid narrower than the selection adds none.
        const qsizetype addedColumns = std::max<qsizetype>(pastedColumns - width, 0);
        const qsizetype addedAt = targets.constLast().column + 1;
        performTableEdit(
            QStringLiteral("Paste"),
            [&] {
                if (addedColumns > 0)
                    DataTableContent::insertColumn(table_, addedColumns, addedAt);
                QList<DataTableRow *> rowsToWrite = displayed.mid(firstRow, height);
                // Five pasted rows on selected rows 3 and 4 insert three more at 5, and the new
                // rows follow the selected ones in the list to write.
                if (height < pastedRows)
                    rowsToWrite += DataTableContent::insertRow(table_, pastedRows - height, lastRow + 1);
                writeGrid(grid.rows, rowsToWrite, startColumn);
            },
            shiftByInsertedColumns(addedAt, addedColumns), true);
        return {};
    }
    const qsizetype startColumn = *focusedAt.columnIndex + 1;
    performTableEdit(
        QStringLiteral("Paste"),
        [&] {
            DataTableContent::insertColumn(table_, pastedColumns, startColumn);
            QList<DataTableRow *> order = displayed;
            // With the focus in row 3 of 5 and four pasted rows, 3 + 4 - 5 = 2 rows are added;
            // zero or less means the grid fits.
            const qsizetype missing = *focusedAt.rowIndex + pastedRows - order.size();
            if (missing > 0)
                order += DataTableContent::insertRow(table_, missing);
            writeGrid(grid.rows, order.mid(*focusedAt.rowIndex, pastedRows), startColumn);
        },
        shiftByInsertedColumns(startColumn, pastedColumns), true);
    return {};
}

void TableEditor::selectRow()
{
    selection_->addRowOf(focusedCell());
}

void TableEditor::selectColumn()
{
    // A focused body cell goes before a focused header cell.
    if (const TableCell *cell = focusedCell())
        selection_->addColumnOf(cell);
    else
        selection_->addColumnOf(focusedHeaderCell());
}

// Aligns the selected cells, or the focused cell when nothing is selected.
void TableEditor::applyCellsAlignment(TextAlignmentID alignment)
{
    QList<TableCell *> targets = targetCells();
    // Asks the selection itself, not whether targets is empty: a selection that yields no cells
    // must not fall back on the focused cell.
    const bool nothingSelected =
        selection_->columnIndexes().isEmpty() && selection_->rows().isEmpty() && selection_->cells().isEmpty();
    if (TableCell *cell = focusedCell(); nothingSelected && cell)
        targets = {cell};
    // Cells that already have the alignment are dropped, so choosing it again makes no undo step.
    targets.removeIf([alignment](const TableCell *cell) { return cell->textAlignmentID() == alignment; });
    if (targets.isEmpty())
        return;
    performTableEdit(
        QStringLiteral("Text Alignment"),
        [&] {
            for (TableCell *cell : targets)
                cell->setTextAlignmentID(alignment);
        },
        {}, false);
}

void TableEditor::toggleTextFlow()
{
    if (!isEditable())
        return;
    const bool wasFlowing = state_->textFlow();
    state_->setTextFlow(!wasFlowing);
    // Sets the frame to its present value so that its setter runs once with the flow already on;
    // this must stay after setTextFlow().
    if (!wasFlowing)
        state_->setItemFrame(state_->itemFrame());
}

void TableEditor::toggleLegend()
{
    if (!isEditable())
        return;
    table_->setShowLegend(!table_->showLegend());
    emit tableEdited();
}

bool TableEditor::isSmall() const
{
    // A width of exactly smallWidth counts as small, so the size toggleSize() sets is recognised
    // the next time.
    return state_->objectSize().width() <= smallWidth;
}

// Switches between the small and the standard width and keeps the proportions: a table of 400 by
// 200 has the ratio 0.5, so its new height is half its new width.
void TableEditor::toggleSize()
{
    if (!isEditable())
        return;
    const QSizeF current = state_->objectSize();
    // A width of 0 or less (a broken stored frame) keeps the height as it is instead of dividing by it.
    const double ratio = current.width() > 0 ? current.height() / current.width() : 0.0;
    const bool makeSmall = !isSmall();
    const double width = makeSmall ? smallWidth : standardWidth;
    const double height = ratio > 0 ? ratio * width : std::max(current.height(), minimumSide);
    // The lower bound on the height wins over the proportions, so a very flat table comes out
    // taller than its ratio says.
    state_->setObjectSize(QSizeF(width, std::max(height, minimumSide)));
    // The legend follows the size, hidden when small and shown when standard, whatever
    // toggleLegend() set before.
    table_->setShowLegend(!makeSmall);
    state_->requestExclusionPathUpdate();
    emit tableEdited();
}

} // namespace qw

#include "moc_TableEditor.cpp"
