/*
 * Lets the table take Cut, Copy and Paste before the field does them on its text, whether they
 * come through the slots or as keys. Undo and Redo keys bypass the line edit's history: event()
 * first leaves them to a menu, and keyPressEvent() handles those no menu took.
 */
#include "tables/TableCellEditor.h"

#include "platform/UndoManager.h"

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

bool TableCellEditor::event(QEvent *event)
{
    // QLineEdit would claim the keys of Undo and Redo for its own history before the Edit menu sees them.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo)) {
            // Ignored, the key can trigger a menu shortcut; otherwise it comes back as an ordinary
            // key press.
            event->ignore();
            return false;
        }
    }
    return QLineEdit::event(event);
}

void TableCellEditor::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo)) {
        if (undoManager_ && !isReadOnly())
            event->matches(QKeySequence::Undo) ? undoManager_->undo() : undoManager_->redo();
        // Accepted even when read-only or without a manager, so neither the line edit nor a parent
        // widget sees the key.
        event->accept();
        return;
    }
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
