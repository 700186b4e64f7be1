/*
 * Builds and grows the cell grid of a data table, and renders grids as tab-separated or rich text.
 * New cells and header cells are first made with empty text in the object context, then joined to
 * a row or to the table, at the end or at a given place. Growth finishes by setting the table's
 * flags for its view. The rich-text renderings turn each cell into one paragraph that carries a
 * text block, and the blocks of one rendering share a single TextTable value, which ties them
 * together as one grid.
 */
#include "items/DataTableContent.h"

#include "items/ItemCaption.h"
#include "model/DataTable.h"
#include "model/DataTableRow.h"
#include "model/DocumentProperties.h"
#include "model/TableViewStateRecord.h"
#include "model/settings/DocumentDefaults.h"
#include "model/TableCell.h"
#include "model/TableHeaderCell.h"
#include "platform/store/ObjectContext.h"

#include <QUuid>

namespace qw {

namespace {

// Relationship keys for inserting at a given place; joining at the end goes through setTable and
// setTableRow instead.
const QString headerCellsKey = QStringLiteral("tableHeaderCells");
const QString cellsKey = QStringLiteral("tableCells");
const QString rowsKey = QStringLiteral("tableRows");

// The cell is in the context but belongs to no row yet: the caller has to join it.
TableCell *newCell(ObjectContext *context)
{
    auto *cell = context->insert<TableCell>(EntityName::tableCell);
    cell->setText(QString());
    return cell;
}

TableHeaderCell *newHeaderCell(ObjectContext *context)
{
    auto *header = context->insert<TableHeaderCell>(EntityName::tableHeaderCell);
    header->setText(QString());
    return header;
}

// Makes one grid cell out of one paragraph: the block names the table and the cell's place in it,
// and the paragraph style carries the block. The carriage return ends the paragraph, so an empty
// cell still has a character to hold its attributes and the next cell starts a paragraph of its
// own.
AttributedString block(const QString &text, const TextTable &table, int column, int row, const Font &font,
                       const std::optional<Color> &background)
{
    TextTableBlock cellBlock;
    cellBlock.table = table;
    cellBlock.row = row;
    cellBlock.column = column;
    cellBlock.borderWidth = 1.0;
    cellBlock.padding = 2.0;
    cellBlock.backgroundColor = background;
    ParagraphStyle style = ParagraphStyle::defaultStyle();
    style.textBlocks = {cellBlock};
    TextAttributes attributes;
    attributes.set(QString::fromLatin1(TextAttributeKey::font), font);
    attributes.set(QString::fromLatin1(TextAttributeKey::paragraphStyle), style);
    return AttributedString(text + QStringLiteral("\r"), attributes);
}

// The values "a<tab>b" and "c" give "a b", a tab, "c" and a carriage return. Each separator
// becomes one space, so a CR LF pair leaves two.
QString tabSeparatedLine(const QStringList &values)
{
    QStringList cleaned;
    cleaned.reserve(values.size());
    for (QString value : values) {
        for (QChar separator : {QLatin1Char('\t'), QLatin1Char('\r'), QLatin1Char('\n')})
            value.replace(separator, QLatin1Char(' '));
        cleaned.append(value);
    }
    return cleaned.join(QLatin1Char('\t')) + QLatin1Char('\r');
}

// The widths the table's view last showed its columns at, as its view state keeps them (the row-number
// column first, at the window's zoom), brought to the sizes of the exported text (zoom 1); empty when
// the table keeps none for each of its columns.
QList<double> shownColumnWidths(const DataTable *table, const DocumentDefaults *defaults)
{
    const QByteArray stored = table->viewState();
    if (stored.isEmpty())
        return {};
    const Result<TableViewStateRecord> record = TableViewStateRecord::decode(stored);
    // The extra one is the row-number column: three header cells need four stored widths. With any
    // other number the widths could not be matched to the columns, so none are used.
    if (!record || record->columnWidths.size() != table->headerCells().size() + 1)
        return {};
    const double zoom = defaults ? defaults->fontScaleFactor() : DocumentProperties::defaultFontScaleFactor;
    QList<double> widths;
    // Starts at 1 to pass over the row-number column. A width stored as 150 at zoom 1.5 comes out
    // as 100, and a negative one as 0.
    for (qsizetype column = 1; column < record->columnWidths.size(); ++column)
        widths.append(std::max(0.0, record->columnWidths.at(column) / zoom));
    return widths;
}

} // namespace

// The table must already belong to a context, in which the new objects are made. Nothing is
// removed first: a second call would add five more header cells and five more rows to those there.
void DataTableContent::fillWithDefaultContent(DataTable *table)
{
    for (int column = 0; column < defaultColumnCount; ++column)
        newHeaderCell(table->context())->setTable(table);
    for (int row = 0; row < defaultRowCount; ++row) {
        auto *tableRow = table->context()->insert<DataTableRow>(EntityName::dataTableRow);
        tableRow->setTable(table);
        for (int column = 0; column < defaultColumnCount; ++column)
            newCell(table->context())->setTableRow(tableRow);
    }
}

void DataTableContent::insertTableCells(const QList<DataTableRow *> &rows, qint64 count, std::optional<qint64> column)
{
    for (DataTableRow *row : rows) {
        ObjectContext *context = row->context();
        if (!context)
            continue;
        for (qint64 added = 0; added < count; ++added) {
            TableCell *cell = newCell(context);
            // Each new cell goes one place after the one before: with column 2 and count 3 they
            // land at 2, 3 and 4, and the cell that stood at 2 ends up at 5.
            if (column)
                row->insertRelatedObject(cellsKey, cell, *column + added);
            else
                cell->setTableRow(row);
        }
    }
}

void DataTableContent::insertColumn(DataTable *table, qint64 count, std::optional<qint64> column)
{
    ObjectContext *context = table->context();
    if (!context || count <= 0)
        return;
    // The header cells below are placed by the same arithmetic. Both halves have to stay alike, or
    // the headers would no longer stand above their own cells.
    insertTableCells(table->rows(), count, column);
    for (qint64 added = 0; added < count; ++added) {
        TableHeaderCell *header = newHeaderCell(context);
        if (column)
            table->insertRelatedObject(headerCellsKey, header, *column + added);
        else
            header->setTable(table);
    }
    // A new column changes the table's structure as well as its data, so both flags are set;
    // insertRow sets only the reload.
    table->setTableReconfiguration(true);
    table->setTableDataReload(true);
}

QList<DataTableRow *> DataTableContent::insertRow(DataTable *table, qint64 count, std::optional<qsizetype> position)
{
    QList<DataTableRow *> added;
    ObjectContext *context = table->context();
    if (count <= 0)
        return added;
    // Read once before the loop: new rows do not change the number of columns.
    const qsizetype columns = table->columnCount();
    for (qint64 made = 0; context && made < count; ++made) {
        auto *row = context->insert<DataTableRow>(EntityName::dataTableRow);
        // Joined at its place at once: undoing the insertion takes the row out wherever it stands then.
        if (position)
            table->insertRelatedObject(rowsKey, row, *position + made);
        else
            row->setTable(table);
        // The row is new and has no cells, so joining each one at the end fills its columns from
        // left to right.
        for (qsizetype column = 0; column < columns; ++column)
            newCell(context)->setTableRow(row);
        added.append(row);
    }
    table->setTableDataReload(true);
    return added;
}

QString DataTableContent::tabSeparatedText(const DataTable *table)
{
    QString text;
    QStringList headers;
    for (const TableHeaderCell *header : table->headerCells())
        headers.append(header->text());
    if (!headers.isEmpty())
        text += tabSeparatedLine(headers);
    for (const DataTableRow *row : table->rows()) {
        QStringList values;
        for (const TableCell *cell : row->cells())
            values.append(cell->text());
        // Tests for cells, not for text: a row of two empty cells still gives a line with one tab,
        // which keeps the lines in step with the rows.
        if (!values.isEmpty())
            text += tabSeparatedLine(values);
    }
    return text;
}

AttributedString DataTableContent::headerBlock(const TableHeaderCell *header, const TextTable &table, int column,
                                               int row, const DocumentDefaults *defaults)
{
    return block(header->text(), table, column, row, ItemCaption::tableFieldFont(defaults).bold(),
                 Color::system(SystemColor::quaternaryLabel));
}

AttributedString DataTableContent::cellBlock(const TableCell *cell, const TextTable &table, int column, int row,
                                             const DocumentDefaults *defaults)
{
    return block(cell->text(), table, column, row, ItemCaption::tableFieldFont(defaults), std::nullopt);
}

AttributedString DataTableContent::attributedStringForExport(const DataTable *table, const DocumentDefaults *defaults)
{
    const QList<TableHeaderCell *> headers = table->headerCells();
    // One value for all blocks of this export, with an identifier made anew on each call, so the
    // grids of two exports stay distinct when they stand in the same text.
    const TextTable textTable{QUuid::createUuid(), int(headers.size()), TextTableLayout::fixed, table->frameWidth(),
                              shownColumnWidths(table, defaults)};
    // An empty paragraph outside the grid comes first, so the first header block does not run on
    // from text that stands before it.
    AttributedString text(QStringLiteral("\r"));
    for (int column = 0; column < headers.size(); ++column)
        text.append(headerBlock(headers.at(column), textTable, column, 0, defaults));
    // Row 0 belongs to the header cells, so the table's first row is rendered as row 1 and its
    // second as row 2.
    int rowNumber = 1;
    for (const DataTableRow *row : table->rows()) {
        const QList<TableCell *> cells = row->cells();
        for (int column = 0; column < cells.size(); ++column)
            text.append(cellBlock(cells.at(column), textTable, column, rowNumber, defaults));
        ++rowNumber;
    }
    text.append(ItemCaption::caption(QStringLiteral("Table "), table, defaults));
    return text;
}

AttributedString DataTableContent::makeAttributedTextTable(const QList<QList<TableCell *>> &rows,
                                                           const DocumentDefaults *defaults)
{
    if (rows.isEmpty() || rows.constFirst().isEmpty())
        return {};
    // The column count comes from the first row alone, while each row below renders all the cells
    // it has, so the rows need to be equally long for the grid to fit. Row numbers start at 0 here
    // because there is no header row.
    const TextTable textTable{QUuid::createUuid(), int(rows.constFirst().size()), TextTableLayout::automatic, 0.0, {}};
    AttributedString text;
    for (int row = 0; row < rows.size(); ++row) {
        const QList<TableCell *> &cells = rows.at(row);
        for (int column = 0; column < cells.size(); ++column)
            text.append(cellBlock(cells.at(column), textTable, column, row, defaults));
    }
    return text;
}

} // namespace qw
