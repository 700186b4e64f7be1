#pragma once

#include <QKeySequence>
#include <QLineEdit>

#include <functional>

namespace qw {

// The field in which a table cell or header cell is edited. Cut, Copy and Paste (their keys, and the Edit
// menu, which calls the focused widget's cut(), copy() and paste()) first ask the table: while cells are
// selected, or when the clipboard holds a range of cells, the table does them on its cells; otherwise the
// field does them on its text.
class TableCellEditor : public QLineEdit
{
    Q_OBJECT

public:
    explicit TableCellEditor(QWidget *parent = nullptr);

    // Answers whether the table did the command itself.
    std::function<bool(QKeySequence::StandardKey command)> tableCommand;

public slots:
    void cut();
    void copy();
    void paste();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool tableDid(QKeySequence::StandardKey command) const { return tableCommand && tableCommand(command); }
};

} // namespace qw
