/*
 * Runs the table editor's commands on small grids and checks the texts shown, the sort, the row
 * and column sizes and the undo steps. Commands find their target in the selection or, failing
 * that, in the focused cell, so a test sets these first, runs the command and then usually undoes
 * it. One parameterized suite compares the row order in the live view, in a new view and in a
 * saved copy of the document after an edit, its undo and its redo. Another checks where pasted
 * text lands, or that a refused paste leaves everything alone.
 */
#include "TablesFixture.h"

#include "model/DocumentModel.h"
#include "tables/TableClipboardReader.h"

namespace qw::test {
namespace {

using Grid = QList<QStringList>;

class TableEditorTest : public TablesFixture
{
protected:
    // Five rows "r0".."r4" of three columns "rNa", "rNb", "rNc".
    void showFiveRows()
    {
        // The row's number stands first in each text: row 2 holds "2a", "2b" and "2c", so a text
        // tells where its cell came from after rows or columns have moved.
        QList<QStringList> rows;
        for (int r = 0; r < 5; ++r)
            rows.append({QStringLiteral("%1a").arg(r), QStringLiteral("%1b").arg(r), QStringLiteral("%1c").arg(r)});
        show({"A", "B", "C"}, rows);
    }

    QStringList firstColumn()
    {
        QStringList texts;
        // value(0) gives an empty text for a row without columns.
        for (const QStringList &row : displayedTexts())
            texts.append(row.value(0));
        return texts;
    }

    // Undoes once and checks the table came back as it was.
    void expectOneUndoRestores(const QString &actionName, const Grid &before, const QStringList &headersBefore)
    {
        // Read before undoing, since undo takes this step off the stack.
        EXPECT_EQ(undoManager.undoActionName(), actionName);
        ASSERT_TRUE(undoManager.undo());
        EXPECT_EQ(displayedTexts(), before);
        EXPECT_EQ(headerTexts(), headersBefore);
        // The view state keeps one height more than there are rows in `before`, and one width more
        // than there are columns: five rows of three columns have 6 heights and 4 widths.
        EXPECT_EQ(state->rowHeights().size(), before.size() + 1);
        EXPECT_EQ(state->columnWidths().size(), headersBefore.size() + 1);
        // Holds only if the command's step was the sole one on the stack, so earlier commands of a
        // test must have been undone. Selecting and sorting beforehand do not count, as they
        // register no step.
        EXPECT_FALSE(undoManager.canUndo()) << "one undo step per command";
    }

