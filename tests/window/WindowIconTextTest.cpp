#include "WindowTestSupport.h"

#include "model/Page.h"
#include "support/OutlineBuilder.h"
#include "window/ContentView.h"

#include <QApplication>

using namespace qw;

namespace {

using WindowIconTextTest = WindowDocumentTest;

// The window's icon text names the page shown with its number and title, and follows a deletion, move or
// rename that changes them while the page stays shown.
TEST_F(WindowIconTextTest, FollowsTheShownPagesNumberAndTitle)
{
    ObjectContext *context = document->objectContext();
    Page *first = page();
    first->setTitle(QStringLiteral("Intro"));
    Page *second = test::insertPage(*context, chapter(), first->pageSortNumber() + 1);
    second->setTitle(QStringLiteral("Method"));

    ContentView view(document);
    view.resize(800, 600);
    view.show();
    QApplication::processEvents();
    document->pageController()->navigate(second->id());
    EXPECT_EQ(view.window()->windowIconText(), QStringLiteral("Page 2 - Method"));

    const auto afterChange = [&] {
        context->processPendingChanges();
        test::drainMainQueue();
        return view.window()->windowIconText();
    };
    second->setPageSortNumber(first->pageSortNumber() - 1);
    EXPECT_EQ(afterChange(), QStringLiteral("Page 1 - Method")) << "moved before the first page";
    second->setTitle(QStringLiteral("Methods"));
    EXPECT_EQ(afterChange(), QStringLiteral("Page 1 - Methods")) << "renamed";
    second->setPageSortNumber(first->pageSortNumber() + 1);
    EXPECT_EQ(afterChange(), QStringLiteral("Page 2 - Methods")) << "moved back";
    undoManager.setGroupsByEvent(false);
    undoManager.beginUndoGrouping();
    ASSERT_TRUE(context->deleteObject(first).ok());
    undoManager.endUndoGrouping();
    EXPECT_EQ(afterChange(), QStringLiteral("Page 1 - Methods")) << "the page before it deleted";
    ASSERT_TRUE(undoManager.undo());
    EXPECT_EQ(afterChange(), QStringLiteral("Page 2 - Methods")) << "the deletion undone";
}

// A page inserted since the last save (not yet in the file) that moves before the shown page renumbers
// it in the icon text at once, and so does the move's undo.
TEST_F(WindowIconTextTest, FollowsAnUnsavedPageMovingBeforeTheShownOne)
{
    ObjectContext *context = document->objectContext();
    Page *shown = page();
    shown->setTitle(QStringLiteral("Intro"));
    ContentView view(document);
    view.resize(800, 600);
    view.show();
    QApplication::processEvents();
    document->pageController()->navigate(shown->id());
    test::drainMainQueue();
    ASSERT_EQ(view.window()->windowIconText(), QStringLiteral("Page 1 - Intro"));

    const auto afterChange = [&] {
        context->processPendingChanges();
        test::drainMainQueue();
        return view.window()->windowIconText();
    };
    undoManager.setGroupsByEvent(false);
    Page *added = test::insertPage(*context, chapter(), shown->pageSortNumber() + 1);
    EXPECT_EQ(afterChange(), QStringLiteral("Page 1 - Intro")) << "added after it";
    undoManager.beginUndoGrouping();
    added->setPageSortNumber(shown->pageSortNumber() - 1);
    undoManager.endUndoGrouping();
    ASSERT_TRUE(added->isInserted()) << "the added page must not have been saved";
    EXPECT_EQ(afterChange(), QStringLiteral("Page 2 - Intro")) << "moved before it";
    ASSERT_TRUE(undoManager.undo());
    EXPECT_EQ(afterChange(), QStringLiteral("Page 1 - Intro")) << "the move undone";
}

} // namespace
