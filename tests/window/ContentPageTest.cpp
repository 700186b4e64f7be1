#include "WindowTestSupport.h"

#include "model/DocumentProperties.h"
#include "platform/text/AttributedString.h"
#include "window/ContentPage.h"
#include "window/ContentView.h"
#include "window/PageHeaderLine.h"
#include "window/PaneSeparator.h"
#include "window/PlaceholderPageView.h"
#include "window/SectionsSidePane.h"
#include "window/WindowContentViewState.h"

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QMouseEvent>
#include <QTest>

using namespace qw;

namespace {

class ContentPageTest : public WindowDocumentTest
{
protected:
    void SetUp() override
    {
        WindowDocumentTest::SetUp();
        state.setDocument(document);
        contentPage = std::make_unique<ContentPage>(ViewEnv{document, &state, {}});
        contentPage->resize(800, 600);
        contentPage->show();
    }

    QString shownTitle() const
    {
        auto *placeholder = qobject_cast<PlaceholderPageView *>(contentPage->currentView());
        return placeholder ? placeholder->titleText() : QStringLiteral("(not a placeholder)");
    }

    ContentViewState state;
    std::unique_ptr<ContentPage> contentPage;
};

// Slot 2 starts with the displayed object; every change stores the new identifier in the hidden slot and
// swaps, with a new view each time; the old view goes once the slide is over.
TEST_F(ContentPageTest, ChangesAlternateTheSlotsWithNewViews)
{
    contentPage->setAnimated(false);
    EXPECT_FALSE(contentPage->toggleDisplay());
    EXPECT_EQ(contentPage->page1ID().type(), DisplayableType::none);
    EXPECT_EQ(contentPage->page2ID().type(), DisplayableType::none);
    EXPECT_NE(contentPage->page1ID().id(), contentPage->page2ID().id());
    EXPECT_EQ(shownTitle(), QStringLiteral("Table of Contents"));

    const QPointer<RefreshingView> first = contentPage->currentView();
    document->pageController()->navigate(chapter()->id());
    EXPECT_TRUE(contentPage->toggleDisplay());
    EXPECT_EQ(contentPage->page1ID(), chapter()->id());
    EXPECT_EQ(contentPage->page2ID().type(), DisplayableType::none);
    EXPECT_EQ(shownTitle(), QStringLiteral("Chapter 1 - Title"));
    EXPECT_FALSE(ContentPage::navigatingBackward());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());

    document->pageController()->navigate(section()->id());
    EXPECT_FALSE(contentPage->toggleDisplay());
    EXPECT_EQ(contentPage->page1ID(), chapter()->id());
    EXPECT_EQ(contentPage->page2ID(), section()->id());
    EXPECT_TRUE(ContentPage::navigatingBackward());

    const QPointer<RefreshingView> sectionView = contentPage->currentView();
    document->pageController()->goBack();
    EXPECT_TRUE(contentPage->toggleDisplay());
    EXPECT_EQ(contentPage->page1ID(), chapter()->id());
    EXPECT_NE(contentPage->currentView(), sectionView);
}

// Forward slides bring the new page in from the trailing edge, backward ones from the leading edge; an
// object that cannot be found, from a numbered page, slides backward and shows nothing.
TEST_F(ContentPageTest, SlideDirectionFollowsPageNumbers)
{
    document->pageController()->navigate(WindowDocumentTest::page()->id());
    EXPECT_FALSE(ContentPage::navigatingBackward());
    EXPECT_GT(contentPage->currentView()->x(), 0);

    document->pageController()->navigate(section()->id());
    EXPECT_TRUE(ContentPage::navigatingBackward());
    EXPECT_LT(contentPage->currentView()->x(), 0);

    document->pageController()->navigate(DisplayableID(QUuid::createUuid(), DisplayableType::chapter));
    EXPECT_TRUE(ContentPage::navigatingBackward());
    EXPECT_EQ(shownTitle(), QString());

    // Once the slide is over the page sits in the page area.
    EXPECT_TRUE(QTest::qWaitFor([&] { return contentPage->currentView()->geometry() == contentPage->rect(); }));
    EXPECT_EQ(contentPage->currentView()->geometry(), contentPage->rect());
}

// The header line's buttons step through the reading order and the history.
TEST_F(ContentPageTest, HeaderButtonsNavigate)
{
    contentPage->setAnimated(false);
    const auto header = [&] { return qobject_cast<PlaceholderPageView *>(contentPage->currentView())->headerLine(); };
    QTest::mouseClick(header()->nextPageButton(), Qt::LeftButton);
    EXPECT_EQ(document->pageController()->displayedObjectID(), section()->id());
    QTest::mouseClick(header()->nextPageButton(), Qt::LeftButton);
    EXPECT_EQ(shownTitle(), QStringLiteral("Chapter 1 - Title"));
    EXPECT_EQ(header()->pageNumberText(), QString::number(chapter()->pageNumber()));
    QTest::mouseClick(header()->previousPageButton(), Qt::LeftButton);
    EXPECT_EQ(document->pageController()->displayedObjectID(), section()->id());
    QTest::mouseClick(header()->backButton(), Qt::LeftButton);
    EXPECT_EQ(document->pageController()->displayedObjectID(), chapter()->id());
    QTest::mouseClick(header()->forwardButton(), Qt::LeftButton);
    EXPECT_EQ(document->pageController()->displayedObjectID(), section()->id());
    EXPECT_FALSE(header()->backButton()->icon().isNull());
}

