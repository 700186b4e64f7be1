#pragma once

#include <QKeySequence>
#include <QLineEdit>
#include <QPointer>

#include <functional>

namespace qw {

class UndoManager;

// The field in which a table cell or header cell is edited. Cut, Copy and Paste (their keys, and the Edit
// menu, which calls the focused widget's cut(), copy() and paste()) first ask the table: while cells are
// selected, or when the clipboard holds a range of cells, the table does them on its cells; otherwise the
// field does them on its text. Undo and Redo are the document's (the Edit menu's, or its undo manager's
// when no menu takes the keys): the field's typing is a step of the document's history
// (TableCellTyping), and a private history in the field would undo behind the document's back.
class TableCellEditor : public QLineEdit
{
    Q_OBJECT

public:
    explicit TableCellEditor(QWidget *parent = nullptr);

    // Answers whether the table did the command itself.
    std::function<bool(QKeySequence::StandardKey command)> tableCommand;
    // The document's undo manager, which Undo and Redo use when no menu takes their keys.
    void setUndoManager(UndoManager *manager) { undoManager_ = manager; }

public slots:
    void cut();
    void copy();
    void paste();

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool tableDid(QKeySequence::StandardKey command) const { return tableCommand && tableCommand(command); }

    QPointer<UndoManager> undoManager_;
};

} // namespace qw
