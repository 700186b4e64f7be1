/*
 * Delivers change signals without arguments through one feed per context, found again by object
 * name. A signal goes out at once unless the context's undo manager is replaying; then it waits in
 * a list until the manager reports the end of the undo or redo. That list and the connections to
 * the manager are filled and emptied together, so each replay ends in one release.
 */
#include "model/DocumentChanges.h"

#include "platform/UndoManager.h"
#include "platform/store/ObjectContext.h"

#include <utility>

namespace qw {
namespace {

constexpr char feedObjectName[] = "qw_document_changes";

} // namespace

DocumentChanges::DocumentChanges(ObjectContext *context) : QObject(context)
{
    setObjectName(QLatin1String(feedObjectName));
}

DocumentChanges *DocumentChanges::of(ObjectContext *context)
{
    if (!context)
        return nullptr;
    if (DocumentChanges *feed = existing(context))
        return feed;
    return new DocumentChanges(context);
}

DocumentChanges *DocumentChanges::existing(const ObjectContext *context)
{
    return context ? context->findChild<DocumentChanges *>(QLatin1String(feedObjectName), Qt::FindDirectChildrenOnly)
                   : nullptr;
}

DocumentChanges::Signal DocumentChanges::itemsChangedSignal(ParagraphItemKind kind)
{
    switch (kind) {
    case ParagraphItemKind::table: return &DocumentChanges::tablesChanged;
    case ParagraphItemKind::figure: return &DocumentChanges::figuresChanged;
    case ParagraphItemKind::movie: return &DocumentChanges::moviesChanged;
    case ParagraphItemKind::pdfObject: return &DocumentChanges::pdfObjectsChanged;
    case ParagraphItemKind::fileReference: return &DocumentChanges::fileReferencesChanged;
    }
    return &DocumentChanges::tablesChanged;
}

void DocumentChanges::announce(ObjectContext *context, Signal signal)
{
    DocumentChanges *feed = existing(context);
    if (!feed)
        return;
    // The context is not null here, because existing() finds no feed for a null one.
    UndoManager *manager = context->undoManager();
    if (manager && (manager->isUndoing() || manager->isRedoing()))
        feed->holdUntilReplayEnds(manager, signal);
    else
        emit(feed->*signal)();
}

void DocumentChanges::holdUntilReplayEnds(UndoManager *manager, Signal signal)
{
    // Notices keep the order of their first announcement: tables, figures, tables is held as
    // tables, figures.
    if (heldNotices_.contains(signal))
        return;
    heldNotices_.append(signal);
    if (replayEnd_.isEmpty()) {
        replayEnd_.append(connect(manager, &UndoManager::didUndo, this, &DocumentChanges::releaseHeldNotices));
        replayEnd_.append(connect(manager, &UndoManager::didRedo, this, &DocumentChanges::releaseHeldNotices));
    }
}

void DocumentChanges::releaseHeldNotices()
{
    // Both connections go, whichever signal arrived, and the empty list lets the next replay
    // connect afresh.
    for (const QMetaObject::Connection &connection : std::as_const(replayEnd_))
        disconnect(connection);
    replayEnd_.clear();
    // Taken first: a receiver may change the store, and what that announces is a change of its own.
    const QList<Signal> notices = std::exchange(heldNotices_, {});
    for (Signal signal : notices)
        emit(this->*signal)();
}

} // namespace qw

#include "moc_DocumentChanges.cpp"
