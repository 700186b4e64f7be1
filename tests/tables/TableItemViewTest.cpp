#include "TablesFixture.h"

#include "media/ItemViewDialogs.h"
#include "model/DocumentRegistry.h"
#include "model/OwningDocument.h"
#include "platform/ClipboardFormats.h"
#include "support/ClipboardSamples.h"

#include "items/ItemPasteboard.h"
#include "media/DragGesture.h"
#include "model/TableRowOrder.h"
#include "media/ItemHandle.h"
#include "tables/AlignmentPopover.h"
#include "tables/TableCellEditor.h"
#include "tables/PrintedTableGrid.h"
#include "tables/TableClipboardReader.h"
#include "tables/TableGridModel.h"
#include "tables/TableGridView.h"
#include "tables/TableItemView.h"
#include "tables/TableMenu.h"
#include "tables/TableTransfer.h"
#include "window/ColorSchemePalette.h"
#include "window/ParagraphItemHost.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace qw::test {
namespace {

// A host that places the view where it is asked to, as a text would, and counts placements.
class TableTestHost : public QObject, public ParagraphItemHost
{
public:
    QObject *lifetime() override { return this; }
    QRectF minExclusionPathRect() const override { return frame; }
    // Accepts the proposal unchanged, so afterwards `frame` is what the view last asked for. The
    // printing test relies on this when it adds the frame's x to the view's width.
    QRectF updateFrame(const QRectF &proposed) override
    {
        ++placements;
        frame = proposed;
        return frame;
    }
    double textWidth() const override { return laidOutTextWidth; }
    std::optional<double> roomForView() const override { return room; }
    ContentViewState *contentViewState() const override { return nullptr; }
    ParagraphViewState *paragraphViewState() const override { return nullptr; }
    ParagraphItemViewState *viewState() const override { return state; }
    // The state is kept before setHost runs, so viewState() already answers with it if the state
    // calls back. It is used without a check and must not be null.
    void setViewState(ParagraphItemViewState *viewState) override
    {
        state = viewState;
        viewState->setHost(this);
    }

    QRectF frame{40, 30, 200, 150};
    double laidOutTextWidth = 0.0;
    std::optional<double> room;
    int placements = 0;
    // Borrowed: the host keeps the pointer it was given and does not delete it.
    ParagraphItemViewState *state = nullptr;
};

class TableItemViewTest : public TablesFixture
{
protected:
    void SetUp() override
    {
        TablesFixture::SetUp();
        undoManager.setGroupsByEvent(true);
        // The words are stored as b, a, c, which is neither ascending nor descending, so a sort in
        // either direction changes what column(0) returns.
        table = makeTable({"Word", "Count"}, {{"b", "2"}, {"a", "10"}, {"c", "9"}});
        view = std::make_unique<TableItemView>(table, &host, ViewEnv{});
        view->show();
        // Clicks go to the centers of cells, so all four lines and three columns need room in the
        // viewport. The update and the event pass below finish the layout before a test asks for a
        // position.
        view->grid()->setFixedSize(400, 300);
        view->viewState()->setObjectSize(QSizeF(400, 300));
        view->updateNow();
        QApplication::processEvents();
    }

    // The view goes first because it writes its state into the table as it is destroyed, and the
    // table must still exist then. Tests may have reset the view already; a second reset does
    // nothing.
    void TearDown() override
    {
        view.reset();
        TablesFixture::TearDown();
    }

    // Row and column are those of the grid, where row 0 is the header line and column 0 holds the
    // row numbers. The cell of the first data row in the first data column is therefore (1, 1),
    // while column() below counts data columns from 0. The point is in viewport coordinates.
    QPoint centerOf(int row, int column) const
    {
        return view->grid()->visualRect(view->grid()->gridModel()->index(row, column)).center();
    }

    // The event goes to the viewport, whose coordinates centerOf() returns. A caller that wants
    // the field opened by the click processes events before it looks for the focused widget.
    void click(int row, int column, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::mouseClick(view->grid()->viewport(), Qt::LeftButton, modifiers, centerOf(row, column));
    }

    // Fills a new menu on each call, so the titles show the view's state at that moment. A
    // separator becomes "|" and a disabled entry gets "(off)" at its end, which lets one list
    // comparison check order, wording and availability together.
    QStringList menuTitles()
    {
        QMenu menu;
        TableMenu::fill(menu, *view);
        QStringList titles;
        for (const QAction *action : menu.actions())
            titles.append(action->isSeparator() ? QStringLiteral("|") : action->text() + (action->isEnabled() ? "" : "(off)"));
        return titles;
    }

    // Reads the cells themselves, in display order, and not what the grid paints. The index counts
    // data columns: column(0) is the one the grid shows as column 1.
    QStringList column(int c)
    {
        QStringList texts;
        for (const DataTableRow *row : view->viewState()->sortedTableRows())
            texts.append(row->cells().at(c)->text());
        return texts;
    }