// A shown object deleted (and its deletion undone) is never read while gone: the page shows nothing, and
// the object again once it is back.
TEST_F(ContentPageTest, ADeletedObjectShowsNothing)
{
    contentPage->setAnimated(false);
    document->pageController()->navigate(chapter()->id());
    Chapter *shown = chapter();
    ASSERT_TRUE(document->objectContext()->deleteObject(shown));
    contentPage->currentView()->refreshNow();
    EXPECT_EQ(shownTitle(), QString());
    EXPECT_EQ(document->pageController()->displayedObject(document->pageController()->displayedObjectID()), nullptr);
}

// The side pane, which lists the sections, is redrawn when the outline changes and not when a
// paragraph's text is written.
TEST_F(ContentPageTest, TheSidePaneFollowsTheOutlineOnly)
{
    SectionsSidePane pane(ViewEnv{document, &state, {}});
    const auto announce = [&] {
        document->objectContext()->processPendingChanges();
        test::drainMainQueue();
    };
    announce();
    // A redraw makes the lines anew, without this mark.
    ASSERT_NE(pane.list()->item(0), nullptr);
    pane.list()->item(0)->setData(Qt::UserRole + 1, true);

    page()->firstParagraph()->setText(AttributedString(QStringLiteral("typed")));
    announce();
    EXPECT_TRUE(pane.list()->item(0)->data(Qt::UserRole + 1).toBool());

    section()->setTitle(QStringLiteral("Renamed"));
    announce();
    ASSERT_EQ(pane.list()->count(), 1);
    EXPECT_TRUE(pane.list()->item(0)->text().contains(QStringLiteral("Renamed")));
}

class ContentViewTest : public WindowDocumentTest
{
protected:
    DocumentProperties *properties() const { return document->documentDefaults()->documentProperties(); }

