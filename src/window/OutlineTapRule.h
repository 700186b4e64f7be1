#pragma once

#include "window/Binding.h"

#include <Qt>

#include <functional>

namespace qw {

// What a tap on the disclosure arrow of an outline line (section, chapter, page, paragraph) does, the same
// for every line: Ctrl adds the line's object to its level's selection or takes it out; otherwise a
// non-empty selection of that level is only cleared; otherwise the line opens or closes, and Alt (or
// Shift, since many window managers take Alt-clicks) also opens or closes the levels below where the line
// offers that.
struct OutlineTapActions
{
    std::function<void()> toggleSelection;
    std::function<bool()> levelHasSelection;
    std::function<void()> clearLevelSelection;
    Binding<bool> open;
    // Empty where the line has no levels below to open with it.
    std::function<void(bool open)> setLevelsBelowOpen;
};

enum class OutlineTapOutcome { selectionToggled, selectionCleared, openToggled, openToggledWithLevelsBelow };

OutlineTapOutcome applyOutlineTap(Qt::KeyboardModifiers modifiers, const OutlineTapActions &actions);

} // namespace qw
