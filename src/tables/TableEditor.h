#pragma once

#include "model/TableCell.h"
#include "tables/TableClipboardReader.h"

#include <QObject>
#include <QPointer>
#include <QSizeF>

#include <functional>
#include <memory>
#include <optional>

class QMimeData;

namespace qw {

class DataTable;
class DataTableRow;
class DocumentDefaults;
class TableHeaderCell;
class TableSelection;
class TableViewState;
class UndoManager;
struct TableSortMarkShift;

// The commands of one table view, without widgets: insert and delete rows and columns, cut, copy and
// paste cells, cell alignment, and the item's text flow, legend and size. It works on the table, its view
// state and the view's selection; the view tells it which cell or header cell has the keyboard focus.
//
// Every command that changes the table is one undo step under its own name ("Insert Rows",
// "Insert Columns", "Delete Rows", "Delete Columns", "Cut", "Paste"): one undo brings the table, its rows'
// order (which the table keeps) and its sort mark back, and one redo repeats them. Inserting rows, also
// by a paste, switches the sort off: the rows stay where they were put. A command that would change nothing
// registers nothing.
class TableEditor : public QObject
{
    Q_OBJECT

public:
    // Width and height of the item's two sizes, and the smallest size a table is shown at.
    static constexpr double standardWidth = 300.0;
    static constexpr double smallWidth = 50.0;
    static constexpr double minimumSide = 20.0;
    // A paste of more cells than this asks first (confirmLargePaste).
    static constexpr qsizetype largePasteCellCount = 10000;

    TableEditor(DataTable *table, TableViewState *state, TableSelection *selection, QObject *parent = nullptr);
    ~TableEditor() override;

    DataTable *table() const { return table_; }
    // False in a read-only document, whose tables only show: the commands that would change the table do
    // nothing then (cutSelection gives nothing, a paste is refused with the reason); selecting and copying
    // still work.
    bool isEditable() const;

    void setFocusedCell(TableCell *cell) { focusedCell_ = cell; }
    TableCell *focusedCell() const;
    void setFocusedHeaderCell(TableHeaderCell *headerCell) { focusedHeaderCell_ = headerCell; }
    TableHeaderCell *focusedHeaderCell() const;
    // Asked before a paste of more than largePasteCellCount cells; no answer means yes.
    std::function<bool(qsizetype cellCount)> confirmLargePaste;

    void insertRows();
    void insertColumns();
    void deleteSelectedRows();
    void deleteSelectedColumns();
    // The selection's forms for the clipboard; null when nothing is selected (the clipboard stays as it is).
    std::unique_ptr<QMimeData> copySelection() const;
    // As copySelection, then the copied cells are emptied (never deleted).
    std::unique_ptr<QMimeData> cutSelection();
    // With nothing selected: the whole table (its item archive, its cells as text, HTML and RTF); else the
    // selection.
    std::unique_ptr<QMimeData> copyForEditMenu() const;
    // What a paste did: pasted (one undo step "Paste"), declined by the user when asked about its size, or
    // refused with the reason, a full sentence for the alert; a refused paste changes nothing.
    struct PasteResult
    {
        enum class Outcome { pasted, declined, refused };
        Outcome outcome = Outcome::pasted;
        QString reason;
        explicit operator bool() const { return outcome == Outcome::pasted; }
    };
    // Places the grid at the selection, else in new columns beside the focused cell. A selection higher
    // than the grid is refused: it would leave rows of the selection without texts.
    PasteResult paste(const TableClipboardReader::Grid &grid);
    // Why the grid read from the clipboard cannot be pasted anywhere (too large, unreadable, empty), or
    // nothing when it can.
    static std::optional<QString> refusalOfClipboardGrid(const TableClipboardReader::Grid &grid);

    bool canSelectRow() const { return focusedCell() != nullptr; }
    bool canSelectColumn() const { return focusedCell() || focusedHeaderCell(); }
    void selectRow();
    void selectColumn();

    // Sets the alignment of the selected columns' cells, else of the selected rows' cells, else of the
    // selected cells, else of the focused cell.
    void applyCellsAlignment(TextAlignmentID alignment);
    void toggleTextFlow();
    void toggleLegend();
    // "Small Size" while wider than smallWidth, else "Standard Size"; keeps the proportions.
    void toggleSize();
    bool isSmall() const;

    // The document defaults for fonts: the table's document's, or the application's.
    const DocumentDefaults *documentDefaults() const;
    // Has the window write the sizes its tables show and its zoom into the document, where a rich-text
    // rendering of the whole table reads its columns' widths.
    void storeShownSizes() const;

signals:
    // After a command changed the table or its display order.
    void tableEdited();

private:
    // One undo step: the work, then the sort mark as `shift` moves it, or switched off.
    template<typename Work>
    void performTableEdit(const QString &actionName, Work work, TableSortMarkShift shift, bool switchesSortOff);
    void writeGrid(const QList<QStringList> &rows, const QList<DataTableRow *> &targetRows, qsizetype startColumn);
    // The cells the selection covers: those of its columns, else of its rows, else the selected cells.
    QList<TableCell *> targetCells() const;

    QPointer<TableViewState> state_;
    DataTable *table_;
    TableSelection *selection_;
    TableCell *focusedCell_ = nullptr;
    TableHeaderCell *focusedHeaderCell_ = nullptr;
    mutable std::unique_ptr<DocumentDefaults> fallbackDefaults_;
};

} // namespace qw
