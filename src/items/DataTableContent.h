#pragma once

#include "platform/text/AttributedString.h"
#include "platform/text/TextTable.h"

#include <QList>
#include <QString>

#include <optional>

namespace qw {

class DataTable;
class DataTableRow;
class DocumentDefaults;
class TableCell;
class TableHeaderCell;

// The grid of a data table: its default content, growth by columns and rows, and its renderings for export
// and the clipboard (rich text with a text table, and tab-separated text). Rows are rendered in the table's
// order, the one its view shows, sorted or not.
class DataTableContent
{
public:
    static constexpr int defaultColumnCount = 5;
    static constexpr int defaultRowCount = 5;

    // Five empty header cells and five rows of five empty cells.
    static void fillWithDefaultContent(DataTable *table);

    // `count` new empty columns at `column` (clamped to the columns there are), or at the end: a header cell
    // and a cell in every row each. Announces a reconfiguration and a reload of the table when count > 0.
    static void insertColumn(DataTable *table, qint64 count, std::optional<qint64> column = std::nullopt);
    // `count` new rows with one empty cell per column, in the order made, placed in the table's order from
    // `position` on (clamped to the rows there are), or at its end; announces a reload when count > 0.
    static QList<DataTableRow *> insertRow(DataTable *table, qint64 count, std::optional<qsizetype> position = std::nullopt);
    // The cell half of insertColumn: `count` new empty cells in each row, at `column` or at the end.
    static void insertTableCells(const QList<DataTableRow *> &rows, qint64 count, std::optional<qint64> column = std::nullopt);

    // Values separated by tabs, each line ended by a carriage return: the header line (when there are
    // header cells), then one line per row with cells. Tabs and line breaks inside a value become spaces,
    // so every value stays in its column.
    static QString tabSeparatedText(const DataTable *table);

    // A text table of the header row and the rows (fixed layout, the frame's width; its columns at the
    // widths the table's view last showed them at, as its view state keeps them, at zoom 1), then the
    // caption "Table <number>: <legend>".
    static AttributedString attributedStringForExport(const DataTable *table, const DocumentDefaults *defaults);
    // Selected cells as a text table (automatic layout, as many columns as the first row has cells), no
    // header or caption; empty without rows or cells.
    static AttributedString makeAttributedTextTable(const QList<QList<TableCell *>> &rows, const DocumentDefaults *defaults);

    // One header cell or cell as a block of a text table: its text and a carriage return, in the table
    // font (bold on the header's quaternary-label background), border 1 and padding 2 points.
    static AttributedString headerBlock(const TableHeaderCell *header, const TextTable &table, int column, int row,
                                        const DocumentDefaults *defaults);
    static AttributedString cellBlock(const TableCell *cell, const TextTable &table, int column, int row,
                                      const DocumentDefaults *defaults);
};

} // namespace qw
