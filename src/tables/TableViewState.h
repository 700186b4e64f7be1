#pragma once

#include "model/TableViewStateRecord.h"
#include "window/ParagraphItemViewState.h"

#include <QFont>
#include <QHash>
#include <QList>

#include <optional>

namespace qw {

class DataTable;
class DataTableRow;

// The view state of one data table shown in paragraph text: its fonts at the window's scale, the heights
// of the grid's lines and the widths of its columns, and the sort mark of its header. Sizes are indexed
// with the header line and the row-number column first: rowHeights[0] is the header line and
// rowHeights[r + 1] the row at display position r; columnWidths[0] is the row-number column and
// columnWidths[c + 1] the table's column c. A row's height goes with the row wherever it moves.
//
// The rows are shown in the table's own order (DataTable::rows), which the state does not keep: sorting by
// a column rewrites that order in the document (no undo step of its own; TableRowOrder), and an insertion
// switches the sort mark off, so that the rows stay where they were put.
//
// The sort mark and the sizes are written into the table (storeViewState) when the view goes, before every
// save of the document (the "storeViewState" notification) and, for the sort mark, whenever it changes,
// without an undo step of their own. A sort mark written into the table by someone else (the undo and redo
// of table commands, storeSortMark) is taken over at once.
class TableViewState : public ParagraphItemViewState
{
    Q_OBJECT

public:
    static constexpr double defaultRowHeight = 25.0;
    static constexpr double defaultColumnWidth = 100.0;
    // The scale of fonts before the view is hosted in a window.
    static constexpr double unhostedScale = 1.33;

    static inline const QString tableHeaderCellFontKey = QStringLiteral("tableHeaderCellFont");
    static inline const QString tableCellFontKey = QStringLiteral("tableCellFont");
    static inline const QString legendFontKey = QStringLiteral("legendFont");
    static inline const QString legendHeaderFontKey = QStringLiteral("legendHeaderFont");

    explicit TableViewState(QObject *parent = nullptr);

    DataTable *table() const;

    const QHash<QString, QFont> &fonts() const { return fonts_; }
    // The font under `key`, or the 12-point system font.
    QFont font(const QString &key) const;
    // Rebuilds the four fonts from the document's table and legend fonts at the window's scale.
    void updateFonts();
    // The same from a base table font, base legend font and scale (what updateFonts does after looking up).
    void setFontsFrom(const QFont &tableFont, const QFont &legendFont, double scale);

    const QList<double> &rowHeights() const { return rowHeights_; }
    void setRowHeights(const QList<double> &heights);
    const QList<double> &columnWidths() const { return columnWidths_; }
    void setColumnWidths(const QList<double> &widths);
    double firstColumnBorder() const { return firstColumnBorder_; }
    void setFirstColumnBorder(double border);

    std::optional<qint64> sortedColumnIndex() const { return sortedColumnIndex_; }
    // Both setters sort the rows by the new mark.
    void setSortedColumnIndex(std::optional<qint64> column);
    SortDirection sortDirection() const { return sortDirection_; }
    void setSortDirection(SortDirection direction);
    // A click on a column's sort button: sorts the rows by `column` in `direction`, once.
    void sortBy(qint64 column, SortDirection direction);
    TableSortMark sortMark() const { return {sortedColumnIndex_, sortDirection_}; }
    // Shows and stores the mark without sorting (an insertion switching it off, undo and redo).
    void setSortMark(const TableSortMark &mark);

    // The rows in display order: the table's order. Deleted rows never show.
    QList<DataTableRow *> sortedTableRows() const;
    // Sorts the table's rows by the sort mark; nothing without a sort column.
    void sortTableRows();
    // Pads rowHeights to the rows plus one with defaultRowHeight and columnWidths to the first row's cells
    // plus one with defaultColumnWidth, or trims them at the end, keeping every row's height with its row
    // when rows were added, removed or moved; assigns only what changes.
    void adjustRowHeightsAndColumnWidths();

    // Writes the sort mark into the table's stored view state (TableRowOrder::storedSortMark reads it);
    // view states of the table take a written mark over.
    static void storeSortMark(DataTable *table, const TableSortMark &mark);

    // A grid narrowed to the limit keeps its height: it scrolls sideways instead of shrinking its rows.
    QSizeF shownSize() const override;

    // Binds the table (unless an item is bound already), takes its text flow and alignment over, and
    // restores its stored sort and sizes; once.
    void bindTable(DataTable *table);
    void loadViewState();
    void storeViewState();
    TableViewStateRecord record() const;

private:
    void announceChange() { emit objectDidChange(); }
    void takeOverStoredSortMark();

    QHash<QString, QFont> fonts_;
    QList<double> rowHeights_;
    QList<double> columnWidths_;
    double firstColumnBorder_ = 0.0;
    // The rows whose heights rowHeights holds from entry 1 on, in that order.
    QList<DataTableRow *> heightRows_;
    std::optional<qint64> sortedColumnIndex_;
    SortDirection sortDirection_ = SortDirection::ascending;
    bool settingsLoaded_ = false;
    // The table's stored view state as this state last wrote or read it: other bytes come from elsewhere.
    QByteArray knownStoredState_;
    TableSortMark knownStoredMark_;
};

} // namespace qw
