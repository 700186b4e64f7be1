/*
 * Keeps whole attributed texts as undo steps rather than single edits. The first edit of a burst
 * registers the committed text from before it; later edits only ask the write-back throttle to
 * run. Running a step registers its opposite, so undo and redo go through the same function.
 * Committed text lags behind the editor until a flush, so a burst is ended before that text is
 * read as a "before" or an "after".
 */
#include "text/TypingUndo.h"

#include "model/Paragraph.h"
#include "platform/UndoManager.h"
#include "platform/store/ObjectContext.h"
#include "text/ParagraphTextDocument.h"
#include "text/ParagraphTextEdit.h"
#include "text/ParagraphTextSync.h"

#include <QPointer>
#include <QTextCursor>

namespace qw {

namespace {

const QString typingActionName = QStringLiteral("Typing");

// One direction of a typing step: the text to bring back and where the insertion point goes.
struct TypingStepState
{
    QPointer<TypingUndo> typing;
    QPointer<ParagraphTextSync> sync;
    QPointer<ObjectContext> context;
    // A plain pointer, unlike the guarded ones above: runTypingStep checks `context` before it
    // uses it.
    ParagraphProtocol *holder = nullptr;
    AttributedString text;
    int cursor = 0;
};

void registerTypingStep(UndoManager *manager, const TypingStepState &state);

// Brings the step's text back (into the editor when it is still shown, else into the model) and registers
// the opposite step, which brings back what was there.
void runTypingStep(const QPointer<UndoManager> &manager, const TypingStepState &state)
{
    if (!manager || !state.context)
        return;
    // The copy keeps the same editor and holder; only the text and insertion point are swapped for
    // the present ones.
    TypingStepState opposite = state;
    if (state.typing && state.sync) {
        // Flushes first, so the opposite step also holds the last keys typed. Read earlier,
        // committedText() could miss what still waits for the throttle.
        state.typing->endTypingBurst();
        opposite.text = state.sync->committedText();
        const ParagraphTextEdit *view = state.sync->view();
        opposite.cursor = view ? view->textCursor().position() : opposite.text.length();
        state.sync->replaceText(state.text, state.cursor);
    } else {
        // A holder without a text counts as one with an empty text.
        opposite.text = state.holder->text().value_or(AttributedString());
        opposite.cursor = opposite.text.length();
        // Keeps setText from registering a step of its own. The scope ends before
        // registerTypingStep below, which needs registration to be on again.
        const UndoRegistrationDisabler modelWriteIsPartOfThisStep(manager);
        state.holder->setText(state.text);
    }
    registerTypingStep(manager, opposite);
}

void registerTypingStep(UndoManager *manager, const TypingStepState &state)
{
    QPointer<UndoManager> guarded(manager);
    manager->registerUndo(state.holder, [guarded, state] { runTypingStep(guarded, state); });
}

} // namespace

TypingUndo::TypingUndo(ParagraphTextSync &sync, ParagraphTextDocument &document, QObject *parent)
    : QObject(parent), sync_(sync), document_(document)
{
}

void TypingUndo::startObserving()
{
    connect(&document_, &QTextDocument::contentsChange, this, &TypingUndo::documentContentsChanged);
    if (UndoManager *manager = undoManager()) {
        // Another step closing, or an undo or redo, ends the burst, so each step covers its own edits.
        connect(manager, &UndoManager::checkpoint, this, &TypingUndo::endTypingBurst);
    }
}

UndoManager *TypingUndo::undoManager() const
{
    ObjectContext *context = sync_.context();
    return context ? context->undoManager() : nullptr;
}

void TypingUndo::endTypingBurst()
{
    // While the text is not observed nothing is flushed and the burst flag stays as it is.
    if (!sync_.isObserving())
        return;
    burstOpen_ = false;
    // Runs even when no burst is open, since the placeholder moves rely on it to bring
    // committedText() up to date.
    sync_.flush();
}

void TypingUndo::cursorMoved(int position)
{
    // After a character typed at 5 the expected position is 6: arriving at 6 keeps the burst, a
    // click to 2 ends it.
    if (burstOpen_ && position != expectedCursor_)
        endTypingBurst();
}

int TypingUndo::cursorPosition() const
{
    const ParagraphTextEdit *view = sync_.view();
    return view ? view->textCursor().position() : 0;
}

void TypingUndo::documentContentsChanged(int from, int charsRemoved, int charsAdded)
{
    // Loading puts stored text into the document, which must neither open a burst nor be written
    // back.
    if (sync_.isLoading() || !sync_.isObserving())
        return;
    if (untrackedEdit_) {
        sync_.writeBackThrottle().request();
        return;
    }
    // Opened before the write-back is requested, so committedText() still is the text without this
    // edit.
    if (!burstOpen_)
        openTypingBurst(from);
    // Typing one character at 5 gives 5 + 1 = 6; a backspace from 6 arrives as one character
    // removed at 5 and gives 5.
    expectedCursor_ = from + charsAdded;
    if (charsRemoved > 0)
        emit charactersRemoved();
    sync_.writeBackThrottle().request();
}

void TypingUndo::openTypingBurst(int position)
{
    // Set even when no step can be registered, so a later edit of the same burst does not register
    // one from the middle of it.
    burstOpen_ = true;
    UndoManager *manager = undoManager();
    if (!manager || !manager->isUndoRegistrationEnabled())
        return;
    registerTypingStep(manager, TypingStepState{this, &sync_, sync_.context(), sync_.holder(), sync_.committedText(), position});
    manager->setActionName(typingActionName);
}

void TypingUndo::editWithoutTypingStep(const std::function<void(QTextCursor &)> &edit)
{
    if (burstOpen_)
        endTypingBurst();
    // The document reports the change while `edit` runs, so the flag needs to be set only around
    // that call.
    untrackedEdit_ = true;
    QTextCursor cursor(&document_);
    edit(cursor);
    untrackedEdit_ = false;
    // Written at once, so a typing step that starts next remembers the text with this edit.
    sync_.writeBackThrottle().flush();
}

void TypingUndo::editAsPartOfUndoStep(const std::function<void(QTextCursor &)> &edit)
{
    if (burstOpen_)
        endTypingBurst();
    // Read after the burst has ended and before the edit, so `before` has the typed text but not
    // the edit.
    const AttributedString before = sync_.committedText();
    const int cursor = cursorPosition();
    editWithoutTypingStep(edit);
    registerTextRestore(before, cursor);
}

void TypingUndo::beginPlaceholderMove()
{
    // Typed text not written yet belongs to the typing before the move.
    endTypingBurst();
    placeholderMoveStart_.emplace(sync_.committedText(), cursorPosition());
}

void TypingUndo::endPlaceholderMove()
{
    if (!placeholderMoveStart_)
        return;
    // Empties the member while taking its value, so a second call without a new begin returns at
    // the check above.
    const auto [before, cursor] = *std::exchange(placeholderMoveStart_, std::nullopt);
    // Writes the moved placeholders, otherwise the comparison in registerTextRestore would see the
    // old text.
    endTypingBurst();
    registerTextRestore(before, cursor);
}

void TypingUndo::registerTextRestore(const AttributedString &before, int cursor)
{
    UndoManager *manager = undoManager();
    // An item dragged away and back to its place leaves equal texts and so no step.
    if (manager && manager->isUndoRegistrationEnabled() && sync_.committedText() != before)
        registerTypingStep(manager, TypingStepState{this, &sync_, sync_.context(), sync_.holder(), before, cursor});
}

} // namespace qw

#include "moc_TypingUndo.cpp"
