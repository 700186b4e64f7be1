#include "commands/TextEditingCommands.h"

#include "commands/CommandIds.h"
#include "commands/CommandRegistry.h"
#include "commands/FocusTracker.h"
#include "media/ItemView.h"
#include "platform/ClipboardFormats.h"
#include "text/ParagraphTextEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QMetaMethod>
#include <QMimeData>
#include <QWidget>

namespace qw {

namespace {

// Whether the object has the slot (a text field's "cut", say).
bool offersSlot(const QObject *target, const char *slot)
{
    return target && target->metaObject()->indexOfMethod(QMetaObject::normalizedSignature(slot)) >= 0;
}

// What the command goes to: the focus when it offers the command, else the item view whose content has
// the focus (a figure's picture, a PDF's pages), which copies and pastes as its keys there do.
QObject *editCommandTarget(QWidget *focus, const char *slot)
{
    if (offersSlot(focus, slot))
        return focus;
    ItemView *item = ItemView::ofContent(focus);
    return offersSlot(item, slot) ? item : nullptr;
}

// Read-only text (Qt's `readOnly`, which the views of a read-only document set) still copies and selects,
// but its cut and paste would do nothing: they are off there.
bool targetTakesChanges(const QObject *target)
{
    return !target->property("readOnly").toBool();
}

ParagraphTextEdit *editableParagraphText(const FocusTracker &tracker)
{
    auto *textView = qobject_cast<ParagraphTextEdit *>(tracker.firstResponder());
    return textView && !textView->isReadOnly() ? textView : nullptr;
}

} // namespace

TextEditingCommands::TextEditingCommands(CommandEnvironment environment, QObject *parent)
    : QObject(parent)
    , environment_(environment)
{
}

TextEditingCommands::~TextEditingCommands() = default;

void TextEditingCommands::registerIn(CommandRegistry &registry)
{
    const struct
    {
        QString id;
        QString title;
        QKeySequence::StandardKey key;
        const char *slot;
        bool changes;
    } routed[] = {{commandIds::cut, QStringLiteral("Cut"), QKeySequence::Cut, "cut()", true},
                  {commandIds::copy, QStringLiteral("Copy"), QKeySequence::Copy, "copy()", false},
                  {commandIds::paste, QStringLiteral("Paste"), QKeySequence::Paste, "paste()", true},
                  {commandIds::selectAll, QStringLiteral("Select All"), QKeySequence::SelectAll, "selectAll()", false}};
    for (const auto &each : routed) {
        const QByteArray slot(each.slot);
        registry.add(each.id, each.title, QKeySequence(each.key),
                     CommandRegistry::enabledWhen([this, slot, changes = each.changes] {
                         const QObject *target = editCommandTarget(environment_.tracker.keyboardFocus(), slot.constData());
                         return target && (!changes || targetTakesChanges(target));
                     }),
                     [this, slot] {
                         if (QObject *target = editCommandTarget(environment_.tracker.keyboardFocus(), slot.constData()))
                             QMetaObject::invokeMethod(target, slot.left(slot.indexOf('(')).constData());
                     });
    }
    registry.add(commandIds::pasteAndMatchStyle, QStringLiteral("Paste and Match Style"),
                 QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V),
                 CommandRegistry::enabledWhen([this] { return editableParagraphText(environment_.tracker) != nullptr; }),
                 [this] { pasteAndMatchStyle(); });
}

void TextEditingCommands::pasteAndMatchStyle()
{
    ParagraphTextEdit *textView = editableParagraphText(environment_.tracker);
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    const QString text = data ? ClipboardFormats(*data).text() : QString();
    if (textView && !text.isEmpty())
        textView->textCursor().insertText(text);
}

} // namespace qw

#include "moc_TextEditingCommands.cpp"
