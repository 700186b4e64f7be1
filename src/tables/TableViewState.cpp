/*
 * Holds how one view shows a table: its sort mark, row heights, column widths and fonts. The mark
 * and the sizes are also kept as an encoded record in the table, which bindTable() loads once
 * before it connects the notifications. A sort then reorders the table's own rows, fits the sizes
 * to the new order and stores the record. A mark stored by another view arrives through the
 * table's change notification; the last known bytes and mark tell it from this view's own writes.
 */
#include "tables/TableViewState.h"

#include "model/DataTable.h"
#include "model/DataTableRow.h"
#include "model/DocumentChanges.h"
#include "model/TableRowOrder.h"
#include "model/settings/DocumentDefaults.h"
#include "model/settings/DocumentDefaultsOf.h"
#include "platform/store/ObjectChangeNotifier.h"
#include "platform/store/ObjectContext.h"
#include "window/ContentViewState.h"

#include <QSet>
#include <QTextStream>

#include <algorithm>

namespace qw {

namespace {

void printViewStateProblem(const QString &line)
{
    QTextStream(stdout) << line << Qt::endl;
}

QFont scaledFont(const QFont &base, double scale)
{
    QFont font = base;
    // A font set in points reports a pixel size of -1, so its points are converted at 96 dpi: 12
    // points give 12 * 96 / 72 = 16 pixels, and a scale of 1.5 makes 24. The lower bound of 1 is
    // there because Qt does not accept a pixel size of 0.
    const double size = base.pixelSize() > 0 ? base.pixelSize() : base.pointSizeF() * 96.0 / 72.0;
    font.setPixelSize(std::max(1, qRound(size * scale)));
    return font;
}

QFont withBold(QFont font, bool bold)
{
    font.setBold(bold);
    return font;
}

// Cuts or pads to exactly count entries: 30, 40 with count 4 and padding 20 becomes 30, 40, 20,
// 20.
QList<double> fittedSizes(const QList<double> &sizes, qsizetype count, double padding)
{
    QList<double> fitted = sizes.first(std::min(sizes.size(), count));
    while (fitted.size() < count)
        fitted.append(padding);
    return fitted;
}

} // namespace

TableViewState::TableViewState(QObject *parent) : ParagraphItemViewState(parent)
{
    // Gives font() its entries before a table is bound; bindTable() repeats this once the table's
    // document can be found.
    updateFonts();
}

// Null both without an item and for an item of another kind, so callers have to check.
DataTable *TableViewState::table() const
{
    return dynamic_cast<DataTable *>(paragraphItem());
}

// Only the width is limited: a limit of 400 turns 600 x 200 into 400 x 200. A missing limit, or
// one not above zero, counts as no limit.
QSizeF TableViewState::shownSize() const
{
    const std::optional<double> limit = shownWidthLimit();
    const QSizeF size = objectSize();
    if (!limit || !(*limit > 0) || size.width() <= *limit)
        return size;
    return {*limit, size.height()};
}

QFont TableViewState::font(const QString &key) const
{
    if (auto found = fonts_.constFind(key); found != fonts_.constEnd())
        return *found;
    QFont system;
    system.setPixelSize(12);
    return system;
}

// The fonts are stored already scaled, so this has to run again when the scale or the document's
// default fonts change.
void TableViewState::updateFonts()
{
    const ParagraphItemHost *alive = host();
    const ContentViewState *window = alive ? alive->contentViewState() : nullptr;
    const double scale = window ? window->scaleFactor() : unhostedScale;
    const DataTable *shown = table();
    const OwningDocument *document = shown ? shown->owningDocument() : nullptr;
    const DocumentDefaults &defaults = documentDefaultsOf(document);
    setFontsFrom(defaults.tableFieldTextFont().toQFont(), defaults.legendTextFont().toQFont(), scale);
}

void TableViewState::setFontsFrom(const QFont &tableFont, const QFont &legendFont, double scale)
{
    const QFont table = scaledFont(tableFont, scale);
    const QFont legend = scaledFont(legendFont, scale);
    fonts_ = {
        {tableHeaderCellFontKey, withBold(table, true)},
        {tableCellFontKey, withBold(table, false)},
        {legendFontKey, legend},
        {legendHeaderFontKey, withBold(legend, true)},
    };
    announceChange();
}

void TableViewState::setRowHeights(const QList<double> &heights)
{
    rowHeights_ = heights;
    announceChange();
}

void TableViewState::setColumnWidths(const QList<double> &widths)
{
    columnWidths_ = widths;
    announceChange();
}

void TableViewState::setFirstColumnBorder(double border)
{
    firstColumnBorder_ = border;
    announceChange();
}

// Without a column the rows stay in the order they have; the sizes are still fitted and the record
// stored.
void TableViewState::setSortedColumnIndex(std::optional<qint64> column)
{
    sortedColumnIndex_ = column;
    sortTableRows();
    announceChange();
}

void TableViewState::setSortDirection(SortDirection direction)
{
    sortDirection_ = direction;
    sortTableRows();
    announceChange();
}

// Both values are set before the one sort. Calling the two setters in turn would sort twice, the
// first time by a mix of old and new mark.
void TableViewState::sortBy(qint64 column, SortDirection direction)
{
    sortDirection_ = direction;
    sortedColumnIndex_ = column;
    sortTableRows();
    announceChange();
}

// Takes the mark over without moving rows, unlike the three functions above, so the rows have to
// stand in that order already.
void TableViewState::setSortMark(const TableSortMark &mark)
{
    if (mark == sortMark())
        return;
    sortedColumnIndex_ = mark.column;
    sortDirection_ = mark.direction;
    storeViewState();
    announceChange();
}

// Sorts nothing itself: the display order is the table's own row order, which sortTableRows() has
// changed beforehand. Without a table, or with a deleted one, the list is empty.
QList<DataTableRow *> TableViewState::sortedTableRows() const
{
    const DataTable *shown = table();
    return shown && !shown->isDeleted() ? shown->rows() : QList<DataTableRow *>();
}

void TableViewState::sortTableRows()
{
    DataTable *shown = table();
    if (!shown || shown->isDeleted())
        return;
    if (sortedColumnIndex_) {
        // The order is the document's, and a sort is no step of its own to undo: the header shows what
        // it did, and another click sorts again.
        const ObjectContext::UndoRegistrationPause notAnUndoStep(shown->context());
        TableRowOrder::sort(shown, sortMark());
    }
    // The order matters: the sizes are fitted to the sorted rows first, so that the record stored
    // next holds heights in the new order.
    adjustRowHeightsAndColumnWidths();
    storeViewState();
}

// Both size lists have one entry more than there are rows or columns, so row i has its height at i
// + 1. With heights 30, 50, 20 for rows A and B, a sort to B, A gives 30, 20, 50. The column count
// is taken from the first row.
void TableViewState::adjustRowHeightsAndColumnWidths()
{
    const QList<DataTableRow *> rows = sortedTableRows();
    const qsizetype columnCount = rows.isEmpty() ? 0 : rows.constFirst()->cellCount();
    QList<double> heights;
    if (rows == heightRows_) {
        heights = fittedSizes(rowHeights_, rows.size() + 1, defaultRowHeight);
    } else {
        // Every row keeps the height it had wherever it stands now; a new row starts at the default.
        QHash<const DataTableRow *, double> byRow;
        // The second bound covers a height list shorter than its rows; rows without an entry then
        // get the default.
        for (qsizetype i = 0; i < heightRows_.size() && i + 1 < rowHeights_.size(); ++i)
            byRow.insert(heightRows_.at(i), rowHeights_.at(i + 1));
        heights.reserve(rows.size() + 1);
        heights.append(rowHeights_.value(0, defaultRowHeight));
        for (const DataTableRow *row : rows)
            heights.append(byRow.value(row, defaultRowHeight));
        // Records which row each height belongs to. Left at the old order, the next change would
        // hand heights to the wrong rows.
        heightRows_ = rows;
    }
    if (heights != rowHeights_)
        setRowHeights(heights);
    // Widths go by position, not by column, so a different column count cuts or pads at the right
    // end.
    if (columnWidths_.size() != columnCount + 1)
        setColumnWidths(fittedSizes(columnWidths_, columnCount + 1, defaultColumnWidth));
}

// Changes only the mark in the table's stored record and uses no view for it. The record is
// decoded first so that its sizes survive; if it is empty or cannot be decoded, a new record takes
// its place.
void TableViewState::storeSortMark(DataTable *table, const TableSortMark &mark)
{
    if (!table || table->isDeleted() || TableRowOrder::storedSortMark(table) == mark)
        return;
    TableViewStateRecord record;
    if (!table->viewState().isEmpty()) {
        if (Result<TableViewStateRecord> stored = TableViewStateRecord::decode(table->viewState()))
            record = *stored;
    }
    record.sortedColumnIndex = mark.column;
    record.sortDirection = mark.direction;
    const Result<QByteArray> encoded = record.encode();
    if (!encoded)
        return;
    {
        // The braces end this scope before the notification below, so listeners do not run inside
        // it.
        const ObjectContext::BaselineScope asViewState(table->context());
        table->setViewState(*encoded);
    }
    // This notification is what brings a bound view to takeOverStoredSortMark().
    table->sendObjectDidChange();
}

void TableViewState::takeOverStoredSortMark()
{
    const DataTable *shown = table();
    if (!shown || shown->isDeleted() || shown->viewState() == knownStoredState_)
        return;
    knownStoredState_ = shown->viewState();
    // Another view of the table also writes the state as it goes, with sizes of its own: only a mark
    // other than the one known here is someone else's, while a sort by this view's mark is under way too.
    const TableSortMark stored = TableRowOrder::storedSortMark(shown);
    if (stored == knownStoredMark_)
        return;
    knownStoredMark_ = stored;
    if (stored == sortMark())
        return;
    // The rows belong to the table and are shared by its views, so nothing is sorted here. Nothing
    // is stored either, which keeps two views from answering each other's writes.
    sortedColumnIndex_ = stored.column;
    sortDirection_ = stored.direction;
    announceChange();
}

// Works once: later calls return at the first check, even with another table. An item that is
// already set is kept.
void TableViewState::bindTable(DataTable *table)
{
    if (settingsLoaded_ || !table)
        return;
    if (!paragraphItem()) {
        setParagraphItem(table);
        loadItemProperties();
    }
    // Set before loading, because loading announces changes and a listener might call this
    // function again.
    settingsLoaded_ = true;
    loadViewState();
    // Needed in addition to the call in loadViewState(), which returns early when there is no
    // usable record.
    adjustRowHeightsAndColumnWidths();
    updateFonts();
    if (DocumentChanges *changes = DocumentChanges::of(table->context()))
        connect(changes, &DocumentChanges::storeViewState, this, &TableViewState::storeViewState);
    connect(table->changeNotifier(), &ObjectChangeNotifier::objectDidChange, this, &TableViewState::takeOverStoredSortMark);
}

void TableViewState::loadViewState()
{
    const DataTable *shown = table();
    const QByteArray stored = shown ? shown->viewState() : QByteArray();
    // Remembered even if the record is empty or cannot be decoded, so that the next notification
    // does not take it for another view's change.
    knownStoredState_ = stored;
    knownStoredMark_ = TableRowOrder::storedSortMark(shown);
    if (stored.isEmpty())
        return;
    Result<TableViewStateRecord> decoded = TableViewStateRecord::decode(stored);
    if (!decoded) {
        printViewStateProblem(QStringLiteral("Error when decoding the view state of a table. Reason: ")
                              + decoded.error().localizedDescription);
        return;
    }
    // The rows stand as the table keeps them, which is the order the stored heights were measured in.
    sortedColumnIndex_ = decoded->sortedColumnIndex;
    sortDirection_ = decoded->sortDirection;
    // Must precede the fit below: with no rows known for the heights, each row would fall back to
    // the default height.
    heightRows_ = sortedTableRows();
    setRowHeights(decoded->rowHeights);
    setColumnWidths(decoded->columnWidths);
    adjustRowHeightsAndColumnWidths();
    announceChange();
}

TableViewStateRecord TableViewState::record() const
{
    return {sortedColumnIndex_, sortDirection_, rowHeights_, columnWidths_};
}

void TableViewState::storeViewState()
{
    DataTable *shown = table();
    if (!shown)
        return;
    Result<QByteArray> encoded = record().encode();
    if (!encoded) {
        printViewStateProblem(QStringLiteral("Error when encoding the view state of a table. Reason: ")
                              + encoded.error().localizedDescription);
        return;
    }
    // Noted before the write and also when the bytes are equal, so that takeOverStoredSortMark()
    // recognises this view's own record.
    knownStoredState_ = *encoded;
    knownStoredMark_ = sortMark();
    if (shown->viewState() == *encoded)
        return;
    // The view state is no edit of the user's: it neither marks the document edited nor makes an undo step,
    // and nobody is told of it, as it is also stored while the window is being torn down. It reaches the
    // file with the document's next save.
    const ObjectContext::BaselineScope asViewState(shown->context());
    shown->setViewState(*encoded);
}

} // namespace qw

#include "moc_TableViewState.cpp"
