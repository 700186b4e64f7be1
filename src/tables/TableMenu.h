#pragma once

#include <QString>

class QMenu;

namespace qw {

class TableItemView;

// The entries of a table's "Table commands" menu, for the menu button on the table and the window's Table
// menu alike: Insert Rows, Insert Columns, Delete Selected Rows, Delete Selected Columns | Select Row,
// Select Column, Cut, Copy, Paste, Export, Text Alignment | the text flow, Position, the legend and the size.
// The titles of the last group name what the entry switches to.
class TableMenu
{
public:
    static QString textFlowTitle(const TableItemView &view);
    static QString legendTitle(const TableItemView &view);
    static QString sizeTitle(const TableItemView &view);
    // Replaces the menu's entries with those for `view` as it is now.
    static void fill(QMenu &menu, TableItemView &view);
};

} // namespace qw
