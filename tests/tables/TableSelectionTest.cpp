/*
 * Checks how clicks, focus changes and extensions alter the selected rows, columns and cells of a
 * table with six rows and four columns. A test puts a known selection in place through the
 * setters, makes a call, and compares the resulting sets. Several tests go on from the state the
 * previous call left, so the order of their calls matters. Two rules recur: an extension grows
 * from the edge of the selection that faces the target, and a click on one kind leaves the other
 * kinds empty.
 */
#include "TablesFixture.h"

namespace qw::test {
namespace {

class TableSelectionTest : public TablesFixture
{
protected:
    void SetUp() override
    {
        TablesFixture::SetUp();
        QList<QStringList> rows;
        for (int r = 0; r < 6; ++r)
            rows.append({QString::number(r) + "a", QString::number(r) + "b", QString::number(r) + "c", QString::number(r) + "d"});
        show({"A", "B", "C", "D"}, rows);
    }

    QSet<DataTableRow *> rowsAt(std::initializer_list<int> positions)
    {
        QSet<DataTableRow *> rows;
        for (int position : positions)
            rows.insert(rowAt(position));
        return rows;
    }

    // Both bounds are inclusive, so rectangle(1, 2, 1, 2) holds four cells. Being a set, it
    // compares membership and not the order of selecting.
    QSet<TableCell *> rectangle(int firstRow, int lastRow, int firstColumn, int lastColumn)
    {
        QSet<TableCell *> cells;
        for (int r = firstRow; r <= lastRow; ++r)
            for (int c = firstColumn; c <= lastColumn; ++c)
                cells.insert(cellAt(r, c));
        return cells;
    }
};

TEST_F(TableSelectionTest, RowSeriesExtendFromTheNearEdgeOfTheSelection)
{
    struct Case
    {
        std::initializer_list<int> selected;
        int tapped;
        std::initializer_list<int> expected;
    };
    // Tapping 5 with {2} fills 2 to 5; tapping 0 with {2, 3} grows upwards from 2. Row 3 lies
    // unselected between 1 and 4, so there is no outer edge to grow from and nothing changes. With
    // no row selected, the tapped one is taken alone.
    for (const Case &series : {Case{{2}, 5, {2, 3, 4, 5}}, Case{{2, 3}, 0, {0, 1, 2, 3}}, Case{{1, 4}, 3, {1, 4}},
                               Case{{}, 3, {3}}}) {
        selection->setRows(rowsAt(series.selected));
        selection->continuousRowSelection(series.tapped);
        EXPECT_EQ(selection->rows(), rowsAt(series.expected)) << "tapped " << series.tapped;
    }
}

TEST_F(TableSelectionTest, RowNumberClicksFollowShiftAndCtrl)
{
    selection->setCells({cellAt(0, 0)});
    selection->setColumnIndexes({1});
    selection->setRows(rowsAt({1}));
    selection->clickRowNumber(3, Qt::ShiftModifier);
    EXPECT_EQ(selection->rows(), rowsAt({1, 2, 3}));
    EXPECT_TRUE(selection->cells().isEmpty());
    EXPECT_TRUE(selection->columnIndexes().isEmpty());

    // Row 2 is already in {1, 2, 3}: a Shift-click on a selected row narrows the selection to it,
    // while one on an unselected row inside the span changes nothing.
    selection->clickRowNumber(2, Qt::ShiftModifier);
    EXPECT_EQ(selection->rows(), rowsAt({2}));
    selection->clickRowNumber(4, Qt::ControlModifier);
    EXPECT_EQ(selection->rows(), rowsAt({2, 4}));
    selection->clickRowNumber(4, Qt::ControlModifier);
    EXPECT_EQ(selection->rows(), rowsAt({2}));
    selection->clickRowNumber(5, Qt::NoModifier);
    EXPECT_EQ(selection->rows(), rowsAt({5}));
}

TEST_F(TableSelectionTest, CellRectanglesAnchorAtTheNearEdge)
{
    // The two cells span rows 1 to 2 and columns 1 to 2. The target (4, 0) lies below and to the
    // left, so row 1 and column 2 stay fixed and the result covers rows 1 to 4, columns 0 to 2.
    selection->setCells({cellAt(1, 1), cellAt(2, 2)});
    selection->continuousCellSelection(cellAt(4, 0));
    EXPECT_EQ(selection->cells(), rectangle(1, 4, 0, 2));

    selection->setCells({cellAt(1, 1), cellAt(2, 2)});
    selection->continuousCellSelection(cellAt(0, 3));
    EXPECT_EQ(selection->cells(), rectangle(0, 2, 1, 3));

    selection->setCells({});
    selection->continuousCellSelection(cellAt(3, 3));
    EXPECT_EQ(selection->cells(), rectangle(3, 3, 3, 3));
}

TEST_F(TableSelectionTest, AltClicksOnColumnsSelectToggleAndExtend)
{
    struct Case
    {
        QSet<qint64> selected;
        qint64 clicked;
        Qt::KeyboardModifiers modifiers;
        QSet<qint64> expected;
    };
    // Shift on 0 with {2, 4} fills up to the near edge 2 and keeps 4 without filling 3. Ctrl takes
    // precedence when both modifiers are held, so column 4 is toggled off.
    for (const Case &click : {Case{{1, 2}, 3, Qt::NoModifier, {3}}, Case{{1, 2}, 5, Qt::ShiftModifier, {1, 2, 3, 4, 5}},
                              Case{{2, 4}, 0, Qt::ShiftModifier, {0, 1, 2, 4}}, Case{{2, 4}, 3, Qt::ShiftModifier, {2, 4}},
                              Case{{2, 4}, 4, Qt::ShiftModifier | Qt::ControlModifier, {2}}}) {
        // A row is selected anew for each case, so that the click has something of another kind to
        // empty.
        selection->setRows(rowsAt({0}));
        selection->setColumnIndexes(click.selected);
        selection->clickColumn(click.clicked, click.modifiers);
        EXPECT_EQ(selection->columnIndexes(), click.expected) << "clicked " << click.clicked;
        EXPECT_TRUE(selection->rows().isEmpty());
    }
}

TEST_F(TableSelectionTest, FocusingACellEmptiesTheOtherKindsAndShiftExtends)
{
    selection->setRows(rowsAt({0}));
    selection->setCells({cellAt(1, 1)});
    selection->focusCell(cellAt(2, 2), Qt::ShiftModifier);
    EXPECT_TRUE(selection->rows().isEmpty());
    EXPECT_EQ(selection->cells(), rectangle(1, 2, 1, 2));
    // A plain focus leaves no cell selected, not even the focused one.
    selection->focusCell(cellAt(3, 3), Qt::NoModifier);
    EXPECT_TRUE(selection->cells().isEmpty());
}

// A click into one cell and a Shift-click (or Shift+arrow) into another select the rectangle between them:
// the cell focused without Shift is the anchor while no cell is selected.
TEST_F(TableSelectionTest, ShiftExtendsFromTheCellFocusedWithoutShift)
{
    selection->focusCell(cellAt(1, 1), Qt::NoModifier);
    selection->focusCell(cellAt(2, 2), Qt::ShiftModifier);
    EXPECT_EQ(selection->cells(), rectangle(1, 2, 1, 2));
    // The extension starts from the selected rectangle, not from the first anchor: column 2 stays
    // in, where (1, 1) alone would give columns 0 to 1.
    selection->focusCell(cellAt(3, 0), Qt::ShiftModifier);
    EXPECT_EQ(selection->cells(), rectangle(1, 3, 0, 2)) << "a further Shift-click extends the selection";

    selection->focusCell(cellAt(2, 2), Qt::NoModifier);
    selection->focusCell(cellAt(0, 1), Qt::ShiftModifier);
    EXPECT_EQ(selection->cells(), rectangle(0, 2, 1, 2)) << "the anchor moves with a plain click";

    selection->focusCell(cellAt(3, 3), Qt::NoModifier);
    selection->focusCell(cellAt(3, 3), Qt::ShiftModifier);
    EXPECT_EQ(selection->cells(), rectangle(3, 3, 3, 3)) << "Shift on the anchor itself selects it alone";
}

} // namespace
} // namespace qw::test
