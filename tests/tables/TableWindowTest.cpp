#include "commands/OutlineCommandTestSupport.h"

#include "items/TextHolder.h"
#include "model/DataTable.h"
#include "model/Page.h"
#include "structure/PageViewRegistration.h"
#include "structure/ParagraphView.h"
#include "tables/TableGridView.h"
#include "tables/TableItemView.h"
#include "tables/TableViews.h"

#include <QApplication>
#include <QLineEdit>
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
        document->pageController()->navigate(page->id());
        window->show();
        QApplication::setActiveWindow(window);
        settle();
        ParagraphView *paragraphView = window->findChild<ParagraphView *>();
        ASSERT_NE(paragraphView, nullptr);
        paragraphView->handleArrowTap(Qt::NoModifier);
        settle();
    }

    Page *page = nullptr;
    DataTable *table = nullptr;
};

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
