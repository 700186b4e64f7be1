#pragma once

#include "app/WindowGeometry.h"
#include "platform/text/AttributedString.h"
#include "platform/text/TextRange.h"
#include "text/WriteBackThrottle.h"

#include <QObject>
#include <QPointer>
#include <QSizeF>
#include <QTextCursor>

class QMimeData;

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace qw {

class ErrorPresenter;
struct Error;
class ModelObject;
class Note;
class ObjectContext;
class OwningDocument;
class Paragraph;
class ParagraphProtocol;
class ParagraphItem;
class ParagraphItemHosting;
class TextAnchorsAndLinks;
class ParagraphTextDocument;
class ParagraphTextEdit;
class ParagraphTextViewState;
class UndoManager;

// How a text controller is set up.
struct TextControllerOptions
{
    bool printing = false;
    // The clock of the write-back throttle; the steady clock when empty.
    WriteBackThrottle::Clock clock;
    // The width left for the holder's text; from the document's window when empty.
    std::function<double()> availableWidth;
    // The document window's geometry. A change of the page area's size has the text measured again, at
    // most once per 500 ms; a change of the scale factor brings the text to windowScaleFactor().
    QPointer<const WindowGeometry> windowGeometry;
    // The window's scale factor; the text starts at it. Without it the text is shown at scale 1.0 until
    // setScaleFactor() is called.
    std::function<double()> windowScaleFactor;
};

// The controller of the text of one paragraph (or, through NoteTextController, one side note): it owns
// the displayed document, loads the stored text into it at the window's scale factor, writes edits back
// into the model, records typing as undo steps, measures the text and publishes its size to the view
// state, and adds and deletes the paragraph's side note.
//
// Write-back: edits reach the holder's stored text at most once per write-back interval (500 ms for a
// paragraph), with the latest text; pending edits are written at once when the view goes away, when the
// holder is about to be deleted, when the document commits editing (before every save, close, export
// and print), and before an undo or redo. The write-back is never an undo step of its own. Each text it
// writes brings the characterIndex of the text's items, anchors and links to their placeholders with it.
//
// Undo: a typing burst (edits that follow each other without the insertion point being moved elsewhere,
// the focus leaving or another undo step closing) is one step "Typing" in the holder's undo manager.
// Undoing it brings back the text from before the burst, into the editor when it is still shown and into
// the model in any case; redoing it brings the burst's text back.
class ParagraphTextController : public QObject
{
    Q_OBJECT

public:
    static constexpr int paragraphWriteBackInterval = 500;
    static constexpr int noteWriteBackInterval = 3000;
    static constexpr double sizeThreshold = 1.0;
    static constexpr double editingHeightChange = 50.0;
    static constexpr double defaultNoteShare = 0.33;
    // The size taken as published when there is no view state.
    static inline const QSizeF fallbackTextViewSize{200.0, 100.0};

    using Options = TextControllerOptions;

    // `holder` is a Paragraph or (for the subclass) a Note; anything else gives an empty text.
    explicit ParagraphTextController(ModelObject *holder, Options options = {}, QObject *parent = nullptr);
    ~ParagraphTextController() override;

    // Null once the holder's store is gone (its objects with it), while views may still report to us.
    ModelObject *holderObject() const { return holderInContext_ && !context_ ? nullptr : holderObject_; }
    ParagraphProtocol *holder() const { return holder_; }
    Paragraph *paragraph() const;
    virtual bool isNote() const { return false; }
    bool isPrinting() const { return options_.printing; }
    // False while printing and for a read-only document: the editor then only shows the text, and the
    // side-column commands do nothing.
    bool isEditable() const;

    ParagraphTextDocument *document() const { return document_.get(); }
    ParagraphTextEdit *view() const { return view_; }
    // The text view that edits the document (it sets itself).
    void setView(ParagraphTextEdit *view);
    ParagraphTextViewState *viewState() const { return viewState_; }
    // Connects the view state; the paragraph view is then asked to build the item views of the text.
    void setViewState(ParagraphTextViewState *viewState);

    OwningDocument *owningDocument() const;
    UndoManager *undoManager() const;
    Font paragraphTextFont() const;
    // The paragraph text font at the scale factor the text is shown at.
    Font shownParagraphTextFont() const;
    ParagraphStyle paragraphTextStyle() const;
    // The document's item frame width; 10 without a document or its settings (where a new item's first
    // frame goes below its line).
    double paragraphItemFrameWidth() const;
    // The same width as item views are placed and the text flows around them: 0 without a document or its
    // settings, so an item of a text without settings keeps no frame around it.
    double placedItemFrameWidth() const;

    // The window's scale factor changed: the text and the typing attributes follow, the size is measured again.
    void setScaleFactor(double scaleFactor);
    double scaleFactor() const;
    // True while the controller writes its own text into the holder: a view that shows this editor
    // already shows that text and needs no refresh for it.
    bool isWritingBack() const { return writingModel_; }

    WriteBackThrottle &writeBackThrottle() { return *throttle_; }
    // Window resizes have the text measured again through this throttle.
    WriteBackThrottle &windowResizeThrottle() { return *resizeThrottle_; }
    // The text view's size changed: at most once per 500 ms, the view state is asked to move right-aligned
    // items to the new right edge.
    void viewFrameDidChange();
    WriteBackThrottle &viewFrameThrottle() { return *frameThrottle_; }
    // Writes pending edits into the model now.
    void commitEditing();
    // The text as last written into the model (scale 1.0).
    const AttributedString &committedText() const { return committed_; }

    // The view leaves the screen: pending edits are written, then the subscriptions stop.
    void viewWillDisappear();
    void cancelObservers();

    // Begin (true) and end (false) of editing: the published height grows by 50 points while editing.
    void setTextIsEditing(bool editing);
    bool textIsEditing() const { return textIsEditing_; }

    // Measures the text for the width the holder has and publishes the size when it changed by more than
    // one point.
    virtual void updateTextViewSize();
    // The width the text is laid out at: the holder's share of the paragraph's width (0 without a holder).
    virtual double textColumnWidth() const;

    // Ends the typing burst in progress (its edits are written back).
    void endTypingBurst();
    bool isTypingBurstOpen() const { return burstOpen_; }

    // How far down the laid-out text the line of the range's start lies: 0.0 on the first line, 1.0 on
    // the last (the share of the distance between the tops of the first and the last line). 0.0 for a
    // single line, a start at or past the end of the text, or a view state whose text height is 0.
    double relativeLinePosition(TextRange range) const;
    // The found range (the holder's highlighted text range) the first time it is seen: the window scrolls
    // to it once, not again at every later update while it stays highlighted. A side note's editor also
    // shows its find indicator then. None when nothing new is highlighted.
    std::optional<TextRange> takeNewFoundRange();

    // Side column.
    void createNote();
    virtual void deleteNote();

    // Replaces the whole text by stored text (undo and redo of typing), placing the insertion point.
    void replaceText(const AttributedString &stored, int cursorPosition);

    // The item views hosted over the text and the placeholders of their items.
    ParagraphItemHosting &itemHosting() const { return *itemHosting_; }
    // The paragraph view's update pass: when the view state asks for it, the item views are brought in line
    // with the holder's items, right-aligned items move to the text's right edge, then the exclusion
    // rectangles are renewed. The controller runs it itself, one
    // event after its paragraph view state announced a change.
    void runItemUpdatePass();
    // Writes each hosted item's placeholder position into its characterIndex.
    virtual void syncItemCharacterIndices();
    void repositionItemAnchor(ParagraphItem *item);
    // An edit of the text that is no typing (placeholders put in or taken out by the text system): it ends
    // the typing burst in progress, reaches the stored text by the write-back and is no undo step of its own.
    void editWithoutTypingStep(const std::function<void(QTextCursor &)> &edit);
    // As editWithoutTypingStep, but the edit becomes part of the undo group open now: undoing the group
    // brings back the text from before the edit (redo the edited text).
    void editAsPartOfUndoStep(const std::function<void(QTextCursor &)> &edit);
    // Placeholders moved over several events (an item dragged through the text): the text as it stands when
    // the move begins is what undoing it brings back. When the move ends, a text that changed becomes part
    // of the undo step open now, as with editAsPartOfUndoStep.
    void beginPlaceholderMove();
    void endPlaceholderMove();
    // An edit of what the editor shows only, never written into the model (the view is going away).
    void editShownTextOnly(const std::function<void(QTextCursor &)> &edit);

    // The anchors and links of the paragraph's text.
    TextAnchorsAndLinks &anchorsAndLinks() const { return *anchorsAndLinks_; }

    // Pastes an item archive or image data as a new item at `index` (the item's view follows on the next
    // update pass); false when the data holds neither, so the caller pastes its text. A failure is shown.
    bool pasteItem(const QMimeData &data, qint64 index);
    // Asks what becomes of a dropped local file (the "Data Request" question) for the drop position.
    void takeDroppedFile(const QString &path, qint64 index);

    // How the text tells failures of pasting and dropping: the application's error presenter, unless one
    // is set (tests); the presenter shows the alert later.
    static void setErrorPresenter(ErrorPresenter *presenter);
    static void presentError(const Error &error);

signals:
    // The stored text was written (after a write-back, an undo or a redo).
    void textWrittenBack();

protected:
    ParagraphTextController(ModelObject *holder, ParagraphProtocol *protocol, int writeBackInterval, Options options,
                            QObject *parent);

    double availableWidth(const Paragraph *paragraph) const;
    // "Delete Side Column": later on the main queue (dropped when the requester is gone), the paragraph's
    // note is deleted as one undo step of that name.
    static void scheduleSideColumnDeletion(Paragraph *paragraph, QObject *requester);
    void publishTextViewSize(const QSizeF &size);
    // A measured text size with the room for typing added while the text is being edited.
    QSizeF withEditingRoom(QSizeF measured) const;

private:
    // The paragraph or note edited here is about to be deleted: what was typed is written first.
    void holderWillBeDeleted(const ModelObject *deleted);
    void loadFromModel();
    void observeModel();
    void writeBack();
    void documentContentsChanged(int from, int charsRemoved, int charsAdded);
    void cursorPositionChanged(int position);
    void openTypingBurst(int position);
    void modelTextChanged();
    void followWindow();
    void windowScaleDidChange();
    void restoreItemPlaceholdersLater();
    // Writes the positions of the placeholders of the text as stored into their items, anchors and links.
    void syncPositionsWithText();
    // Makes bringing back `before` (with the insertion point at `cursor`) part of the undo step open now,
    // when the text as written differs from it.
    void registerTextRestore(const AttributedString &before, int cursor);

    ModelObject *holderObject_;
    ParagraphProtocol *holder_;
    Options options_;
    std::unique_ptr<ParagraphTextDocument> document_;
    std::unique_ptr<WriteBackThrottle> throttle_;
    std::unique_ptr<WriteBackThrottle> resizeThrottle_;
    std::unique_ptr<WriteBackThrottle> frameThrottle_;
    std::unique_ptr<ParagraphItemHosting> itemHosting_;
    std::unique_ptr<TextAnchorsAndLinks> anchorsAndLinks_;
    QMetaObject::Connection viewStateConnection_;
    bool itemUpdatePassScheduled_ = false;
    bool untrackedEdit_ = false;
    QPointer<ParagraphTextEdit> view_;
    ParagraphTextViewState *viewState_ = nullptr;
    QPointer<ObjectContext> context_;
    bool holderInContext_ = false;
    AttributedString committed_;
    bool loading_ = false;
    bool writingModel_ = false;
    bool textIsEditing_ = false;
    bool observing_ = true;
    bool burstOpen_ = false;
    int expectedCursor_ = -1;
    std::optional<TextRange> lastFoundRange_;
    // The text and insertion point from before a placeholder move in progress.
    std::optional<std::pair<AttributedString, int>> placeholderMoveStart_;
    QList<QMetaObject::Connection> connections_;
};

} // namespace qw
