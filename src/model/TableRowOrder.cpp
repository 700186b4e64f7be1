/*
 * Sorts a table's rows by the text of one column and writes the result back as the table's row
 * order. Keys are built once per row, then compared by sortsBefore in a stable sort. Loading takes
 * the same path, with the mark read from the stored view state.
 */
#include "model/TableRowOrder.h"

#include "model/DataTable.h"
#include "model/DataTableRow.h"

#include <algorithm>

namespace qw {

namespace {

// UTF-16 units compared as code points: surrogates (D800–DFFF) rank above E000–FFFF.
int codePointRank(char16_t unit)
{
    // Units from E000 up move down to D800–F7FF and surrogates move up to F800–FFFF. So FFFD ranks
    // as F7FD, below the surrogate D83D, which ranks as F83D.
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

} // namespace

bool TableRowOrder::sortsBefore(const QString &x, const QString &y, SortDirection direction)
{
    // Testing x first makes two empty texts give false both ways, the strict ordering that
    // stable_sort requires.
    if (x.isEmpty())
        return false;
    if (y.isEmpty())
        return true;
    if (x == y)
        return false;
    // Only this comparison turns with the direction; the checks for empty texts above do not,
    // which keeps such rows last.
    return direction == SortDirection::ascending ? precedesByCodePoints(x, y) : precedesByCodePoints(y, x);
}

QList<DataTableRow *> TableRowOrder::sorted(const QList<DataTableRow *> &rows, qint64 column, SortDirection direction)
{
    struct Keyed
    {
        QString key;
        DataTableRow *row;
    };
    QList<Keyed> keyed;
    keyed.reserve(rows.size());
    // Normalised so that a precomposed é and an e with a combining accent become equal keys.
    for (DataTableRow *row : rows)
        keyed.append({row->columnText(column).normalized(QString::NormalizationForm_C), row});
    std::stable_sort(keyed.begin(), keyed.end(),
                     [direction](const Keyed &x, const Keyed &y) { return sortsBefore(x.key, y.key, direction); });
    QList<DataTableRow *> result;
    result.reserve(keyed.size());
    for (const Keyed &entry : keyed)
        result.append(entry.row);
    return result;
}

void TableRowOrder::sort(DataTable *table, const TableSortMark &mark)
{
    if (!table || !mark.column)
        return;
    table->setRowOrder(sorted(table->rows(), *mark.column, mark.direction));
}

TableSortMark TableRowOrder::storedSortMark(const DataTable *table)
{
    if (!table || table->viewState().isEmpty())
        return {};
    const Result<TableViewStateRecord> record = TableViewStateRecord::decode(table->viewState());
    // A state that fails to decode gives a mark without a column, for which sort() leaves the rows
    // alone.
    return record ? record->sortMark() : TableSortMark();
}

void TableRowOrder::orderLoadedRows(DataTable *table)
{
    sort(table, storedSortMark(table));
}

} // namespace qw
