#pragma once

#include <QFont>
#include <QList>
#include <QSizeF>
#include <QStringList>

namespace qw {

// The sizes a table's grid needs for its texts, measured without widgets: every line and column as wide
// and high as its widest and highest text with 5 points of padding on each side, a data cell at least
// 20 points wide, the row-number column at least 5, a header cell with room for its sort button. Lists are
// indexed as the view state's (header line and row-number column first). Those lengths hold at the scale a
// new document opens with; zoomed, the fonts come scaled and the padding and least widths are scaled here
// by `zoom` (the window's scale relative to that one), so the whole grid grows and shrinks as its frame
// does.
//
// Measured sizes replace stored ones only where they differ by more than tolerance, so a table does not
// shift by a point whenever it is measured again.
class TableGeometry
{
public:
    static constexpr double padding = 5.0;
    static constexpr double minimumCellWidth = 20.0;
    static constexpr double minimumNumberWidth = 5.0;
    static constexpr double sortButtonWidth = 14.0;
    static constexpr double tolerance = 3.0;

    struct Measured
    {
        QList<double> rowHeights;
        QList<double> columnWidths;
    };

    // `headers` are the column titles, `rows` the displayed rows' texts.
    static Measured measure(const QStringList &headers, const QList<QStringList> &rows, const QFont &headerFont,
                            const QFont &cellFont, double zoom = 1.0);
    // `stored` with every entry that `measured` changes by more than tolerance taken over; lengths follow
    // `stored` (the view state decides how many there are).
    static QList<double> settled(const QList<double> &stored, const QList<double> &measured);
    // Every length times `factor`, to a thousandth of a point: sizes measured at one window scale, carried
    // over to another.
    static QList<double> scaled(const QList<double> &lengths, double factor);
};

} // namespace qw
