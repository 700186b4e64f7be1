/*
 * Turns the first usable form of the clipboard into a grid of texts. read() asks for the cells
 * archive, HTML, RTF, tab-separated and plain text in that order; an archive, HTML or RTF without
 * a table lets the next form be tried, while one that is too large ends the search. Text from HTML
 * or RTF without a table waits until both were searched for one.
 */
#include "tables/TableClipboardReader.h"

#include "platform/ClipboardFormats.h"
#include "platform/text/RtfReader.h"
#include "tables/HtmlTableReader.h"
#include "tables/TableTransfer.h"

#include <QCborArray>
#include <QCborStreamReader>
#include <QCborValue>
#include <QMimeData>

namespace qw {

namespace {

bool exceedsClipboardLimits(const QList<QStringList> &rows, const TableClipboardReader::Limits &limits)
{
    if (rows.size() > limits.maximumRows)
        return true;
    // Rows can differ in length, so each one is measured; a row of exactly the maximum passes.
    return std::any_of(rows.begin(), rows.end(),
                       [&limits](const QStringList &row) { return row.size() > limits.maximumColumns; });
}

TableClipboardReader::Grid boundedClipboardGrid(QList<QStringList> rows, const TableClipboardReader::Limits &limits)
{
    if (exceedsClipboardLimits(rows, limits))
        return {{}, true};
    return {std::move(rows), false};
}

TableClipboardReader::Grid singleClipboardCell(QString text)
{
    // Final line breaks would become part of the cell's text; those between lines stay.
    while (text.endsWith(u'\n') || text.endsWith(u'\r'))
        text.chop(1);
    if (text.isEmpty())
        return {};
    return {{{text}}, false};
}

} // namespace

qsizetype TableClipboardReader::Grid::cellCount() const
{
    qsizetype count = 0;
    for (const QStringList &row : rows)
        count += row.size();
    return count;
}

TableClipboardReader::Grid TableClipboardReader::readTabSeparated(const QString &text, Limits limits)
{
    if (text.isEmpty())
        return {};
    QString normalized = text;
    // CR LF goes first: with lone CRs replaced before it, "a\r\nb" would become three lines with
    // an empty one in the middle.
    normalized.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normalized.replace(u'\r', u'\n');
    // One break is dropped, not all: "a\n" is one row, "a\n\n" two, the second with an empty cell.
    if (normalized.endsWith(u'\n'))
        normalized.chop(1);
    const QStringList lines = normalized.split(u'\n');
    if (lines.size() > limits.maximumRows)
        return {{}, true};
    QList<QStringList> rows;
    rows.reserve(lines.size());
    for (const QString &line : lines)
        rows.append(line.split(u'\t'));
    return boundedClipboardGrid(std::move(rows), limits);
}

TableClipboardReader::Grid TableClipboardReader::readCellsArchive(const QByteArray &bytes, Limits limits)
{
    QCborParserError error;
    const QCborValue value = QCborValue::fromCbor(bytes, &error);
    // A damaged archive counts as empty rather than too large, so read() goes on to the next form.
    if (error.error != QCborError::NoError || !value.isArray())
        return {};
    const QCborArray lines = value.toArray();
    if (lines.size() > limits.maximumRows)
        return {{}, true};
    QList<QStringList> rows;
    for (const QCborValue &line : lines) {
        if (!line.isArray())
            return {};
        const QCborArray values = line.toArray();
        if (values.size() > limits.maximumColumns)
            return {{}, true};
        QStringList texts;
        for (const QCborValue &text : values) {
            // One value that is not text discards the whole archive, so no partial grid is pasted.
            if (!text.isString())
                return {};
            texts.append(text.toString());
        }
        rows.append(texts);
    }
    return {rows, false};
}

TableClipboardReader::Grid TableClipboardReader::read(const QMimeData &data, Limits limits)
{
    ClipboardFormats formats(data, limits.maximumBytes);
    if (const QByteArray cells = formats.bytes(TableTransfer::cellsMimeType); !cells.isEmpty()) {
        if (Grid grid = readCellsArchive(cells, limits); !grid.isEmpty() || grid.tooLarge)
            return grid;
    }
    QString richPlainText;
    if (const QByteArray html = formats.bytes(TableTransfer::htmlMimeType); !html.isEmpty()) {
        const QString markup = QString::fromUtf8(html);
        const HtmlTableReader::Table table = HtmlTableReader::readTable(markup, {limits.maximumRows, limits.maximumColumns});
        if (table.tooLarge)
            return {{}, true};
        if (!table.rows.isEmpty())
            return boundedClipboardGrid(table.rows, limits);
        richPlainText = HtmlTableReader::plainText(markup);
    }
    for (const QString &type : RtfReader::mimeTypes) {
        const QByteArray rtf = formats.bytes(type);
        if (!RtfReader::looksLikeRtf(rtf))
            continue;
        RtfReader::Document document = RtfReader::read(rtf, {limits.maximumRows, limits.maximumColumns});
        if (document.tooLarge)
            return {{}, true};
        if (!document.table.isEmpty())
            return boundedClipboardGrid(document.table, limits);
        // Text found in the HTML goes before that of the RTF.
        if (richPlainText.isEmpty())
            richPlainText = document.plainText;
        // The first type that holds RTF decides; further RTF types are not asked.
        break;
    }
    if (!richPlainText.isEmpty())
        return singleClipboardCell(richPlainText);
    if (const QByteArray tsv = formats.bytes(TableTransfer::tabSeparatedMimeType); !tsv.isEmpty())
        return readTabSeparated(QString::fromUtf8(tsv), limits);
    if (const QString text = formats.text(); !text.isEmpty())
        return readTabSeparated(text, limits);
    // The flags let the caller tell a refused or unreadable clipboard from an empty one.
    return {{}, formats.anyTooLarge(), formats.anyUnreadable()};
}

} // namespace qw
