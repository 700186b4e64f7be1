#pragma once

#include "model/ParagraphItem.h"

#include <QSizeF>
#include <QString>

#include <functional>

namespace qw {

class ParagraphItemViewState;
class TypingBurst;
class UndoManager;

// Moving and resizing an item hosted in paragraph text by dragging, without widgets: the item views and
// the data table's view feed it the translations their drag gestures report (in global coordinates, so
// the moving view does not change them) and the end of the drag.
//
// Each change applies only the part of the translation not applied yet, measured from where the host
// really put the view last time (which keeps it inside its text's column, so an item dragged against the
// column's edge stays there). A move places the view through the host, stores the origin in the item
// and has the item's placeholder character follow; a resize changes the shown size (never below
// ItemViewShell::minimumShownSize), starting from the size the item is shown at, narrowed to its column
// or not, so the edge follows the pointer. The end of either re-applies the frame once and asks the hosting
// text for new exclusion paths.
//
// A drag is one undo step, "Move Figure" or "Resize PDF" and so on, whatever number of pointer moves it
// took: its first change registers a step that puts back the item's origin, size and alignment (in the
// store, and on the screen when the item is shown), the writes of the moves register nothing of their
// own, and the end adds the placeholder's way through the text to the same step.
//
// An item of a read-only document stays where it is: drags, pinches and the position sheet change nothing.
class ItemDrag
{
public:
    explicit ItemDrag(ParagraphItemViewState *state) : state_(state) {}

    static QString moveActionName(ParagraphItemKind kind);
    static QString resizeActionName(ParagraphItemKind kind);

    // Runs `change`, one change of the item's origin, size or text flow from a gesture or a field (a pinch,
    // the position sheet), as part of the burst's step. The burst's first change registers the way back to
    // where the item was, in the store and on the screen, as a drag does; the changes register nothing of
    // their own, which the store would put back without the screen.
    static void changePlacementInBurst(TypingBurst &burst, ParagraphItem *item, const std::function<void()> &change);
    // Runs `change`, a change of the item's origin, size or text flow that follows from another edit (a new
    // picture's proportions), in the undo group open now: it registers the way back to where the item was,
    // in the store and on the screen, and the change registers nothing of its own.
    static void changePlacement(ParagraphItem *item, const std::function<void()> &change);

    // Moves the item's placeholder character under the item's new place; set by whoever hosts the view
    // (nothing happens without it).
    std::function<void()> repositionItemAnchor;

    void moveChanged(QSizeF translation);
    void moveEnded();
    void resizeChanged(QSizeF translation);
    void resizeEnded();

    // The translation applied so far; (0, 0) at rest.
    QSizeF offset() const { return offset_; }

private:
    enum class Kind { move, resize };

    // The undo manager of the item's store; null without one.
    UndoManager *undoManager() const;
    // False for an item of a read-only document.
    bool isEditable() const;
    void beginIfResting(Kind kind);
    void end();

    ParagraphItemViewState *state_;
    QSizeF offset_{0, 0};
};

} // namespace qw
