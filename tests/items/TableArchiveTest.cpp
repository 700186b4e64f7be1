/*
 * Checks that a data table turned into archive bytes and read back keeps its order, texts,
 * alignments and settings while its objects get new identities. Archives nest: the table's values
 * hold lists of header cell archives and row archives, and a row's values hold its cell archives.
 * The helpers open such bytes, change an entry and encode them again, so that a test can feed in
 * orders and damage that plain copying does not produce. Reading needs a document to create
 * objects in, given by an ItemProviderContext for whole tables and as an argument for single
 * headers, rows and cells.
 */
#include "ClipboardFixture.h"

#include "items/DataTableContent.h"
#include "items/ItemPasteboard.h"
#include "items/TableArchive.h"
#include "items/TextHolder.h"
#include "model/DataTable.h"
#include "model/DataTableRow.h"
#include "model/Figure.h"
#include "model/TableCell.h"
#include "model/TableHeaderCell.h"

#include <QSet>

using namespace qw;
using namespace qw::test;

namespace {

// Adds a builder, comparers and archive editors for tables to the clipboard fixture, whose second
// document and store let a test paste from one document into another.
class TableArchiveTest : public ClipboardFixture
{
protected:
    // The default five by five table, every header and cell with a text of its own, alignments varied.
    DataTable *filledTable()
    {
        // The new table already has its headers, rows and cells, so the loops below only fill them
        // in.
        DataTable *table = TextHolder(makePlacedParagraph()).createDataTable();
        const QList<TableHeaderCell *> headers = table->headerCells();
        for (qsizetype column = 0; column < headers.size(); ++column)
            headers.at(column)->setText(QStringLiteral("H%1").arg(column));
        const QList<DataTableRow *> rows = table->rows();
        for (qsizetype row = 0; row < rows.size(); ++row) {
            const QList<TableCell *> cells = rows.at(row)->cells();
            for (qsizetype column = 0; column < cells.size(); ++column) {
                // The text names the cell's place, so a cell that ends up elsewhere shows in a
                // comparison: row 1, column 3 reads "r1c3".
                cells.at(column)->setText(QStringLiteral("r%1c%2").arg(row).arg(column));
                // Neighbours get different alignments: row 1, column 3 takes entry (1 + 3) % 3 =
                // 1, and column 4 takes entry 2.
                cells.at(column)->setTextAlignmentID(allTextAlignmentIDs().at((row + column) % 3));
            }
        }
        table->setLegend(QStringLiteral("Measurements"));
        // Differs from the default frame, so a reader that dropped the value would be noticed.
        table->setFrameValue(QRectF(5, 6, 420, 180));
        table->setLeftAligned(true);
        table->setShowLegend(true);
        table->setViewState(QByteArrayLiteral("{\"sort\":2}"));
        return table;
    }

    // Writes a table as text for comparison: the headers in the first line, then a line for each
    // row with text and alignment number of its cells. Equal lists mean equal order, texts and
    // alignments. Ids are left out, because a copy has others.
    static QStringList grid(const DataTable *table)
    {
        QStringList lines;
        QStringList header;
        for (const TableHeaderCell *cell : table->headerCells())
            header.append(cell->text());
        lines.append(header.join(QLatin1Char('|')));
        for (const DataTableRow *row : table->rows()) {
            QStringList line;
            for (const TableCell *cell : row->cells())
                line.append(cell->text() + QLatin1Char('/') + QString::number(int(cell->textAlignmentID())));
            lines.append(line.join(QLatin1Char('|')));
        }
        return lines;
    }

    // Collects the ids of the table and of everything in it, 1 + 5 + 5 + 25 = 36 for a full
    // default table. Two tables whose sets do not meet share no object.
    static QSet<QUuid> identities(const DataTable *table)
    {
        QSet<QUuid> ids{table->id()};
        for (const TableHeaderCell *header : table->headerCells())
            ids.insert(header->id());
        for (const DataTableRow *row : table->rows()) {
            ids.insert(row->id());
            for (const TableCell *cell : row->cells())
                ids.insert(cell->id());
        }
        return ids;
    }

    static Result<DataTable *> readTable(OwningDocument *into, const QByteArray &data,
                                         const QString &type = ItemArchive::typeIdentifier(ParagraphItemKind::table))
    {
        // Names the receiving document for as long as this object lives, so it must exist before
        // the read and may end with it. A null document leads to the error for a context that was
        // not set.
        ItemProviderContext receiving(into);
        return TableArchive::objectWithItemProviderData(data, type);
    }

