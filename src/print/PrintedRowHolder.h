#pragma once

#include <QRectF>

namespace qw {

// A printed part made of rows a page break must not cut, such as a table's grid inside a paragraph's text.
// The printed page asks it for the row at a height, as it asks the texts for their lines, and ends a page
// above the row it would cut.
class PrintedRowHolder
{
public:
    virtual ~PrintedRowHolder() = default;

    // The row that holds `y`, in the holder's own coordinates; a null rectangle where none does.
    virtual QRectF printedRowAt(double y) const = 0;

protected:
    PrintedRowHolder() = default;
    PrintedRowHolder(const PrintedRowHolder &) = default;
    PrintedRowHolder &operator=(const PrintedRowHolder &) = default;
};

} // namespace qw
