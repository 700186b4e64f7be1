#include "tables/TableCellEditor.h"

#include <QKeyEvent>

namespace qw {

TableCellEditor::TableCellEditor(QWidget *parent)
    : QLineEdit(parent)
{
}

void TableCellEditor::cut()
{
    if (!tableDid(QKeySequence::Cut))
        QLineEdit::cut();
}

void TableCellEditor::copy()
{
    if (!tableDid(QKeySequence::Copy))
        QLineEdit::copy();
}

void TableCellEditor::paste()
{
    if (!tableDid(QKeySequence::Paste))
        QLineEdit::paste();
}

void TableCellEditor::keyPressEvent(QKeyEvent *event)
{
    // QLineEdit handles these keys itself, without its slots.
    for (const QKeySequence::StandardKey command : {QKeySequence::Cut, QKeySequence::Copy, QKeySequence::Paste}) {
        if (event->matches(command) && tableDid(command)) {
            event->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

} // namespace qw

#include "moc_TableCellEditor.cpp"
