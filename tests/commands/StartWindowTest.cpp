/*
 * Checks when the start window appears and what it leads to: it is there after a launch without
 * documents, gives way to an opened document, and returns when the last one closes, but not during
 * a quit. The fixture looks the window up afresh on each call, because it comes and goes within a
 * single test.
 */
#include "CommandTestSupport.h"

#include "commands/StartView.h"

#include <QListWidget>
#include <QPushButton>

using namespace qw;

namespace {

class StartWindowTest : public commandtest::CommandTest
{
protected:
    // Null both when there is no start window and when its central widget is of another type.
    StartView *startView() const
    {
        return app.startWindow() ? qobject_cast<StartView *>(app.startWindow()->centralWidget()) : nullptr;
    }

    // Without a start window the loop ends at once and the result is empty, which differs from the
    // single "No recent documents" row of an empty history.
    QStringList listed() const
    {
        QStringList names;
        for (int row = 0; startView() && row < startView()->recentList()->count(); ++row)
            names.append(startView()->recentList()->item(row)->text());
        return names;
    }
};

TEST_F(StartWindowTest, ItOffersNewOpenAndTheRecentDocuments)
{
    launch();
    ASSERT_NE(startView(), nullptr);
    EXPECT_EQ(app.startWindow()->windowTitle(), QStringLiteral("Quirewright"));
    EXPECT_EQ(listed(), QStringList{QStringLiteral("No recent documents")});

    // Its "New..." button is the File menu's command.
    user.answerPanel(place(QStringLiteral("Started")));
    startView()->newButton()->click();
    settle();
    ASSERT_NE(frontmost(), nullptr);
    EXPECT_EQ(app.startWindow(), nullptr);

    // Closing the last document window brings it back, listing the document; activating the entry opens it.
    EXPECT_TRUE(trigger(commandIds::closeDocument));
    ASSERT_NE(startView(), nullptr);
    EXPECT_EQ(listed(), QStringList{QStringLiteral("Started.qwr")});
    QListWidget *list = startView()->recentList();
    // Emitted directly, so no mouse or key event is needed; row 0 is the only entry, as checked
    // above.
    emit list->itemActivated(list->item(0));
    settle();
    ASSERT_NE(frontmost(), nullptr);
    EXPECT_EQ(frontmost()->packagePath(), place(QStringLiteral("Started.qwr")));

    // "Open..." asks for a package.
    EXPECT_TRUE(trigger(commandIds::closeDocument));
    ASSERT_NE(startView(), nullptr);
    startView()->openButton()->click();
    settle();
    // No answer is scripted, so this panel is cancelled and only its request counts. The "New..."
    // panel was recorded earlier, hence back().
    ASSERT_FALSE(user.panels.empty());
    EXPECT_EQ(user.panels.back().title, QStringLiteral("Open a document"));
}

TEST_F(StartWindowTest, QuittingShowsNoStartWindowAndClosingItQuits)
{
    launch();
    user.answerPanel(place(QStringLiteral("Last")));
    ASSERT_TRUE(trigger(commandIds::newDocument));
    ASSERT_EQ(app.startWindow(), nullptr);

    // Quitting closes the last document too, yet unlike Close it must not bring the start window
    // back.
    EXPECT_TRUE(trigger(commandIds::quit));
    EXPECT_TRUE(app.isQuitting());
    EXPECT_TRUE(app.delegate().documents().isEmpty());
    EXPECT_EQ(app.startWindow(), nullptr);
}

TEST_F(StartWindowTest, ClosingTheStartWindowWithoutDocumentsQuits)
{
    launch();
    ASSERT_NE(app.startWindow(), nullptr);
    app.startWindow()->close();
    settle();
    EXPECT_TRUE(app.isQuitting());
}

TEST_F(StartWindowTest, AQuitThatStopsAtADocumentKeepsTheApplicationGoing)
{
    launch();
    user.answerPanel(place(QStringLiteral("Stuck")));
    ASSERT_TRUE(trigger(commandIds::newDocument));
    QuirewrightDocument *document = frontmost();
    ASSERT_NE(document, nullptr);
    firstSection(*document)->setTitle(QStringLiteral("Unsaved"));
    // The changed title needs saving, and with writes blocked the save fails, which stops the
    // quit.
    blockStoreWrites(document->packagePath());

    EXPECT_TRUE(trigger(commandIds::quit));
    EXPECT_FALSE(app.isQuitting());
    EXPECT_EQ(app.documentWindows().size(), 1);

    // Writes must work again before Close, or the unsaved title would hold the document open once
    // more. The start window's return then shows that the stopped quit left no quitting state
    // behind.
    unblockStoreWrites(document->packagePath());
    EXPECT_TRUE(trigger(commandIds::closeDocument));
    EXPECT_NE(app.startWindow(), nullptr);
}

} // namespace
