#pragma once

#include "items/ItemArchive.h"
#include "platform/Result.h"
#include "platform/archive/KeyedArchive.h"

#include <QByteArray>
#include <QString>

namespace qw {

class DataTable;
class DataTableRow;
class OwningDocument;
class TableCell;
class TableHeaderCell;

// A data table on the clipboard and in drag and drop: one item archive (ItemArchiveFormat) of the table's
// attributes that also carries, under "tableHeaderCells", the archives of its header cells in column order
// and, under "tableRows", the archives of its rows, each holding the archives of its cells ("tableCells")
// in column order and its position among the rows ("rowIndex", the table's row order), so the pasted
// table shows its rows as the original did. Nested archives are KeyedArchive values, decoded in one strict,
// bounded pass with the table's.
//
// Reading makes a complete new table in the document of the current ItemProviderContext: new header cells,
// rows and cells with fresh identities, the same texts and alignments, and the table's own legend, frame,
// text flow, alignment and view state. Every archive is checked before anything is inserted, so a failed
// read leaves nothing behind.
//
// Error codes (domain "Quirewright_Error"):
//   table:  32 attributes not archivable, 53 some rows or header cells not written (the rest is handed
//           on with it), 34 no context, 35 wrong type, 36 no object context, 37 unreadable, 38 no root
//           dictionary, 39 wrong shape (also a "tableRows" or "tableHeaderCells" that is not a list of
//           archives), 40 wrong entity; a nested archive that cannot be read fails with its own error;
//   rows, cells and header cells: 44 attributes not archivable, 48 no object context, 49 unreadable,
//           50 no root dictionary, 51 wrong shape, 52 wrong entity; a cell's error fails its row.
class TableArchive
{
public:
    static inline const QString tableHeaderCellsKey = QStringLiteral("tableHeaderCells");
    static inline const QString tableRowsKey = QStringLiteral("tableRows");
    static inline const QString tableCellsKey = QStringLiteral("tableCells");
    static inline const QString rowIndexKey = QStringLiteral("rowIndex");

    static ArchiveWriting archive(const DataTable &table);
    static Result<DataTable *> objectWithItemProviderData(const QByteArray &data, const QString &typeIdentifier);

    // The inner archives, nested or as data. A row's archive carries `rowIndex` when given.
    static Result<KeyedArchive> rowArchive(const DataTableRow &row, std::optional<qint64> rowIndex = std::nullopt);
    static Result<KeyedArchive> cellArchive(const TableCell &cell);
    static Result<KeyedArchive> headerCellArchive(const TableHeaderCell &headerCell);
    static Result<QByteArray> archiveData(const DataTableRow &row);
    static Result<QByteArray> archiveData(const TableCell &cell);
    static Result<QByteArray> archiveData(const TableHeaderCell &headerCell);

    // A new row (with its cells), cell or header cell in `document`'s context, attached to nothing.
    static Result<DataTableRow *> rowWithArchiveData(const QByteArray &data, OwningDocument *document);
    static Result<TableCell *> cellWithArchiveData(const QByteArray &data, OwningDocument *document);
    static Result<TableHeaderCell *> headerCellWithArchiveData(const QByteArray &data, OwningDocument *document);
};

} // namespace qw
