#include "TablesFixture.h"

#include "items/ItemPasteboard.h"
#include "media/DragGesture.h"
#include "media/ItemHandle.h"
#include "tables/AlignmentPopover.h"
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
#include <QMimeData>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

namespace qw::test {
namespace {

// A host that places the view where it is asked to, as a text would, and counts placements.
class TableTestHost : public QObject, public ParagraphItemHost
{
public:
    QObject *lifetime() override { return this; }
    QRectF minExclusionPathRect() const override { return frame; }
    QRectF updateFrame(const QRectF &proposed) override
    {
        ++placements;
        frame = proposed;
        return frame;
    }
    ContentViewState *contentViewState() const override { return nullptr; }
    ParagraphViewState *paragraphViewState() const override { return nullptr; }
    ParagraphItemViewState *viewState() const override { return state; }
    void setViewState(ParagraphItemViewState *viewState) override
    {
        state = viewState;
        viewState->setHost(this);
    }

    QRectF frame{40, 30, 200, 150};
    int placements = 0;
    ParagraphItemViewState *state = nullptr;
};

class TableItemViewTest : public TablesFixture
{
protected:
    void SetUp() override
    {
        TablesFixture::SetUp();
        undoManager.setGroupsByEvent(true);
        table = makeTable({"Word", "Count"}, {{"b", "2"}, {"a", "10"}, {"c", "9"}});
        view = std::make_unique<TableItemView>(table, &host, ViewEnv{});
        view->show();
        view->grid()->setFixedSize(400, 300);
        view->viewState()->setObjectSize(QSizeF(400, 300));
        view->updateNow();
        QApplication::processEvents();
    }

    void TearDown() override
    {
        view.reset();
        TablesFixture::TearDown();
    }

    QPoint centerOf(int row, int column) const
    {
        return view->grid()->visualRect(view->grid()->gridModel()->index(row, column)).center();
    }

    void click(int row, int column, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::mouseClick(view->grid()->viewport(), Qt::LeftButton, modifiers, centerOf(row, column));
    }

    QStringList menuTitles()
    {
        QMenu menu;
        TableMenu::fill(menu, *view);
        QStringList titles;
        for (const QAction *action : menu.actions())
            titles.append(action->isSeparator() ? QStringLiteral("|") : action->text() + (action->isEnabled() ? "" : "(off)"));
        return titles;
    }

    QStringList column(int c)
    {
        QStringList texts;
        for (const DataTableRow *row : view->viewState()->sortedTableRows())
            texts.append(row->cells().at(c)->text());
        return texts;
    }

