#pragma once

namespace qw {

class MenuCommands;

// Makes paragraph text show data tables in their table view (ParagraphItemViewFactory); once at start-up.
void registerTableViews();

// Adds the window's "Table" menu, whose entries act on the table that has the keyboard focus (disabled
// without one); before the windows are made.
void installTableMenu(MenuCommands &commands);

} // namespace qw
