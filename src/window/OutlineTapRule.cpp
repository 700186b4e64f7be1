/*
 * Tests Ctrl first, then the level's selection, and toggles the open flag only when neither
 * applies.
 */
#include "window/OutlineTapRule.h"

namespace qw {

OutlineTapOutcome applyOutlineTap(Qt::KeyboardModifiers modifiers, const OutlineTapActions &actions)
{
    // Ctrl ends here even where no toggle callback is set, so it never opens or closes the line.
    if (modifiers.testFlag(Qt::ControlModifier)) {
        if (actions.toggleSelection)
            actions.toggleSelection();
        return OutlineTapOutcome::selectionToggled;
    }
    if (actions.levelHasSelection && actions.levelHasSelection()) {
        if (actions.clearLevelSelection)
            actions.clearLevelSelection();
        return OutlineTapOutcome::selectionCleared;
    }
    // The levels below take this same value instead of each flipping its own.
    const bool open = !actions.open.get();
    actions.open.set(open);
    const bool withLevelsBelow = modifiers & (Qt::AltModifier | Qt::ShiftModifier);
    if (withLevelsBelow && actions.setLevelsBelowOpen) {
        actions.setLevelsBelowOpen(open);
        return OutlineTapOutcome::openToggledWithLevelsBelow;
    }
    return OutlineTapOutcome::openToggled;
}

} // namespace qw
