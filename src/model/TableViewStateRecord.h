#pragma once

#include "platform/Result.h"

#include <QByteArray>
#include <QList>

#include <optional>

namespace qw {

// The order in which a sorted table column runs; stored as its raw value.
enum class SortDirection {
    ascending = 0,
    descending = 1,
};

constexpr SortDirection reversed(SortDirection direction)
{
    return direction == SortDirection::ascending ? SortDirection::descending : SortDirection::ascending;
}

// How a table's rows were last sorted, as its header marks it: by the column (none: the rows are in the
// order the user gave them) in the direction.
struct TableSortMark
{
    std::optional<qint64> column;
    SortDirection direction = SortDirection::ascending;
    friend bool operator==(const TableSortMark &, const TableSortMark &) = default;
};

// The part of a table view's state that is kept in the table itself (DataTable::viewState): the sort
// column and direction and the sizes of the grid's lines and columns, as one JSON object
// {"sortedColumnIndex" (left out without a sort), "sortDirection" 0 or 1, "rowHeights" [..], "columnWidths" [..]}.
//
// The bytes come from a document, so decoding is strict and bounded: a sort direction other than 0 or 1,
// a missing key, a size that is not a finite number or more sizes than maximumSizeCount fail.
struct TableViewStateRecord
{
    static constexpr qsizetype maximumByteCount = 1 << 20;
    static constexpr qsizetype maximumSizeCount = 100000;

    std::optional<qint64> sortedColumnIndex;
    SortDirection sortDirection = SortDirection::ascending;
    QList<double> rowHeights;
    QList<double> columnWidths;

    TableSortMark sortMark() const { return {sortedColumnIndex, sortDirection}; }

    static Result<TableViewStateRecord> decode(const QByteArray &bytes);
    // Fails for a size that is not a finite number (JSON has no form for it).
    Result<QByteArray> encode() const;

    friend bool operator==(const TableViewStateRecord &, const TableViewStateRecord &) = default;
};

} // namespace qw
