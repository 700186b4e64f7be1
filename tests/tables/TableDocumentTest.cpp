#include "window/WindowTestSupport.h"

#include "items/TextHolder.h"
#include "model/DataTable.h"
#include "model/Page.h"
#include "tables/TableItemView.h"
#include "tables/TableViewState.h"
#include "window/ContentViewState.h"
#include "window/ParagraphItemHost.h"

#include <QApplication>

namespace {

// A host in a document's window at the window's scale.
class TableWindowHost : public QObject, public qw::ParagraphItemHost
{
public:
    QObject *lifetime() override { return this; }
    QRectF minExclusionPathRect() const override { return frame; }
    QRectF updateFrame(const QRectF &proposed) override { return frame = proposed; }
    qw::ContentViewState *contentViewState() const override { return window; }
    qw::ParagraphViewState *paragraphViewState() const override { return nullptr; }
    qw::ParagraphItemViewState *viewState() const override { return state; }
    void setViewState(qw::ParagraphItemViewState *viewState) override
    {
        state = viewState;
        viewState->setHost(this);
    }

    QRectF frame;
    qw::ContentViewState *window = nullptr;
    qw::ParagraphItemViewState *state = nullptr;
};

class TableDocumentTest : public WindowDocumentTest
{
protected:
    void SetUp() override
    {
        WindowDocumentTest::SetUp();
        window.setDocument(document);
        host.window = &window;
        table = qw::TextHolder(page()->sortedParagraphs().value(0)).attachTable(nullptr, 0);
        ASSERT_NE(table, nullptr);
        table->setSize(QSizeF(200, 150));
    }

    void TearDown() override
    {
        view.reset();
        WindowDocumentTest::TearDown();
    }

    void showTable()
    {
        view = std::make_unique<qw::TableItemView>(table, &host, qw::ViewEnv{document, &window, {}});
        view->updateNow();
    }

    qw::ContentViewState window;
    TableWindowHost host;
    qw::DataTable *table = nullptr;
    std::unique_ptr<qw::TableItemView> view;
};

TEST_F(TableDocumentTest, AZoomedWindowShowsTheTableLargerWithoutShrinkingIt)
{
    window.setScaleFactor(2.0);
    showTable();
    EXPECT_EQ(view->viewState()->objectSize(), QSizeF(400, 300));
    QApplication::processEvents();
    EXPECT_EQ(table->size(), QSizeF(200, 150));
}

TEST_F(TableDocumentTest, TheViewStateIsWrittenBeforeTheDocumentSaves)
{
    showTable();
    view->viewState()->setSortedColumnIndex(2);
    window.storeViewState();
    EXPECT_TRUE(table->viewState().contains("\"sortedColumnIndex\":2"));
}

} // namespace
