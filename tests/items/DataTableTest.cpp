/*
 * Checks tables as a document holds and exports them: inserting columns and rows, turning cells
 * into tab-separated or attributed text, and storing cell alignments. Apart from the raw-value
 * test, each test fills a table through makeTable, calls DataTableContent or the row and cell
 * accessors, and compares the outcome with the model read back by position. The flags
 * tableReconfiguration and tableDataReload tell which kind of change an insertion signalled.
 * Exports take the fixture's defaults, so a zoom set in the middle of a test affects the exports
 * after it.
 */
#include "ItemsFixture.h"

#include "items/DataTableContent.h"
#include "items/ItemCaption.h"
#include "items/TextHolder.h"
#include "model/DataTable.h"
#include "model/DataTableRow.h"
#include "model/TableCell.h"
#include "model/TableHeaderCell.h"
#include "model/TableViewStateRecord.h"
#include "model/settings/DocumentDefaults.h"

namespace qw::test {
namespace {

class DataTableTest : public ItemsFixture
{
protected:
    // A table with the given headers and rows of values.
    DataTable *makeTable(const QStringList &headers, const QList<QStringList> &rows)
    {
        // Whatever headers and rows the new table comes with are deleted first, so it holds
        // exactly the values passed in.
        DataTable *table = TextHolder(makePlacedParagraph()).createDataTable();
        for (TableHeaderCell *header : table->headerCells())
            context->deleteObject(header).ok();
        for (DataTableRow *row : table->rows())
            context->deleteObject(row).ok();
        // Headers, rows and cells are attached one by one in list order. The tests read them back
        // with constFirst, constLast and at, so they rely on this order being kept.
        for (const QString &title : headers) {
            auto *header = context->insert<TableHeaderCell>(EntityName::tableHeaderCell);
            header->setText(title);
            header->setTable(table);
        }
        for (const QStringList &values : rows) {
            auto *row = context->insert<DataTableRow>(EntityName::dataTableRow);
            row->setTable(table);
            // The number of cells follows the given values, not the headers: an empty list makes a
            // row without cells, and a row may be wider than the header line. Some tests need such
            // uneven tables.
            for (const QString &value : values) {
                auto *cell = context->insert<TableCell>(EntityName::tableCell);
                cell->setText(value);
                cell->setTableRow(row);
            }
        }
        return table;
    }

