/*
 * Computes the row heights and column widths a table needs for its texts, from font metrics alone.
 * A fresh measurement comes from measure, settled merges it into stored sizes so that small
 * differences are ignored, and scaled carries sizes over to another zoom. No state is kept between
 * calls.
 */
#include "tables/TableGeometry.h"

#include <QFontMetricsF>

#include <cmath>

namespace qw {

namespace {

double textBlockWidth(const QFontMetricsF &metrics, const QString &text)
{
    double widest = 0.0;
    for (const QString &line : text.split(u'\n'))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

// Counts line feeds plus one, so an empty text still takes one line and a text ending in a line
// feed takes an extra one.
double textBlockHeight(const QFontMetricsF &metrics, const QString &text)
{
    return metrics.lineSpacing() * double(text.count(u'\n') + 1);
}

} // namespace

TableGeometry::Measured TableGeometry::measure(const QStringList &headers, const QList<QStringList> &rows,
                                               const QFont &headerFont, const QFont &cellFont, double zoom)
{
    const double padding = TableGeometry::padding * zoom;
    const double minimumCellWidth = TableGeometry::minimumCellWidth * zoom;
    const double minimumNumberWidth = TableGeometry::minimumNumberWidth * zoom;
    const double sortButtonWidth = TableGeometry::sortButtonWidth * zoom;
    const QFontMetricsF headerMetrics(headerFont);
    const QFontMetricsF cellMetrics(cellFont);
    // A row may hold more cells than there are headers. Taking the longest keeps every c + 1 index
    // below inside columnWidths.
    qsizetype columns = headers.size();
    for (const QStringList &row : rows)
        columns = std::max(columns, row.size());

    Measured measured;
    measured.columnWidths = QList<double>(columns + 1, minimumCellWidth);
    measured.rowHeights.reserve(rows.size() + 1);
    const double numberWidth = cellMetrics.horizontalAdvance(QString::number(rows.size())) + 2 * padding;
    // Assigned rather than compared with the preset, so the number column may be narrower than
    // minimumCellWidth. The text measured above is the row count, the number with the most digits.
    measured.columnWidths[0] = std::ceil(std::max(numberWidth, minimumNumberWidth));

    double headerHeight = headerMetrics.lineSpacing();
    for (qsizetype c = 0; c < headers.size(); ++c) {
        // At zoom 2 a title 40 wide needs 40 + 2 * 10 + 28 = 88, while a data cell with the same
        // width of text needs 60.
        const double width = textBlockWidth(headerMetrics, headers.at(c)) + 2 * padding + sortButtonWidth;
        measured.columnWidths[c + 1] = std::max(measured.columnWidths[c + 1], std::ceil(width));
        headerHeight = std::max(headerHeight, textBlockHeight(headerMetrics, headers.at(c)));
    }
    // Appended before the data rows, so that entry 0 is the header line and data row r is entry r
    // + 1.
    measured.rowHeights.append(std::ceil(headerHeight + 2 * padding));
    for (const QStringList &row : rows) {
        double height = cellMetrics.lineSpacing();
        for (qsizetype c = 0; c < row.size(); ++c) {
            const double width = textBlockWidth(cellMetrics, row.at(c)) + 2 * padding;
            measured.columnWidths[c + 1] = std::max(measured.columnWidths[c + 1], std::ceil(width));
            height = std::max(height, textBlockHeight(cellMetrics, row.at(c)));
        }
        measured.rowHeights.append(std::ceil(height + 2 * padding));
    }
    return measured;
}

// With a tolerance of 3, a stored 80 stays for a measured 82 or 83 and becomes 84 for a measured
// 84. Entries beyond the end of `measured` keep their stored value.
QList<double> TableGeometry::settled(const QList<double> &stored, const QList<double> &measured)
{
    QList<double> result = stored;
    for (qsizetype i = 0; i < result.size() && i < measured.size(); ++i) {
        if (std::abs(measured.at(i) - result.at(i)) > tolerance)
            result[i] = measured.at(i);
    }
    return result;
}

QList<double> TableGeometry::scaled(const QList<double> &lengths, double factor)
{
    QList<double> result;
    result.reserve(lengths.size());
    // To a thousandth of a point: zooming out and back in again (by factors whose product is 1 only up to
    // rounding) gives the very sizes back, which the measuring tolerance then compares as before.
    for (double length : lengths)
        result.append(std::round(length * factor * 1000.0) / 1000.0);
    return result;
}

} // namespace qw