    // Declared before the view, so it is destroyed after it: the view holds a pointer to its host.
    TableTestHost host;
    std::unique_ptr<TableItemView> view;
};

TEST_F(TableItemViewTest, ShowsNumberedRowsAndSortsFromTheHeader)
{
    const TableGridModel *model = view->grid()->gridModel();
    // Three data rows and the header line make 4; two data columns and the row numbers make 3.
    EXPECT_EQ(model->rowCount(), 4);
    EXPECT_EQ(model->columnCount(), 3);
    EXPECT_EQ(model->data(model->index(0, 1), Qt::DisplayRole).toString(), QStringLiteral("Word"));
    EXPECT_EQ(model->data(model->index(2, 0), Qt::DisplayRole).toString(), QStringLiteral("2"));

    // sortButtonRect() counts data columns, so 0 is "Word". The same point serves both clicks: the
    // first sorts ascending, the second turns the order round.
    const QPoint sortButton = view->grid()->sortButtonRect(0).center();
    QTest::mouseClick(view->grid()->viewport(), Qt::LeftButton, Qt::NoModifier, sortButton);
    view->updateNow();
    EXPECT_EQ(column(0), QStringList({"a", "b", "c"}));
    QTest::mouseClick(view->grid()->viewport(), Qt::LeftButton, Qt::NoModifier, sortButton);
    view->updateNow();
    EXPECT_EQ(column(0), QStringList({"c", "b", "a"}));
    EXPECT_EQ(view->grid()->gridModel()->data(view->grid()->gridModel()->index(1, 1), Qt::DisplayRole).toString(), "c")
        << "row numbers follow the display order";

    // With Alt held, a click at the sort button selects the column. The set holds the data column,
    // 1 for "Count", although the grid shows it as its column 2.
    QTest::mouseClick(view->grid()->viewport(), Qt::LeftButton, Qt::AltModifier, view->grid()->sortButtonRect(1).center());
    EXPECT_EQ(view->selection()->columnIndexes(), QSet<qint64>({1}));
}

// A column edit made on a table sorted from its header: the column it moved the mark to, none when it
// switched the sort off.
struct SortMarkCase
{
    const char *name;
    // A data column, as sortButtonRect() and the stored mark count them.
    int sortedColumn;
    std::function<void(TableItemView &)> edit;
    std::optional<qint64> markedColumnAfter;
    // GoogleTest finds this through the argument's type and prints the case by its name. Without
    // it a failure would show the bytes of the struct.
    friend void PrintTo(const SortMarkCase &sortMarkCase, std::ostream *out) { *out << sortMarkCase.name; }
};

// Takes the parameter through WithParamInterface because TableItemViewTest already brings in
// GoogleTest's Test class. TestWithParam would add that base a second time.
class TableSortMarkTest : public TableItemViewTest,
                          public ::testing::WithParamInterface<std::tuple<SortMarkCase, SortDirection>>
{
protected:
    // The sorted column's arrow on screen, in a view made afresh from the stored state (the document
    // reopened) and the stored mark all point the way the rows go: the next click sorts the other way.
    void expectOneMark(std::optional<qint64> column, SortDirection direction, const char *when)
    {
        SCOPED_TRACE(when);
        view->updateNow();
        const TableSortMark mark{column, direction};
        EXPECT_EQ(view->viewState()->sortMark().column, column);
        EXPECT_EQ(TableRowOrder::storedSortMark(table).column, column) << "stored";
        // Without a marked column the direction means nothing, so the checks that compare it are
        // left out.
        if (!column)
            return;
        EXPECT_EQ(TableRowOrder::storedSortMark(table), mark) << "stored";
        // The grid is asked what the next click would do, which is the opposite of what its arrow
        // shows: a column sorted ascending must answer descending.
        EXPECT_EQ(view->grid()->nextSortDirection(int(*column)), reversed(direction)) << "on screen";
        // A host keeps a single view state, so the second view needs one of its own. It is
        // declared before that view and therefore outlives it.
        TableTestHost otherHost;
        TableItemView reopened(table, &otherHost, ViewEnv{});
        reopened.updateNow();
        EXPECT_EQ(reopened.viewState()->sortMark(), mark) << "reopened";
        EXPECT_EQ(reopened.grid()->nextSortDirection(int(*column)), reversed(direction)) << "reopened";
    }
};

TEST_P(TableSortMarkTest, TheArrowPointsTheWayTheRowsGoThroughEveryColumnEditAndItsUndo)
{
    // `edit` is the whole case, and `edit.edit` below is the function in it that changes the
    // columns.
    const auto &[edit, direction] = GetParam();
    const QPoint sortButton = view->grid()->sortButtonRect(edit.sortedColumn).center();
    QTest::mouseClick(view->grid()->viewport(), Qt::LeftButton, Qt::NoModifier, sortButton);
    // A first click sorts ascending, so the descending variant takes a second one on the same
    // button.
    if (direction == SortDirection::descending)
        QTest::mouseClick(view->grid()->viewport(), Qt::LeftButton, Qt::NoModifier, sortButton);
    expectOneMark(edit.sortedColumn, direction, "sorted");

    edit.edit(*view);
    expectOneMark(edit.markedColumnAfter, direction, "after the edit");
    // Undo has to bring back the column edit and the mark together: if only the columns returned,
    // the mark would name the wrong column, or none after the paste.
    ASSERT_TRUE(undoManager.undo());
    expectOneMark(edit.sortedColumn, direction, "after undo");
    ASSERT_TRUE(undoManager.redo());
    expectOneMark(edit.markedColumnAfter, direction, "after redo");

    // Once the edit has switched the sort off there is no marked column whose button could be
    // clicked.
    if (!edit.markedColumnAfter)
        return;
    QTest::mouseClick(view->grid()->viewport(), Qt::LeftButton, Qt::NoModifier,
                      view->grid()->sortButtonRect(int(*edit.markedColumnAfter)).center());
    expectOneMark(edit.markedColumnAfter, reversed(direction), "sorted again by a click");
}

INSTANTIATE_TEST_SUITE_P(
    ColumnEdits, TableSortMarkTest,
    ::testing::Combine(
        ::testing::Values(
            SortMarkCase{"InsertColumnsBeforeTheSortedColumn", 0,
                         [](TableItemView &v) {
                             // With a focused cell and no selection, the new column goes in before
                             // that cell. The sorted column 0 moves to 1, and the mark has to move
                             // with it.
                             v.editor()->setFocusedCell(v.viewState()->sortedTableRows().at(0)->cells().at(0));
                             v.editor()->insertColumns();
                         },
                         1},
            SortMarkCase{"InsertColumnsAfterTheSortedColumn", 0,
                         [](TableItemView &v) {
                             // With a column selected, the new one goes in after it, so the sorted
                             // column stays at 0.
                             v.selection()->setColumnIndexes({0});
                             v.editor()->insertColumns();
                         },
                         0},
            SortMarkCase{"DeleteAColumnBeforeTheSortedColumn", 1,
                         [](TableItemView &v) {
                             // Removing column 0 moves the sorted column from 1 to 0.
                             v.selection()->setColumnIndexes({0});
                             v.editor()->deleteSelectedColumns();
                         },
                         0},
            SortMarkCase{"PasteThatAddsColumns", 1,
                         [](TableItemView &v) {
                             // The range is three columns wide and starts in the last of two, so
                             // only "x" finds a column and two must be added. This edit ends the
                             // sort.
                             v.selection()->setCells({v.viewState()->sortedTableRows().at(0)->cells().at(1)});
                             // A failed ASSERT leaves just this lambda. The test itself goes on to
                             // its next check.
                             ASSERT_TRUE(v.editor()->paste(TableClipboardReader::readTabSeparated(QStringLiteral("x\ty\tz"))));
                         },
                         std::nullopt}),
        ::testing::Values(SortDirection::ascending, SortDirection::descending)),
    [](const ::testing::TestParamInfo<std::tuple<SortMarkCase, SortDirection>> &info) {
        // The direction is part of the name because each case runs once for each direction and
        // GoogleTest requires distinct names.
        return std::string(std::get<0>(info.param).name)
               + (std::get<1>(info.param) == SortDirection::ascending ? "Ascending" : "Descending");
    });

TEST_F(TableItemViewTest, RowNumbersSelectRowsAndTypingEditsACell)
{
    // Grid column 0 holds the row numbers. The click on 1 and the Shift-click on 3 select the rows
    // between them as well, three in all.
    click(1, 0);
    click(3, 0, Qt::ShiftModifier);
    EXPECT_EQ(view->selection()->rows().size(), 3);

    // Grid place (2, 2) is the second data row's "Count" cell, which holds "10" and is read back
    // below as column(1).at(1).
    click(2, 2);
    EXPECT_TRUE(view->selection()->rows().isEmpty()) << "a cell gaining the focus empties the row selection";
    QApplication::processEvents();
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_TRUE(editor);
    // Makes sure that the focused line edit belongs to the grid, so that the typing below reaches
    // a cell and not another widget.
    ASSERT_TRUE(view->grid()->isAncestorOf(editor)) << editor->metaObject()->className();
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("forty"));
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(column(1).at(1), QStringLiteral("forty"));
    EXPECT_TRUE(undoManager.canUndo());
}

