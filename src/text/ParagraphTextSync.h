#pragma once

#include "platform/text/AttributedString.h"
#include "text/WriteBackThrottle.h"

#include <QObject>
#include <QPointer>

#include <functional>

class QTextCursor;

namespace qw {

class ModelObject;
class ObjectContext;
class ParagraphProtocol;
class ParagraphTextDocument;
class ParagraphTextEdit;
class TextAttributes;

// Keeps the shown text of a paragraph or side note and the holder's stored text in step: loads the stored
// text, writes edits back at most once per write-back interval (never as an undo step of its own), shows
// the stored text when it changes elsewhere (an undo of another step), and tells when the holder is about
// to be deleted, so what was typed can be written first.
//
// The echo guard: while it writes its own text into the holder, isWritingBack() is true and the holder's
// change notice is not taken for a change made elsewhere; committedText() is the text as last written.
class ParagraphTextSync : public QObject
{
    Q_OBJECT

public:
    // `holder` null gives a sync that shows nothing and writes nothing.
    ParagraphTextSync(ModelObject *holderObject, ParagraphProtocol *holder, ParagraphTextDocument &document,
                      int writeBackInterval, WriteBackThrottle::Clock clock, QObject *parent = nullptr);

    // Null once the holder's store is gone (its objects with it).
    ModelObject *holderObject() const { return holderInContext_ && !context_ ? nullptr : holderObject_; }
    ParagraphProtocol *holder() const { return holder_; }
    ObjectContext *context() const { return context_; }
    // The text view whose insertion point is kept when the shown text is replaced.
    void setView(ParagraphTextEdit *view) { view_ = view; }
    ParagraphTextEdit *view() const { return view_; }

    // Shows the stored text; an empty text is shown with `emptyTextAttributes` for the first character typed.
    void loadFromModel(const TextAttributes &emptyTextAttributes);
    // Follows the holder's stored text and its deletion, until stop().
    void startObserving();
    void stop();
    bool isObserving() const { return observing_; }

    // True while the shown text is rebuilt from stored text (or rescaled): no edit of the user's.
    bool isLoading() const { return loading_; }
    // Changes what the editor shows only, never written into the model.
    void showOnly(const std::function<void()> &change);
    void editShownTextOnly(const std::function<void(QTextCursor &)> &edit);

    bool isWritingBack() const { return writingModel_; }
    const AttributedString &committedText() const { return committed_; }
    WriteBackThrottle &writeBackThrottle() { return throttle_; }
    // Writes pending edits into the model now (nothing once stopped).
    void flush();
    // Replaces the whole text by stored text (undo and redo of typing), placing the insertion point.
    void replaceText(const AttributedString &stored, int cursorPosition);

signals:
    // The stored text is now the shown one (written back, replaced, or changed elsewhere): what keeps
    // positions in the stored text follows in the same event.
    void textStored();
    // A write-back ran, whether or not the text had changed.
    void writeBackEnded();
    // The shown text was replaced by stored text (an undo, a redo or a change elsewhere).
    void shownTextReplaced();
    void holderWillBeDeleted();

private:
    void writeBack();
    void storeText(const AttributedString &text);
    void modelTextChanged();
    void placeCursor(int position);

    ModelObject *holderObject_;
    ParagraphProtocol *holder_;
    ParagraphTextDocument &document_;
    WriteBackThrottle throttle_;
    QPointer<ObjectContext> context_;
    bool holderInContext_ = false;
    QPointer<ParagraphTextEdit> view_;
    AttributedString committed_;
    bool loading_ = false;
    bool writingModel_ = false;
    bool observing_ = true;
    QList<QMetaObject::Connection> connections_;
};

} // namespace qw
