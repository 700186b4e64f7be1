#pragma once

#include "app/QuirewrightDocument.h"
#include "items/TextHolder.h"
#include "model/Note.h"
#include "model/Paragraph.h"
#include "window/ParagraphTextViewState.h"
#include "window/ParagraphViewRequests.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSizeF>
#include <QStringList>

#include <functional>
#include <optional>

namespace qw {

// The state behind the text of one paragraph, or (a second instance, the paragraph state's
// noteViewState) of its side note: whether the paragraph is open, its text view's measured size, the side
// note's share of the width and the ruled text lines. Its requests object carries the one-shot requests
// through which models, item views and commands ask the text to rebuild its item views, recompute
// exclusion paths, re-measure or move right-aligned items. The states of a page's paragraphs form a tree
// like the paragraphs'.
//
// Its persisted part lives in the window's ContentViewState: the open flag in paragraphDisplayStates,
// the note's width as a record in windowViewsStates under the paragraph's UUID (both written into the
// document as view state, ContentViewState::storeViewState); the text-line switch goes into the
// paragraph itself when the state is stored, as view state too (no undo step, no edit).
//
// Every assignment announces objectDidChange once the new value is stored; a request announces through the
// requests object only. The views that follow a state refresh after the current event,
// so a request raised while they update reaches them afterwards. A child state leaves its parent's list when it is
// destroyed and is never listed twice.
class ParagraphViewState : public QObject, public ParagraphTextViewState
{
    Q_OBJECT

public:
    static constexpr double defaultRelativeNoteWidth = 0.333;

    explicit ParagraphViewState(QObject *parent = nullptr);
    ~ParagraphViewState() override;

    bool isInitialized = false;
    // The measured height of the paragraph's title row.
    double titleViewHeight = 10.0;

    QuirewrightDocument *document() const { return document_; }
    // From then on the state stores itself whenever the document's view states are stored.
    void setDocument(QuirewrightDocument *document);

    // Null when unset or deleted.
    Paragraph *paragraph() const;
    // Takes over the paragraph's stored open flag and text-line switch.
    void setParagraph(Paragraph *paragraph);
    Note *note() const;
    void setNote(Note *note) { note_ = note; }

    ParagraphViewState *parentState() const { return parentState_; }
    // Lists this state among the new parent's children (once), and leaves the former parent's list.
    void setParentState(ParagraphViewState *parent);
    QList<ParagraphViewState *> children() const;
    ParagraphViewState *noteViewStateObject() const { return noteViewState_; }
    // Hands the note's state this state's width.
    void setNoteViewState(ParagraphViewState *noteState);

    bool isDisplayed() const { return isDisplayed_; }
    // Records the flag in the window's paragraphDisplayStates (when it differs there); opening asks the
    // text views of the paragraph and its note to rebuild their item views.
    void setDisplayed(bool displayed);

    // The one-shot requests to the text's item update pass and the re-measure request; raising one does
    // not announce objectDidChange.
    ParagraphViewRequests &requests() { return requests_; }
    const ParagraphViewRequests &requests() const { return requests_; }

    // Writes the persisted part of this state: the note's width record, the paragraph's text lines.
    void storeParagraphViewState();
    // This state, then every child state, depth first.
    void storeViewState();
    // Restores the note's width and the open flag.
    void loadViewState();

    // Open or close every sub-paragraph at any depth, shown or not; the paragraph itself stays as it is.
    void openWithSubparagraphs() { setSubparagraphsDisplayed(true); }
    void closeWithSubparagraphs() { setSubparagraphsDisplayed(false); }
    // Opens this paragraph and its parent's state, and marks every ancestor paragraph open.
    void openParentParagraphs();

    // The controller that shows this text (set by the text view); weak.
    void setTextViewController(QObject *controller, std::function<qint64()> selectionLocation);
    QObject *textViewController() const { return textViewController_; }
    // Where insertions go: the start of the text view's selection, 0 without a text view.
    qint64 selectionLocation() const;
    // True while the paragraph is shown as a page of its own.
    bool isDisplayedObject() const;

    // ParagraphTextViewState
    QSizeF textViewSize() const override { return textViewSize_; }
    void setTextViewSize(const QSizeF &size) override;
    double relativeNoteWidth() const override { return relativeNoteWidth_; }
    void setRelativeNoteWidth(double share) override;
    ParagraphTextViewState *noteViewState() const override { return noteViewState_; }
    bool textLines() const override { return textLines_; }
    void toggleTextLines() override;
    void requestSubviewsUpdate() override { requests_.requestSubviewsUpdate(); }
    void requestRightAlignedViewReposition() override { requests_.requestRightAlignedViewReposition(); }
    void textDidGainFocus() override;
    void textDidLoseFocus() override;

signals:
    void objectDidChange();

private:
    void setSubparagraphsDisplayed(bool displayed);
    void removeChild(ParagraphViewState *child);

    QPointer<QuirewrightDocument> document_;
    Paragraph *paragraph_ = nullptr;
    Note *note_ = nullptr;
    QPointer<ParagraphViewState> parentState_;
    QList<QPointer<ParagraphViewState>> children_;
    QPointer<ParagraphViewState> noteViewState_;
    bool isDisplayed_ = false;
    QSizeF textViewSize_{500, 50};
    ParagraphViewRequests requests_;
    double relativeNoteWidth_ = defaultRelativeNoteWidth;
    bool textLines_ = true;
    QMetaObject::Connection storeHandler_;
    QPointer<QObject> textViewController_;
    std::function<qint64()> selectionLocation_;
};

} // namespace qw
