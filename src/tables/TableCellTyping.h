#pragma once

#include "text/WriteBackThrottle.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

namespace qw {

class ModelObject;
class ObjectContext;
class UndoManager;

// The typing in the field of one table cell or header cell, kept as typing in a paragraph's text is:
// - what is typed reaches the cell's stored text at most once per write-back interval while the field
//   stays open, never as an undo step of its own, so the working copy's autosave takes it up as it does a
//   paragraph's text;
// - a burst of typing is one undo step "Typing" from its first key on, so that the first undo takes the
//   typing of the cell being edited. Undoing it brings back the text from before the burst, redoing it the
//   burst's text, into the field too while it is open on that cell. The burst ends with the field's edit,
//   and as soon as the undo manager closes another step or runs an undo or redo;
// - a stored text changed elsewhere (another cell's undo step, a paste) is shown in the field.
class TableCellTyping : public QObject
{
    Q_OBJECT

public:
    // As often as a paragraph's text is written back.
    static constexpr int writeBackInterval = kParagraphWriteBackInterval;

    explicit TableCellTyping(WriteBackThrottle::Clock clock = {}, QObject *parent = nullptr);
    ~TableCellTyping() override;

    // Follows the field that edits `cell` (a TableCell or TableHeaderCell, whose text is its "value"),
    // which `showText` fills with a text. Ends the edit followed before.
    void begin(ModelObject *cell, std::function<void(const QString &)> showText);
    // The user changed the field's text to `text`.
    void textEdited(const QString &text);
    // Stores what was typed and not stored yet; the burst goes on.
    void flush();
    // The field's edit ends: what was typed is stored, the burst ends and the field is no longer followed.
    void end();

    // The cell whose field is followed; null when none is.
    ModelObject *cell() const { return cell_; }
    // The text the field shows as far as its edits told.
    const QString &typedText() const { return typed_; }
    // The write-back's schedule (tests fire it by their clock).
    WriteBackThrottle &writeBackThrottle() { return throttle_; }
    bool isBurstOpen() const { return burstOpen_; }

private:
    UndoManager *undoManager() const;
    void openBurst();
    void endBurst();
    void writeBack();
    void storedTextChanged();

    WriteBackThrottle throttle_;
    ModelObject *cell_ = nullptr;
    QPointer<ObjectContext> context_;
    std::function<void(const QString &)> showText_;
    // The text the field shows, and the one last stored from it or shown from the store.
    QString typed_;
    QString committed_;
    bool writing_ = false;
    bool burstOpen_ = false;
    QMetaObject::Connection cellChanges_;
    QMetaObject::Connection checkpoint_;
    QMetaObject::Connection otherStep_;
};

} // namespace qw