    // Tabs part the columns and line breaks the rows. A break at the very end adds no row, so
    // "a\tb\nc\td\n" is two by two.
    TableClipboardReader::Grid grid(const QString &text) { return TableClipboardReader::readTabSeparated(text); }
};

// As many rows are added as are selected, below the lowest of them: with rows 1 and 4 selected,
// two empty rows follow "4a". Without a selection one row goes in above the focused cell's row,
// and without a focus either, one goes in at the end.
TEST_F(TableEditorTest, InsertRowsAfterTheSelectionBeforeTheFocusOrAtTheEnd)
{
    showFiveRows();
    const Grid before = displayedTexts();
    selection->setRows({rowAt(1), rowAt(4)});
    state->setSortedColumnIndex(0);
    editor->insertRows();
    EXPECT_EQ(firstColumn(), QStringList({"0a", "1a", "2a", "3a", "4a", "", ""}));
    // The new rows stand where they were put, not where a sort would place them, so the sort is
    // dropped.
    EXPECT_FALSE(state->sortedColumnIndex());
    expectOneUndoRestores(QStringLiteral("Insert Rows"), before, {"A", "B", "C"});
    EXPECT_EQ(state->sortedColumnIndex(), 0) << "undo brings the sort back with the order";

    selection->setRows({});
    editor->setFocusedCell(cellAt(3, 1));
    editor->insertRows();
    EXPECT_EQ(firstColumn(), QStringList({"0a", "1a", "2a", "", "3a", "4a"}));
    ASSERT_TRUE(undoManager.undo());
    ASSERT_TRUE(undoManager.redo());
    EXPECT_EQ(firstColumn(), QStringList({"0a", "1a", "2a", "", "3a", "4a"})) << "redo repeats the order too";

    editor->setFocusedCell(nullptr);
    editor->insertRows();
    EXPECT_EQ(firstColumn().last(), QString());
    // The five rows, the one redone and the one just added make seven, and there is one height
    // more than rows.
    EXPECT_EQ(state->rowHeights().size(), 8);
}

// Works as for rows, but sideways: with columns 0 and 2 selected, two new ones go in right of
// column 2. Unlike inserting rows, this keeps the sort, because the order of the rows does not
// change.
TEST_F(TableEditorTest, InsertColumnsRightOfTheSelectionLeftOfTheFocusOrAtTheEnd)
{
    showFiveRows();
    const Grid before = displayedTexts();
    state->setSortedColumnIndex(2);
    selection->setColumnIndexes({0, 2});
    editor->insertColumns();
    EXPECT_EQ(headerTexts(), QStringList({"A", "B", "C", "", ""}));
    // Three columns and two new ones, plus the one extra width.
    EXPECT_EQ(state->columnWidths().size(), 6);
    expectOneUndoRestores(QStringLiteral("Insert Columns"), before, {"A", "B", "C"});

    selection->setColumnIndexes({});
    editor->setFocusedCell(cellAt(0, 1));
    editor->insertColumns();
    EXPECT_EQ(headerTexts(), QStringList({"A", "", "B", "C"}));
    // The new column took index 1, so "C", which the rows are sorted by, moved from 2 to 3.
    EXPECT_EQ(state->sortedColumnIndex(), 3) << "the sort indicator stays on its column";
}

TEST_F(TableEditorTest, DeleteSelectedRowsAndColumnsUndoInOneStep)
{
    showFiveRows();
    const Grid before = displayedTexts();
    editor->deleteSelectedRows();
    editor->deleteSelectedColumns();
    EXPECT_FALSE(undoManager.canUndo()) << "nothing selected, nothing registered";

    selection->setRows({rowAt(1), rowAt(3)});
    editor->deleteSelectedRows();
    EXPECT_EQ(firstColumn(), QStringList({"0a", "2a", "4a"}));
    // The selection holds pointers to rows, so deleted ones must not stay in it.
    EXPECT_TRUE(selection->rows().isEmpty());
    expectOneUndoRestores(QStringLiteral("Delete Rows"), before, {"A", "B", "C"});

    state->setSortedColumnIndex(2);
    selection->setColumnIndexes({0, 1});
    editor->deleteSelectedColumns();
    EXPECT_EQ(headerTexts(), QStringList({"C"}));
    EXPECT_EQ(displayedTexts().first(), QStringList({"0c"}));
    // With columns 0 and 1 gone, the sorted column "C" moves from index 2 to 0; its sort is kept,
    // since the column itself was not deleted.
    EXPECT_EQ(state->sortedColumnIndex(), 0);
    EXPECT_TRUE(selection->columnIndexes().isEmpty());
    expectOneUndoRestores(QStringLiteral("Delete Columns"), before, {"A", "B", "C"});
}

TEST_F(TableEditorTest, CutEmptiesTheCellsAndUndoBringsThemBack)
{
    showFiveRows();
    const Grid before = displayedTexts();
    selection->setRows({rowAt(0), rowAt(2)});
    ASSERT_TRUE(editor->cutSelection());
    EXPECT_EQ(displayedTexts().at(0), QStringList({"", "", ""}));
    // Cutting whole rows empties their cells but leaves the rows in place; removing them is what
    // deleteSelectedRows() does.
    EXPECT_EQ(table->rows().size(), 5);
    expectOneUndoRestores(QStringLiteral("Cut"), before, {"A", "B", "C"});
}

// What a reader of the table sees: the first column's texts in the order shown, and the sort mark.
struct ShownTable
{
    QStringList rows;
    std::optional<qint64> sortColumn;
    // Compared even when no column is sorted, so an expected value that leaves it out asks for
    // ascending.
    SortDirection direction = SortDirection::ascending;
    friend bool operator==(const ShownTable &, const ShownTable &) = default;
    // GoogleTest prints both sides of a failed comparison through this operator.
    friend std::ostream &operator<<(std::ostream &out, const ShownTable &shown)
    {
        out << shown.rows.join(u' ').toStdString() << " sorted by ";
        return out << (shown.sortColumn ? std::to_string(*shown.sortColumn) : std::string("none")) << "/"
                   << int(shown.direction);
    }
};

// Takes the rows in the order the view state sorts them, not in the order the table stores them,
// so the result can be compared between view states bound to different copies of a table.
ShownTable shownBy(TableViewState &state)
{
    ShownTable shown{{}, state.sortedColumnIndex(), state.sortDirection()};
    for (const DataTableRow *row : state.sortedTableRows())
        shown.rows.append(row->columnText(0));
    return shown;
}

// Declared ahead because OrderCase's edit takes a TableOrderTest, while that class in turn takes
// OrderCase as its parameter.
class TableOrderTest;

struct OrderCase
{
    const char *name;
    // The edit, made on the five rows "0a".."4a" sorted by nothing.
    std::function<void(TableOrderTest &)> edit;
    ShownTable afterEdit;
    // Not always the table as it was before the edit: a sort chosen after the edit registers no
    // undo step, so it stays when the edit is undone.
    ShownTable afterUndo;
    // GoogleTest calls this to show the parameter; a struct holding a std::function would
    // otherwise be printed as raw bytes.
    friend void PrintTo(const OrderCase &orderCase, std::ostream *out) { *out << orderCase.name; }
};

// The edits are lambdas outside the class and cannot reach protected members, so the using
// declarations make the ones they need public.
class TableOrderTest : public TableEditorTest, public ::testing::WithParamInterface<OrderCase>
{
public:
    using TableEditorTest::cellAt;
    using TableEditorTest::editor;
    using TableEditorTest::grid;
    using TableEditorTest::rowAt;
    using TableEditorTest::selection;
    using TableEditorTest::state;

