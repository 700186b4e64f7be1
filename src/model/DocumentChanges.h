#pragma once

#include "model/ParagraphItem.h"

#include <QList>
#include <QObject>

namespace qw {

class Note;
class ObjectContext;
class Paragraph;
class UndoManager;

// The changes of one document that its lists, editors and view states follow beyond the object context's
// own objectsDidChange: typed signals, emitted on the GUI thread once the change is stored (the two
// "will be deleted" signals while the object is still whole, so that its editor can write back first).
// Every signal but storeViewState is derived by the model objects from the store's own announcements
// (ManagedObject::didStoreChange, didStoreLifeChange, prepareForDeletion), never posted by hand.
//
// There is one feed per open document. It lives as a child of the document's object context, so model
// objects, which know their context, reach it without the document, and it goes with the store it
// describes; a receiver connected with itself as context stops hearing it when either side is destroyed.
class DocumentChanges : public QObject
{
    Q_OBJECT

public:
    // The feed of that context, made on first use; null without a context.
    static DocumentChanges *of(ObjectContext *context);
    // The feed of the context, or null when none was made yet (for posters with nobody to tell).
    static DocumentChanges *existing(const ObjectContext *context);

    using Signal = void (DocumentChanges::*)();
    // The signal that announces items of that kind added to or removed from a text.
    static Signal itemsChangedSignal(ParagraphItemKind kind);

    // Emits `signal` (one without arguments) in the feed of the context, when it has one. At once, except
    // while the context's undo manager replays a step: a step brings many objects back one store change at a
    // time, so its notices are held and each is emitted once, after the replay, when the whole step is back.
    static void announce(ObjectContext *context, Signal signal);

signals:
    // Anchors were added, deleted (undo and redo included) or given to another paragraph.
    void linkTargetsChanged();
    // A paragraph is about to be deleted (also by a cascade, and when redo replays a deletion); the
    // sub-paragraphs of a deleted paragraph each follow their parent.
    void paragraphWillBeDeleted(qw::Paragraph *paragraph);
    void noteWillBeDeleted(qw::Note *note);
    // Items of one kind were added to or deleted from a text (undo and redo included), or given to another.
    void tablesChanged();
    void figuresChanged();
    void moviesChanged();
    void pdfObjectsChanged();
    void fileReferencesChanged();
    // Every view state of the document writes its record into the store; emitted before each save of the
    // document and before it is printed.
    void storeViewState();

private:
    explicit DocumentChanges(ObjectContext *context);
    void holdUntilReplayEnds(UndoManager *manager, Signal signal);
    void releaseHeldNotices();

    QList<Signal> heldNotices_;
    QList<QMetaObject::Connection> replayEnd_;
};

} // namespace qw
