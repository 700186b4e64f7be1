#pragma once

#include "platform/text/AttributedString.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class QMimeData;

namespace qw {

class DataTable;
class DocumentDefaults;
class TableCell;
class TableSelection;
class TableViewState;

// Table cells as they leave the program for the clipboard or a file: the selected cells as lines of cells
// in display order, and their forms on the clipboard:
//   - our own cell grid (cellsMimeType): the texts exactly, TAB and line breaks included;
//   - UTF-8 text, also as tab-separated values: TAB between the values of a line, LF between lines; a TAB
//     or line break inside a value becomes a space, so each value keeps its column in a spreadsheet;
//   - an HTML table (line breaks as <br>), which spreadsheets and word processors read;
//   - RTF holding one text table (line breaks inside a value as line breaks of the cell).
class TableTransfer
{
public:
    static inline const QString cellsMimeType = QStringLiteral("application/x-quirewright-table-cells");
    static inline const QString tabSeparatedMimeType = QStringLiteral("text/tab-separated-values");
    static inline const QString plainUtf8MimeType = QStringLiteral("text/plain;charset=utf-8");
    static inline const QString rtfMimeType = QStringLiteral("text/rtf");
    static inline const QString applicationRtfMimeType = QStringLiteral("application/rtf");
    static inline const QString htmlMimeType = QStringLiteral("text/html");

    // The selected cells as lines: the cells of the selected columns in every displayed row, else the
    // selected cells (a line per row, in display order, each in column order), else the cells of the
    // selected rows in display order. Cells that cannot be placed and columns beyond a row's cells are
    // passed over.
    static QList<QList<TableCell *>> selectedLines(const TableSelection &selection, TableViewState &state);

    static QList<QStringList> texts(const QList<QList<TableCell *>> &lines);
    static QString tabSeparatedText(const QList<QStringList> &grid);
    static QString htmlTable(const QList<QStringList> &grid);
    static QByteArray cellsArchive(const QList<QStringList> &grid);
    static QByteArray rtf(const QList<QList<TableCell *>> &lines, const DocumentDefaults *defaults);

    // All forms of the lines; empty lines give no data at all.
    static std::unique_ptr<QMimeData> mimeData(const QList<QList<TableCell *>> &lines, const DocumentDefaults *defaults);
    // The whole table: header line first, then the rows in display order.
    static std::unique_ptr<QMimeData> wholeTableMimeData(const DataTable *table, TableViewState &state,
                                                         const DocumentDefaults *defaults);
};

} // namespace qw
