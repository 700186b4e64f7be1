#pragma once

#include "app/WindowGeometry.h"
#include "platform/text/AttributedString.h"
#include "platform/text/TextRange.h"
#include "text/WriteBackThrottle.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

namespace qw {

class ContentViewState;
class ModelObject;
class Note;
class OwningDocument;
class Paragraph;
class ParagraphProtocol;
class ParagraphItemHosting;
class ParagraphItemUpdatePass;
class ParagraphTextMetrics;
class ParagraphTextSync;
class TextAnchorsAndLinks;
class ParagraphTextDocument;
class ParagraphTextEdit;
class ParagraphTextViewState;
class TypingUndo;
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
    // The window whose search hit the text marks (ContentViewState::foundRangeIn); none while printing.
    QPointer<const ContentViewState> searchHitWindow;
};

// The controller of the text of one paragraph (or, through NoteTextController, one side note): it owns the
// displayed document and the parts that work on it, and wires them together:
// - ParagraphTextSync loads the stored text and writes edits back (at most once per write-back interval,
//   500 ms for a paragraph, with the latest text; at once when the view goes away, when the holder is
//   about to be deleted, when the document commits editing and before an undo or redo). Each text it
//   writes brings the characterIndex of the text's items, anchors and links to their placeholders with it.
// - TypingUndo records typing bursts as "Typing" steps in the holder's undo manager.
// - ParagraphTextMetrics shows the text at the window's scale factor, measures it and publishes its size
//   to the view state.
// - ParagraphItemHosting, ParagraphItemUpdatePass and TextAnchorsAndLinks keep the items, anchors and links
//   of the text in step with their placeholders.
// The side column beside the text is added and deleted through SideColumn.
class ParagraphTextController : public QObject
{
    Q_OBJECT

public:
    using Options = TextControllerOptions;

    // `holder` is a Paragraph or (for the subclass) a Note; anything else gives an empty text.
    explicit ParagraphTextController(ModelObject *holder, Options options = {}, QObject *parent = nullptr);
    ~ParagraphTextController() override;

    // Null once the holder's store is gone (its objects with it), while views may still report to us.
    ModelObject *holderObject() const;
    Paragraph *paragraph() const;
    virtual bool isNote() const { return false; }
    bool isPrinting() const { return options_.printing; }
    // False while printing and for a read-only document: the editor then only shows the text, and the
    // side column is neither added nor deleted.
    bool isEditable() const;
    OwningDocument *owningDocument() const;
    UndoManager *undoManager() const;
    Font paragraphTextFont() const;

    ParagraphTextDocument *document() const { return document_.get(); }
    ParagraphTextEdit *view() const { return view_; }
    // The text view that edits the document (it sets itself).
    void setView(ParagraphTextEdit *view);
    ParagraphTextViewState *viewState() const { return viewState_; }
    // Connects the view state; the paragraph view is then asked to build the item views of the text.
    void setViewState(ParagraphTextViewState *viewState);

    ParagraphTextSync &sync() const { return *sync_; }
    TypingUndo &typing() const { return *typing_; }
    ParagraphTextMetrics &metrics() const { return *metrics_; }
    // The item views hosted over the text and the placeholders of their items.
    ParagraphItemHosting &itemHosting() const { return *itemHosting_; }
    ParagraphItemUpdatePass &itemUpdatePass() const { return *itemUpdatePass_; }
    // The anchors and links of the paragraph's text.
    TextAnchorsAndLinks &anchorsAndLinks() const { return *anchorsAndLinks_; }

    // Writes pending edits into the model now (the typing burst in progress ends).
    void commitEditing();
    // The view leaves the screen: pending edits are written, then the subscriptions stop.
    void viewWillDisappear();
    // Begin (true) and end (false) of editing: the burst ends with the editing, and the published height
    // takes 50 points of room for typing when editing begins (ParagraphTextMetrics::setTextIsEditing).
    void setTextIsEditing(bool editing);

    // The match of the window's search hit in this text (ContentViewState::foundRangeIn); none without a
    // window or when the window marks another text.
    std::optional<TextRange> foundRange() const;
    // The found range the first time it is seen: the window scrolls
    // to it once, not again at every later update while it stays highlighted. A side note's editor also
    // shows its find indicator then. None when nothing new is highlighted.
    std::optional<TextRange> takeNewFoundRange();

protected:
    static constexpr int paragraphWriteBackInterval = kParagraphWriteBackInterval;
    static constexpr int noteWriteBackInterval = 3000;

    ParagraphTextController(ModelObject *holder, ParagraphProtocol *protocol, int writeBackInterval, Options options,
                            QObject *parent);

    double availableWidth(const Paragraph *paragraph) const;
    // The width the text is laid out at: the holder's share of the paragraph's width; none without a
    // paragraph to measure for.
    virtual std::optional<double> textColumnWidth() const;

private:
    void observeModel();
    void showDocumentSettings();
    void cancelObservers();
    ParagraphStyle paragraphTextStyle() const;
    // Writes the positions of the placeholders of the text as stored into their items, anchors and links.
    void syncPositionsWithText();

    Options options_;
    std::unique_ptr<ParagraphTextDocument> document_;
    std::unique_ptr<ParagraphTextSync> sync_;
    std::unique_ptr<TypingUndo> typing_;
    std::unique_ptr<ParagraphTextMetrics> metrics_;
    std::unique_ptr<ParagraphItemHosting> itemHosting_;
    std::unique_ptr<ParagraphItemUpdatePass> itemUpdatePass_;
    std::unique_ptr<TextAnchorsAndLinks> anchorsAndLinks_;
    QPointer<ParagraphTextEdit> view_;
    ParagraphTextViewState *viewState_ = nullptr;
    std::optional<TextRange> lastFoundRange_;
    QList<QMetaObject::Connection> connections_;
};

} // namespace qw