    static QStringList texts(const DataTableRow *row)
    {
        // Qt compares a null QString equal to an empty one, so a comparison of these lists does
        // not tell a cell without text from one with empty text.
        QStringList values;
        for (const TableCell *cell : row->cells())
            values.append(cell->text());
        return values;
    }
};

TEST_F(DataTableTest, InsertingColumnsAtAnIndexAndAtTheEnd)
{
    DataTable *table = makeTable({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")},
                                 {{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}});
    // Two columns go in at index 1, so they take positions 1 and 2, and what stood at 1 moves to
    // 3. That is why "B" is looked up at 3 and the column count rises from 3 to 5.
    DataTableContent::insertColumn(table, 2, 1);
    EXPECT_EQ(texts(table->rows().constFirst()),
              QStringList({QStringLiteral("1"), QString(), QString(), QStringLiteral("2"), QStringLiteral("3")}));
    EXPECT_EQ(table->columnCount(), 5);
    EXPECT_EQ(table->headerCells().at(3)->text(), QStringLiteral("B"));
    // New columns raise both flags, as the layout and the contents change together.
    EXPECT_TRUE(table->tableReconfiguration() && table->tableDataReload());

    // Without an index the column is appended, so the last cell and the last header are the empty
    // new ones.
    DataTableContent::insertColumn(table, 1);
    EXPECT_EQ(texts(table->rows().constFirst()).constLast(), QString());
    EXPECT_EQ(table->headerCells().constLast()->text(), QString());
}

TEST_F(DataTableTest, InsertingNothingChangesNothing)
{
    DataTable *table = makeTable({QStringLiteral("A")}, {{QStringLiteral("1")}});
    // A count of zero must leave the table and both flags alone. As the flags are still down after
    // makeTable has run, a flag raised in the other tests comes from the insertion itself.
    DataTableContent::insertColumn(table, 0, 0);
    EXPECT_TRUE(DataTableContent::insertRow(table, 0).isEmpty());
    EXPECT_FALSE(table->tableReconfiguration() || table->tableDataReload());
    EXPECT_EQ(table->columnCount(), 1);
}

TEST_F(DataTableTest, InsertingRows)
{
    // There is no row to copy a shape from, so the two empty cells of each inserted row can follow
    // only from the two headers.
    DataTable *table = makeTable({QStringLiteral("A"), QStringLiteral("B")}, {});
    const QList<DataTableRow *> rows = DataTableContent::insertRow(table, 2);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(texts(rows.at(1)), QStringList({QString(), QString()}));
    // The returned list holds the same row objects in the same order as the table.
    EXPECT_EQ(table->rows(), rows);
    EXPECT_TRUE(table->tableDataReload());
    // Rows leave the columns as they are, so only a reload of the data is asked for, unlike with
    // insertColumn.
    EXPECT_FALSE(table->tableReconfiguration());
}

TEST_F(DataTableTest, TabSeparatedText)
{
    DataTable *table = makeTable({QStringLiteral("A"), QStringLiteral("B")}, {{QStringLiteral("1"), QString()}});
    // Cells are joined by tabs and each line, the last included, ends with a carriage return. The
    // empty second cell still counts, hence the tab right before the end of "1\t\r".
    EXPECT_EQ(DataTableContent::tabSeparatedText(table), QStringLiteral("A\tB\r1\t\r"));
    DataTable *odd = makeTable({}, {{}, {QStringLiteral("x\ty"), QStringLiteral("line\nbreak")}});
    EXPECT_EQ(DataTableContent::tabSeparatedText(odd), QStringLiteral("x y\tline break\r"))
        << "no header line, no line for a row without cells, separators inside values become spaces";
}

TEST_F(DataTableTest, ColumnTextOfARow)
{
    // The first row has two cells under a single header and the second row has none. Column 1 is
    // still found, so the limit is the row's own cell count; -1, 2 and column 0 of the empty row
    // give an empty text.
    DataTable *table = makeTable({QStringLiteral("A")}, {{QStringLiteral("1"), QStringLiteral("2")}, {}});
    const DataTableRow *row = table->rows().constFirst();
    EXPECT_EQ(row->columnText(1), QStringLiteral("2"));
    EXPECT_EQ(row->columnText(-1), QString());
    EXPECT_EQ(row->columnText(2), QString());
    EXPECT_EQ(table->rows().constLast()->columnText(0), QString());
    // A cell whose value is absent altogether reads as empty text as well.
    row->cells().constFirst()->setValue(QStringLiteral("value"), QVariant());
    EXPECT_EQ(row->columnText(0), QString());
}

TEST_F(DataTableTest, HeaderAndCellBlocks)
{
    const TextTable textTable{QUuid::createUuid(), 3, TextTableLayout::automatic, 0.0, {}};
    DataTable *table = makeTable({QString()}, {{QStringLiteral("v")}});
    // Even a header without any value yields its closing carriage return, so there is a character
    // at position 0 to carry the font and the table block.
    table->headerCells().constFirst()->setValue(QStringLiteral("value"), QVariant());
    // The numbers after the table are the column and then the row, as the block's column 2 and row
    // 0 below confirm.
    const AttributedString header = DataTableContent::headerBlock(table->headerCells().constFirst(), textTable, 2, 0, defaults.get());
    EXPECT_EQ(header.string(), QStringLiteral("\r"));
    const TextAttributes headerAttributes = header.attributesAt(0);
    EXPECT_EQ(*headerAttributes.font(), defaults->tableFieldTextFont().bold());
    ASSERT_EQ(headerAttributes.paragraphStyle()->textBlocks.size(), 1);
    const TextTableBlock block = headerAttributes.paragraphStyle()->textBlocks.constFirst();
    EXPECT_EQ(block.column, 2);
    EXPECT_EQ(block.row, 0);
    EXPECT_EQ(block.borderWidth, 1.0);
    EXPECT_EQ(block.padding, 2.0);
    EXPECT_TRUE(block.backgroundColor);

    // Null defaults are allowed: the font then comes from ItemCaption::tableFieldFont(nullptr). A
    // plain cell has just two attributes, font and paragraph style, and lacks the background a
    // header gets.
    const AttributedString cell = DataTableContent::cellBlock(table->rows().constFirst()->cells().constFirst(), textTable, 1, 4, nullptr);
    EXPECT_EQ(cell.string(), QStringLiteral("v\r"));
    EXPECT_EQ(cell.attributesAt(0).size(), 2);
    EXPECT_EQ(*cell.attributesAt(0).font(), ItemCaption::tableFieldFont(nullptr));
    EXPECT_FALSE(cell.attributesAt(0).paragraphStyle()->textBlocks.constFirst().backgroundColor);
}

TEST_F(DataTableTest, ExportWithCaption)
{
    DataTable *table = makeTable({QStringLiteral("A"), QStringLiteral("B")}, {{QStringLiteral("1"), QStringLiteral("2")}});
    table->setLegend(QStringLiteral("Sales"));
    table->setSize(QSizeF(320, 100));
    const AttributedString text = DataTableContent::attributedStringForExport(table, defaults.get());
    EXPECT_EQ(text.string(), QStringLiteral("\rA\rB\r1\r2\rTable 1: Sales"));
    // Counting from the leading carriage return, A is at 1, B at 3, 1 at 5 and 2 at 7. Position 7
    // is thus the second cell of the first data row, which is row 1 because the headers take row
    // 0.
    const TextTableBlock block = text.attributesAt(7).paragraphStyle()->textBlocks.constFirst();
    EXPECT_EQ(block.row, 1);
    EXPECT_EQ(block.column, 1);
    // The width of 320 set on the table turns the layout from automatic into fixed and becomes the
    // content width.
    EXPECT_EQ(block.table.layout, TextTableLayout::fixed);
    EXPECT_EQ(block.table.contentWidth, 320.0);

    const QList<QList<TableCell *>> selection = {table->rows().constFirst()->cells()};
    // A selection is exported as cells alone, without the leading line, the headers or the
    // caption. An empty selection gives an empty text.
    EXPECT_EQ(DataTableContent::makeAttributedTextTable(selection, defaults.get()).string(), QStringLiteral("1\r2\r"));
    EXPECT_TRUE(DataTableContent::makeAttributedTextTable({}, defaults.get()).isEmpty());
}

// The export's columns are as wide as the table's view last showed them, as its view state keeps them
// (the row-number column first, at the window's zoom), at the sizes of the exported text.
TEST_F(DataTableTest, ExportedColumnsKeepTheWidthsTheTableShows)
{
    DataTable *table = makeTable({QStringLiteral("A"), QStringLiteral("B")}, {{QStringLiteral("1"), QStringLiteral("2")}});
    const auto exportedWidths = [&] {
        const AttributedString text = DataTableContent::attributedStringForExport(table, defaults.get());
        // Position 1 is the "A" of the first header. Each call exports anew, so it sees the view
        // state and zoom as they are at that moment.
        return text.attributesAt(1).paragraphStyle()->textBlocks.constFirst().table.columnWidths;
    };
    EXPECT_TRUE(exportedWidths().isEmpty()) << "never shown: the frame's width is shared";
    const auto show = [&](const QList<double> &widths) {
        TableViewStateRecord record;
        record.rowHeights = {25, 25};
        record.columnWidths = widths;
        table->setViewState(*record.encode());
    };
    // The leading 20 belongs to the row-number column and is dropped. 133 and 66.5 become 100 and
    // 50, a division by 1.33, the zoom in force until the test sets another.
    show({20, 133, 66.5});
    EXPECT_EQ(exportedWidths(), (QList<double>{100, 50}));
    defaults->setFontScaleFactor(2.0);
    // At zoom 2, 200 and 100 give the same 100 and 50, so the exported widths do not depend on the
    // zoom.
    show({30, 200, 100});
    EXPECT_EQ(exportedWidths(), (QList<double>{100, 50})) << "at another zoom";
    // With one width for two columns none is used, rather than mixing known and unknown widths.
    show({20, 133});
    EXPECT_TRUE(exportedWidths().isEmpty()) << "a width missing for a column";
}

TEST(TextAlignmentID, CasesAndRawValues)
{
    EXPECT_EQ(allTextAlignmentIDs(), QList<TextAlignmentID>({TextAlignmentID::center, TextAlignmentID::leading,
                                                              TextAlignmentID::trailing}));
    // Raw values are signed and need not follow the order of the cases: -1 is trailing and 1 is
    // leading. An unknown number gives no case instead of a default.
    EXPECT_EQ(textAlignmentIDFromRawValue(-1), TextAlignmentID::trailing);
    EXPECT_EQ(textAlignmentIDFromRawValue(1), TextAlignmentID::leading);
    EXPECT_EQ(textAlignmentIDFromRawValue(5), std::nullopt);
}

TEST_F(DataTableTest, CellAlignment)
{
    DataTable *table = makeTable({QStringLiteral("A")}, {{QStringLiteral("1")}});
    TableCell *cell = table->rows().constFirst()->cells().constFirst();
    EXPECT_EQ(cell->textAlignmentID(), TextAlignmentID::center);
    // Writing the attribute directly gets round the typed setter and leaves a number no case has.
    // The getter then falls back to center, the same answer as for a new cell.
    cell->setValue(QStringLiteral("textAlignment"), 5);
    EXPECT_EQ(cell->textAlignmentID(), TextAlignmentID::center);
    cell->setTextAlignmentID(TextAlignmentID::trailing);
    EXPECT_EQ(cell->value(QStringLiteral("textAlignment")).toInt(), -1);
    EXPECT_EQ(cell->textAlignmentID(), TextAlignmentID::trailing);
}

} // namespace
} // namespace qw::test
