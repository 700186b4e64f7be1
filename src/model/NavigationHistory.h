#pragma once

#include "model/ObjectStack.h"
#include "platform/text/DisplayableID.h"

#include <QList>

#include <functional>
#include <optional>

namespace qw {

// The back and forward history of one document window, as one timeline: the back entries (oldest first),
// the displayed identifier (held by the caller and passed in), then the forward entries (the next one to
// go forward to last). Each list keeps at most `limit` entries, the oldest going first.
//
// Entries whose object is deleted are dropped (dropEntries), so Back and Forward always lead somewhere;
// equal neighbours are then merged into one, because a step between them would show the same page again
// (they meet where entries were dropped, and where deleting the displayed object moved the window to a
// neighbour that was the next stop forward). A dropped entry stays dropped when its object comes back by undo:
// the history is where the reader went, not part of the document.
//
// The displayed object can be deleted too; it then stays displayed until the reader moves on, but
// leaving it records nothing, and the entries that meet across the gap are merged like the others.
class NavigationHistory
{
public:
    static constexpr qsizetype limit = 100;
    using IsGone = std::function<bool(const DisplayableID &)>;

    const QList<DisplayableID> &backEntries() const { return back_.objects(); }
    const QList<DisplayableID> &forwardEntries() const { return forward_.objects(); }
    bool canGoBack() const { return !back_.isEmpty(); }
    bool canGoForward() const { return !forward_.isEmpty(); }

    // An ordinary move from `current` to `next` (a different identifier): `current` goes onto the back
    // list; the forward list is kept.
    void leave(const DisplayableID &current, const DisplayableID &next);
    // One step back from `current`: the identifier to show, or none with an empty back list. `current`
    // becomes the next forward entry.
    std::optional<DisplayableID> goBack(const DisplayableID &current);
    // One step forward from `current`: the identifier to show, or none with an empty forward list. A
    // forward entry equal to `current` is consumed and nothing else changes.
    std::optional<DisplayableID> goForward(const DisplayableID &current);

    // Drops every entry whose object `isGone` says is deleted and merges equal neighbours. `current` is
    // never dropped; when it is gone itself, leaving it later records nothing (see currentIsGone).
    void dropEntries(const IsGone &isGone, const DisplayableID &current);

    // Whether the displayed object was found deleted by the last dropEntries; cleared by every move and
    // when the object comes back (undo).
    bool currentIsGone() const { return currentIsGone_; }
    void currentCameBack() { currentIsGone_ = false; }

private:
    // After leaving a deleted displayed object without recording it: entries equal to the new current
    // that now border it are merged into it.
    void mergeAcrossGap(const DisplayableID &current);

    ObjectStack<DisplayableID> back_{limit};
    ObjectStack<DisplayableID> forward_{limit};
    bool currentIsGone_ = false;
};

} // namespace qw
