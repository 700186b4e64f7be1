/*
 * Registers the Format commands and builds their menu from the shared registry. The text commands
 * look up the focused text view afresh each time they run, so none of them holds on to a view
 * between calls. Alignments, and styles applied to a selection, pass through changeAsNamedStep
 * under the command's title. Insert Date builds its text from the document's two patterns, then
 * tries the titles of the focused objects before the text view. buildMenu() only looks actions up
 * by id, so registerIn() has to come first.
 */
#include "commands/FormatCommands.h"

#include "app/QuirewrightDocument.h"
#include "commands/CommandIds.h"
#include "commands/CommandRegistry.h"
#include "commands/FocusTracker.h"
#include "model/Chapter.h"
#include "model/Page.h"
#include "model/Paragraph.h"
#include "model/Section.h"
#include "model/settings/DocumentDefaults.h"
#include "platform/UndoManager.h"
#include "preferences/DatePatternFormat.h"
#include "text/ParagraphTextEdit.h"
#include "window/ParagraphViewState.h"

#include <QMenu>
#include <QMenuBar>
#include <QTextCursor>

namespace qw {

namespace {

// Serves as the menu title and as the name of both undo steps, for a changed title and for text
// inserted in a view, so the three agree.
const QString insertDateTitle = QStringLiteral("Insert Date");

// Appends to the title of the first focused object of section, chapter, page and paragraph, as the undo
// step "Insert Date"; false when none is focused.
bool appendToFocusedTitle(const FocusedValues &values, const QString &addition, UndoManager *undoManager)
{
    // A generic lambda, so one body serves all four object types; each needs only title() and
    // setTitle(). The step is a local that lives until the call ends, so setTitle() runs within
    // it.
    const auto append = [&](auto *object) {
        const NamedUndoStep step(undoManager, insertDateTitle);
        object->setTitle(object->title() + addition);
    };
    // The order decides when several are set at once: with a chapter and a page both focused, only
    // the chapter's title grows.
    if (values.focusedSection)
        append(values.focusedSection);
    else if (values.focusedChapter)
        append(values.focusedChapter);
    else if (values.focusedPage)
        append(values.focusedPage);
    else if (values.focusedParagraph)
        append(values.focusedParagraph);
    else
        return false;
    return true;
}

} // namespace

FormatCommands::FormatCommands(CommandEnvironment environment, QObject *parent)
    : QObject(parent)
    , environment_(environment)
    , targets_(environment.tracker)
{
}

FormatCommands::~FormatCommands() = default;

// Gives the text view that commands may change, else null. There must be a view state for the
// first responder, the responder must be a ParagraphTextEdit (qobject_cast gives null for anything
// else, null included), and it must not be read-only.
ParagraphTextEdit *FormatCommands::focusedTextView() const
{
    if (!targets_.firstResponderState())
        return nullptr;
    auto *textView = qobject_cast<ParagraphTextEdit *>(environment_.tracker.firstResponder());
    return textView && !textView->isReadOnly() ? textView : nullptr;
}

void FormatCommands::registerIn(CommandRegistry &registry)
{
    const auto withText = CommandRegistry::enabledWhen([this] { return focusedTextView() != nullptr; });
    // A formatting command is one undo step under its own title. A character style switched without a
    // selection only changes what is typed next: no step, and the typing around it stays one.
    const auto onText = [this](const QString &title, std::function<void(ParagraphTextEdit &)> change) {
        // Title and change are copied into the returned function because it runs long after
        // registerIn() has returned. The view is looked up at that moment; with none in focus the
        // command does nothing.
        return [this, title, change] {
            if (ParagraphTextEdit *textView = focusedTextView())
                textView->changeAsNamedStep(title, [&] { change(*textView); });
        };
    };
    const auto onSelection = [this, onText](const QString &title, std::function<void(ParagraphTextEdit &)> change) {
        // Decides on each run. Bold over a selected word goes through the named step, while Bold
        // at a bare caret calls the change directly. Without a text view it falls to named(),
        // which looks for the view itself and then does nothing.
        return [this, change, named = onText(title, change)] {
            ParagraphTextEdit *textView = focusedTextView();
            if (textView && !textView->textCursor().hasSelection())
                change(*textView);
            else
                named();
        };
    };
    registry.add(commandIds::showFonts, QStringLiteral("Font..."), QKeySequence(Qt::CTRL | Qt::Key_T), withText, [this] {
        if (ParagraphTextEdit *textView = focusedTextView())
            textView->orderFrontFontPanel();
    });
    const QString bold = QStringLiteral("Bold");
    registry.add(commandIds::bold, bold, QKeySequence(Qt::CTRL | Qt::Key_B), withText,
                 onSelection(bold, [](ParagraphTextEdit &text) {
                     // Toggles by threshold: a weight of Bold or heavier, such as Black, goes back
                     // to Normal, and a lighter one, DemiBold included, becomes Bold.
                     text.setFontWeight(text.fontWeight() >= QFont::Bold ? QFont::Normal : QFont::Bold);
                 }));
    const QString italic = QStringLiteral("Italic");
    registry.add(commandIds::italic, italic, QKeySequence(Qt::CTRL | Qt::Key_I), withText,
                 onSelection(italic, [](ParagraphTextEdit &text) { text.setFontItalic(!text.fontItalic()); }));
    const QString underline = QStringLiteral("Underline");
    registry.add(commandIds::underline, underline, QKeySequence(Qt::CTRL | Qt::Key_U), withText,
                 onSelection(underline, [](ParagraphTextEdit &text) { text.setFontUnderline(!text.fontUnderline()); }));
    const struct
    {
        QString id;
        QString title;
        Qt::Alignment alignment;
    } alignments[] = {{commandIds::alignLeft, QStringLiteral("Align Left"), Qt::AlignLeft},
                      {commandIds::alignCenter, QStringLiteral("Center"), Qt::AlignHCenter},
                      {commandIds::alignJustified, QStringLiteral("Justify"), Qt::AlignJustify},
                      {commandIds::alignRight, QStringLiteral("Align Right"), Qt::AlignRight}};
    for (const auto &each : alignments) {
        // Copied so that the lambda holds the value itself; the array is gone once registerIn()
        // returns, but the command stays.
        const Qt::Alignment alignment = each.alignment;
        registry.add(each.id, each.title, {}, withText,
                     onText(each.title, [alignment](ParagraphTextEdit &text) { text.setAlignment(alignment); }));
    }
    registry.add(commandIds::toggleTextLines, QStringLiteral("Toggle Text Lines"), {}, withText, [this] {
        if (ParagraphViewState *state = focusedTextView() ? targets_.firstResponderState() : nullptr)
            state->toggleTextLines();
    });
    // The condition names the same places insertDate() can write to: one of the four titles, or a
    // writable text view.
    registry.add(commandIds::insertDate, insertDateTitle, {},
                 CommandRegistry::enabledWhen([this] {
                     const FocusedValues values = targets_.values();
                     return values.focusedSection || values.focusedChapter || values.focusedPage ||
                            values.focusedParagraph || focusedTextView();
                 }),
                 [this] { insertDate(); });
}

void FormatCommands::buildMenu(QMenuBar &menuBar, CommandRegistry &registry)
{
    QMenu *menu = menuBar.addMenu(QStringLiteral("F&ormat"));
    registry.watchMenu(menu);
    const QList<QStringList> groups{
        {commandIds::showFonts, commandIds::bold, commandIds::italic, commandIds::underline},
        {commandIds::alignLeft, commandIds::alignCenter, commandIds::alignJustified, commandIds::alignRight},
        {commandIds::toggleTextLines, commandIds::insertDate},
    };
    for (const QStringList &group : groups) {
        // An empty menu marks the first group, so separators stand only between groups: three
        // groups get two.
        if (!menu->actions().isEmpty())
            menu->addSeparator();
        for (const QString &id : group)
            menu->addAction(registry.action(id));
    }
}

QString FormatCommands::dateText(const QDateTime &moment) const
{
    const QuirewrightDocument *document = targets_.editableDocument();
    const DocumentDefaults *defaults = document ? document->documentDefaults() : nullptr;
    if (!defaults)
        return {};
    const QString date = formatWithDatePattern(defaults->dateFormatTemplate(), moment);
    const QString time = formatWithDatePattern(defaults->timeFormatTemplate(), moment);
    // A missing half takes the separator with it. Parts "5 March" and "14:30" give "5 March -
    // 14:30", an empty date gives "14:30", and two empty parts give an empty text.
    if (time.isEmpty())
        return date;
    if (date.isEmpty())
        return time;
    return date + QStringLiteral(" - ") + time;
}

void FormatCommands::insertDate()
{
    // Checked first because the undo manager below is taken from this document without another
    // test.
    if (!targets_.editableDocument())
        return;
    const QString text = dateText(QDateTime::currentDateTime());
    if (appendToFocusedTitle(targets_.values(), text, targets_.editableDocument()->undoManager()))
        return;
    // Reached only when none of the four objects is focused. textCursor() returns a copy, but
    // inserting through it still edits the view's document, and insertText() replaces a selection.
    if (ParagraphTextEdit *textView = focusedTextView())
        textView->changeAsNamedStep(insertDateTitle, [&] { textView->textCursor().insertText(text); });
}

} // namespace qw

#include "moc_FormatCommands.cpp"