    // Counts whole entities in the store and not the contents of one table, so objects left behind
    // without a table are found too.
    qsizetype tableObjects(const ObjectContext &store) const
    {
        return count(store, EntityName::dataTable) + count(store, EntityName::tableHeaderCell) +
               count(store, EntityName::dataTableRow) + count(store, EntityName::tableCell);
    }

    // For well-formed archives only: std::get throws when readRoot gives its error instead of a
    // root.
    static ItemArchiveFormat::Root rootOf(const QByteArray &data)
    {
        return std::get<ItemArchiveFormat::Root>(ItemArchiveFormat::readRoot(data));
    }
    // The way back from rootOf: the same values and identity as bytes.
    static QByteArray encoded(const ItemArchiveFormat::Root &root) { return crafted(root.attributeValues, root.identityValues); }

    // The archive of `table` with one nested archive changed: `change` gets the list under `key` of the
    // table's values ("tableRows" or "tableHeaderCells").
    static QByteArray withNested(const QByteArray &data, const QString &key,
                                 const std::function<void(QList<KeyedArchive> &)> &change)
    {
        ItemArchiveFormat::Root root = rootOf(data);
        // The list must exist under `key`, since the optional is read unchecked. It is a copy, so
        // the changed list has to be put back into the values before encoding.
        QList<KeyedArchive> nested = *root.attributeValues.archiveList(key);
        change(nested);
        root.attributeValues.setArchiveList(key, nested);
        return encoded(root);
    }

    // A nested archive with one attribute value set (or its whole root replaced through `identity`).
    static KeyedArchive nestedWith(const KeyedArchive &archive, const QString &key, const ArchiveValue &value)
    {
        ItemArchiveFormat::Root root = std::get<ItemArchiveFormat::Root>(ItemArchiveFormat::readRoot(archive));
        // Replaces the entry under `key` or adds it if there is none, which serves both wrong
        // values and unknown attributes. The identity stays, so the archive still passes for its
        // own entity.
        root.attributeValues.setValue(key, value);
        return ItemArchiveFormat::root(root.attributeValues, root.identityValues);
    }
};

} // namespace

TEST_F(TableArchiveTest, aTablePastedIntoAnotherDocumentKeepsItsLayoutTextsAndSettingsWithNewIdentities)
{
    DataTable *original = filledTable();
    std::unique_ptr<QMimeData> data = ItemPasteboard::mimeData(*original);
    // The private format is the only one offered; no plain text goes along with it.
    EXPECT_EQ(data->formats(), QStringList{QStringLiteral("application/x-quirewright-data-table")});

    // Stays in force to the end of the test, so the second read below lands in the other document
    // too.
    ItemProviderContext receiving(otherDocument.get());
    Result<ParagraphItem *> pasted = ItemPasteboard::read(*data);
    ASSERT_TRUE(pasted.ok()) << pasted.error().localizedDescription.toStdString();
    auto *copy = static_cast<DataTable *>(*pasted);
    EXPECT_EQ(copy->context(), otherContext.get());
    EXPECT_EQ(grid(copy), grid(original));
    EXPECT_EQ(copy->rows().size(), 5);
    EXPECT_EQ(copy->legend(), QStringLiteral("Measurements"));
    EXPECT_EQ(copy->frameValue(), QRectF(5, 6, 420, 180));
    EXPECT_TRUE(copy->leftAligned());
    EXPECT_TRUE(copy->showLegend());
    EXPECT_EQ(copy->viewState(), QByteArrayLiteral("{\"sort\":2}"));
    // A pasted table belongs to no paragraph or note yet; placing it is left to the caller.
    EXPECT_EQ(copy->owner(), nullptr);
    // No id may be shared, neither of the table nor of a header, row or cell, or the copy and its
    // original would not be separate objects.
    EXPECT_TRUE(identities(copy).intersect(identities(original)).isEmpty());
    EXPECT_EQ(DataTableContent::tabSeparatedText(copy), DataTableContent::tabSeparatedText(original));

    // The same data twice makes two independent tables.
    Result<ParagraphItem *> again = ItemPasteboard::read(*data);
    ASSERT_TRUE(again.ok());
    EXPECT_NE(*again, copy);
    EXPECT_TRUE(identities(static_cast<DataTable *>(*again)).intersect(identities(copy)).isEmpty());
    // Two pastes of 5 * 5 cells make 50, so neither read reused cells or left extra ones.
    EXPECT_EQ(count(*otherContext, EntityName::tableCell), 50);
}