    TableTestHost host;
    std::unique_ptr<TableItemView> view;
};

TEST_F(TableItemViewTest, ShowsNumberedRowsAndSortsFromTheHeader)
{
    const TableGridModel *model = view->grid()->gridModel();
    EXPECT_EQ(model->rowCount(), 4);
    EXPECT_EQ(model->columnCount(), 3);
    EXPECT_EQ(model->data(model->index(0, 1), Qt::DisplayRole).toString(), QStringLiteral("Word"));
    EXPECT_EQ(model->data(model->index(2, 0), Qt::DisplayRole).toString(), QStringLiteral("2"));

    const QPoint sortButton = view->grid()->sortButtonRect(0).center();
    QTest::mouseClick(view->grid()->viewport(), Qt::LeftButton, Qt::NoModifier, sortButton);
    view->updateNow();
    EXPECT_EQ(column(0), QStringList({"a", "b", "c"}));
    QTest::mouseClick(view->grid()->viewport(), Qt::LeftButton, Qt::NoModifier, sortButton);
    view->updateNow();
    EXPECT_EQ(column(0), QStringList({"c", "b", "a"}));
    EXPECT_EQ(view->grid()->gridModel()->data(view->grid()->gridModel()->index(1, 1), Qt::DisplayRole).toString(), "c")
        << "row numbers follow the display order";

    QTest::mouseClick(view->grid()->viewport(), Qt::LeftButton, Qt::AltModifier, view->grid()->sortButtonRect(1).center());
    EXPECT_EQ(view->selection()->columnIndexes(), QSet<qint64>({1}));
}

TEST_F(TableItemViewTest, RowNumbersSelectRowsAndTypingEditsACell)
{
    click(1, 0);
    click(3, 0, Qt::ShiftModifier);
    EXPECT_EQ(view->selection()->rows().size(), 3);

    click(2, 2);
    EXPECT_TRUE(view->selection()->rows().isEmpty()) << "a cell gaining the focus empties the row selection";
    QApplication::processEvents();
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_TRUE(editor);
    ASSERT_TRUE(view->grid()->isAncestorOf(editor)) << editor->metaObject()->className();
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("forty"));
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(column(1).at(1), QStringLiteral("forty"));
    EXPECT_TRUE(undoManager.canUndo());
}

TEST_F(TableItemViewTest, CopyAndPasteCellsThroughTheClipboard)
{
    view->selection()->setRows({view->viewState()->sortedTableRows().at(0)});
    view->grid()->setFocus();
    QTest::keyClick(view->grid(), Qt::Key_C, Qt::ControlModifier);
    const QMimeData *copied = QApplication::clipboard()->mimeData();
    ASSERT_TRUE(copied);
    EXPECT_TRUE(copied->hasFormat(TableTransfer::cellsMimeType));
    EXPECT_EQ(copied->text(), QStringLiteral("b\t2"));

    view->selection()->setRows({});
    view->selection()->setCells({view->viewState()->sortedTableRows().at(2)->cells().at(0)});
    QTest::keyClick(view->grid(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(column(0), QStringList({"b", "a", "b"}));
    EXPECT_EQ(column(1), QStringList({"", "", "2"})) << "a wider grid gets new columns right of the cell";
    EXPECT_EQ(column(2), QStringList({"2", "10", "9"}));
    EXPECT_EQ(undoManager.undoActionName(), QStringLiteral("Paste"));

    view->selection()->clear();
    QTest::keyClick(view->grid(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(ItemPasteboard::canRead(*QApplication::clipboard()->mimeData())) << "nothing selected copies the table";
}

TEST_F(TableItemViewTest, MenuTitlesFollowTheStateAndFocus)
{
    EXPECT_EQ(menuTitles(), QStringList({"Insert Rows", "Insert Columns", "Delete Selected Rows", "Delete Selected Columns", "|",
                                         "Select Row(off)", "Select Column(off)", "Cut", "Copy", "Paste", "Export",
                                         "Text Alignment", "|", "Continuous Text Flow", "Position", "Show Legend",
                                         "Small Size"}));
    click(1, 1);
    view->viewState()->setObjectSize(QSizeF(50, 40));
    table->setShowLegend(true);
    view->viewState()->setTextFlow(true);
    const QStringList titles = menuTitles();
    EXPECT_EQ(titles.at(5), QStringLiteral("Select Row"));
    EXPECT_EQ(titles.at(6), QStringLiteral("Select Column"));
    EXPECT_EQ(titles.mid(13), QStringList({"Block Text Flow", "Position", "Hide Legend", "Standard Size"}));
    EXPECT_EQ(view->menuButton()->toolTip(), QStringLiteral("Table commands"));
}

TEST_F(TableItemViewTest, ResizeHandleGrowsTheShownSizeAndTheViewStateIsStoredWhenTheViewGoes)
{
    const QSizeF before = view->viewState()->objectSize();
    DragGesture *gesture = view->resizeHandle()->gesture();
    gesture->press(QPointF(100, 100));
    gesture->moveTo(QPointF(120, 110));
    gesture->moveTo(QPointF(140, 125));
    EXPECT_EQ(view->viewState()->objectSize(), before + QSizeF(40, 25));
    gesture->release();
    EXPECT_FALSE(view->viewState()->isBeingMoved());

    view->viewState()->setSortedColumnIndex(1);
    view.reset();
    EXPECT_TRUE(table->viewState().contains("\"sortedColumnIndex\":1"));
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
    for (const qint64 scheme : {1, 2, 1}) {
        const QPalette appearance = *paletteForColorScheme(scheme);
        view->setPalette(appearance);
        QApplication::processEvents();
        EXPECT_EQ(view->grid()->viewport()->palette().color(QPalette::Base).name(), appearance.color(QPalette::Base).name()) << scheme;
        EXPECT_EQ(view->grid()->palette().color(QPalette::Text).name(), appearance.color(QPalette::Text).name()) << scheme;
    }
}

} // namespace qw::test
