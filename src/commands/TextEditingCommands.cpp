#include "commands/TextEditingCommands.h"

#include "commands/CommandIds.h"
#include "commands/CommandRegistry.h"
#include "commands/FocusTracker.h"
#include "text/ParagraphTextEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QMetaMethod>
#include <QWidget>

namespace qw {

namespace {

// Whether the widget has the slot (a text field's "cut", say).
bool focusOffers(const QWidget *focus, const char *slot)
{
    return focus && focus->metaObject()->indexOfMethod(QMetaObject::normalizedSignature(slot)) >= 0;
}

// Read-only text (Qt's `readOnly`, which the views of a read-only document set) still copies and selects,
// but its cut and paste would do nothing: they are off there.
bool focusTakesChanges(const QWidget *focus)
{
    return !focus->property("readOnly").toBool();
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
                         const QWidget *focus = environment_.tracker.keyboardFocus();
                         return focusOffers(focus, slot.constData()) && (!changes || focusTakesChanges(focus));
                     }),
                     [this, slot] {
                         if (QWidget *focus = environment_.tracker.keyboardFocus())
                             QMetaObject::invokeMethod(focus, slot.left(slot.indexOf('(')).constData());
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
    const QString text = QGuiApplication::clipboard()->text();
    if (textView && !text.isEmpty())
        textView->textCursor().insertText(text);
}

} // namespace qw

#include "moc_TextEditingCommands.cpp"