// A row's archive carries its index, and that index decides the order, not the place in the list.
TEST_F(TableArchiveTest, rowsComeBackInTheOrderTheyHadWhateverTheOrderOfTheirArchives)
{
    DataTable *original = filledTable();
    // After the reversal the archive of row 4 comes first, yet the copy must again start with row
    // 0.
    const QByteArray reversed = withNested(*TableArchive::archive(*original).data, TableArchive::tableRowsKey,
                                           [](QList<KeyedArchive> &rows) { std::reverse(rows.begin(), rows.end()); });
    Result<DataTable *> copy = readTable(document.get(), reversed);
    ASSERT_TRUE(copy.ok());
    EXPECT_EQ(grid(*copy), grid(original));
}

TEST_F(TableArchiveTest, aCopiedTableKeepsTheOrderOfItsRows)
{
    DataTable *original = filledTable();
    QList<DataTableRow *> rows = original->rows();
    std::reverse(rows.begin(), rows.end());
    // Counted by their texts, the rows stand 4 3 2 1 0 after the reversal; moving the first to
    // place 2 gives 3 2 4 1 0. This order is neither rising nor falling, so no simple sorting can
    // produce it by chance.
    rows.move(0, 2);
    original->setRowOrder(rows);
    Result<DataTable *> copy = readTable(document.get(), *TableArchive::archive(*original).data);
    ASSERT_TRUE(copy.ok());
    EXPECT_EQ(grid(*copy), grid(original));
}

TEST_F(TableArchiveTest, emptyTablesAndRowsTravelAsEmptyLists)
{
    DataTable *table = TextHolder(makePlacedParagraph()).createDataTable();
    for (DataTableRow *row : table->rows())
        ASSERT_TRUE(context->deleteObject(row).ok());
    const QByteArray withoutRows = *TableArchive::archive(*table).data;
    // The entry is present and holds an empty list. A missing entry would give an empty optional,
    // which is not equal to this.
    EXPECT_EQ(rootOf(withoutRows).attributeValues.archiveList(TableArchive::tableRowsKey), QList<KeyedArchive>{});
    Result<DataTable *> copy = readTable(document.get(), withoutRows);
    ASSERT_TRUE(copy.ok());
    EXPECT_TRUE((*copy)->rows().isEmpty());
    // Only the rows were deleted; the headers do not depend on them and travel as before.
    EXPECT_EQ((*copy)->headerCells().size(), 5);

    // Inserted directly, the row has no cells, unlike the rows of a new table. It must come back
    // as a row with none and not be dropped.
    auto *row = context->insert<DataTableRow>(EntityName::dataTableRow);
    row->setTable(table);
    Result<DataTable *> withEmptyRow = readTable(document.get(), *TableArchive::archive(*table).data);
    ASSERT_TRUE(withEmptyRow.ok());
    ASSERT_EQ((*withEmptyRow)->rows().size(), 1);
    EXPECT_EQ((*withEmptyRow)->rows().constFirst()->cellCount(), 0);

    // An archive without the entry at all is read without rows and without error.
    ItemArchiveFormat::Root root = rootOf(*TableArchive::archive(*filledTable()).data);
    // A missing entry is accepted, whereas an entry of the wrong kind is an error: the case "rows
    // not a list" further down expects code 39.
    root.attributeValues.remove(TableArchive::tableRowsKey);
    Result<DataTable *> noEntry = readTable(document.get(), encoded(root));
    ASSERT_TRUE(noEntry.ok());
    EXPECT_TRUE((*noEntry)->rows().isEmpty());
}

