#pragma once

#include "tables/TableClipboardReader.h"
#include "model/TableViewStateRecord.h"

#include <QHash>
#include <QKeySequence>
#include <QPointer>
#include <QTableView>

#include <functional>
#include <optional>

namespace qw {

class TableCellEditor;
class TableCellTyping;
class TableEditor;
class TableGridModel;
class TableHeaderCell;
class TableSelection;
class TableViewState;

// The grid of a table item: the header line with a sort button per column, numbered rows and the cells,
// over grid lines and row stripes, scrolling both ways. It only shows and forwards clicks: a click on a row
// number selects rows, a click on a sort button sorts (Alt: selects columns), a click in a cell edits it,
// and the cell that gains the focus goes to the selection and the editor. Line and column sizes come
// from the view state. Tab and Shift+Tab go from cell to cell (header cells first, row numbers passed
// over) and stay in the table at its ends; Ctrl+Tab and Ctrl+Shift+Tab leave it. Letters typed into the
// grid go into a cell's field, never into a search among the cells. A cell's field stays open while a menu,
// a popup, a dialog or another program has the keys, which come back to it; the edit ends when they come
// back elsewhere in the window. While the grid has the keyboard and no cell is being edited, the current
// cell is outlined. Cut, Copy and Paste on the grid,
// and in a cell's field while cells are selected or the clipboard holds no single text, are the table's
// commands (clipboardCommand).
class TableGridView : public QTableView
{
    Q_OBJECT
    // As Qt's text widgets have it: true in a read-only document, where the table's Cut and Paste are off.
    Q_PROPERTY(bool readOnly READ isReadOnly)

public:
    TableGridView(TableViewState *state, TableSelection *selection, TableEditor *editor, TableGridModel *model,
                  QWidget *parent = nullptr);
    ~TableGridView() override;

    TableGridModel *gridModel() const { return model_; }
    // Takes the view state's sizes over.
    void applySizes();
    // The sort button of the header cell of `column` (0-based data column), in viewport coordinates.
    QRect sortButtonRect(int column) const;
    // The direction the next click on `column`'s sort button sorts in, which its arrow shows (down: ascending).
    SortDirection nextSortDirection(int column) const;
    void clickSortButton(int column, Qt::KeyboardModifiers modifiers);
    int hoveredColumn() const { return hoveredColumn_; }
    bool isEditing() const { return state() == QAbstractItemView::EditingState; }
    bool isReadOnly() const;
    // The field of the cell being edited; null while none is.
    TableCellEditor *cellEditor() const;
    // Writes the text of the cell being edited into its cell; the field stays open for more typing.
    void commitEdit();
    // Writes the text of the cell being edited into its cell and closes the field; the keyboard focus the
    // field had goes to the grid.
    void finishEditing();

    // Runs the table's Cut, Copy or Paste; set by the table's view. A paste from a cell's field hands on
    // the clipboard's cells it read to decide that the table takes them, so a large clipboard is parsed once.
    std::function<void(QKeySequence::StandardKey command, std::optional<TableClipboardReader::Grid> readCells)>
        clipboardCommand;
    // Connects a new cell field to the table's commands and to the typing of the cell at `index`, and
    // remembers it as the field being edited.
    void adoptCellEditor(TableCellEditor *editor, const QModelIndex &index);
    // The typing in the field being edited, which reaches its cell while the field stays open.
    TableCellTyping *cellTyping() const { return typing_; }

public slots:
    // The Edit menu's commands while the grid itself has the focus.
    void cut() { runClipboardCommand(QKeySequence::Cut); }
    void copy() { runClipboardCommand(QKeySequence::Copy); }
    void paste() { runClipboardCommand(QKeySequence::Paste); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;

protected slots:
    void commitData(QWidget *editor) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    void focusMoved(QWidget *now);
    void paintFocusedCell();
    void runClipboardCommand(QKeySequence::StandardKey command,
                             std::optional<TableClipboardReader::Grid> readCells = std::nullopt);
    // A paste in a cell's field with no cells selected: one text goes into the field, a range of cells into
    // the table beside the field's cell, and a clipboard that cannot be pasted is refused by the table.
    void pasteIntoCellField(TableCellEditor &field);
    // A key typing text into the grid goes into the field being edited, or where no field can open (a row
    // number, the header line's corner, no current place) into the field of the nearest cell of that
    // line; answers whether it did.
    bool typeIntoCellField(QKeyEvent *event);
    const TableHeaderCell *headerCellOfColumn(int column) const;

    TableViewState *state_;
    TableSelection *selection_;
    TableEditor *editor_;
    TableGridModel *model_;
    QPointer<TableCellEditor> cellEditor_;
    TableCellTyping *typing_;
    // The direction of the next sort by each column that is not the sorted one, kept with its header cell
    // wherever the column moves; a column never sorted here takes the table's direction.
    QHash<const TableHeaderCell *, SortDirection> nextDirections_;
    int hoveredColumn_ = -1;
    QMetaObject::Connection focusWatch_;
};

} // namespace qw
