#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

namespace qw {

class QuirewrightState;
class UndoManager;

// Kept by a document while a window's undo manager is attached to it: every undo, redo and closed
// undo group of that manager sends one change notice of the application state, so the titles and
// enabled states of the Undo and Redo menu items follow. Destroying or replacing the observer ends
// the observation.
class UndoObserver
{
public:
    // The application state in force at the moment of a notification; null while the application has
    // not handed it to its delegate yet (nothing is sent then).
    using StateLookup = std::function<QuirewrightState *()>;

    UndoObserver() = default;
    UndoObserver(UndoManager *undoManager, StateLookup currentState);
    ~UndoObserver();
    UndoObserver(UndoObserver &&) noexcept = default;
    UndoObserver &operator=(UndoObserver &&) noexcept = default;

    UndoManager *undoManager() const { return undoManager_; }
    bool isObserving() const { return subscription_ != nullptr; }

private:
    QPointer<UndoManager> undoManager_;
    // The receiver of the manager's signals; destroying it disconnects them.
    std::unique_ptr<QObject> subscription_;
};

} // namespace qw