// Each case spoils one thing and expects the code and message of the step that notices it. Codes
// 34 to 40 come from the table itself; 51 and 52 come from a nested header, row or cell, and the
// message then names that part or the wrong class. After every failure the store must hold as many
// table objects as before.
TEST_F(TableArchiveTest, aTableReadFailsWholeWithTheFirstErrorAndLeavesNothingBehind)
{
    const QByteArray data = *TableArchive::archive(*filledTable()).data;
    // A sound archive of another entity. It is offered under the table's type, so it passes the
    // type check and fails only at the class check, with code 40.
    const QByteArray figureData = *ItemArchive::archive(*TextHolder(makePlacedParagraph()).createFigure()).data;
    // A document without an object context, which tells "no store" (36) from "no context" (34).
    OwningDocument storeless;
    const QString tableMessage = QStringLiteral("The data table object's data could not be decoded.");
    const auto headers = TableArchive::tableHeaderCellsKey;
    const auto rows = TableArchive::tableRowsKey;
    const auto cellsKey = TableArchive::tableCellsKey;

    // One input with the document that receives it and the error it must cause; `name` labels the
    // failure output.
    struct Case
    {
        const char *name;
        OwningDocument *receiving;
        QByteArray data;
        QString type;
        int code;
        QString message;
    };
    const QString tableType = ItemArchive::typeIdentifier(ParagraphItemKind::table);
    ItemArchiveFormat::Root tableWithUnknown = rootOf(data);
    // An attribute the table does not know makes the read fail; it is not skipped.
    tableWithUnknown.attributeValues.setValue(QStringLiteral("owner"), ArchiveValue("x"));
    ItemArchiveFormat::Root rowsNotAList = rootOf(data);
    rowsNotAList.attributeValues.setValue(rows, ArchiveValue("rows"));
    const Case cases[] = {
        {"no context", nullptr, data, tableType, 34,
         QStringLiteral("The item provider context needs to be set before an object can be created.")},
        {"wrong type", document.get(), data, ItemArchive::typeIdentifier(ParagraphItemKind::figure), 35,
         QStringLiteral("The type \"application/x-quirewright-figure\" of data can not be read.")},
        {"no store", &storeless, data, tableType, 36,
         QStringLiteral("The document store to create the data table object could not be found.")},
        {"truncated", document.get(), data.left(data.size() / 2), tableType, 37, tableMessage},
        {"array root", document.get(), QByteArray::fromHex("80"), tableType, 38, tableMessage},
        {"a figure", document.get(), figureData, tableType, 40,
         QStringLiteral("Tried to decode an object from the wrong class: \"Figure\".")},
        {"unknown table attribute", document.get(), encoded(tableWithUnknown), tableType, 39, tableMessage},
        {"rows not a list", document.get(), encoded(rowsNotAList), tableType, 39, tableMessage},
        {"header of another entity", document.get(),
         withNested(data, headers,
                    [&](QList<KeyedArchive> &list) {
                        // The fourth of five headers keeps its values but claims to be a table
                        // cell. Three good headers come before it, so a reader that creates
                        // objects as it goes has to remove them again.
                        ItemArchiveFormat::Root root = std::get<ItemArchiveFormat::Root>(ItemArchiveFormat::readRoot(list[3]));
                        root.identityValues[ItemArchiveFormat::entityNameKey] = EntityName::tableCell;
                        list[3] = ItemArchiveFormat::root(root.attributeValues, root.identityValues);
                    }),
         tableType, 52, QStringLiteral("Tried to decode an object from the wrong class: \"TableCell\".")},
        {"header with an unknown attribute", document.get(),
         withNested(data, headers, [&](QList<KeyedArchive> &list) { list[4] = nestedWith(list[4], QStringLiteral("id"), ArchiveValue(1)); }),
         tableType, 51, QStringLiteral("The table header cell's data could not be decoded.")},
        {"row index as text", document.get(),
         withNested(data, rows, [&](QList<KeyedArchive> &list) { list[2] = nestedWith(list[2], TableArchive::rowIndexKey, ArchiveValue("2")); }),
         tableType, 51, QStringLiteral("The table row's data could not be decoded.")},
        {"cells not archives", document.get(),
         withNested(data, rows, [&](QList<KeyedArchive> &list) { list[1] = nestedWith(list[1], cellsKey, ArchiveValue(QByteArray("x"))); }),
         tableType, 51, QStringLiteral("The table row's data could not be decoded.")},
        {"cell alignment beyond its range", document.get(),
         withNested(data, rows,
                    [&](QList<KeyedArchive> &list) {
                        // The damage sits two levels down, in the last cell of the last row, so
                        // nearly the whole table has been gone through when it is found. Cell list
                        // and row have to be put back in turn for the change to reach the outer
                        // list.
                        ItemArchiveFormat::Root row = std::get<ItemArchiveFormat::Root>(ItemArchiveFormat::readRoot(list[4]));
                        QList<KeyedArchive> cells = *row.attributeValues.archiveList(cellsKey);
                        // 1 << 40 does not fit into 32 bits, and cutting it down would leave 0,
                        // which hides the excess. The range must be checked before the number is
                        // narrowed.
                        cells[4] = nestedWith(cells[4], QStringLiteral("textAlignment"), ArchiveValue(qint64(1) << 40));
                        row.attributeValues.setArchiveList(cellsKey, cells);
                        list[4] = ItemArchiveFormat::root(row.attributeValues, row.identityValues);
                    }),
         tableType, 51, QStringLiteral("The table cell's data could not be decoded.")},
    };
    // Taken after the tables for the cases were built, so their objects belong to the baseline.
    const qsizetype before = tableObjects(*context);
    for (const Case &test : cases) {
        Result<DataTable *> read = readTable(test.receiving, test.data, test.type);
        // Asserted and not just expected, because the lines below read the error, which a
        // successful result does not have.
        ASSERT_FALSE(read.ok()) << test.name;
        EXPECT_EQ(read.error().domain, quirewrightErrorDomain) << test.name;
        EXPECT_EQ(read.error().code, test.code) << test.name;
        EXPECT_EQ(read.error().localizedDescription, test.message) << test.name;
        EXPECT_EQ(tableObjects(*context), before) << test.name << ": nothing is left behind";
    }
}

