#include "commands/OutlineCommandTestSupport.h"

#include "app/PackageTestSupport.h"
#include "app/PermissionTestSupport.h"
#include "app/PersistentDocument.h"

#include "items/TextHolder.h"
#include "model/DataTable.h"
#include "model/DataTableRow.h"
#include "model/TableCell.h"
#include "model/Page.h"
#include "structure/PageViewRegistration.h"
#include "structure/ParagraphView.h"
#include "tables/TableGridView.h"
#include "tables/TableItemView.h"
#include "tables/TableSelection.h"
#include "tables/TableViews.h"
#include "text/ParagraphTextEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMimeData>
#include <QPointer>
#include <QTest>

namespace qw::test {
namespace {

// A document window with the application's table views and Table menu, whose first page holds a table.
class TableWindowTest : public commandtest::OutlineCommandTest
{
protected:
    TableWindowTest()
    {
        registerPageViews();
        registerTableViews();
        installTableMenu(commands);
    }

    void SetUp() override
    {
        OutlineCommandTest::SetUp();
        page = firstSection(*document)->firstChapter()->firstPage();
        ASSERT_NE(page, nullptr);
        table = TextHolder(page->firstParagraph()).attachTable(nullptr, 0);
        ASSERT_NE(table, nullptr);
        showFirstParagraph(*document, window);
    }

    // Shows the document's first page in its window, with the page's first paragraph open.
    void showFirstParagraph(QuirewrightDocument &shown, QWidget *shownWindow)
    {
        shown.pageController()->navigate(firstSection(shown)->firstChapter()->firstPage()->id());
        shownWindow->show();
        QApplication::setActiveWindow(shownWindow);
        settle();
        ParagraphView *paragraphView = shownWindow->findChild<ParagraphView *>();
        ASSERT_NE(paragraphView, nullptr);
        paragraphView->handleArrowTap(Qt::NoModifier);
        settle();
    }

    // Clicks the cell at grid row `row`, column `column` (row 0 and column 0 are the header line and the row
    // numbers) and types `text` into its field, without ending the edit.
    void typeIntoCell(TableItemView &view, int row, int column, const QString &text)
    {
        view.updateNow();
        TableGridView *grid = view.grid();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier,
                          grid->visualRect(grid->model()->index(row, column)).center());
        settle();
        auto *field = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        ASSERT_TRUE(field && grid->isAncestorOf(field));
        QTest::keyClicks(field, text);
    }

    // The texts of the table's cells in the store of the package at `package`.
    static QStringList storedCellTexts(const QString &package)
    {
        auto opened = PersistentDocument::openStoreFile(package + QStringLiteral("/contents.qwrsq"),
                                                        PersistentStore::OpenMode::ReadOnly);
        if (!opened)
            return {QStringLiteral("<unreadable: %1>").arg(opened.error().localizedDescription)};
        const Result<QList<TableCell *>> cells = (*opened)->objectContext()->fetch<TableCell>(TableCell::fetchRequest());
        QStringList texts;
        for (const TableCell *cell : cells ? *cells : QList<TableCell *>()) {
            if (!cell->text().isEmpty())
                texts.append(cell->text());
        }
        return texts;
    }

    Page *page = nullptr;
    DataTable *table = nullptr;
};

// A cell being edited keeps what was typed however its field goes: the page left, a table command, the
// document saved, the window closed.
TEST_F(TableWindowTest, TypedCellTextSurvivesLeavingThePage)
{
    QPointer<TableItemView> view = window->findChild<TableItemView *>();
    ASSERT_TRUE(view);
    typeIntoCell(*view, 1, 1, QStringLiteral("zz"));
    ASSERT_TRUE(trigger(commandIds::tableOfContents));
    EXPECT_TRUE(QTest::qWaitFor([&view] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return !view;
    }));
    EXPECT_EQ(table->rows().constFirst()->cells().constFirst()->text(), QStringLiteral("zz"));
}

