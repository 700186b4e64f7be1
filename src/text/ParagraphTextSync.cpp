/*
 * Carries text both ways between the shown document and its holder. Edits go out through the
 * throttle to a write-back, which stores the text only if it differs from the committed copy.
 * Changes to the model come in through the notifier and replace the shown text, unless they are
 * this object's own writes or match that copy. Two flags keep the directions apart: one is set
 * while the document is rebuilt, the other while the holder is written. Loading and observing need
 * a holder, and stopping is final.
 */
#include "text/ParagraphTextSync.h"

#include "model/DocumentChanges.h"
#include "model/Note.h"
#include "model/Paragraph.h"
#include "platform/UndoManager.h"
#include "platform/store/ObjectChangeNotifier.h"
#include "text/ParagraphTextDocument.h"
#include "text/ParagraphTextEdit.h"

#include <QTextBlock>
#include <QTextCursor>

namespace qw {

ParagraphTextSync::ParagraphTextSync(ModelObject *holderObject, ParagraphProtocol *holder,
                                     ParagraphTextDocument &document, int writeBackInterval,
                                     WriteBackThrottle::Clock clock, QObject *parent)
    : QObject(parent),
      holderObject_(holder ? holderObject : nullptr),
      holder_(holder),
      document_(document),
      throttle_(writeBackInterval, [this] { writeBack(); }, std::move(clock))
{
    if (!holderObject_)
        return;
    context_ = holderObject_->context();
    // Remembers that there was a context, so that a null context_ later means the store has gone
    // and not that the holder never had one.
    holderInContext_ = context_ != nullptr;
}

void ParagraphTextSync::loadFromModel(const TextAttributes &emptyTextAttributes)
{
    const std::optional<AttributedString> stored = holder_->text();
    loading_ = true;
    if (stored && !stored->isEmpty()) {
        document_.loadStoredText(*stored);
    } else {
        // An empty text still has the paragraph font and style for the first character typed.
        document_.loadStoredText(AttributedString(QStringLiteral(" "), emptyTextAttributes));
        QTextCursor cursor(&document_);
        // Read while the space is still there, because the fragment that carries the format goes
        // with it.
        const QTextCharFormat typing = document_.begin().begin().fragment().charFormat();
        cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        cursor.setBlockCharFormat(typing);
    }
    loading_ = false;
    // A missing text is committed as an empty one, the same form modelTextChanged() compares with.
    committed_ = stored.value_or(AttributedString());
}

void ParagraphTextSync::startObserving()
{
    connections_.append(connect(holderObject_->changeNotifier(), &ObjectChangeNotifier::valueDidChange, this,
                                [this](const QString &key) {
                                    if (key == QLatin1String("text"))
                                        modelTextChanged();
                                }));
    if (DocumentChanges *changes = DocumentChanges::of(holderObject_->context())) {
        // Compares pointers only, so one handler serves both paragraphs and notes.
        const auto deletedIfHolder = [this](const ModelObject *deleted) {
            if (deleted == holderObject_)
                emit holderWillBeDeleted();
        };
        connections_.append(connect(changes, &DocumentChanges::paragraphWillBeDeleted, this, deletedIfHolder));
        connections_.append(connect(changes, &DocumentChanges::noteWillBeDeleted, this, deletedIfHolder));
    }
}

void ParagraphTextSync::stop()
{
    // Nothing sets this back to true, so later notices and flushes are ignored. Pending edits are
    // dropped by the cancel below; a caller that wants them stored calls flush() first.
    observing_ = false;
    throttle_.cancel();
    for (const QMetaObject::Connection &connection : std::as_const(connections_))
        disconnect(connection);
    connections_.clear();
}

// The flag is not counted: a change that called showOnly() itself would have it cleared when the
// inner call returns.
void ParagraphTextSync::showOnly(const std::function<void()> &change)
{
    loading_ = true;
    change();
    loading_ = false;
}

void ParagraphTextSync::editShownTextOnly(const std::function<void(QTextCursor &)> &edit)
{
    showOnly([this, &edit] {
        QTextCursor cursor(&document_);
        edit(cursor);
    });
}

void ParagraphTextSync::flush()
{
    if (observing_)
        throttle_.flush();
}

void ParagraphTextSync::writeBack()
{
    // A holder goes with its store; a sync that outlives the store has nowhere to write.
    if (!holder_ || (holderInContext_ && !context_))
        return;
    // Comparing with the committed text spares the holder a write when typing was undone by hand
    // before the interval ended.
    const AttributedString text = document_.plainAttributedText();
    if (text != committed_)
        storeText(text);
    emit writeBackEnded();
}

void ParagraphTextSync::storeText(const AttributedString &text)
{
    // Both are set before the holder is touched, so a change notice sent from within setText()
    // finds the guard up and is not loaded back over the text being typed.
    committed_ = text;
    writingModel_ = true;
    {
        // The typing step restores the text itself; the store must not record a second step.
        const UndoRegistrationDisabler notAStepOfItsOwn(context_ ? context_->undoManager() : nullptr);
        holder_->setText(text);
    }
    // Sent with the guard still up, so a directly connected slot that changes the holder's text is
    // not answered with a reload.
    emit textStored();
    writingModel_ = false;
}

void ParagraphTextSync::replaceText(const AttributedString &stored, int cursorPosition)
{
    // A write-back still waiting belongs to the text about to be replaced.
    throttle_.cancel();
    showOnly([this, &stored] { document_.loadStoredText(stored); });
    // Stores the text as the document gives it back, not as it was passed in, so the next
    // writeBack() compares like with like and finds no difference.
    storeText(document_.plainAttributedText());
    placeCursor(cursorPosition);
    emit shownTextReplaced();
}

void ParagraphTextSync::modelTextChanged()
{
    if (writingModel_ || !observing_)
        return;
    // The model's text wins here: edits not yet written back are given up with the cancel below.
    const AttributedString stored = holder_->text().value_or(AttributedString());
    if (stored == committed_)
        return;
    // Changed elsewhere (an undo of another step): show the model's text, keeping the insertion point.
    const int cursor = view_ ? view_->textCursor().position() : 0;
    throttle_.cancel();
    showOnly([this, &stored] { document_.loadStoredText(stored); });
    // Only the committed copy is updated, since the holder has this text already.
    committed_ = stored;
    emit textStored();
    placeCursor(cursor);
    emit shownTextReplaced();
}

void ParagraphTextSync::placeCursor(int position)
{
    if (!view_)
        return;
    QTextCursor cursor(&document_);
    // The new text may be shorter than the one the position was taken from, so the position is
    // brought into range first.
    cursor.setPosition(document_.clampedRange({position, 0}).location);
    view_->setTextCursor(cursor);
}

} // namespace qw

#include "moc_ParagraphTextSync.cpp"
