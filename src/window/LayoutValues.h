#pragma once

#include "platform/text/DisplayableID.h"

#include <QList>
#include <QRectF>
#include <QSizeF>

#include <optional>

namespace qw {

// The values views report to each other about their sizes and places, each with the equality that decides
// whether a reader reacts to a new report: a table cell that only moved, or a view whose size changed by
// less than half a point, is no change; title rectangles change on every report.
namespace layoutvalues {

// A title's rectangle; never equal to another, so a reader of title rectangles reacts to every report.
struct RectData
{
    QRectF bounds;
    friend bool operator==(const RectData &, const RectData &) { return false; }
};

// A printed page's measured rectangle and the object it shows.
struct PageSizeData
{
    QRectF bounds;
    DisplayableID displayedObject;
    friend bool operator==(const PageSizeData &, const PageSizeData &) = default;
};

// A table cell's measured rectangle; cells are equal when their sizes and indices are, wherever they sit.
struct TableCellSizeData
{
    QRectF bounds;
    int columnIndex = 0;
    int rowIndex = 0;
    friend bool operator==(const TableCellSizeData &a, const TableCellSizeData &b)
    {
        return a.bounds.size() == b.bounds.size() && a.columnIndex == b.columnIndex && a.rowIndex == b.rowIndex;
    }
};

// A view's size; equal when the widths and heights rounded to whole points (halves away from zero) are.
// No size counts as 0 by 0.
struct ViewSize
{
    std::optional<QSizeF> size;
    friend bool operator==(const ViewSize &a, const ViewSize &b);
};

// The rectangles of a paragraph item: the whole item, its object and its legend.
struct ParagraphItemRect
{
    std::optional<QRectF> itemRect;
    std::optional<QRectF> objectRect;
    std::optional<QRectF> legendRect;
    friend bool operator==(const ParagraphItemRect &, const ParagraphItemRect &) = default;
};

// How reports of several views combine: page sizes keep the last report; table cells merge by cell, a later
// report of a cell overwriting the earlier one where it first appeared.
template<typename Value>
void replaceReport(QList<Value> &combined, const QList<Value> &next)
{
    combined = next;
}
void mergeCellReport(QList<TableCellSizeData> &combined, const QList<TableCellSizeData> &next);

} // namespace layoutvalues
} // namespace qw