// What is typed into a cell reaches the table while its field stays open, caret and selection kept; the
// field's Undo takes its own cell's typing first, then the typing of the cell before, as Redo brings them
// back in turn.
TEST_F(TableItemViewTest, TypingReachesTheCellWhileItsFieldStaysOpenAndItsUndoComesFirst)
{
    // Returns the open field, or null if none has the focus. It uses EXPECT because ASSERT needs a
    // function without a return value; callers check the pointer before they use it.
    const auto typeIntoCell = [this](int row, const QString &typed) {
        click(row, 1);
        QApplication::processEvents();
        auto *field = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        EXPECT_TRUE(field && view->grid()->isAncestorOf(field));
        if (field) {
            field->selectAll();
            QTest::keyClicks(field, typed);
        }
        return field;
    };
    QLineEdit *field = typeIntoCell(1, QStringLiteral("Ben"));
    ASSERT_TRUE(field);
    QTest::keyClick(field, Qt::Key_Return);
    field = typeIntoCell(2, QStringLiteral("Carl"));
    ASSERT_TRUE(field);
    // Selects the final "l" and leaves the caret at 3 of 4. Had the write-back set the field's
    // text anew, the caret and selection would have been lost, and the checks below would show it.
    QTest::keyClick(field, Qt::Key_Left, Qt::ShiftModifier);
    // "Carl" has not been committed by a key or a click, so the check keeps processing events
    // until the text arrives in the cell by itself or the time runs out.
    QTRY_COMPARE(column(0), QStringList({"Ben", "Carl", "c"}));
    EXPECT_EQ(view->grid()->cellEditor(), field) << "the write-back leaves the field open";
    EXPECT_TRUE(field->hasFocus());
    EXPECT_EQ(field->text(), QStringLiteral("Carl"));
    EXPECT_EQ(field->selectedText(), QStringLiteral("l"));
    EXPECT_EQ(field->cursorPosition(), 3);

    struct Key
    {
        // Pressed together with Z: Ctrl undoes, Ctrl+Shift redoes.
        Qt::KeyboardModifiers modifiers;
        QStringList texts;
        // What the open field of the second row shows after the key, which is not always the cell
        // that changed.
        QString fieldText;
    };
    // The start is Ben, Carl, c. The first undo turns Carl back into a. The second reaches the
    // cell before and turns Ben back into b, while the open field goes on showing a. The two redos
    // then return Ben and Carl in that order.
    const Key keys[] = {
        {Qt::ControlModifier, {"Ben", "a", "c"}, "a"},
        {Qt::ControlModifier, {"b", "a", "c"}, "a"},
        {Qt::ControlModifier | Qt::ShiftModifier, {"Ben", "a", "c"}, "a"},
        {Qt::ControlModifier | Qt::ShiftModifier, {"Ben", "Carl", "c"}, "Carl"},
    };
    for (const Key &key : keys) {
        QTest::keyClick(field, Qt::Key_Z, key.modifiers);
        EXPECT_EQ(column(0), key.texts);
        EXPECT_EQ(field->text(), key.fieldText);
        EXPECT_EQ(view->grid()->cellEditor(), field);
    }
    EXPECT_EQ(undoManager.undoActionName(), QStringLiteral("Typing"));
}

// Tab and Shift+Tab go from cell to cell in reading order, past the row numbers, and what is typed next goes
// into the cell they reach; Return commits the cell and goes no further than the table.
TEST_F(TableItemViewTest, TabAndShiftTabMoveBetweenCellsAndReturnCommits)
{
    QPlainTextEdit text;
    view->setParent(text.viewport());
    // The view belongs to the fixture, but a parent widget deletes its children. It is taken out
    // of `text` before `text` is destroyed, or it would be deleted twice; the guard is declared
    // after `text` and so runs first.
    const auto giveBack = qScopeGuard([this] { view->setParent(nullptr); });
    text.resize(600, 500);
    text.show();
    // setParent() hides a widget, so the view has to be shown again.
    view->show();
    QApplication::setActiveWindow(&text);
    // Types into whatever has the focus and not into a field it was handed, so each call also
    // proves where the key before it led. Nothing is selected first: the text of a newly reached
    // cell is expected to be replaced by the typing.
    auto typeInFocusedCell = [](const QString &typed, Qt::Key then, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QApplication::processEvents();
        QWidget *editor = QApplication::focusWidget();
        ASSERT_TRUE(qobject_cast<QLineEdit *>(editor)) << (editor ? editor->metaObject()->className() : "no focus");
        QTest::keyClicks(editor, typed);
        QTest::keyClick(editor, then, modifiers);
        QApplication::processEvents();
    };
    // The path is (1, 1) "one", (1, 2) "two", then past the row number to (2, 1) "three" and (2,
    // 2) "four". Shift+Tab goes back to (2, 1), where "five" replaces "three".
    click(1, 1);
    typeInFocusedCell(QStringLiteral("one"), Qt::Key_Tab);
    typeInFocusedCell(QStringLiteral("two"), Qt::Key_Tab);
    typeInFocusedCell(QStringLiteral("three"), Qt::Key_Tab);
    typeInFocusedCell(QStringLiteral("four"), Qt::Key_Backtab, Qt::ShiftModifier);
    typeInFocusedCell(QStringLiteral("five"), Qt::Key_Return);
    EXPECT_EQ(column(0), QStringList({"one", "five", "c"}));
    EXPECT_EQ(column(1), QStringList({"two", "four", "9"}));
    EXPECT_TRUE(view->grid()->hasFocus()) << "Return leaves the focus in the table";
    // A second Return, now with no field open, goes to the grid itself. The last check proves that
    // it did not end up as a line break in the surrounding text.
    QTest::keyClick(view->grid(), Qt::Key_Return);
    click(2, 1);
    EXPECT_TRUE(view->grid()->cellEditor()) << "a click opens the current cell's field again";
    EXPECT_TRUE(text.toPlainText().isEmpty()) << "no key of the table reaches the text around it";
}

