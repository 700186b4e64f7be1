#pragma once

#include "platform/text/AttributedString.h"

#include <QObject>

#include <functional>
#include <optional>
#include <utility>

class QTextCursor;

namespace qw {

class ParagraphTextDocument;
class ParagraphTextSync;
class UndoManager;

// The typing undo of one text, fed by the shown document's contentsChange: a typing burst (edits that
// follow each other without the insertion point being moved elsewhere, the focus leaving or another undo
// step closing) is one step "Typing" in the holder's undo manager. Undoing it brings back the text from
// before the burst, into the editor when it is still shown and into the model in any case; redoing it
// brings the burst's text back. Edits that are no typing (placeholders put in or taken out) end the burst
// and reach the stored text by the write-back, without a step of their own.
class TypingUndo : public QObject
{
    Q_OBJECT

public:
    TypingUndo(ParagraphTextSync &sync, ParagraphTextDocument &document, QObject *parent = nullptr);

    // Follows the document's edits and the undo manager's checkpoints (once the text is loaded).
    void startObserving();
    UndoManager *undoManager() const;
    // Ends the typing burst in progress; its edits are written back.
    void endTypingBurst();
    // The text was replaced by stored text: a burst in progress ends without a write.
    void dropTypingBurst() { burstOpen_ = false; }
    // The insertion point moved: typing moves it to just after the edit, any other move ends the burst.
    void cursorMoved(int position);

    // An edit that is no typing: it ends the burst, reaches the stored text at once and is no undo step.
    void editWithoutTypingStep(const std::function<void(QTextCursor &)> &edit);
    // As editWithoutTypingStep, but the edit becomes part of the undo group open now: undoing the group
    // brings back the text from before the edit (redo the edited text).
    void editAsPartOfUndoStep(const std::function<void(QTextCursor &)> &edit);
    // Placeholders moved over several events (an item dragged through the text): the text as it stands when
    // the move begins is what undoing it brings back. When the move ends, a text that changed becomes part
    // of the undo step open now, as with editAsPartOfUndoStep.
    void beginPlaceholderMove();
    void endPlaceholderMove();

signals:
    // Typing removed characters (an item's placeholder may have gone with them).
    void charactersRemoved();

private:
    void documentContentsChanged(int from, int charsRemoved, int charsAdded);
    void openTypingBurst(int position);
    int cursorPosition() const;
    // Makes bringing back `before` (with the insertion point at `cursor`) part of the undo step open now,
    // when the text as written differs from it.
    void registerTextRestore(const AttributedString &before, int cursor);

    ParagraphTextSync &sync_;
    ParagraphTextDocument &document_;
    bool burstOpen_ = false;
    bool untrackedEdit_ = false;
    int expectedCursor_ = -1;
    // The text and insertion point from before a placeholder move in progress.
    std::optional<std::pair<AttributedString, int>> placeholderMoveStart_;
};

} // namespace qw
