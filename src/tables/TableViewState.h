#pragma once

#include "tables/TableViewStateRecord.h"
#include "window/ParagraphItemViewState.h"

#include <QFont>
#include <QHash>
#include <QList>

#include <optional>

namespace qw {

class DataTable;
class DataTableRow;

// The view state of one data table shown in paragraph text: its fonts at the window's scale, the heights
// of the grid's lines and the widths of its columns, the sort column and direction and the rows in display
// order. Sizes are indexed with the header line and the row-number column first: rowHeights[0] is the
// header line and rowHeights[r + 1] the row at display position r; columnWidths[0] is the row-number
// column and columnWidths[c + 1] the table's column c.
//
// The display order is cached and rebuilt only when the sort changes, on sortTableRows() with a sort
// column, or on the first read after setSortedTableRows(std::nullopt). Rows without a sort text (an empty
// cell in the sort column) stay last in both directions; texts compare by the code points of their NFC
// forms, so the order is case-sensitive ("B" before "a") and digit by digit ("10" before "9").
//
// The sort and the sizes are written into the table (storeViewState) when the view goes and before every
// save of the document (the "storeViewState" notification), without an undo step of their own.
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
    // Both setters re-sort the rows.
    void setSortedColumnIndex(std::optional<qint64> column);
    SortDirection sortDirection() const { return sortDirection_; }
    void setSortDirection(SortDirection direction);

    // The rows in display order; builds the order on first use. Deleted rows never show.
    QList<DataTableRow *> sortedTableRows();
    // Replaces the order (nothing: rebuilt on the next read) and fits the sizes to it.
    void setSortedTableRows(const std::optional<QList<DataTableRow *>> &rows);
    // Puts back an order and sort column as they were (undo and redo of table commands): no re-sort.
    void restoreDisplayOrder(const QList<DataTableRow *> &rows, std::optional<qint64> sortColumn);
    // After a change of the table that no table command made (an undo or redo of the Edit menu): drops
    // deleted rows from the order and puts rows that are not in it at its end, in the table's row order.
    void reconcileWithTable();

    void sortTableRows();
    // Pads rowHeights to the rows plus one with defaultRowHeight and columnWidths to the first row's cells
    // plus one with defaultColumnWidth, or trims them at the end; assigns only what changes length.
    void adjustRowHeightsAndColumnWidths();

    // A grid narrowed to the limit keeps its height: it scrolls sideways instead of shrinking its rows.
    QSizeF shownSize() const override;

    // Binds the table (unless an item is bound already), takes its text flow and alignment over, and
    // restores its stored sort and sizes; once.
    void bindTable(DataTable *table);
    void loadViewState();
    void storeViewState();
    TableViewStateRecord record() const;

    // Whether `x` sorts before `y` in `direction` (empty texts after all others).
    static bool sortsBefore(const QString &x, const QString &y, SortDirection direction);

private:
    void announceChange() { emit objectDidChange(); }

    QHash<QString, QFont> fonts_;
    QList<double> rowHeights_;
    QList<double> columnWidths_;
    double firstColumnBorder_ = 0.0;
    std::optional<qint64> sortedColumnIndex_;
    SortDirection sortDirection_ = SortDirection::ascending;
    std::optional<QList<DataTableRow *>> sortedTableRows_;
    bool settingsLoaded_ = false;
};

} // namespace qw