TEST_F(TableWindowTest, TypedCellTextIsCommittedBeforeATableCommandAndASave)
{
    TableItemView *view = window->findChild<TableItemView *>();
    ASSERT_NE(view, nullptr);
    typeIntoCell(*view, 1, 2, QStringLiteral("before rows"));
    ASSERT_TRUE(trigger(QStringLiteral("table.insertRows")));
    settle();
    EXPECT_TRUE(table->rows().constFirst()->cells().at(1)->text() == QStringLiteral("before rows")
                || table->rows().at(1)->cells().at(1)->text() == QStringLiteral("before rows"));
    EXPECT_EQ(document->undoManager()->undoActionName(), QStringLiteral("Insert Rows"));

    typeIntoCell(*view, 2, 1, QStringLiteral("Anna"));
    ASSERT_TRUE(trigger(commandIds::saveDocument));
    EXPECT_TRUE(storedCellTexts(document->packagePath()).contains(QStringLiteral("Anna")));
}

TEST_F(TableWindowTest, ClosingTheWindowWithACellInEditingSavesItsText)
{
    TableItemView *view = window->findChild<TableItemView *>();
    ASSERT_NE(view, nullptr);
    typeIntoCell(*view, 1, 1, QStringLiteral("Anna"));
    const QString package = document->packagePath();
    EXPECT_TRUE(trigger(commandIds::closeDocument));
    settle();
    EXPECT_TRUE(app.delegate().documents().isEmpty());
    EXPECT_EQ(storedCellTexts(package), QStringList({QStringLiteral("Anna")}));
}

// The Table menu offers the table's Cut, Copy and Paste; with cells selected, the Edit menu's Paste in a
// cell's field is the table's too.
TEST_F(TableWindowTest, TheMenusPasteIntoTheSelectedCells)
{
    TableItemView *view = window->findChild<TableItemView *>();
    ASSERT_NE(view, nullptr);
    view->updateNow();
    TableGridView *grid = view->grid();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ShiftModifier, grid->visualRect(grid->model()->index(1, 1)).center());
    settle();
    ASSERT_TRUE(qobject_cast<QLineEdit *>(QApplication::focusWidget()));
    ASSERT_EQ(view->selection()->cells().size(), 1);
    for (const QString &id : {QStringLiteral("table.cut"), QStringLiteral("table.copy"), QStringLiteral("table.paste")})
        EXPECT_TRUE(isEnabled(id)) << qPrintable(id);

    auto pasteThrough = [&](const QString &id, const QString &tabSeparated) {
        auto *data = new QMimeData;
        data->setData(QStringLiteral("text/tab-separated-values"), tabSeparated.toUtf8());
        QApplication::clipboard()->setMimeData(data);
        EXPECT_TRUE(trigger(id)) << qPrintable(id);
        view->updateNow();
        return table->rows().constFirst()->cells().constFirst()->text();
    };
    EXPECT_EQ(pasteThrough(QStringLiteral("table.paste"), QStringLiteral("from the table menu")), QStringLiteral("from the table menu"));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ShiftModifier, grid->visualRect(grid->model()->index(2, 1)).center());
    settle();
    ASSERT_TRUE(qobject_cast<QLineEdit *>(QApplication::focusWidget()));
    ASSERT_EQ(view->selection()->cells().size(), 2);
    EXPECT_EQ(pasteThrough(commandIds::paste, QStringLiteral("from the edit menu\nand on")), QStringLiteral("from the edit menu"));
    EXPECT_EQ(table->rows().at(1)->cells().constFirst()->text(), QStringLiteral("and on"));
}

