/*
 * Turns table cells into the forms put on the clipboard. A selection becomes lines of cells, the
 * lines become a grid of strings, and the tab-separated, HTML and CBOR forms are made from that
 * grid, while RTF is made from the cells or the table itself. The functions keep no state between
 * calls. One entry point serves chosen lines; the other adds text, HTML and RTF to the data
 * ItemPasteboard makes for a whole table.
 */
#include "tables/TableTransfer.h"

#include "items/DataTableContent.h"
#include "items/ItemPasteboard.h"
#include "model/DataTable.h"
#include "model/DataTableRow.h"
#include "model/TableCell.h"
#include "model/TableHeaderCell.h"
#include "platform/text/RtfWriter.h"
#include "tables/TableSelection.h"
#include "tables/TableViewState.h"

#include <QCborArray>
#include <QCborValue>
#include <QMimeData>

#include <algorithm>

namespace qw {

namespace {

// Swaps one character for one in its own copy of the value, so a CR LF pair becomes two spaces.
QString flattenedForTsv(QString value)
{
    for (QChar &character : value) {
        if (character == u'\t' || character == u'\n' || character == u'\r')
            character = u' ';
    }
    return value;
}

QString htmlCellText(const QString &value)
{
    // Escaping has to come first, or the break tags inserted below would be escaped as well.
    QString escaped = value.toHtmlEscaped();
    // The pair is replaced before the single characters; otherwise one CR LF would turn into two
    // breaks.
    escaped.replace(QStringLiteral("\r\n"), QStringLiteral("<br>"));
    escaped.replace(u'\r', QStringLiteral("<br>"));
    escaped.replace(u'\n', QStringLiteral("<br>"));
    return escaped;
}

} // namespace

// The first kind that is not empty decides, in the order columns, cells, rows. The others are then
// ignored even if they hold something, as can happen after addRowOf() and addColumnOf().
QList<QList<TableCell *>> TableTransfer::selectedLines(const TableSelection &selection, TableViewState &state)
{
    QList<QList<TableCell *>> lines;
    const QList<DataTableRow *> displayed = state.sortedTableRows();
    if (!selection.columnIndexes().isEmpty()) {
        // A set has no order of its own; sorting puts the values of a line from left to right.
        QList<qint64> columns(selection.columnIndexes().begin(), selection.columnIndexes().end());
        std::sort(columns.begin(), columns.end());
        for (const DataTableRow *row : displayed) {
            const QList<TableCell *> cells = row->cells();
            QList<TableCell *> line;
            for (qint64 column : columns) {
                // Columns 1 and 4 on a row of three cells give only the cell at 1. A row with none
                // of the columns gives no line at all.
                if (column >= 0 && column < cells.size())
                    line.append(cells.at(column));
            }
            if (!line.isEmpty())
                lines.append(line);
        }
        return lines;
    }
    if (!selection.cells().isEmpty()) {
        struct Placed
        {
            qsizetype row;
            qsizetype column;
            TableCell *cell;
        };
        QList<Placed> placed;
        for (TableCell *cell : selection.cells()) {
            const TableCoordinate at = selection.coordinate(cell);
            if (at.rowIndex && at.columnIndex)
                placed.append({*at.rowIndex, *at.columnIndex, cell});
        }
        std::sort(placed.begin(), placed.end(), [](const Placed &a, const Placed &b) {
            return a.row != b.row ? a.row < b.row : a.column < b.column;
        });
        // A change of row opens a new line: the places (0, 2), (3, 0) and (3, 1) give one line of
        // one cell and one of two. Gaps are not padded, so values of different lines need not line
        // up by column.
        for (qsizetype i = 0; i < placed.size(); ++i) {
            if (i == 0 || placed.at(i).row != placed.at(i - 1).row)
                lines.append(QList<TableCell *>());
            lines.last().append(placed.at(i).cell);
        }
        return lines;
    }
    // Walking the displayed rows instead of the set supplies the order and drops selected rows
    // that are not displayed.
    for (DataTableRow *row : displayed) {
        if (selection.rows().contains(row) && row->cellCount() > 0)
            lines.append(row->cells());
    }
    return lines;
}

QList<QStringList> TableTransfer::texts(const QList<QList<TableCell *>> &lines)
{
    QList<QStringList> grid;
    grid.reserve(lines.size());
    for (const QList<TableCell *> &line : lines) {
        QStringList values;
        values.reserve(line.size());
        for (const TableCell *cell : line)
            values.append(cell->text());
        grid.append(values);
    }
    return grid;
}

QString TableTransfer::tabSeparatedText(const QList<QStringList> &grid)
{
    QStringList lines;
    lines.reserve(grid.size());
    for (const QStringList &values : grid) {
        QStringList flattened;
        flattened.reserve(values.size());
        for (const QString &value : values)
            flattened.append(flattenedForTsv(value));
        lines.append(flattened.join(u'\t'));
    }
    // LF stands between lines only, so the text has no line break at its end.
    return lines.join(u'\n');
}

QString TableTransfer::htmlTable(const QList<QStringList> &grid)
{
    // The declared charset matches the UTF-8 bytes that both callers make from this string.
    QString html = QStringLiteral("<html><head><meta charset=\"utf-8\"></head><body><table border=\"1\">\n");
    for (const QStringList &values : grid) {
        html += QStringLiteral("<tr>");
        for (const QString &value : values)
            html += QStringLiteral("<td>") + htmlCellText(value) + QStringLiteral("</td>");
        html += QStringLiteral("</tr>\n");
    }
    html += QStringLiteral("</table></body></html>\n");
    return html;
}

// Nested arrays, one for each line, carry the structure themselves, so no separator has to be kept
// out of the values and lines may differ in length.
QByteArray TableTransfer::cellsArchive(const QList<QStringList> &grid)
{
    QCborArray lines;
    for (const QStringList &values : grid)
        lines.append(QCborArray::fromStringList(values));
    return QCborValue(lines).toCbor();
}

QByteArray TableTransfer::rtf(const QList<QList<TableCell *>> &lines, const DocumentDefaults *defaults)
{
    return RtfWriter().write(DataTableContent::makeAttributedTextTable(lines, defaults));
}

std::unique_ptr<QMimeData> TableTransfer::mimeData(const QList<QList<TableCell *>> &lines,
                                                   const DocumentDefaults *defaults)
{
    auto data = std::make_unique<QMimeData>();
    // The caller gets an object without formats, not a null pointer.
    if (lines.isEmpty())
        return data;
    const QList<QStringList> grid = texts(lines);
    const QByteArray text = tabSeparatedText(grid).toUtf8();
    data->setData(cellsMimeType, cellsArchive(grid));
    data->setData(plainUtf8MimeType, text);
    // setText() fills the plain text type, beside the type that names its charset; both hold the
    // same text.
    data->setText(QString::fromUtf8(text));
    data->setData(tabSeparatedMimeType, text);
    data->setData(htmlMimeType, htmlTable(grid).toUtf8());
    const QByteArray richText = rtf(lines, defaults);
    data->setData(rtfMimeType, richText);
    data->setData(applicationRtfMimeType, richText);
    return data;
}

std::unique_ptr<QMimeData> TableTransfer::wholeTableMimeData(const DataTable *table, TableViewState &state,
                                                             const DocumentDefaults *defaults)
{
    // Setting a format replaces one of the same name, so the text, HTML and RTF set below win over
    // any that came with this data. The table must not be null.
    std::unique_ptr<QMimeData> data = ItemPasteboard::mimeData(*table);
    QList<QStringList> grid;
    QStringList headers;
    for (const TableHeaderCell *header : table->headerCells())
        headers.append(header->text());
    // A table without header cells gets no header line, instead of an empty first one.
    if (!headers.isEmpty())
        grid.append(headers);
    // Rows without cells stay in as empty lines here, whereas selectedLines() leaves them out.
    grid.append(texts([&state] {
        QList<QList<TableCell *>> rows;
        for (DataTableRow *row : state.sortedTableRows())
            rows.append(row->cells());
        return rows;
    }()));
    const QByteArray text = tabSeparatedText(grid).toUtf8();
    data->setData(plainUtf8MimeType, text);
    data->setText(QString::fromUtf8(text));
    data->setData(tabSeparatedMimeType, text);
    data->setData(htmlMimeType, htmlTable(grid).toUtf8());
    const QByteArray richText = RtfWriter().write(DataTableContent::attributedStringForExport(table, defaults));
    data->setData(rtfMimeType, richText);
    data->setData(applicationRtfMimeType, richText);
    return data;
}

} // namespace qw
