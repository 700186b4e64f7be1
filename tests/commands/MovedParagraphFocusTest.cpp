#include "OutlineCommandTestSupport.h"

#include "model/PageController.h"
#include "structure/PageViewRegistration.h"
#include "structure/ParagraphTitleField.h"
#include "structure/ParagraphView.h"
#include "text/ParagraphTextController.h"
#include "text/ParagraphTextEdit.h"
#include "window/ContentViewState.h"
#include "window/WindowContentViewState.h"

#include <QTest>

using namespace qw;

namespace {

// The window shows the page with its real paragraph views, and the keys go to whatever has the keyboard
// focus, as the user's next key would.
class MovedParagraphFocusTest : public commandtest::OutlineCommandTest
{
protected:
    void SetUp() override
    {
        registerPageViews();
        OutlineCommandTest::SetUp();
        page = firstSection(*document)->firstChapter()->firstPage();
        ASSERT_NE(page, nullptr);
        first = page->firstParagraph();
        ASSERT_NE(first, nullptr);
        first->setParagraphSortNumber(1.0);
        second = test::insertParagraph(*context, page, 2.0);
        third = test::insertParagraph(*context, page, 3.0);
        // The first paragraph closed, the others open: Move Down puts the second out of sight.
        displayStates().insert(first->uuid(), false);
        displayStates().insert(second->uuid(), true);
        displayStates().insert(third->uuid(), true);
        document->pageController()->navigate(page->id());
        settle();
    }

    ParagraphDisplayStates &displayStates() { return contentViewStateOf(document)->paragraphDisplayStates(); }

    ParagraphTextEdit *textViewOf(const Paragraph *paragraph) const
    {
        for (ParagraphTextEdit *edit : window->findChildren<ParagraphTextEdit *>()) {
            if (edit->controller() && edit->controller()->paragraph() == paragraph && edit->isVisibleTo(window))
                return edit;
        }
        return nullptr;
    }

    ParagraphView *shownViewOf(const Paragraph *paragraph) const
    {
        for (ParagraphView *view : window->findChildren<ParagraphView *>()) {
            if (view->paragraph() == paragraph && view->isVisibleTo(window))
                return view;
        }
        return nullptr;
    }

    ParagraphTitleField *titleOf(const Paragraph *paragraph) const
    {
        ParagraphView *view = shownViewOf(paragraph);
        return view ? view->titleField() : nullptr;
    }

    const Paragraph *paragraphInFocus() const
    {
        auto *edit = qobject_cast<ParagraphTextEdit *>(QApplication::focusWidget());
        return edit && edit->controller() ? edit->controller()->paragraph() : nullptr;
    }

    void pressInFocus(Qt::Key key, Qt::KeyboardModifiers modifiers)
    {
        QWidget *target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr) << "Nothing has the keyboard focus.";
        QTest::keyClick(target, key, modifiers);
        settle();
    }

    Page *page = nullptr;
    Paragraph *first = nullptr;
    Paragraph *second = nullptr;
    Paragraph *third = nullptr;
};

TEST_F(MovedParagraphFocusTest, MoveDownThenMoveUpByTheKeysReturnsTheParagraph)
{
    ParagraphTextEdit *edit = textViewOf(second);
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    settle();
    ASSERT_EQ(paragraphInFocus(), second);

    // Into the closed first paragraph, which opens to show it; its text keeps the focus.
    pressInFocus(Qt::Key_Minus, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(second->parent(), first);
    EXPECT_TRUE(displayStates().value(first->uuid()));
    EXPECT_NE(textViewOf(second), nullptr) << "The moved paragraph is out of sight.";
    EXPECT_EQ(paragraphInFocus(), second);

    pressInFocus(Qt::Key_Plus, Qt::ControlModifier);
    EXPECT_EQ(second->parent(), nullptr);
    EXPECT_EQ(page->sortedParagraphs(), (QList<Paragraph *>{first, second, third}));
    EXPECT_EQ(paragraphInFocus(), second);
}

// The moved paragraph's title keeps the focus, so the Paragraph commands stay at hand.
TEST_F(MovedParagraphFocusTest, MoveDownThenMoveUpByTheKeysKeepTheTitleFocused)
{
    ParagraphTitleField *title = titleOf(second);
    ASSERT_NE(title, nullptr);
    title->setFocus();
    settle();

    pressInFocus(Qt::Key_Minus, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_EQ(second->parent(), first);
    ASSERT_NE(titleOf(second), nullptr) << "The moved paragraph is out of sight.";
    EXPECT_EQ(QApplication::focusWidget(), titleOf(second));

    pressInFocus(Qt::Key_Plus, Qt::ControlModifier);
    ASSERT_EQ(second->parent(), nullptr);
    EXPECT_EQ(QApplication::focusWidget(), titleOf(second));
}

// A paragraph chosen in the outline, not in its text, moves without the keyboard focus going to its text.
TEST_F(MovedParagraphFocusTest, AFocusedParagraphWithoutTextFocusLeavesTheFocusAlone)
{
    focus(focusedOn(second));
    ASSERT_TRUE(trigger(commandIds::moveParagraphDown));
    EXPECT_EQ(second->parent(), first);
    EXPECT_EQ(QApplication::focusWidget(), field);
}

// The page and paragraph views follow what the commands change in the outline by themselves: a new
// paragraph is shown, and a moved one appears inside its new parent and back out of it.
TEST_F(MovedParagraphFocusTest, TheShownPageFollowsParagraphsTheCommandsMakeAndMove)
{
    focus(focusedOn(page));
    ASSERT_TRUE(trigger(commandIds::newParagraph));
    settle();
    ASSERT_EQ(page->sortedParagraphs().size(), 4);
    EXPECT_NE(shownViewOf(page->sortedParagraphs().constLast()), nullptr);

    focus(focusedOn(third));
    ASSERT_TRUE(trigger(commandIds::moveParagraphDown));
    settle();
    ASSERT_EQ(third->parent(), second);
    ParagraphView *moved = shownViewOf(third);
    ASSERT_NE(moved, nullptr);
    EXPECT_TRUE(shownViewOf(second)->isAncestorOf(moved));

    ASSERT_TRUE(trigger(commandIds::moveParagraphUp));
    settle();
    ASSERT_EQ(third->parent(), nullptr);
    moved = shownViewOf(third);
    ASSERT_NE(moved, nullptr);
    EXPECT_FALSE(shownViewOf(second)->isAncestorOf(moved));
}

} // namespace