// In a read-only document the Table menu offers only what reads the table, the Edit menu's Cut and Paste
// are off on its cells and in its text, and its preferences, which the document would store, do not open.
TEST_F(TableWindowTest, AReadOnlyDocumentsMenusOfferNothingThatChangesIt)
{
    commands.setDocumentPreferencesOpener([](QuirewrightDocument &) {});
    EXPECT_TRUE(isEnabled(commandIds::documentPreferences));
    const QString package = document->packagePath();
    ASSERT_TRUE(trigger(commandIds::closeDocument));
    permissiontest::openWorkingFoldersToOrdinaryUser(root.path(), base);
    const auto before = packagetest::treeState(package);
    const permissiontest::ReadOnlyPackageScope readOnly(package);
    ASSERT_TRUE(readOnly.active()) << "The test runs as root and could not act as an ordinary user.";
    QuirewrightDocument *shown = app.delegate().openDocument(package);
    ASSERT_TRUE(shown && shown->isReadOnly());
    showFirstParagraph(*shown, app.windowForDocument(shown));
    TableItemView *view = app.windowForDocument(shown)->findChild<TableItemView *>();
    ASSERT_NE(view, nullptr);
    view->updateNow();
    EXPECT_FALSE(isEnabled(commandIds::documentPreferences));

    QApplication::clipboard()->setText(QStringLiteral("pasted"));
    TableGridView *grid = view->grid();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ShiftModifier, grid->visualRect(grid->model()->index(1, 1)).center());
    settle();
    ASSERT_EQ(QApplication::focusWidget(), grid);
    ASSERT_EQ(view->selection()->cells().size(), 1);
    for (const QString &id : {QStringLiteral("table.selectRow"), QStringLiteral("table.copy"), QStringLiteral("table.export"),
                              commandIds::copy})
        EXPECT_TRUE(isEnabled(id)) << qPrintable(id);
    for (const QString &id :
         {QStringLiteral("table.insertRows"), QStringLiteral("table.insertColumns"), QStringLiteral("table.deleteRows"),
          QStringLiteral("table.deleteColumns"), QStringLiteral("table.cut"), QStringLiteral("table.paste"),
          QStringLiteral("table.textAlignment"), QStringLiteral("table.textFlow"), QStringLiteral("table.position"),
          QStringLiteral("table.legend"), QStringLiteral("table.size"), commandIds::cut, commandIds::paste})
        EXPECT_FALSE(isEnabled(id)) << qPrintable(id);

    auto *text = app.windowForDocument(shown)->findChild<ParagraphTextEdit *>();
    ASSERT_NE(text, nullptr);
    text->setFocus();
    settle();
    EXPECT_TRUE(isEnabled(commandIds::copy));
    EXPECT_FALSE(isEnabled(commandIds::cut));
    EXPECT_FALSE(isEnabled(commandIds::paste));
    ASSERT_TRUE(trigger(commandIds::closeDocument));
    EXPECT_EQ(packagetest::treeState(package), before);
}

// Leaving the page while a cell is being edited destroys the table's view with the focus in its cell
// editor; the Table menu, which follows every focus change, must not reach the half-destroyed view.
TEST_F(TableWindowTest, LeavingThePageWithACellInEditingKeepsTheProgramRunning)
{
    QPointer<TableItemView> view = window->findChild<TableItemView *>();
    ASSERT_TRUE(view);
    view->updateNow();
    TableGridView *grid = view->grid();
    const QRect cell = grid->visualRect(grid->model()->index(1, 1));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    settle();
    ASSERT_TRUE(qobject_cast<QLineEdit *>(QApplication::focusWidget()))
        << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "no focus");
    ASSERT_TRUE(grid->isAncestorOf(QApplication::focusWidget()));
    ASSERT_EQ(TableItemView::focused(), view.data());

    ASSERT_TRUE(trigger(commandIds::tableOfContents));
    // The page slides out, and goes when the slide ends.
    EXPECT_TRUE(QTest::qWaitFor([&view] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return !view;
    }));
    EXPECT_EQ(TableItemView::focused(), nullptr);
    EXPECT_FALSE(isEnabled(QStringLiteral("table.size")));
}

} // namespace
} // namespace qw::test