    // A click on a column's sort button.
    void sortBy(qint64 column, SortDirection direction)
    {
        // The direction goes first, so that it is already in place when the column to sort by is
        // set.
        state->setSortDirection(direction);
        state->setSortedColumnIndex(column);
    }

protected:
    // The view that made the edit, a view made afresh (the page shown again) and the saved document as a
    // print run reads it (a copy of the store) all show the same.
    void expectEverywhere(const ShownTable &expected, const char *when)
    {
        SCOPED_TRACE(when);
        EXPECT_EQ(shownBy(*state), expected) << "on screen";
        // A new view state has nothing but the table to go by, so it shows the same only if the
        // order and the sort have reached the table itself.
        TableViewState fresh;
        fresh.bindTable(table);
        EXPECT_EQ(shownBy(fresh), expected) << "shown again";
        // The copy is made from the store, which has the changes only once the context is saved.
        ASSERT_TRUE(context->save().ok());
        const QString copyPath = folder.filePath(QStringLiteral("printed.qwrsq"));
        // This runs three times in a test with the same path, so the copy of the time before is
        // removed first.
        QFile::remove(copyPath);
        ASSERT_TRUE(context->store()->backupTo(copyPath, PersistentStore::CopyDurability::Disposable).ok());
        Result<std::unique_ptr<ObjectContext>> copy =
            ObjectContext::open(DocumentModel::shared(), copyPath, PersistentStore::OpenMode::ReadOnly);
        ASSERT_TRUE(copy.ok());
        const QList<DataTable *> tables = (*copy)->fetch<DataTable>(DataTable::fetchRequest()).value();
        ASSERT_EQ(tables.size(), 1);
        // Declared after `copy`, and so destroyed before the context that holds its table.
        TableViewState printed;
        printed.bindTable(tables.constFirst());
        EXPECT_EQ(shownBy(printed), expected) << "printed";
    }
};

// One undo must take back the whole edit, and redo must show the very same as the edit did. The
// comparison is made after every step, because the live view could be right while the stored order
// is not.
TEST_P(TableOrderTest, EveryUndoAndRedoShowsOneOrderEverywhere)
{
    showFiveRows();
    GetParam().edit(*this);
    expectEverywhere(GetParam().afterEdit, "after the edit");
    ASSERT_TRUE(undoManager.undo());
    expectEverywhere(GetParam().afterUndo, "after undo");
    ASSERT_TRUE(undoManager.redo());
    expectEverywhere(GetParam().afterEdit, "after redo");
}

// Sorted by nothing (the direction stays as it was: ascending), or by the first column ascending.
const std::optional<qint64> unsorted;
const std::optional<qint64> byFirstColumn = 0;

INSTANTIATE_TEST_SUITE_P(
    Edits, TableOrderTest,
    ::testing::Values(
        OrderCase{"InsertRowsAfterTheThirdRow",
                  [](TableOrderTest &t) {
                      // With row 2 selected, the new empty row gets index 3, between "2a" and
                      // "3a".
                      t.selection->setRows({t.rowAt(2)});
                      t.editor->insertRows();
                  },
                  {{"0a", "1a", "2a", "", "3a", "4a"}, unsorted},
                  {{"0a", "1a", "2a", "3a", "4a"}, unsorted}},
        OrderCase{"DeleteARowInTheMiddle",
                  [](TableOrderTest &t) {
                      t.selection->setRows({t.rowAt(2)});
                      t.editor->deleteSelectedRows();
                  },
                  {{"0a", "1a", "3a", "4a"}, unsorted},
                  {{"0a", "1a", "2a", "3a", "4a"}, unsorted}},
        OrderCase{"PasteAddsRowsAfterTheSelectedRow",
                  [](TableOrderTest &t) {
                      t.selection->setCells({t.cellAt(1, 0)});
                      // Two lines go onto the one selected cell: "p" replaces "1a", and "q" gets a
                      // row added below it, so "2a" moves down instead of being overwritten.
                      ASSERT_TRUE(t.editor->paste(t.grid(QStringLiteral("p\nq"))));
                  },
                  {{"0a", "p", "q", "2a", "3a", "4a"}, unsorted},
                  {{"0a", "1a", "2a", "3a", "4a"}, unsorted}},
        // Sorted descending, edited, sorted ascending again: the undo keeps the order and the mark shown.
        OrderCase{"InsertColumnsThenSortedAgain",
                  [](TableOrderTest &t) {
                      // The edit is made while the rows are sorted descending. Its undo must not
                      // bring that sort back, because the ascending one was chosen later.
                      t.sortBy(0, SortDirection::descending);
                      t.editor->insertColumns();
                      t.sortBy(0, SortDirection::ascending);
                  },
                  {{"0a", "1a", "2a", "3a", "4a"}, byFirstColumn},
                  {{"0a", "1a", "2a", "3a", "4a"}, byFirstColumn}},
        OrderCase{"DeleteColumnsThenSortedAgain",
                  [](TableOrderTest &t) {
                      t.sortBy(0, SortDirection::descending);
                      // Column 1 is not the sorted one, so column 0 keeps its index and the later
                      // sort means the same column before and after undo.
                      t.selection->setColumnIndexes({1});
                      t.editor->deleteSelectedColumns();
                      t.sortBy(0, SortDirection::ascending);
                  },
                  {{"0a", "1a", "2a", "3a", "4a"}, byFirstColumn},
                  {{"0a", "1a", "2a", "3a", "4a"}, byFirstColumn}},
        OrderCase{"DeleteTheSortColumnThenSortByAnother",
                  [](TableOrderTest &t) {
                      t.sortBy(1, SortDirection::descending);
                      t.selection->setColumnIndexes({1});
                      t.editor->deleteSelectedColumns();
                      // Index 1 now means "C", as "B" was deleted. Undo puts "B" back in front of
                      // it, so the same sort is then expected at index 2.
                      t.sortBy(1, SortDirection::ascending);
                  },
                  {{"0a", "1a", "2a", "3a", "4a"}, 1},
                  {{"0a", "1a", "2a", "3a", "4a"}, 2}}),
    [](const ::testing::TestParamInfo<OrderCase> &info) { return std::string(info.param.name); });

struct PasteCase
{
    const char *name;
    // Each pair is a row and a column, both counted from 0, with the header cells left out.
    QList<std::pair<int, int>> selectedCells;
    QList<int> selectedRows;
    QList<int> selectedColumns;
    // The cell being edited (the focused cell).
    std::optional<std::pair<int, int>> focus;
    QString pasted;
    // Nothing for a paste that is refused and leaves the table as it was.
    std::optional<Grid> expected;
};

class TablePasteTest : public TableEditorTest, public ::testing::WithParamInterface<PasteCase>
{
};

// A selection decides where the text goes, and the focused cell counts only without one. Text with
// more lines than the selection has rows gets rows added, while text with fewer lines is refused.
// A refusal has to leave the texts, the columns, the sort and the undo stack untouched.
TEST_P(TablePasteTest, PlacesTheGridAtTheSelectionOrBesideTheFocus)
{
    show({"A", "B", "C", "D"}, {{"0a", "0b", "0c", "0d"}, {"1a", "1b", "1c", "1d"}, {"2a", "2b", "2c", "2d"}});
    const PasteCase &paste = GetParam();
    QSet<TableCell *> cells;
    for (const auto &[r, c] : paste.selectedCells)
        cells.insert(cellAt(r, c));
    selection->setCells(cells);
    QSet<DataTableRow *> rows;
    for (int r : paste.selectedRows)
        rows.insert(rowAt(r));
    selection->setRows(rows);
    selection->setColumnIndexes(QSet<qint64>(paste.selectedColumns.begin(), paste.selectedColumns.end()));
    if (paste.focus)
        editor->setFocusedCell(cellAt(paste.focus->first, paste.focus->second));
    // Set so that both outcomes can be told apart by it: a refused paste keeps this sort, a
    // successful one drops it.
    state->setSortedColumnIndex(1);
    const Grid before = displayedTexts();

    const TableEditor::PasteResult result = editor->paste(grid(paste.pasted));
    if (!paste.expected) {
        EXPECT_EQ(result.outcome, TableEditor::PasteResult::Outcome::refused);
        EXPECT_FALSE(result.reason.isEmpty()) << "a refused paste says why";
        EXPECT_EQ(displayedTexts(), before);
        EXPECT_EQ(headerTexts(), QStringList({"A", "B", "C", "D"})) << "no column is added";
        EXPECT_EQ(state->sortedColumnIndex(), 1);
        EXPECT_FALSE(undoManager.canUndo());
        return;
    }
    EXPECT_TRUE(result) << result.reason.toStdString();
    EXPECT_EQ(displayedTexts(), *paste.expected);
    QStringList titles = headerTexts();
    // Columns added by the paste have empty titles. Without them the four old titles must remain
    // in their order, which would fail if a pasted text had gone into a header.
    titles.removeAll(QString());
    EXPECT_EQ(titles, QStringList({"A", "B", "C", "D"})) << "pasted texts never go into header cells";
    EXPECT_FALSE(state->sortedColumnIndex());
    EXPECT_EQ(undoManager.undoActionName(), QStringLiteral("Paste"));
    ASSERT_TRUE(undoManager.undo());
    EXPECT_EQ(displayedTexts(), before);
    EXPECT_EQ(headerTexts(), QStringList({"A", "B", "C", "D"}));
    EXPECT_FALSE(undoManager.canUndo()) << "one undo step";
}

// A single cell takes the first text and gets new rows and columns for the rest: two by two at (0,
// 1) adds a column after "B" and a row after row 0. Several selected cells are filled from the
// leftmost column on, so cells in columns 1 and 3 put "y" in column 2, beside "x". Two selected
// rows given three lines get one row more, whereas three rows given two lines refuse. The edited
// cell (2, 0) keeps its text; two columns are added right of it, and a row below for "z".
INSTANTIATE_TEST_SUITE_P(
    Cases, TablePasteTest,
    ::testing::Values(
        PasteCase{"OneCellGrowsRightAndDown", {{0, 1}}, {}, {}, {}, "a\tb\nc\td\n",
                  Grid{{"0a", "a", "b", "0c", "0d"}, {"", "c", "d", "", ""}, {"1a", "1b", "", "1c", "1d"}, {"2a", "2b", "", "2c", "2d"}}},
        PasteCase{"TwoCellsOfARowTakeTwoColumns", {{1, 1}, {1, 3}}, {}, {}, {}, "x\ty",
                  Grid{{"0a", "0b", "0c", "0d"}, {"1a", "x", "y", "1d"}, {"2a", "2b", "2c", "2d"}}},
        PasteCase{"ARangeOfItsOwnSizeFillsIt", {{0, 1}, {0, 2}, {1, 1}, {1, 2}}, {}, {}, {}, "p\tq\nr\ts",
                  Grid{{"0a", "p", "q", "0d"}, {"1a", "r", "s", "1d"}, {"2a", "2b", "2c", "2d"}}},
        PasteCase{"AHeaderRowGoesIntoOrdinaryCells", {{1, 0}}, {}, {}, {}, "Name\tScore\nAnna\t3",
                  Grid{{"0a", "", "0b", "0c", "0d"}, {"Name", "Score", "1b", "1c", "1d"}, {"Anna", "3", "", "", ""},
                       {"2a", "", "2b", "2c", "2d"}}},
        PasteCase{"TwoRowsGetAThirdAfterThem", {}, {0, 1}, {}, {}, "1\t2\t3\t4\n5\t6\t7\t8\n9\t10\t11\t12",
                  Grid{{"1", "2", "3", "4"}, {"5", "6", "7", "8"}, {"9", "10", "11", "12"}, {"2a", "2b", "2c", "2d"}}},
        PasteCase{"TheSelectionWinsOverTheEditedCell", {{2, 3}}, {}, {}, std::pair{0, 0}, "z",
                  Grid{{"0a", "0b", "0c", "0d"}, {"1a", "1b", "1c", "1d"}, {"2a", "2b", "2c", "z"}}},
        PasteCase{"AColumnOfThreeCellsRefusesOneRow", {{0, 1}, {1, 1}, {2, 1}}, {}, {}, {}, "x\ty", std::nullopt},
        PasteCase{"ATallerColumnSelectionRefusesFewerLines", {}, {}, {2}, {}, "x\ny", std::nullopt},
        PasteCase{"TallerRowsRefuseAndGetNoColumns", {}, {0, 1, 2}, {}, {}, "1\t2\t3\t4\t5\n6", std::nullopt},
        PasteCase{"NothingSelectedNorEditedRefuses", {}, {}, {}, {}, "x", std::nullopt},
        PasteCase{"AnEmptyClipboardRefuses", {{0, 0}}, {}, {}, {}, "", std::nullopt},
        PasteCase{"TheEditedCellPastesIntoNewColumnsRightOfIt", {}, {}, {}, std::pair{2, 0}, "x\ty\nz",
                  Grid{{"0a", "", "", "0b", "0c", "0d"}, {"1a", "", "", "1b", "1c", "1d"}, {"2a", "x", "y", "2b", "2c", "2d"},
                       {"", "z", "", "", "", ""}}}),
    [](const ::testing::TestParamInfo<PasteCase> &info) { return std::string(info.param.name); });

// A whole selected column takes a grid only of its own height or taller (rows are added after the last one);
// a shorter one is refused.
TEST_F(TableEditorTest, ASelectedColumnTakesOnlyAGridOfItsHeightOrTaller)
{
    // The table has five rows, so three lines are refused and the old texts expected, five fit
    // exactly, and six or seven add one or two rows at the end.
    const struct
    {
        int lines;
        QStringList expected;
    } cases[] = {
        {5, {"x0", "x1", "x2", "x3", "x4"}},
        {3, {"0b", "1b", "2b", "3b", "4b"}},
        {6, {"x0", "x1", "x2", "x3", "x4", "x5"}},
        {7, {"x0", "x1", "x2", "x3", "x4", "x5", "x6"}},
    };
    for (const auto &paste : cases) {
        // Shown anew in each round, because a paste that worked leaves its texts and added rows in
        // the table.
        showFiveRows();
        selection->setColumnIndexes({1});
        QStringList lines;
        for (int line = 0; line < paste.lines; ++line)
            lines.append(QStringLiteral("x%1").arg(line));
        // The result converts to true only for a paste that was carried out.
        EXPECT_EQ(bool(editor->paste(grid(lines.join(u'\n')))), paste.lines >= 5) << paste.lines << " lines";
        QStringList secondColumn;
        for (const QStringList &row : displayedTexts())
            secondColumn.append(row.value(1));
        EXPECT_EQ(secondColumn, paste.expected) << paste.lines << " lines";
        EXPECT_EQ(table->columnCount(), 3) << paste.lines << " lines";
    }
}

TEST_F(TableEditorTest, NothingToPasteOrNowhereToPutItChangesNothing)
{
    showFiveRows();
    // There is text, but neither a selection nor a focused cell to put it at.
    EXPECT_FALSE(editor->paste(grid(QStringLiteral("a"))));
    selection->setCells({cellAt(0, 0)});
    // Now there is a place, but no text.
    EXPECT_FALSE(editor->paste(grid(QString())));
    TableClipboardReader::Grid huge = grid(QStringLiteral("a"));
    // The mark alone is enough for a refusal, even though this grid holds a single cell.
    huge.tooLarge = true;
    EXPECT_FALSE(editor->paste(huge));
    EXPECT_FALSE(undoManager.canUndo());

    qsizetype asked = 0;
    // Asked with the number of cells before a large paste is made; answering false calls it off.
    editor->confirmLargePaste = [&asked](qsizetype cells) {
        asked = cells;
        return false;
    };
    QString big;
    // 99 tabs make 100 columns, and 101 such lines make 10100 cells, the number the callback is
    // asked about.
    for (int r = 0; r < 101; ++r)
        big += QString(99, u'\t') + u'\n';
    EXPECT_FALSE(editor->paste(grid(big)));
    EXPECT_EQ(asked, 10100);
    // The declined paste has added none of the rows it would have needed.
    EXPECT_EQ(table->rows().size(), 5);
}

// Only one kind of selection is aligned at a time: columns if there are any, else rows, else
// cells. All three are set here, so the first call reaches column 2 alone and the second, with the
// columns cleared, row 1 alone.
TEST_F(TableEditorTest, AlignmentGoesToColumnsThenRowsThenCells)
{
    showFiveRows();
    selection->setCells({cellAt(4, 0)});
    selection->setRows({rowAt(1)});
    selection->setColumnIndexes({2});
    editor->applyCellsAlignment(TextAlignmentID::trailing);
    for (int r = 0; r < 5; ++r)
        EXPECT_EQ(cellAt(r, 2)->textAlignmentID(), TextAlignmentID::trailing);
    // This cell is in the selected row but not in the selected column, so it still has the centred
    // alignment it started with.
    EXPECT_EQ(cellAt(1, 0)->textAlignmentID(), TextAlignmentID::center);

    selection->setColumnIndexes({});
    editor->applyCellsAlignment(TextAlignmentID::leading);
    EXPECT_EQ(cellAt(1, 0)->textAlignmentID(), TextAlignmentID::leading);
    // The cell is selected too, but a row was selected as well and went before it.
    EXPECT_EQ(cellAt(4, 0)->textAlignmentID(), TextAlignmentID::center);
}

// Toggling takes a wide table down to a width of 50 and a narrow one up to 300, and the legend is
// shown only at the larger size.
TEST_F(TableEditorTest, SizeTogglesKeepProportionsAndNeverDivideByZero)
{
    showFiveRows();
    struct Case
    {
        QSizeF from;
        QSizeF to;
        bool legend;
    };
    // The height follows the width: 120 by 90 becomes 50 by 37.5, and 50 by 40 becomes 300 by 240.
    // A width of 0 gives no proportion to keep, so the height stays 40. For 400 by 1 the height
    // would come to 0.125, and 20 is expected instead.
    for (const Case &size : {Case{{120, 90}, {50, 37.5}, false}, Case{{50, 40}, {300, 240}, true},
                             Case{{0, 40}, {300, 40}, true}, Case{{400, 1}, {50, 20}, false}}) {
        state->setObjectSize(size.from);
        editor->toggleSize();
        EXPECT_EQ(state->objectSize(), size.to) << size.from.width();
        EXPECT_EQ(table->showLegend(), size.legend);
    }
}

} // namespace
} // namespace qw::test
