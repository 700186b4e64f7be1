/*
 * Ties three signals of an undo manager to a change notice, looking the application state up
 * afresh whenever one fires. The QObject in subscription_ is the connections' context, so they end
 * with it.
 */
#include "app/UndoObserver.h"

#include "app/QuirewrightState.h"
#include "platform/UndoManager.h"

namespace qw {

UndoObserver::UndoObserver(UndoManager *undoManager, StateLookup currentState) : undoManager_(undoManager)
{
    // Without a manager or a lookup nothing is connected and isObserving() stays false.
    if (!undoManager || !currentState)
        return;
    subscription_ = std::make_unique<QObject>();
    const auto sendChangeNotice = [currentState = std::move(currentState)] {
        if (QuirewrightState *state = currentState())
            state->notifyChanged();
    };
    QObject::connect(undoManager, &UndoManager::didRedo, subscription_.get(), sendChangeNotice);
    QObject::connect(undoManager, &UndoManager::didUndo, subscription_.get(), sendChangeNotice);
    QObject::connect(undoManager, &UndoManager::didCloseUndoGroup, subscription_.get(), sendChangeNotice);
}

UndoObserver::~UndoObserver() = default;

} // namespace qw
