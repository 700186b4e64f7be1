/*
 * Checks how a table's view state orders rows, keeps row heights and column widths, and reads and
 * writes its stored record. Most tests build a table through the fixture, change the state bound
 * to it, then read back the displayed rows or sizes. A second state bound to the same table shows
 * what has reached the table itself. The record's decoding and encoding are also tested alone,
 * without a store. Size lists carry one leading entry for the header line or the row numbers,
 * while sort column indexes count from the first cell.
 */
#include "TablesFixture.h"

#include "items/DataTableContent.h"
#include "model/TableViewStateRecord.h"
#include "tables/TableTransfer.h"

#include <QMimeData>

namespace qw::test {
namespace {

class TableViewStateTest : public TablesFixture
{
protected:
    // Reads the display order, not the made order. `value(0)` gives an empty text for a row
    // without cells, where `at(0)` would assert.
    QStringList firstColumn()
    {
        QStringList texts;
        for (const QStringList &row : displayedTexts())
            texts.append(row.value(0));
        return texts;
    }
};

TEST_F(TableViewStateTest, ANewTableShowsItsRowsInMadeOrderWithDefaultSizes)
{
    show({"A", "B"}, {{"3", "x"}, {"1", "y"}, {"2", "z"}});
    EXPECT_EQ(firstColumn(), QStringList({"3", "1", "2"}));
    // Four heights are the header line plus three rows; the three widths below are the row-number
    // column plus two columns.
    EXPECT_EQ(state->rowHeights(), QList<double>(4, 25.0));
    EXPECT_EQ(state->columnWidths(), QList<double>(3, 100.0));
}

struct SortCase
{
    // Becomes part of the test's name, so it must be unique among the cases and hold only letters,
    // digits and underscores.
    const char *name;
    QStringList texts;
    SortDirection direction;
    QStringList expected;
};

// The fixture already derives from `::testing::Test`, so only the parameter interface is added;
// `TestWithParam` would bring in a second `Test` base.
class TableSortTest : public TableViewStateTest, public ::testing::WithParamInterface<SortCase>
{
};

TEST_P(TableSortTest, SortsByCodePointsWithEmptyTextsLastAndStably)
{
    QList<QStringList> rows;
    // The second column holds each row's made index, which tells rows with equal keys apart in the
    // result.
    for (qsizetype i = 0; i < GetParam().texts.size(); ++i)
        rows.append({GetParam().texts.at(i), QString::number(i)});
    show({"Key", "Made"}, rows);
    state->setSortDirection(GetParam().direction);
    state->setSortedColumnIndex(0);
    QStringList keyed;
    for (const QStringList &row : displayedTexts())
        keyed.append(row.at(0) + u'/' + row.at(1));
    EXPECT_EQ(keyed, GetParam().expected);
}

// Expected entries read text/made index. In "EqualTextsKeepTheirOrder" the x rows were made at 0
// and 2, and descending order must still give x/0 before x/2; reversing an ascending result would
// swap them. "10" precedes "100" as its prefix, and both precede "9" because '1' is below '9'.
// U+1F600 starts with the UTF-16 unit 0xD83D, so comparing units instead of code points would put
// it before U+FFFD.
INSTANTIATE_TEST_SUITE_P(
    Cases, TableSortTest,
    ::testing::Values(
        SortCase{"CaseSensitiveAscending", {"b", "A", "a", ""}, SortDirection::ascending, {"A/1", "a/2", "b/0", "/3"}},
        SortCase{"EmptyStaysLastDescending", {"b", "A", "", "a"}, SortDirection::descending, {"b/0", "a/3", "A/1", "/2"}},
        SortCase{"DigitsCompareAsCharacters", {"9", "100", "10"}, SortDirection::ascending, {"10/2", "100/1", "9/0"}},
        SortCase{"EqualTextsKeepTheirOrder", {"x", "a", "x", "a"}, SortDirection::descending, {"x/0", "x/2", "a/1", "a/3"}},
        // Composed and decomposed forms of "é" are the same text; a supplementary character sorts after U+FFFD.
        SortCase{"NormalizedAndByCodePoint", {"\U0001F600", "e\u0301", "\uFFFD", "\u00E9"}, SortDirection::ascending,
                 {"e\u0301/1", "\u00E9/3", "\uFFFD/2", "\U0001F600/0"}}),
    [](const ::testing::TestParamInfo<SortCase> &info) { return std::string(info.param.name); });

TEST_F(TableViewStateTest, ASortColumnBeyondTheCellsKeepsTheMadeOrder)
{
    show({"A"}, {{"b"}, {"a"}});
    state->setSortedColumnIndex(4);
    EXPECT_EQ(firstColumn(), QStringList({"b", "a"}));
}

TEST_F(TableViewStateTest, RowHeightsFollowTheirRowsWhenTheOrderChanges)
{
    show({"A"}, {{"b"}, {"c"}, {"a"}});
    // The first height, 30, belongs to the header line and stays in front; b, c and a get 41, 42
    // and 43. Sorted as a, b, c, the rows carry theirs along as 43, 41, 42.
    state->setRowHeights({30, 41, 42, 43});
    state->setSortedColumnIndex(0);
    EXPECT_EQ(firstColumn(), QStringList({"a", "b", "c"}));
    EXPECT_EQ(state->rowHeights(), QList<double>({30, 43, 41, 42}));

    // Display row 1 is now b, so the deletion takes 41 out of the list. Undo returns b to its
    // sorted place, but its height is not part of the undo step.
    selection->setRows({rowAt(1)});
    editor->deleteSelectedRows();
    EXPECT_EQ(state->rowHeights(), QList<double>({30, 43, 42}));
    ASSERT_TRUE(undoManager.undo());
    EXPECT_EQ(firstColumn(), QStringList({"a", "b", "c"}));
    EXPECT_EQ(state->rowHeights(), QList<double>({30, 43, 25, 42})) << "a row brought back starts at the default";
}

TEST_F(TableViewStateTest, SortingRewritesTheTablesOrderWithoutAnUndoStep)
{
    show({"A", "B"}, {{"2", "x"}, {"3", "y"}, {"1", "z"}});
    state->setSortDirection(SortDirection::descending);
    state->setSortedColumnIndex(0);
    EXPECT_EQ(firstColumn(), QStringList({"3", "2", "1"}));
    EXPECT_FALSE(undoManager.canUndo());
    EXPECT_TRUE(context->hasChanges()) << "the order is part of the document";

    // Whoever reads the rows afresh sees them so, with the same sort mark.
    TableViewState fresh;
    // Nothing called `storeViewState()` here, so the sort column and direction must have reached
    // the table when they were set.
    fresh.bindTable(table);
    QStringList shown;
    for (const DataTableRow *row : fresh.sortedTableRows())
        shown.append(row->columnText(0));
    EXPECT_EQ(shown, QStringList({"3", "2", "1"}));
    EXPECT_EQ(fresh.sortedColumnIndex(), 0);
    EXPECT_EQ(fresh.sortDirection(), SortDirection::descending);

    // The table's Export and Copy list the rows so too.
    EXPECT_EQ(DataTableContent::tabSeparatedText(table), QStringLiteral("A\tB\r3\ty\r2\tx\r1\tz\r"));
    DocumentDefaults defaults;
    EXPECT_EQ(TableTransfer::wholeTableMimeData(table, *state, &defaults)->text(), QStringLiteral("A\tB\n3\ty\n2\tx\n1\tz"));
}

struct RecordCase
{
    const char *name;
    QByteArray json;
    bool decodes;
};

class TableViewStateRecordTest : public ::testing::TestWithParam<RecordCase>
{
};

TEST_P(TableViewStateRecordTest, DecodesOnlyWellFormedRecords)
{
    EXPECT_EQ(TableViewStateRecord::decode(GetParam().json).ok(), GetParam().decodes);
}

// The sort column may be absent or null, but a number there must be whole. The direction and the
// heights are required, and a direction of 2 is refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, TableViewStateRecordTest,
    ::testing::Values(
        RecordCase{"Complete", R"({"sortedColumnIndex":2,"sortDirection":1,"rowHeights":[25],"columnWidths":[100.5]})", true},
        RecordCase{"NoSortColumn", R"({"sortDirection":0,"rowHeights":[],"columnWidths":[]})", true},
        RecordCase{"NullSortColumn", R"({"sortedColumnIndex":null,"sortDirection":0,"rowHeights":[],"columnWidths":[]})", true},
        RecordCase{"DirectionTwo", R"({"sortDirection":2,"rowHeights":[],"columnWidths":[]})", false},
        RecordCase{"DirectionMissing", R"({"rowHeights":[],"columnWidths":[]})", false},
        RecordCase{"HeightsMissing", R"({"sortDirection":0,"columnWidths":[]})", false},
        RecordCase{"HeightIsText", R"({"sortDirection":0,"rowHeights":["x"],"columnWidths":[]})", false},
        RecordCase{"FractionalSortColumn", R"({"sortedColumnIndex":1.5,"sortDirection":0,"rowHeights":[],"columnWidths":[]})", false},
        RecordCase{"NotAnObject", "[1,2]", false},
        RecordCase{"Malformed", "{\"sortDirection\":", false}),
    [](const ::testing::TestParamInfo<RecordCase> &info) { return std::string(info.param.name); });

TEST(TableViewStateRecordLimits, RefusesTooManySizesAndEncodesNoNonFiniteNumber)
{
    QByteArray many = "{\"sortDirection\":0,\"columnWidths\":[],\"rowHeights\":[";
    // The `<=` writes one entry more than `maximumSizeCount`, the smallest count that must be
    // refused.
    for (qsizetype i = 0; i <= TableViewStateRecord::maximumSizeCount; ++i)
        many += i ? ",1" : "1";
    many += "]}";
    EXPECT_FALSE(TableViewStateRecord::decode(many).ok());

    TableViewStateRecord record;
    // JSON has no notation for infinity, so encoding has to fail as a whole.
    record.rowHeights = {25.0, std::numeric_limits<double>::infinity()};
    EXPECT_FALSE(record.encode().ok());
}

TEST_F(TableViewStateTest, StoredSizesArePaddedOrTrimmedToTheTable)
{
    // Built without `show()`, which would bind a state before the record is set; `bindTable` is
    // what reads it.
    table = makeTable({"A", "B", "C"}, {{"1", "2", "3"}, {"4", "5", "6"}, {"7", "8", "9"}});
    table->setViewState(R"({"sortDirection":0,"rowHeights":[30,40],"columnWidths":[10,20,30,40,50,60]})");
    state = std::make_unique<TableViewState>();
    state->bindTable(table);
    // The header line and three rows need four heights, so the two stored ones are followed by two
    // defaults of 25. Of the six stored widths, the first four remain for the row numbers and
    // three columns.
    EXPECT_EQ(state->rowHeights(), QList<double>({30, 40, 25, 25}));
    EXPECT_EQ(state->columnWidths(), QList<double>({10, 20, 30, 40}));
    EXPECT_FALSE(state->sortedColumnIndex());
}

TEST_F(TableViewStateTest, ARejectedRecordLeavesTheStateAsItWas)
{
    table = makeTable({"A"}, {{"b"}, {"a"}});
    // Only the direction is invalid, yet the sort column and sizes beside it must be dropped too.
    table->setViewState(R"({"sortedColumnIndex":0,"sortDirection":2,"rowHeights":[50],"columnWidths":[60]})");
    state = std::make_unique<TableViewState>();
    // The decoding error is printed while binding, so the capture has to surround `bindTable`.
    testing::internal::CaptureStdout();
    state->bindTable(table);
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // check.
    EXPECT_EQ(testing::internal::GetCapturedStdout().rfind("Error when decoding the view state of a table. Reason: ", 0), 0u);
    EXPECT_FALSE(state->sortedColumnIndex());
    EXPECT_EQ(state->sortedTableRows().size(), 2);
    EXPECT_EQ(state->rowHeights(), QList<double>(3, 25.0));
}

// Widths, heights and the sort column are view state: storing them makes no undo step and leaves a saved
// document unedited, and the next save writes them.
TEST_F(TableViewStateTest, StoringRoundTripsWithoutAnUndoStepOrAnEdit)
{
    show({"A", "B"}, {{"b", "1"}, {"a", "2"}});
    // Sorting rewrites the rows' order, an edit of the document (without an undo step).
    state->setSortDirection(SortDirection::descending);
    state->setSortedColumnIndex(1);
    EXPECT_FALSE(undoManager.canUndo());
    // Saving clears the edit made by sorting, so the later `hasChanges()` check answers for the
    // widths alone.
    ASSERT_TRUE(context->save().ok());
    state->setColumnWidths({40, 120, 80});
    state->storeViewState();
    EXPECT_FALSE(undoManager.canUndo());
    EXPECT_FALSE(context->hasChanges());

    TableViewState restored;
    restored.bindTable(table);
    EXPECT_EQ(restored.record(), state->record());
    EXPECT_EQ(restored.sortedTableRows(), state->sortedTableRows());

    state->setSortedColumnIndex(std::nullopt);
    state->storeViewState();
    // With no sort column the key is left out of the record, not written as null, though decoding
    // accepts both.
    EXPECT_FALSE(table->viewState().contains("sortedColumnIndex"));
}

TEST_F(TableViewStateTest, FontsFollowTheScaleWithBoldHeadersAndLegendHeader)
{
    TableViewState fonts;
    QFont base;
    base.setPixelSize(10);
    // The base is bold so that the plain cell font below proves boldness is set for each key and
    // not inherited. The size is 10 × 1.5 = 15 pixels.
    base.setBold(true);
    fonts.setFontsFrom(base, base, 1.5);
    for (const QString &key : {TableViewState::tableHeaderCellFontKey, TableViewState::tableCellFontKey,
                               TableViewState::legendFontKey, TableViewState::legendHeaderFontKey})
        EXPECT_EQ(fonts.font(key).pixelSize(), 15) << key.toStdString();
    EXPECT_TRUE(fonts.font(TableViewState::tableHeaderCellFontKey).bold());
    EXPECT_FALSE(fonts.font(TableViewState::tableCellFontKey).bold());
    EXPECT_TRUE(fonts.font(TableViewState::legendHeaderFontKey).bold());
    // An unknown key yields a 12 pixel font, neither the base size of 10 nor the scaled 15.
    EXPECT_EQ(fonts.font(QStringLiteral("missing")).pixelSize(), 12);
}

} // namespace
} // namespace qw::test
