#include "window/PastingLineEdit.h"

#include "platform/ClipboardFormats.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>

namespace qw {

void PastingLineEdit::paste()
{
    if (isReadOnly())
        return;
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    const QString text = data ? ClipboardFormats(*data).text() : QString();
    // As QLineEdit pastes: an empty clipboard still replaces a selection.
    if (!text.isEmpty() || hasSelectedText())
        insert(text);
}

void PastingLineEdit::keyPressEvent(QKeyEvent *event)
{
    // QLineEdit handles the key itself, without its slot.
    if (event->matches(QKeySequence::Paste)) {
        paste();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void PastingLineEdit::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = createStandardContextMenu();
    // Qt names the actions of its standard menu; its Paste would read the clipboard as QLineEdit does.
    if (auto *pasteAction = menu->findChild<QAction *>(QStringLiteral("edit-paste"))) {
        disconnect(pasteAction, &QAction::triggered, nullptr, nullptr);
        connect(pasteAction, &QAction::triggered, this, &PastingLineEdit::paste);
        const QMimeData *data = QGuiApplication::clipboard()->mimeData();
        pasteAction->setEnabled(!isReadOnly() && data && ClipboardFormats::offersText(*data));
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

} // namespace qw

#include "moc_PastingLineEdit.cpp"
