#include "commands/OutlineCommandTestSupport.h"

#include "items/TextHolder.h"
#include "media/ItemLegend.h"
#include "media/ItemView.h"
#include "media/MediaViews.h"
#include "model/DataTable.h"
#include "model/Figure.h"
#include "model/Movie.h"
#include "model/PDFObject.h"
#include "model/Page.h"
#include "platform/UndoManager.h"
#include "structure/PageViewRegistration.h"
#include "structure/ParagraphView.h"
#include "tables/TableGridView.h"
#include "tables/TableItemView.h"
#include "tables/TableViews.h"

#include <QApplication>

#include <functional>

namespace qw::test {
namespace {

// How one kind of item is given to the page's paragraph, and how its legend is switched as the user does
// it: a table through the window's Table menu, the others through their view's command menu.
struct LegendKind
{
    const char *name;
    std::function<ParagraphItem *(const TextHolder &)> attach;
    bool isTable = false;
};

void PrintTo(const LegendKind &kind, std::ostream *out)
{
    *out << kind.name;
}

const LegendKind legendKinds[] = {
    {"table", [](const TextHolder &holder) -> ParagraphItem * { return holder.attachTable(nullptr, 0); }, true},
    {"figure", [](const TextHolder &holder) -> ParagraphItem * { return holder.attachFigure(nullptr, 0); }},
    {"movie",
     [](const TextHolder &holder) -> ParagraphItem * {
         Movie *movie = holder.createMovie();
         holder.attachMovie(movie, 0);
         return movie;
     }},
    {"PDF",
     [](const TextHolder &holder) -> ParagraphItem * {
         PDFObject *pdf = holder.createPDFObject();
         holder.attachPDFObject(pdf, 0);
         return pdf;
     }},
};

// A document window with the application's item views and Table menu, whose page shows one paragraph
// holding one item without its legend.
class ItemLegendWindowTest : public commandtest::OutlineCommandTest, public ::testing::WithParamInterface<LegendKind>
{
protected:
    ItemLegendWindowTest()
    {
        registerPageViews();
        registerMediaViews();
        registerTableViews();
        installTableMenu(commands);
    }

    void SetUp() override
    {
        OutlineCommandTest::SetUp();
        Page *page = firstSection(*document)->firstChapter()->firstPage();
        ASSERT_NE(page, nullptr);
        document->undoManager()->disableUndoRegistration();
        item = GetParam().attach(TextHolder(page->firstParagraph()));
        ASSERT_NE(item, nullptr);
        item->setShowLegend(false);
        context->processPendingChanges();
        document->undoManager()->enableUndoRegistration();
        document->pageController()->navigate(page->id());
        window->show();
        QApplication::setActiveWindow(window);
        settle();
        auto *paragraphView = window->findChild<ParagraphView *>();
        ASSERT_NE(paragraphView, nullptr);
        paragraphView->handleArrowTap(Qt::NoModifier);
        settleViews();
        if (GetParam().isTable) {
            tableView = window->findChild<TableItemView *>();
            ASSERT_NE(tableView, nullptr);
            view = tableView;
            legend = tableView->legend();
        } else {
            itemView = window->findChild<ItemView *>();
            ASSERT_NE(itemView, nullptr);
            view = itemView;
            legend = itemView->legend();
        }
    }

    // The item views lay themselves out after the event, and the text follows them an event later.
    void settleViews()
    {
        for (int round = 0; round < 4; ++round) {
            settle();
            QApplication::processEvents();
        }
    }

    void toggleLegend()
    {
        if (tableView) {
            tableView->grid()->setFocus();
            settle();
            ASSERT_TRUE(trigger(QStringLiteral("table.legend")));
        } else {
            itemView->commands().toggleLegend();
        }
        settleViews();
    }

    // The text the view stands in holds the whole of it, its legend included.
    ::testing::AssertionResult textHoldsTheView() const
    {
        const QRect room = view->parentWidget()->rect();
        if (room.contains(view->geometry()))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the view at " << view->geometry().y() << " with height "
                                             << view->height() << " overruns its text of height " << room.height();
    }

    ParagraphItem *item = nullptr;
    TableItemView *tableView = nullptr;
    ItemView *itemView = nullptr;
    QWidget *view = nullptr;
    ItemLegend *legend = nullptr;
};

// Showing the legend, undoing that and redoing it show and hide the legend at once, the text around the
// item growing and shrinking with it: the page need not be shown again.
TEST_P(ItemLegendWindowTest, ShowLegendAndItsUndoShowAndHideTheLegendAtOnce)
{
    ASSERT_FALSE(legend->isVisibleTo(view));
    const int textHeightWithout = view->parentWidget()->height();

    toggleLegend();
    ASSERT_TRUE(item->showLegend());
    EXPECT_TRUE(legend->isVisibleTo(view));
    EXPECT_TRUE(textHoldsTheView());
    EXPECT_GT(view->parentWidget()->height(), textHeightWithout);

    document->undoManager()->undo();
    settleViews();
    ASSERT_FALSE(item->showLegend());
    EXPECT_FALSE(legend->isVisibleTo(view));
    EXPECT_EQ(view->parentWidget()->height(), textHeightWithout) << "the text kept the hidden legend's room";

    document->undoManager()->redo();
    settleViews();
    ASSERT_TRUE(item->showLegend());
    EXPECT_TRUE(legend->isVisibleTo(view));
    EXPECT_TRUE(textHoldsTheView());

    toggleLegend();
    ASSERT_FALSE(item->showLegend());
    EXPECT_FALSE(legend->isVisibleTo(view));
    EXPECT_EQ(view->parentWidget()->height(), textHeightWithout) << "Hide Legend left the legend's room";
}

INSTANTIATE_TEST_SUITE_P(EveryKind, ItemLegendWindowTest, ::testing::ValuesIn(legendKinds),
                         [](const ::testing::TestParamInfo<LegendKind> &kind) { return std::string(kind.param.name); });

} // namespace
} // namespace qw::test
