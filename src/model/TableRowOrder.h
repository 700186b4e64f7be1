#pragma once

#include "model/TableViewStateRecord.h"

#include <QList>
#include <QString>

namespace qw {

class DataTable;
class DataTableRow;

// The order of a data table's rows is part of the document: the table keeps it (its ordered rows), and
// the table view, printing, export, the clipboard and the table's archive all show the rows in it. Sorting
// by a column rewrites it: rows without a sort text (an empty cell in the sort column) go last in both
// directions, texts compare by the code points of their NFC forms, so the order is case-sensitive ("B"
// before "a") and digit by digit ("10" before "9"), and rows with equal texts keep their order.
class TableRowOrder
{
public:
    // Whether `x` sorts before `y` in `direction` (empty texts after all others).
    static bool sortsBefore(const QString &x, const QString &y, SortDirection direction);
    // `rows` sorted by their texts in `column`; a stable sort.
    static QList<DataTableRow *> sorted(const QList<DataTableRow *> &rows, qint64 column, SortDirection direction);
    // Puts the table's rows in the order the mark sorts them into; nothing for a mark without a column. An
    // ordinary write of the table: the caller decides whether it is an undo step.
    static void sort(DataTable *table, const TableSortMark &mark);
    // The sort mark the table holds in its stored view state; none when it holds none that decodes, as
    // the table view then ignores it.
    static TableSortMark storedSortMark(const DataTable *table);
    // A table saved before its rows kept their order shows them as it always did: in the order they were
    // made, sorted by the sort its stored view state names. Runs as the table is loaded.
    static void orderLoadedRows(DataTable *table);
};

} // namespace qw
