#include "tables/TableViewState.h"

#include "model/DataTable.h"
#include "model/DataTableRow.h"
#include "model/DocumentChanges.h"
#include "model/settings/DocumentDefaults.h"
#include "model/settings/DocumentDefaultsOf.h"
#include "platform/store/ObjectContext.h"
#include "window/ContentViewState.h"

#include <QSet>
#include <QTextStream>

#include <algorithm>

namespace qw {

namespace {

// UTF-16 units compared as code points: surrogates (D800–DFFF) rank above E000–FFFF.
int codePointRank(char16_t unit)
{
    if (unit >= 0xE000)
        return unit - 0x800;
    if (unit >= 0xD800)
        return unit + 0x2000;
    return unit;
}

bool precedesByCodePoints(const QString &x, const QString &y)
{
    const qsizetype common = std::min(x.size(), y.size());
    for (qsizetype i = 0; i < common; ++i) {
        const char16_t a = x.at(i).unicode();
        const char16_t b = y.at(i).unicode();
        if (a != b)
            return codePointRank(a) < codePointRank(b);
    }
    return x.size() < y.size();
}

void printViewStateProblem(const QString &line)
{
    QTextStream(stdout) << line << Qt::endl;
}

QFont scaledFont(const QFont &base, double scale)
{
    QFont font = base;
    const double size = base.pixelSize() > 0 ? base.pixelSize() : base.pointSizeF() * 96.0 / 72.0;
    font.setPixelSize(std::max(1, qRound(size * scale)));
    return font;
}

QFont withBold(QFont font, bool bold)
{
    font.setBold(bold);
    return font;
}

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
    updateFonts();
}

DataTable *TableViewState::table() const
{
    return dynamic_cast<DataTable *>(paragraphItem());
}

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

QList<DataTableRow *> TableViewState::sortedTableRows()
{
    if (!sortedTableRows_)
        sortTableRows();
    if (!sortedTableRows_)
        return {};
    QList<DataTableRow *> rows = *sortedTableRows_;
    rows.removeIf([](const DataTableRow *row) { return row->isDeleted(); });
    return rows;
}

void TableViewState::setSortedTableRows(const std::optional<QList<DataTableRow *>> &rows)
{
    sortedTableRows_ = rows;
    adjustRowHeightsAndColumnWidths();
    announceChange();
}

void TableViewState::restoreDisplayOrder(const QList<DataTableRow *> &rows, std::optional<qint64> sortColumn)
{
    sortedColumnIndex_ = sortColumn;
    setSortedTableRows(rows);
    announceChange();
}

void TableViewState::reconcileWithTable()
{
    const DataTable *shown = table();
    if (!shown || !sortedTableRows_)
        return;
    QList<DataTableRow *> rows = sortedTableRows();
    const QList<DataTableRow *> tableRows = shown->rows();
    if (rows.size() == tableRows.size() && rows.size() == sortedTableRows_->size())
        return;
    const QSet<DataTableRow *> shownRows(rows.begin(), rows.end());
    for (DataTableRow *row : tableRows) {
        if (!shownRows.contains(row))
            rows.append(row);
    }
    rows.removeIf([shown](const DataTableRow *row) { return row->table() != shown; });
    setSortedTableRows(rows);
}

bool TableViewState::sortsBefore(const QString &x, const QString &y, SortDirection direction)
{
    if (x.isEmpty())
        return false;
    if (y.isEmpty())
        return true;
    if (x == y)
        return false;
    return direction == SortDirection::ascending ? precedesByCodePoints(x, y) : precedesByCodePoints(y, x);
}

void TableViewState::sortTableRows()
{
    const DataTable *shown = table();
    if (!shown)
        return;
    if (!sortedColumnIndex_) {
        if (sortedTableRows_)
            return;
        sortedTableRows_ = shown->rows();
        adjustRowHeightsAndColumnWidths();
        return;
    }
    const qint64 column = *sortedColumnIndex_;
    struct Keyed
    {
        QString key;
        DataTableRow *row;
    };
    QList<Keyed> keyed;
    const QList<DataTableRow *> rows = shown->rows();
    keyed.reserve(rows.size());
    for (DataTableRow *row : rows)
        keyed.append({row->columnText(column).normalized(QString::NormalizationForm_C), row});
    const SortDirection direction = sortDirection_;
    std::stable_sort(keyed.begin(), keyed.end(),
                     [direction](const Keyed &x, const Keyed &y) { return sortsBefore(x.key, y.key, direction); });
    QList<DataTableRow *> sorted;
    sorted.reserve(keyed.size());
    for (const Keyed &entry : keyed)
        sorted.append(entry.row);
    sortedTableRows_ = sorted;
    adjustRowHeightsAndColumnWidths();
    announceChange();
}

void TableViewState::adjustRowHeightsAndColumnWidths()
{
    QList<DataTableRow *> rows = sortedTableRows_ ? *sortedTableRows_ : QList<DataTableRow *>();
    rows.removeIf([](const DataTableRow *row) { return row->isDeleted(); });
    const qsizetype rowCount = rows.size();
    const qsizetype columnCount = rows.isEmpty() ? 0 : rows.constFirst()->cellCount();
    if (rowHeights_.size() != rowCount + 1)
        setRowHeights(fittedSizes(rowHeights_, rowCount + 1, defaultRowHeight));
    if (columnWidths_.size() != columnCount + 1)
        setColumnWidths(fittedSizes(columnWidths_, columnCount + 1, defaultColumnWidth));
}

void TableViewState::bindTable(DataTable *table)
{
    if (settingsLoaded_ || !table)
        return;
    if (!paragraphItem()) {
        setParagraphItem(table);
        loadItemProperties();
    }
    settingsLoaded_ = true;
    loadViewState();
    updateFonts();
    if (DocumentChanges *changes = DocumentChanges::of(table->context()))
        connect(changes, &DocumentChanges::storeViewState, this, &TableViewState::storeViewState);
}

void TableViewState::loadViewState()
{
    const DataTable *shown = table();
    const QByteArray stored = shown ? shown->viewState() : QByteArray();
    if (stored.isEmpty())
        return;
    Result<TableViewStateRecord> decoded = TableViewStateRecord::decode(stored);
    if (!decoded) {
        printViewStateProblem(QStringLiteral("Error when decoding the view state of a table. Reason: ")
                              + decoded.error().localizedDescription);
        return;
    }
    setSortedColumnIndex(decoded->sortedColumnIndex);
    setSortDirection(decoded->sortDirection);
    setRowHeights(decoded->rowHeights);
    setColumnWidths(decoded->columnWidths);
    adjustRowHeightsAndColumnWidths();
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