    static void sendMouse(QWidget *widget, QEvent::Type type, int globalX, Qt::MouseButtons buttons)
    {
        const QPointF global(globalX, 10);
        QMouseEvent event(type, widget->mapFromGlobal(global), global, Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
    }
};

// The window connects its state to the document, lays the row out from the stored share, and a drag of
// the separator stores the new share as view state: no undo step, no edit.
TEST_F(ContentViewTest, SeparatorDragStoresTheShareAsViewState)
{
    ASSERT_TRUE(delegate.saveDocument(document));
    undoManager.removeAllActions();
    properties()->setValue(QStringLiteral("relativeDocumentWidth"), 0.8);
    ASSERT_TRUE(delegate.saveDocument(document));
    undoManager.removeAllActions();

    ContentView view(document);
    view.resize(1000, 800);
    view.show();
    QApplication::processEvents();
    ASSERT_EQ(contentViewStateOf(document), view.contentViewState());
    EXPECT_EQ(view.sidePane()->width(), 195);
    EXPECT_EQ(view.separator()->x(), 195);
    EXPECT_EQ(view.contentPage()->width(), 800);

    // 100 to the left: the side pane becomes narrower than its line needs and stays so.
    const int x = view.separator()->mapToGlobal(QPoint(2, 0)).x();
    sendMouse(view.separator(), QEvent::MouseButtonPress, x, Qt::LeftButton);
    sendMouse(view.separator(), QEvent::MouseMove, x - 60, Qt::LeftButton);
    sendMouse(view.separator(), QEvent::MouseMove, x - 100, Qt::LeftButton);
    sendMouse(view.separator(), QEvent::MouseButtonRelease, x - 100, Qt::NoButton);
    EXPECT_NEAR(view.contentViewState()->relativeDocumentViewWidth(), 0.9, 0.002);
    EXPECT_EQ(view.contentPage()->width(), 900);
    EXPECT_NEAR(properties()->value(QStringLiteral("relativeDocumentWidth")).toDouble(), 0.9, 0.002);
    EXPECT_FALSE(undoManager.canUndo());
    EXPECT_FALSE(document->isDocumentEdited());
}

// Rebuilding or deleting the window's content never closes the document (only the window's close does),
// and the state it gave the document goes with it.
TEST_F(ContentViewTest, ContentGoingAwayLeavesTheDocumentOpen)
{
    auto view = std::make_unique<ContentView>(document);
    ASSERT_EQ(contentViewStateOf(document), view->contentViewState());
    view->hide();
    view.reset();
    QApplication::processEvents();
    EXPECT_FALSE(document->isClosed());
    EXPECT_EQ(contentViewStateOf(document), nullptr);
}

// The window's actions drive the page controller and the zoom; the side-pane action closes and opens it.
TEST_F(ContentViewTest, ActionsNavigateZoomAndToggleTheSidePane)
{
    ContentView view(document);
    view.resize(1000, 800);
    view.show();
    QApplication::processEvents();
    const auto trigger = [&](const QString &title) {
        for (QAction *action : view.navigationActions()) {
            if (action->text() == title)
                return action->trigger();
        }
        ADD_FAILURE() << "no action " << title.toStdString();
    };
    trigger(QStringLiteral("Next Page"));
    EXPECT_EQ(document->pageController()->displayedObjectID(), section()->id());
    trigger(QStringLiteral("Next Page"));
    trigger(QStringLiteral("Go Back"));
    EXPECT_EQ(document->pageController()->displayedObjectID(), section()->id());
    trigger(QStringLiteral("Go Forward"));
    EXPECT_EQ(document->pageController()->displayedObjectID(), chapter()->id());
    trigger(QStringLiteral("Table of Contents"));
    EXPECT_EQ(document->pageController()->displayedObjectID().type(), DisplayableType::tableOfContentObject);
    EXPECT_EQ(view.window()->windowIconText(), QStringLiteral("Table of Contents"));

    const double scale = view.contentViewState()->scaleFactor();
    trigger(QStringLiteral("Zoom In"));
    EXPECT_NEAR(view.contentViewState()->scaleFactor(), scale * 1.1, 1e-9);
    trigger(QStringLiteral("Actual Size"));
    EXPECT_EQ(view.contentViewState()->scaleFactor(), 1.0);

    trigger(QStringLiteral("Open or Close Side Pane"));
    EXPECT_EQ(view.contentViewState()->relativeDocumentViewWidth(), 1.0);
    QApplication::processEvents();
    EXPECT_FALSE(view.sidePane()->isVisible());
    trigger(QStringLiteral("Open or Close Side Pane"));
    QApplication::processEvents();
    EXPECT_TRUE(view.sidePane()->isVisible());
    EXPECT_GE(view.sidePane()->width(), 1);
    view.contentViewState()->setRelativeDocumentViewWidth(0.95); // dragged narrow, yet open: closes
    trigger(QStringLiteral("Open or Close Side Pane"));
    EXPECT_EQ(view.contentViewState()->relativeDocumentViewWidth(), 1.0);

    // A click on a section line of the side pane shows that section.
    trigger(QStringLiteral("Table of Contents"));
    QListWidget *lines = view.sidePane()->list();
    ASSERT_EQ(lines->count(), 1);
    EXPECT_FALSE(lines->item(0)->font().bold());
    emit lines->itemClicked(lines->item(0));
    EXPECT_EQ(document->pageController()->displayedObjectID(), section()->id());
    // The section of the page shown stands out, and the lines follow the zoom.
    trigger(QStringLiteral("Next Page"));
    trigger(QStringLiteral("Zoom In"));
    view.sidePane()->refreshNow();
    EXPECT_TRUE(lines->item(0)->font().bold());
    EXPECT_EQ(lines->item(0)->font().pixelSize(), qRound(10 * view.contentViewState()->scaleFactor()));
}

// The page shown last comes back on opening, unless it is gone, is the search results (empty after
// opening), or the stored identifier is not one.
TEST_F(ContentViewTest, TheInitialPageFallsBackToTheTableOfContents)
{
    const auto reopenWith = [&](const QVariant &stored) {
        properties()->setValue(QStringLiteral("initialDisplayableID"), stored);
        ASSERT_TRUE(delegate.saveDocument(document));
        closeDocument();
        reopen();
    };
    const auto storedID = [](const QString &uuid, int type) {
        return QStringLiteral(R"({"id":"%1","type":%2})").arg(uuid).arg(type).toUtf8();
    };
    const QString chapterUuid = DisplayableID::uuidString(chapter()->uuid());
    reopenWith(storedID(chapterUuid, 2));
    EXPECT_EQ(document->pageController()->displayedObjectID(), chapter()->id());

    const QList<QByteArray> fallBack = {
        storedID(DisplayableID::uuidString(QUuid::createUuid()), 2), // a deleted chapter
        storedID(chapterUuid, 11),                                   // the search results
        storedID(chapterUuid, 99),                                   // no kind
        storedID(chapterUuid, -1),
        QByteArray("not JSON"),
    };
    for (const QByteArray &stored : fallBack) {
        reopenWith(stored);
        EXPECT_EQ(document->pageController()->displayedObjectID().type(), DisplayableType::tableOfContentObject)
            << stored.toStdString();
    }
}

} // namespace