// A header, a row and a cell can also be archived alone. These coders take the receiving document
// as an argument, so no ItemProviderContext is set up here.
TEST_F(TableArchiveTest, headerCellsRowsAndCellsHaveCodersOfTheirOwn)
{
    DataTable *table = filledTable();
    TableHeaderCell *header = table->headerCells().at(2);
    DataTableRow *row = table->rows().at(1);

    Result<QByteArray> headerData = TableArchive::archiveData(*header);
    ASSERT_TRUE(headerData.ok());
    Result<TableHeaderCell *> headerCopy = TableArchive::headerCellWithArchiveData(*headerData, otherDocument.get());
    ASSERT_TRUE(headerCopy.ok());
    EXPECT_EQ((*headerCopy)->text(), QStringLiteral("H2"));
    EXPECT_NE((*headerCopy)->id(), header->id());
    // The copy stands alone: it gets a new id and is not attached to the table its original came
    // from.
    EXPECT_EQ((*headerCopy)->table(), nullptr);

    Result<DataTableRow *> rowCopy = TableArchive::rowWithArchiveData(*TableArchive::archiveData(*row), otherDocument.get());
    ASSERT_TRUE(rowCopy.ok());
    // A row brings its cells along. Asserted, because cell 3 is accessed below and must exist.
    ASSERT_EQ((*rowCopy)->cellCount(), 5);
    EXPECT_EQ((*rowCopy)->columnText(3), QStringLiteral("r1c3"));
    // The alignment is compared with the original's, since the text alone would not show a lost
    // one.
    EXPECT_EQ((*rowCopy)->cells().at(3)->textAlignmentID(), row->cells().at(3)->textAlignmentID());

    // Serves twice: as sound data of the wrong class for the header reader, and as the input for
    // the cell reader that gets no document.
    const QByteArray cellData = *TableArchive::archiveData(*row->cells().constFirst());
    struct Case
    {
        QByteArray data;
        OwningDocument *document;
        int code;
        QString message;
    };
    const QString undecodable = QStringLiteral("The table header cell's data could not be decoded.");
    // The codes follow the stages of a read: 48 without a store, 49 for bytes that do not decode,
    // 50 for a root of the wrong shape, 51 for missing or wrong values and 52 for another entity.
    // The last two also turn up when a whole table fails over one of its parts.
    const Case cases[] = {
        {*headerData, nullptr, 48, QStringLiteral("The document store to create the table header cell could not be found.")},
        {QByteArray("\xa1", 1), otherDocument.get(), 49, undecodable},
        {QByteArray::fromHex("80"), otherDocument.get(), 50, undecodable},
        {crafted(KeyedArchive(), {}).left(3) + QByteArray::fromHex("00"), otherDocument.get(), 49, undecodable},
        {KeyedArchive().encoded(), otherDocument.get(), 51, undecodable},
        {cellData, otherDocument.get(), 52, QStringLiteral("Tried to decode an object from the wrong class: \"TableCell\".")},
    };
    // Counted after the successful header copy above, which lives in the same store and must not
    // pass for a leftover.
    const qsizetype before = count(*otherContext, EntityName::tableHeaderCell);
    for (const Case &test : cases) {
        Result<TableHeaderCell *> read = TableArchive::headerCellWithArchiveData(test.data, test.document);
        ASSERT_FALSE(read.ok()) << test.message.toStdString();
        EXPECT_EQ(read.error().code, test.code) << test.message.toStdString();
        EXPECT_EQ(read.error().localizedDescription, test.message);
    }
    EXPECT_EQ(count(*otherContext, EntityName::tableHeaderCell), before);
    // The cell reader checks for the store as the header reader does, but its message names the
    // cell.
    Result<TableCell *> cellCopy = TableArchive::cellWithArchiveData(cellData, nullptr);
    ASSERT_FALSE(cellCopy.ok());
    EXPECT_EQ(cellCopy.error().localizedDescription, QStringLiteral("The document store to create the table cell could not be found."));
}