// Tab stays in the table, from cell to cell; Ctrl+Tab and Ctrl+Shift+Tab leave it, from a cell being edited
// or from the grid, and also leave the text around it, where Tab types a tab. The grid with the focus and
// no cell being edited outlines its current cell.
TEST_F(TableItemViewTest, CtrlTabLeavesTheTableAndTheTextAroundIt)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *before = new QLineEdit(&window);
    auto *text = new QPlainTextEdit(&window);
    // Qt's focus order follows the order in which widgets join a window. The table is put in
    // before `after` is created, which gives before, text, table, after.
    view->setParent(text->viewport());
    const auto giveBack = qScopeGuard([this] { view->setParent(nullptr); });
    auto *after = new QLineEdit(&window);
    layout->addWidget(before);
    layout->addWidget(text, 1);
    layout->addWidget(after);
    window.resize(600, 600);
    window.show();
    view->show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // Looks up the focused widget for each press, because the key before may have moved the focus,
    // and processes events so that a delayed move is done before the next check.
    const auto pressInFocus = [](Qt::Key key, Qt::KeyboardModifiers modifiers) {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
        QApplication::processEvents();
    };

    click(1, 1);
    ASSERT_TRUE(view->grid()->cellEditor());
    // Twelve presses are more than the eight cells of the header and the three rows, so Tab also
    // meets the end of the table and must still not leave it.
    for (int press = 0; press < 12; ++press)
        pressInFocus(Qt::Key_Tab, Qt::NoModifier);
    EXPECT_TRUE(view->grid()->isAncestorOf(QApplication::focusWidget())) << "Tab leaves the table";
    pressInFocus(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(QApplication::focusWidget(), after);

    // Coming back from the next widget, the focus goes to the grid and opens no field. That is the
    // state in which the outline is painted.
    pressInFocus(Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_TRUE(view->grid()->hasFocus());
    ASSERT_FALSE(view->grid()->cellEditor());
    const QRect current = view->grid()->visualRect(view->grid()->currentIndex());
    const QImage shown = view->grid()->viewport()->grab().toImage();
    // The point lies in the middle of the cell's top edge, one pixel down, where the outline
    // should run.
    EXPECT_EQ(shown.pixelColor(current.center().x(), current.top() + 1), view->grid()->palette().color(QPalette::Highlight))
        << "the current cell of the grid in focus is not outlined";

    pressInFocus(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_FALSE(view->grid()->isAncestorOf(QApplication::focusWidget())) << "Ctrl+Shift+Tab stays in the table";
    // The second half starts in the text. Backwards, Ctrl+Shift+Tab reaches `before`; forwards,
    // the table comes next in the focus order, ahead of `after`.
    text->setFocus();
    pressInFocus(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), before);
    text->setFocus();
    pressInFocus(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_TRUE(view->isAncestorOf(QApplication::focusWidget())) << "Ctrl+Tab from the text passes the table in it";
    EXPECT_TRUE(text->toPlainText().isEmpty()) << "a key reached the text";
}

// A menu opened by its key, a popup with a field of its own or another window takes the keys from a cell
// being edited for a moment: the field stays open with its text and caret, the typing goes on in it when
// the keys come back, and the cell stores what was typed before and after. A click elsewhere in the window
// ends the edit and stores the cell's text, as before.
TEST_F(TableItemViewTest, ACellFieldKeepsItsTypingWhileSomethingElseTakesTheKeysForAMoment)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *menuBar = new QMenuBar(&window);
    menuBar->addMenu(QStringLiteral("Edit"))->addAction(QStringLiteral("Copy"));
    layout->setMenuBar(menuBar);
    auto *elsewhere = new QLineEdit(&window);
    layout->addWidget(elsewhere);
    view->setParent(&window);
    layout->addWidget(view.get(), 1);
    const auto giveBack = qScopeGuard([this] { view->setParent(nullptr); });
    window.resize(600, 600);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    QWidget popup(nullptr, Qt::Popup);
    auto *popupField = new QLineEdit(&popup);
    // The popup is not shown yet. Qt remembers the field and gives it the focus once the popup is
    // active.
    popupField->setFocus();
    QWidget otherWindow;
    // The widget that had the focus when a case began. It becomes null if that widget is deleted,
    // so giving the keys back to a closed field does nothing.
    QPointer<QWidget> hadKeys;

    struct Case
    {
        const char *name;
        std::function<void()> takeKeys;
        std::function<void()> giveKeysBack;
        // When true, the field must be gone and the focus in `elsewhere`; otherwise the same field
        // must still be open and take more typing.
        bool endsTheEdit;
        // The cell's text at the end. "v1" is typed and the caret moved between its letters, so
        // "w2" typed later gives "vw21". A case that ends the edit stops at "v1".
        QString stored;
    };
    const Case cases[] = {
        // The menu bar gives them back to the widget that had them (MenuBarFocusReturn).
        {"the menu bar", [&] { menuBar->setFocus(Qt::MenuBarFocusReason); },
         [&] {
             if (hadKeys)
                 hadKeys->setFocus(Qt::OtherFocusReason);
         },
         false, "vw21"},
        {"the menu bar, whose command moves them on",
         [&] { menuBar->setFocus(Qt::MenuBarFocusReason); }, [&] { elsewhere->setFocus(Qt::OtherFocusReason); },
         true, "v1"},
        {"a popup", [&] { popup.show(); }, [&] { popup.close(); }, false, "vw21"},
        {"another window",
         [&] {
             otherWindow.show();
             QApplication::setActiveWindow(&otherWindow);
         },
         [&] {
             // The first window is made active by the test itself, so the case does not depend on
             // which window the desktop would choose.
             otherWindow.close();
             QApplication::setActiveWindow(&window);
         },
         false, "vw21"},
        {"a click elsewhere in the window",
         [&] { QTest::mouseClick(elsewhere, Qt::LeftButton); }, [] {}, true, "v1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        click(1, 1);
        QApplication::processEvents();
        // Guarded, because the cases that end the edit may delete the field while its pointer is
        // still compared below.
        const QPointer<TableCellEditor> field = view->grid()->cellEditor();
        ASSERT_TRUE(field);
        ASSERT_TRUE(field->hasFocus());
        field->selectAll();
        QTest::keyClicks(field, QStringLiteral("v1"));
        // Puts the caret at 1, between "v" and "1". A field that was opened again or filled anew
        // would not have it there, and "w2" would land in another place.
        QTest::keyClick(field, Qt::Key_Left);
        hadKeys = QApplication::focusWidget();

        c.takeKeys();
        QApplication::processEvents();
        // Without this check a case could pass although nothing had taken the keys.
        EXPECT_FALSE(field && field->hasFocus()) << "the keys were not taken from the field";
        c.giveKeysBack();
        QApplication::processEvents();

        if (c.endsTheEdit) {
            EXPECT_FALSE(view->grid()->cellEditor());
            EXPECT_EQ(QApplication::focusWidget(), elsewhere);
        } else {
            // The lines below use the field, so a closed one ends this case. ADD_FAILURE with
            // `continue` lets the remaining cases run, which an ASSERT would not.
            if (!field || view->grid()->cellEditor() != field) {
                ADD_FAILURE() << "the field was closed";
                continue;
            }
            EXPECT_EQ(QApplication::focusWidget(), field.data()) << "the keys did not come back to the field";
            EXPECT_EQ(field->text(), QStringLiteral("v1"));
            EXPECT_EQ(field->cursorPosition(), 1) << "the caret moved";
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("w2"));
            EXPECT_EQ(field->text(), c.stored);
            // The field is still open here, so its text is sent to the cell before the comparison.
            // In the cases that end the edit, losing the field has done this already.
            view->commitCellEdit();
        }
        EXPECT_EQ(column(0).at(0), c.stored) << "the cell does not store what was typed";
        EXPECT_TRUE(elsewhere->text().isEmpty()) << "a key went elsewhere";
    }
}

// A row number click gives the grid the focus without a current cell. A question asked meanwhile (File >
// Print Page to PDF...) and answered with Return gives the focus back with the window: the grid shows no
// field then, neither the first header cell's nor another's.
TEST_F(TableItemViewTest, TheFocusComingBackWithTheWindowOpensNoField)
{
    QApplication::setActiveWindow(view.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    click(2, 0);
    ASSERT_TRUE(view->grid()->hasFocus());
    // The precondition of the test: the grid has the focus, but no cell is current.
    ASSERT_FALSE(view->grid()->currentIndex().isValid());

    QMessageBox question(QMessageBox::Question, QStringLiteral("Page Printing Context"), QStringLiteral("Scale?"),
                         QMessageBox::Ok | QMessageBox::Cancel);
    // exec() blocks until the question is answered, so the answer is queued beforehand and runs in
    // the question's own event loop. Return presses its default button, OK.
    QTimer::singleShot(0, &question, [&question] {
        QApplication::setActiveWindow(&question);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    ASSERT_EQ(question.exec(), QMessageBox::Ok);
    QApplication::setActiveWindow(view.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    // A field could also open late, from a queued event, so those are handled before the check
    // that there is none.
    QApplication::processEvents();

    EXPECT_TRUE(view->grid()->hasFocus());
    EXPECT_FALSE(view->grid()->cellEditor()) << "a field opened at row " << view->grid()->currentIndex().row();
}

// Typing with the grid in focus and its current place on a row number, on the header line's corner or
// nowhere (a click beside the grid, then Ctrl+End) goes into the nearest cell of that line, which shows
// and stores it; no key is dropped.
TEST_F(TableItemViewTest, TypingWhereNoCellIsCurrentGoesIntoTheNearestCellAndIsStored)
{
    struct Case
    {
        const char *name;
        std::function<void()> focusGrid;
        // The grid place, counting the header line and the row numbers, where the typed text must
        // land. For a click on row number (2, 0) that is (2, 1).
        int row;
        int column;
    };
    const Case cases[] = {
        {"a row number clicked", [this] { click(2, 0); }, 2, 1},
        {"beside the grid, then Ctrl+End",
         [this] {
             // The height is 20 pixels down the grid, converted to the view's coordinates; x is 5
             // pixels from the view's left edge. The click thus goes to the view itself and not to
             // the grid's viewport.
             QTest::mouseClick(view.get(), Qt::LeftButton, Qt::NoModifier, QPoint(5, view->grid()->mapTo(view.get(), QPoint(0, 20)).y()));
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_End, Qt::ControlModifier);
         },
         0, 1},
    };
    QApplication::setActiveWindow(view.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the case before left behind: its open field, its current cell and the focus.
        // Otherwise the second case would begin with a current cell and prove nothing about typing
        // without one.
        view->grid()->finishEditing();
        view->grid()->setCurrentIndex({});
        view->grid()->clearFocus();
        c.focusGrid();
        QApplication::processEvents();
        ASSERT_TRUE(view->grid()->hasFocus());
        // Each key goes to the widget that has the keyboard when it comes, as the window system sends it.
        for (const QChar typed : QStringLiteral("q18a alpha"))
            QTest::keyClick(QApplication::focusWidget(), typed.toLatin1());
        QApplication::processEvents();
        const QModelIndex place = view->grid()->gridModel()->index(c.row, c.column);
        EXPECT_EQ(view->grid()->currentIndex(), place);
        ASSERT_TRUE(view->grid()->cellEditor());
        // The first key has to open the field and also be typed into it. Comparing the full text
        // shows that this letter was not lost.
        EXPECT_EQ(view->grid()->cellEditor()->text(), QStringLiteral("q18a alpha"));
        view->commitCellEdit();
        EXPECT_EQ(view->grid()->gridModel()->data(place, Qt::EditRole).toString(), QStringLiteral("q18a alpha"))
            << "the typed text is not stored in the cell that showed it";
    }
}

TEST_F(TableItemViewTest, CopyAndPasteCellsThroughTheClipboard)
{
    view->selection()->setRows({view->viewState()->sortedTableRows().at(0)});
    view->grid()->setFocus();
    QTest::keyClick(view->grid(), Qt::Key_C, Qt::ControlModifier);
    const QMimeData *copied = QApplication::clipboard()->mimeData();
    ASSERT_TRUE(copied);
    EXPECT_TRUE(copied->hasFormat(TableTransfer::cellsMimeType));
    // The cells of a row are joined by tabs, and a single row has no line break at its end.
    EXPECT_EQ(copied->text(), QStringLiteral("b\t2"));

    view->selection()->setRows({});
    // The two copied values go onto the third row's first cell. "b" replaces "c", "2" gets a new
    // column at index 1, and the old "Count" column moves to 2. The row becomes b, 2, 9, so the 9
    // is not overwritten.
    view->selection()->setCells({view->viewState()->sortedTableRows().at(2)->cells().at(0)});
    QTest::keyClick(view->grid(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(column(0), QStringList({"b", "a", "b"}));
    EXPECT_EQ(column(1), QStringList({"", "", "2"})) << "a wider grid gets new columns right of the cell";
    EXPECT_EQ(column(2), QStringList({"2", "10", "9"}));
    EXPECT_EQ(undoManager.undoActionName(), QStringLiteral("Paste"));

    // An empty selection gives Ctrl+C another meaning: the table goes onto the clipboard as an
    // item instead of as cells.
    view->selection()->clear();
    QTest::keyClick(view->grid(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(ItemPasteboard::canRead(*QApplication::clipboard()->mimeData())) << "nothing selected copies the table";
}

// In a cell's field, Cut, Copy and Paste act on the selected cells, and a range on the clipboard goes into
// the table; a single text with nothing selected is the field's own paste.
TEST_F(TableItemViewTest, ClipboardKeysInACellFieldActOnTheTable)
{
    auto fieldOfFocusedCell = [] {
        QApplication::processEvents();
        return qobject_cast<QLineEdit *>(QApplication::focusWidget());
    };
    // Offers the text both in the tab-separated format and as plain text, so the table and a plain
    // field can each find a form to read. The clipboard takes ownership of the data.
    auto putOnClipboard = [](const QString &tabSeparated) {
        auto *data = new QMimeData;
        data->setData(TableTransfer::tabSeparatedMimeType, tabSeparated.toUtf8());
        data->setText(tabSeparated);
        QApplication::clipboard()->setMimeData(data);
    };

    // A Shift-click with no cell clicked before selects just that cell and also opens its field,
    // which gives a selection and a field at the same time.
    click(1, 1, Qt::ShiftModifier);
    QLineEdit *field = fieldOfFocusedCell();
    ASSERT_TRUE(field);
    ASSERT_EQ(view->selection()->cells().size(), 1);
    QTest::keyClick(field, Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(QApplication::clipboard()->mimeData()->hasFormat(TableTransfer::cellsMimeType)) << "the table's Copy";

    // Two rows by two columns pasted onto the cell with "b". "x" replaces it, "y" needs a new
    // column and "z" a new row directly below. The old cells move away, and the new places beside
    // them stay empty.
    putOnClipboard(QStringLiteral("x\ty\nz\tw\n"));
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(column(0), QStringList({"x", "z", "a", "c"}));
    EXPECT_EQ(column(1), QStringList({"y", "w", "", ""}));
    EXPECT_EQ(column(2), QStringList({"2", "", "10", "9"}));
    EXPECT_EQ(undoManager.undoActionName(), QStringLiteral("Paste"));

    // After the paste above, grid row 3 is the row with "a", and grid column 2 is the new column,
    // empty in that row.
    click(3, 2);
    field = fieldOfFocusedCell();
    ASSERT_TRUE(field);
    ASSERT_TRUE(view->selection()->isEmpty());
    putOnClipboard(QStringLiteral("word"));
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(field->text(), QStringLiteral("word")) << "the field's own paste";
    // With a range and no selection, both values get new columns right of the field's cell. "word"
    // therefore stays at column 1, and "p" and "q" land at 2 and 3. A selected cell would have
    // taken the first value itself.
    putOnClipboard(QStringLiteral("p\tq"));
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(column(1).at(2), QStringLiteral("word")) << "the field's text is kept before the table pastes";
    EXPECT_EQ(column(2).at(2), QStringLiteral("p")) << "a range goes into new columns right of the field's cell";
    EXPECT_EQ(column(3).at(2), QStringLiteral("q"));
}

// Clipboard data that counts how often its forms are read.
class CountingMimeData : public QMimeData
{
public:
    // Mutable because retrieveData() is const and still has to count.
    mutable int reads = 0;

protected:
    // QMimeData's getters, such as text() and data(), fetch their content through this method, so
    // overriding it counts them all.
    QVariant retrieveData(const QString &type, QMetaType preferredType) const override
    {
        ++reads;
        return QMimeData::retrieveData(type, preferredType);
    }
};

// A range pasted from a cell's field is read from the clipboard once: the read that tells the table takes
// it is the one pasted, so a large clipboard is not parsed twice.
TEST_F(TableItemViewTest, ARangePastedFromACellFieldIsReadOnce)
{
    const QString range = QStringLiteral("p\tq\nr\ts\n");
    auto counted = [&range] {
        auto *data = new CountingMimeData;
        data->setData(TableTransfer::tabSeparatedMimeType, range.toUtf8());
        data->setText(range);
        return data;
    };
    // Measures what one read costs, so the test compares with that and does not fix a number. This
    // object never goes to the clipboard and is therefore deleted here.
    const std::unique_ptr<CountingMimeData> once(counted());
    TableClipboardReader::read(*once);
    ASSERT_GT(once->reads, 0);

    click(3, 2);
    QApplication::processEvents();
    auto *field = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_TRUE(field);
    CountingMimeData *onClipboard = counted();
    QApplication::clipboard()->setMimeData(onClipboard);
    // A platform clipboard may hand back another object than the one it was given. The reads would
    // then not be counted, and the comparison below would say nothing.
    ASSERT_EQ(QApplication::clipboard()->mimeData(), onClipboard) << "the test needs the in-process clipboard";
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(column(2).at(2), QStringLiteral("p")) << "the range went into the table";
    EXPECT_EQ(onClipboard->reads, once->reads);
}

// What a paste of one clipboard ends in, onto a selected cell (the first row's first cell) and into the
// field of an edited cell (the third row's second cell): the texts of that row afterwards, or nothing for a
// paste refused with `refusal`, which leaves the table as it was and an open field open.
struct CellPasteCase
{
    // Makes new data each time it is asked, since the clipboard takes ownership of what it is
    // given.
    ClipboardSample clipboard;
    QStringList selectedCellRow;
    QStringList editedCellRow;
    // Empty when the paste succeeds; the test chooses its checks by this.
    QString refusal;
};

std::ostream &operator<<(std::ostream &stream, const CellPasteCase &each)
{
    return stream << each.clipboard.name;
}

enum class CellPasteTarget { selectedCell, editedCell };

class TableClipboardPasteTest : public TableItemViewTest,
                                public ::testing::WithParamInterface<std::tuple<CellPasteCase, CellPasteTarget>>
{
protected:
    void SetUp() override
    {
        TableItemViewTest::SetUp();
        // Records an alert instead of showing it: a modal box would wait for an answer that no one
        // gives. The hooks are shared by all views, so TearDown() has to put them back.
        ItemViewDialogs::hooks().showAlert = [this](const Alert &alert, QWidget *) { alerts.push_back(alert); };
    }
    void TearDown() override
    {
        // The hook refers to this fixture and its `alerts`, so it is replaced before either goes
        // away.
        ItemViewDialogs::hooks() = ItemViewDialogs::desktopHooks();
        TableItemViewTest::TearDown();
    }

    // The whole table in display order, whatever its number of columns. Compared before and after,
    // it also reveals a change far from the cell that was pasted into.
    QList<QStringList> rowTexts() const
    {
        QList<QStringList> rows;
        for (const DataTableRow *row : view->viewState()->sortedTableRows()) {
            rows.append(QStringList());
            for (const TableCell *cell : row->cells())
                rows.back().append(cell->text());
        }
        return rows;
    }

    std::vector<Alert> alerts;
};

TEST_P(TableClipboardPasteTest, PastesTheClipboardsTextOrSaysWhyNot)
{
    const auto &[paste, target] = GetParam();
    const QList<QStringList> before = rowTexts();
    QApplication::clipboard()->setMimeData(paste.clipboard.make());
    // The data row the paste should change: 0 for the selected cell, 2 for the edited one, which
    // is grid row 3.
    int row = 0;
    if (target == CellPasteTarget::selectedCell) {
        view->selection()->setCells({view->viewState()->sortedTableRows().at(0)->cells().at(0)});
        view->grid()->setFocus();
        QTest::keyClick(view->grid(), Qt::Key_V, Qt::ControlModifier);
    } else {
        row = 2;
        click(3, 2);
        QApplication::processEvents();
        auto *field = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        ASSERT_TRUE(field);
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    }
    QApplication::processEvents();
    if (!paste.refusal.isEmpty()) {
        // Asserted because front() below needs an alert to be there. More than one would also be
        // wrong.
        ASSERT_EQ(alerts.size(), 1u);
        EXPECT_EQ(alerts.front().informativeText, paste.refusal);
        EXPECT_EQ(rowTexts(), before);
        if (target == CellPasteTarget::editedCell) {
            EXPECT_TRUE(view->grid()->cellEditor()) << "a refused paste leaves the field open";
        }
        return;
    }
    // A text pasted into the field reaches its cell when the field is done.
    view->grid()->finishEditing();
    EXPECT_TRUE(alerts.empty());
    // A single text replaces the content of its cell. The two-cell case differs by target: a
    // selected cell takes "a" and "b" gets a new column, giving a, b, 2, while an edited cell
    // keeps its 9 and both get new ones, giving c, 9, a, b.
    EXPECT_EQ(rowTexts().at(row), target == CellPasteTarget::selectedCell ? paste.selectedCellRow : paste.editedCellRow);
}

// Sets no plain text, so the pasted words have to come from the markup. The caller owns the
// result.
QMimeData *clipboardWithHtml(const QString &html)
{
    auto *data = new QMimeData;
    data->setHtml(html);
    return data;
}

INSTANTIATE_TEST_SUITE_P(
    Clipboards, TableClipboardPasteTest,
    ::testing::Combine(
        ::testing::Values(
            CellPasteCase{{"UnreadableText", [] { return new UnreadableMimeData({QStringLiteral("text/plain")}); }},
                          {},
                          {},
                          ClipboardFormats::unreadableError().localizedDescription},
            CellPasteCase{{"RtfOnly", [] { return clipboardWithRtf(formattedRtf); }},
                          {"Plain bold\nsecond", "2"},
                          {"c", "Plain bold\nsecond"},
                          {}},
            CellPasteCase{{"HtmlOnly", [] { return clipboardWithHtml(QStringLiteral("<p>Some <b>bold</b> words</p>")); }},
                          {"Some bold words", "2"},
                          {"c", "Some bold words"},
                          {}},
            CellPasteCase{{"RtfHiddenText", [] { return clipboardWithRtf(hiddenTextRtf); }},
                          {"visible text", "2"},
                          {"c", "visible text"},
                          {}},
            CellPasteCase{{"RtfHiddenCellText", [] { return clipboardWithRtf(hiddenCellRtf); }},
                          {"a", "b", "2"},
                          {"c", "9", "a", "b"},
                          {}}),
        ::testing::Values(CellPasteTarget::selectedCell, CellPasteTarget::editedCell)),
    [](const ::testing::TestParamInfo<std::tuple<CellPasteCase, CellPasteTarget>> &info) {
        return std::string(std::get<0>(info.param).clipboard.name)
               + (std::get<1>(info.param) == CellPasteTarget::selectedCell ? "OntoASelectedCell" : "IntoAnEditedCell");
    });

// A click into a cell, then a Shift-click into another, selects the rectangle between them, which Ctrl+C in
// the field then copies.
TEST_F(TableItemViewTest, ClickThenShiftClickCopiesTheRange)
{
    // The corners (1, 1) and (2, 2) span two rows by two columns, hence four cells. They are
    // copied row by row, with tabs inside a row and a line break between rows.
    click(1, 1);
    click(2, 2, Qt::ShiftModifier);
    QApplication::processEvents();
    EXPECT_EQ(view->selection()->cells().size(), 4);
    auto *field = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_TRUE(field);
    QTest::keyClick(field, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->mimeData()->text(), QStringLiteral("b\t2\na\t10"));
}

TEST_F(TableItemViewTest, MenuTitlesFollowTheStateAndFocus)
{
    // No cell has the focus yet, so the two entries that select its row and column are off. The
    // indexes used below refer to this list, in which separators count too.
    EXPECT_EQ(menuTitles(), QStringList({"Insert Rows", "Insert Columns", "Delete Selected Rows", "Delete Selected Columns", "|",
                                         "Select Row(off)", "Select Column(off)", "Cut", "Copy", "Paste", "Export",
                                         "Text Alignment", "|", "Continuous Text Flow", "Position", "Show Legend",
                                         "Small Size"}));
    click(1, 1);
    // Brings the size, the legend and the text flow each into its other state. An entry names what
    // it would do, so "Small Size" becomes "Standard Size" and "Show Legend" becomes "Hide
    // Legend".
    view->viewState()->setObjectSize(QSizeF(50, 40));
    table->setShowLegend(true);
    view->viewState()->setTextFlow(true);
    const QStringList titles = menuTitles();
    EXPECT_EQ(titles.at(5), QStringLiteral("Select Row"));
    EXPECT_EQ(titles.at(6), QStringLiteral("Select Column"));
    EXPECT_EQ(titles.mid(13), QStringList({"Block Text Flow", "Position", "Hide Legend", "Standard Size"}));
    EXPECT_EQ(view->menuButton()->toolTip(), QStringLiteral("Table commands"));
}

// A document whose package cannot be written.
class ReadOnlyTableDocument : public OwningDocument
{
public:
    bool isReadOnly() const override { return true; }
};

// In a read-only document a table is shown, selected and copied, but nothing changes it: the entries that
// would are off, a click opens no cell's field, and the commands and keys that reach it anyway change
// nothing and record no undo step; Cut and Paste say why.
TEST_F(TableItemViewTest, ATableOfAReadOnlyDocumentIsShownButNeverChanged)
{
    ReadOnlyTableDocument readOnly;
    // The document gets the context the table lives in and is then registered, which is how the
    // view comes to treat the table as read-only.
    readOnly.setObjectContext(context.get());
    DocumentRegistry::registerDocument(&readOnly);
    const auto unregister = qScopeGuard([&readOnly] { DocumentRegistry::unregisterDocument(&readOnly); });
    std::vector<Alert> alerts;
    ItemViewDialogs::hooks().showAlert = [&alerts](const Alert &alert, QWidget *) { alerts.push_back(alert); };
    // Declared after `alerts`, so the hook that writes into that list is gone before the list is.
    const auto restoreHooks = qScopeGuard([] { ItemViewDialogs::hooks() = ItemViewDialogs::desktopHooks(); });
    auto shownTexts = [this] { return QList<QStringList>{headerTexts(), column(0), column(1)}; };
    const QList<QStringList> texts = shownTexts();
    const QSizeF size = view->viewState()->objectSize();

    // Besides the separators, Copy and Export alone are not marked "(off)".
    EXPECT_EQ(menuTitles(), QStringList({"Insert Rows(off)", "Insert Columns(off)", "Delete Selected Rows(off)",
                                         "Delete Selected Columns(off)", "|", "Select Row(off)", "Select Column(off)",
                                         "Cut(off)", "Copy", "Paste(off)", "Export", "Text Alignment(off)", "|",
                                         "Continuous Text Flow(off)", "Position(off)", "Show Legend(off)", "Small Size(off)"}));
    EXPECT_TRUE(view->grid()->property("readOnly").toBool());

    click(1, 1);
    QTest::mouseDClick(view->grid()->viewport(), Qt::LeftButton, Qt::NoModifier, centerOf(1, 1));
    QApplication::processEvents();
    EXPECT_EQ(view->grid()->cellEditor(), nullptr) << "no cell's field opens";
    QTest::keyClicks(view->grid(), QStringLiteral("typed"));
    EXPECT_NE(view->editor()->focusedCell(), nullptr) << "the clicked cell has the focus";

    // The clipboard holds a range that a writable table would accept, so the refusal comes from
    // the document and not from the data.
    auto *range = new QMimeData;
    range->setData(TableTransfer::tabSeparatedMimeType, QByteArrayLiteral("x\ty\nz\tw\n"));
    QApplication::clipboard()->setMimeData(range);
    QTest::keyClick(view->grid(), Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(view->grid(), Qt::Key_X, Qt::ControlModifier);
    QApplication::processEvents();
    // The paste comes first and the cut second, and the lines below read the alerts by that order.
    ASSERT_EQ(alerts.size(), 2u);
    EXPECT_EQ(alerts.at(0).messageText, QStringLiteral("The cells could not be pasted."));
    EXPECT_EQ(alerts.at(1).messageText, QStringLiteral("The cells could not be cut."));
    for (const Alert &alert : alerts)
        EXPECT_EQ(alert.informativeText, OwningDocument::readOnlyReason());

    // Gives the deleting and cutting commands a row to act on. The calls below go straight to the
    // editor, past the disabled menu entries, so the editor itself has to refuse them.
    view->selection()->setRows({view->viewState()->sortedTableRows().at(0)});
    TableEditor &editor = *view->editor();
    editor.insertRows();
    editor.insertColumns();
    editor.deleteSelectedRows();
    editor.applyCellsAlignment(TextAlignmentID::trailing);
    editor.toggleSize();
    editor.toggleLegend();
    editor.toggleTextFlow();
    EXPECT_EQ(editor.cutSelection(), nullptr);
    DragGesture *resize = view->resizeHandle()->gesture();
    // A drag by (60, 40), which would enlarge a table of a writable document.
    resize->press(QPointF(100, 100));
    resize->moveTo(QPointF(160, 140));
    resize->release();
    view->updateNow();
    EXPECT_EQ(shownTexts(), texts);
    EXPECT_EQ(view->viewState()->objectSize(), size);
    EXPECT_FALSE(table->showLegend());
    EXPECT_FALSE(view->viewState()->textFlow());
    EXPECT_FALSE(undoManager.canUndo());
}

TEST_F(TableItemViewTest, ResizeHandleGrowsTheShownSizeAndTheViewStateIsStoredWhenTheViewGoes)
{
    const QSizeF before = view->viewState()->objectSize();
    DragGesture *gesture = view->resizeHandle()->gesture();
    gesture->press(QPointF(100, 100));
    gesture->moveTo(QPointF(120, 110));
    gesture->moveTo(QPointF(140, 125));
    // The size follows the distance from the press, 140 - 100 = 40 and 125 - 100 = 25. Adding up
    // the steps from the start each time would give (60, 35). It changes during the drag, before
    // the release.
    EXPECT_EQ(view->viewState()->objectSize(), before + QSizeF(40, 25));
    gesture->release();
    EXPECT_FALSE(view->viewState()->isBeingMoved());

    // The view goes as its window is torn down: the state is written without announcing a change to
    // anyone and without marking the document edited.
    // Sorting rewrites the rows' order, an edit, and stores the sort mark at once.
    view->viewState()->setSortedColumnIndex(1);
    EXPECT_TRUE(table->viewState().contains("\"sortedColumnIndex\":1"));
    // Clears the changes made so far, so that hasChanges() at the end speaks of the view's
    // destruction alone.
    ASSERT_TRUE(context->save().ok());
    QList<double> widths = view->viewState()->columnWidths();
    // An easily recognized width that is looked for in the stored text after the view has gone.
    widths.last() = 77.5;
    view->viewState()->setColumnWidths(widths);
    // Created after the sort and the save, so it counts just the announcements that follow.
    QSignalSpy announcements(context.get(), &ObjectContext::objectsDidChange);
    view.reset();
    EXPECT_TRUE(table->viewState().contains("77.5"));
    // Pending changes would be announced later, so they are processed now. Otherwise a count of
    // zero might only mean that the announcement had not come yet.
    context->processPendingChanges();
    EXPECT_EQ(announcements.count(), 0);
    EXPECT_FALSE(context->hasChanges());
}

TEST_F(TableItemViewTest, TheAlignmentPopupOffersThreeChoicesAndAppliesTheChosenOne)
{
    click(2, 1);
    view->showAlignmentPopover();
    AlignmentPopover *popover = view->alignmentPopover();
    ASSERT_TRUE(popover);
    QStringList choices;
    for (const QRadioButton *button : popover->findChildren<QRadioButton *>())
        choices.append(button->text() + (button->isChecked() ? "*" : ""));
    // The star marks the checked button: the cell starts out centered.
    EXPECT_EQ(choices, QStringList({"Center*", "Leading", "Trailing"}));
    EXPECT_EQ(popover->size(), AlignmentPopover::fixedSize);
    popover->choose(TextAlignmentID::trailing);
    EXPECT_EQ(view->viewState()->sortedTableRows().at(1)->cells().at(0)->textAlignmentID(), TextAlignmentID::trailing)
        << "with nothing selected the focused cell takes it";
    popover->close();
}

} // namespace
// The grid takes the appearance of its window, also when it changes after the grid was first shown: a
// style sheet above the grid must not fix the palette of that moment on it.
TEST_F(TableItemViewTest, TheGridTakesTheAppearanceInForce)
{
    // Goes to the second scheme and back, so a palette that stuck at either change would differ in
    // the next pass.
    for (const qint64 scheme : {1, 2, 1}) {
        const QPalette appearance = *paletteForColorScheme(scheme);
        view->setPalette(appearance);
        QApplication::processEvents();
        EXPECT_EQ(view->grid()->viewport()->palette().color(QPalette::Base).name(), appearance.color(QPalette::Base).name()) << scheme;
        EXPECT_EQ(view->grid()->palette().color(QPalette::Text).name(), appearance.color(QPalette::Text).name()) << scheme;
    }
}

} // namespace qw::test

namespace qw::test {
namespace {

using PrintedTableTest = TablesFixture;

// The texts of every page of the PDF a widget renders into, one page.
QString printedText(QWidget &widget, const QString &path)
{
    {
        // The block ends the painter and then the writer, which completes the file before it is
        // loaded below.
        QPdfWriter writer(path);
        // The writer's default resolution is much finer than a screen's, so a widget drawn pixel
        // by pixel would come out tiny. It is set before the painter begins.
        writer.setResolution(96);
        QPainter painter(&writer);
        widget.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    }
    QPdfDocument pdf;
    // An EXPECT, since an ASSERT cannot be used in a function that returns a value. If loading
    // fails, the caller's text checks fail too.
    EXPECT_EQ(pdf.load(path), QPdfDocument::Error::None);
    QString text;
    for (int page = 0; page < pdf.pageCount(); ++page)
        text += pdf.getAllText(page).text();
    return text;
}

TEST_F(PrintedTableTest, APrintedTableShowsEveryCellScaledToTheTextWidthWithoutScrollBars)
{
    // Ten columns make the table wider than the text, and eighty rows make it far taller than the
    // stored frame.
    QStringList headers;
    for (int column = 1; column <= 10; ++column)
        headers.append(QStringLiteral("Heading%1").arg(column));
    QList<QStringList> rows;
    for (int row = 1; row <= 80; ++row) {
        QStringList values;
        for (int column = 1; column <= 10; ++column)
            values.append(QStringLiteral("r%1c%2").arg(row).arg(column));
        rows.append(values);
    }
    DataTable *table = makeTable(headers, rows);
    TableTestHost host;
    host.laidOutTextWidth = 420;
    ViewEnv env;
    env.print.printing = true;
    QWidget text;
    text.setAttribute(Qt::WA_DontShowOnScreen);
    text.resize(420, 200);
    // Owned by `text`, which deletes it. The host is declared before `text` and so is still there
    // when the view goes.
    auto *view = new TableItemView(table, &host, env, &text);
    // As stored for a small frame on screen: the printout does not follow it.
    view->viewState()->setObjectSize(QSizeF(200, 150));
    view->updateNow();
    text.show();
    QApplication::processEvents();

    PrintedTableGrid *printed = view->printedGrid();
    ASSERT_NE(printed, nullptr);
    EXPECT_TRUE(view->grid()->isHidden());
    const QSize whole = printed->wholeSize();
    EXPECT_GT(whole.width(), 420) << "The fixture's table must be wider than its text.";
    EXPECT_LE(host.frame.x() + view->width(), host.laidOutTextWidth) << "Scaled down, the table fits the text's width.";
    EXPECT_LT(printed->scale(), 1.0);
    // One pixel of tolerance, because the scaled height is rounded to a whole number.
    EXPECT_NEAR(printed->height(), whole.height() * printed->scale(), 1.0) << "Every row is shown, however tall.";
    // At least 15 pixels for each of the 80 rows before scaling, so the height really covers them
    // all.
    EXPECT_GT(whole.height(), 80 * 15);

    const QString pdfText = printedText(*printed, folder.filePath(QStringLiteral("table.pdf")));
    for (const QString &heading : headers)
        EXPECT_TRUE(pdfText.contains(heading)) << heading.toStdString();
    // The last row's last cell: if the print were cut off at the right or at the bottom, this text
    // would be missing.
    EXPECT_TRUE(pdfText.contains(QStringLiteral("r80c10")));
}

} // namespace
} // namespace qw::test
