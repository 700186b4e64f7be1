/*
 * Checks the commands that work on a paragraph's text and items: inserting figures, tables,
 * anchors and links, toggling and deleting the side column, focusing a paragraph and deleting the
 * focused item. What a command may do depends on where the keyboard focus is, so the tests first
 * publish focused values or put a real text view or item view in focus. They then trigger the
 * command and look at the model, the action's text and the undo stack. Text tests go through
 * focusText(), which ties a view state, a controller and a text view together.
 */
#include "OutlineCommandTestSupport.h"

#include "commands/AnchorRequests.h"
#include "lists/views/AnchorListPanel.h"
#include "items/TextHolder.h"
#include "model/DataTable.h"
#include "model/Figure.h"
#include "model/LinkTarget.h"
#include "platform/UndoManager.h"
#include "text/NoteTextController.h"
#include "text/ParagraphTextEdit.h"
#include "window/ParagraphItemViewState.h"
#include "window/ParagraphViewState.h"

#include <QLineEdit>
#include <QPushButton>

#include <memory>

using namespace qw;
using commandtest::text;

namespace {

// A paragraph's text view (or a side note's) in the window with the keyboard focus, as the paragraph
// views make them.
class ParagraphItemCommandsTest : public commandtest::OutlineCommandTest
{
protected:
    void SetUp() override
    {
        OutlineCommandTest::SetUp();
        page = firstSection(*document)->firstChapter()->firstPage();
        paragraph = page->firstParagraph();
        ASSERT_NE(paragraph, nullptr);
    }

    void TearDown() override
    {
        // The view goes before the controller it was given. In tests that never call focusText()
        // both are null, which is harmless here.
        delete textView;
        controller.reset();
        OutlineCommandTest::TearDown();
    }

    // Puts the keyboard focus into the text of the paragraph, or of its side note.
    void focusText(Note *note = nullptr)
    {
        // Publishing empty values clears any focused paragraph and also makes `holder`, which the
        // text view needs as its parent. Call this once per test: a second call would replace the
        // controller while the first view still has it.
        focus({});
        state.setDocument(document);
        if (note) {
            // The view state and the controller must name the same text, either the note's or the
            // paragraph's.
            state.setNote(note);
            controller = std::make_unique<NoteTextController>(note);
        } else {
            state.setParagraph(paragraph);
            controller = std::make_unique<ParagraphTextController>(paragraph);
        }
        controller->setViewState(&state);
        textView = new ParagraphTextEdit(controller.get(), holder);
        textView->resize(400, 200);
        holder->show();
        textView->setFocus();
        settle();
        // The commands find their text through the tracker. If the focus did not arrive, the test
        // stops here rather than failing later at a dimmed command.
        ASSERT_EQ(commands.tracker().firstResponderParagraphViewState(), &state);
    }

    Page *page = nullptr;
    Paragraph *paragraph = nullptr;
    // Handed by address to the controller, and the object the tracker is expected to report while
    // the text has the focus.
    ParagraphViewState state;
    std::unique_ptr<ParagraphTextController> controller;
    // Owned by `holder` as its parent, yet deleted by hand so that it goes before the controller.
    ParagraphTextEdit *textView = nullptr;
};

TEST_F(ParagraphItemCommandsTest, InsertionsGoIntoTheTextInFocusOnly)
{
    // With only the paragraph's title in focus there is no text to insert into: the commands that
    // insert at a text's selection are dimmed, and their keys do nothing.
    focus(focusedOn(paragraph));
    for (const QString &id : {commandIds::newFigure, commandIds::newTable, commandIds::newMovie, commandIds::newPDF,
                              commandIds::newAnchor, commandIds::newLink})
        EXPECT_FALSE(isEnabled(id)) << id.toStdString();
    // Triggering a dimmed command returns false and must leave the paragraph without a table, so
    // the single table counted at the end comes from the second trigger.
    EXPECT_FALSE(trigger(commandIds::newTable));
    EXPECT_TRUE(TextHolder(paragraph).items(ParagraphItemKind::table).isEmpty());

    focusText();
    ASSERT_TRUE(trigger(commandIds::newTable));
    EXPECT_EQ(TextHolder(paragraph).items(ParagraphItemKind::table).size(), 1);
}

TEST_F(ParagraphItemCommandsTest, ASideNotesTextTakesItemsButNoAnchors)
{
    // The note belongs to the same paragraph, so a command that took the wrong holder would show
    // up in the paragraph's own items.
    Note *note = test::insertNote(*context, paragraph);
    focusText(note);
    EXPECT_TRUE(isEnabled(commandIds::newFigure));
    EXPECT_FALSE(isEnabled(commandIds::newAnchor));
    EXPECT_FALSE(isEnabled(commandIds::newLink));
    // Checked at once: the note's text view then keeps laying out its new item without a paragraph view
    // around it, so the test takes the view away before the queue runs.
    ASSERT_TRUE(commands.registry().trigger(commandIds::newTable));
    // The table must land in the note and not in the paragraph around it.
    EXPECT_EQ(TextHolder(note).items(ParagraphItemKind::table).size(), 1);
    EXPECT_TRUE(TextHolder(paragraph).items(ParagraphItemKind::table).isEmpty());
    delete textView;
    // Cleared so that TearDown does not delete the view a second time.
    textView = nullptr;
    controller.reset();
}

TEST_F(ParagraphItemCommandsTest, AnAnchorNeedsANameAndALinkChoosesAnAnchor)
{
    focusText();
    ASSERT_TRUE(trigger(commandIds::newAnchor));
    // The command only opens a request, and the anchor is made once its button is clicked. The
    // cast gives null if no window or another kind of window is up.
    auto *request = qobject_cast<AnchorNameRequest *>(document->userInteractionWindow());
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(request->windowTitle(), QStringLiteral("Data Request"));
    EXPECT_TRUE(request->nameField()->text().isEmpty());
    EXPECT_EQ(request->nameField()->placeholderText(), QStringLiteral("Anchor Name"));
    EXPECT_FALSE(request->insertButton()->isEnabled()) << "An empty name is refused.";
    // A name of spaces alone counts as empty, so the button has to stay disabled although the
    // field has text.
    request->nameField()->setText(QStringLiteral("   "));
    EXPECT_FALSE(request->insertButton()->isEnabled());
    request->nameField()->setText(QStringLiteral("Mitosis"));
    request->insertButton()->click();
    settle();
    ASSERT_EQ(paragraph->linkTargets().size(), 1);
    LinkTarget *anchor = paragraph->linkTargets().constFirst();
    EXPECT_EQ(anchor->name(), QStringLiteral("Mitosis"));

    // The request had the keyboard, and a new link needs a text in focus again.
    textView->setFocus();
    settle();
    ASSERT_TRUE(trigger(commandIds::newLink));
    auto *panel = qobject_cast<AnchorListPanel *>(document->userInteractionWindow());
    ASSERT_NE(panel, nullptr);
    // The panel offers exactly the one anchor made above.
    ASSERT_EQ(panel->state().anchors(), QList<LinkTarget *>{anchor});
    panel->state().select(anchor);
    panel->selectButton()->click();
    settle();
    // A link is recorded at both ends: with the paragraph that holds it and with the anchor it
    // leads to.
    ASSERT_EQ(paragraph->links().size(), 1);
    EXPECT_EQ(anchor->links().size(), 1);
}

TEST_F(ParagraphItemCommandsTest, SideColumnAndFocusFollowTheTextInFocus)
{
    focus(focusedOn(paragraph));
    EXPECT_FALSE(isEnabled(commandIds::toggleSideColumn)) << "Enabled with the title in focus, where it does nothing.";

    focusText();
    // The text is read straight from the action, so the registry is refreshed first to bring it up
    // to date with the new focus.
    commands.registry().refresh();
    EXPECT_EQ(action(commandIds::toggleSideColumn)->text(), QStringLiteral("Show Side Column"));
    EXPECT_FALSE(isEnabled(commandIds::deleteSideColumn)) << "Enabled in a paragraph without a side column.";
    ASSERT_TRUE(trigger(commandIds::toggleSideColumn));
    ASSERT_NE(paragraph->note(), nullptr) << "Showing the side column of a paragraph without one makes it.";

    EXPECT_TRUE(isEnabled(commandIds::deleteSideColumn));
    ASSERT_TRUE(trigger(commandIds::deleteSideColumn));
    settle();
    EXPECT_EQ(paragraph->note(), nullptr);
    // Read before the undo below, which takes this step off the undo stack.
    EXPECT_EQ(document->undoManager()->undoActionName(), QStringLiteral("Delete Side Column"));
    EXPECT_FALSE(isEnabled(commandIds::deleteSideColumn)) << "Still enabled once the side column is deleted.";
    ASSERT_TRUE(trigger(commandIds::undo));
    EXPECT_NE(paragraph->note(), nullptr);

    commands.registry().refresh();
    EXPECT_EQ(action(commandIds::focusParagraph)->text(), QStringLiteral("Focus"));
    // One command goes both ways: the first trigger shows the paragraph alone, the second returns
    // to its page. Its text follows what is displayed, "Focus" on the page and "Defocus" on the
    // paragraph.
    ASSERT_TRUE(trigger(commandIds::focusParagraph));
    EXPECT_EQ(document->pageController()->displayedObjectID(), paragraph->id());
    commands.registry().refresh();
    EXPECT_EQ(action(commandIds::focusParagraph)->text(), QStringLiteral("Defocus"));
    ASSERT_TRUE(trigger(commandIds::focusParagraph));
    EXPECT_EQ(document->pageController()->displayedObjectID(), page->id());
}

TEST_F(ParagraphItemCommandsTest, TheFocusedItemIsDeletedByItsKindsItem)
{
    Figure *figure = TextHolder(paragraph).attachFigure(nullptr, 0);
    settle();
    // Attaching the figure must not stay undoable, or the last check of this test could not tell
    // how many steps the deletion took.
    document->undoManager()->removeAllActions();
    // The paragraph has a figure by now, but none of its items is focused, so every delete command
    // is dimmed.
    for (const QString &id : {commandIds::deleteFigure, commandIds::deleteTable, commandIds::deleteMovie, commandIds::deletePDF})
        EXPECT_FALSE(isEnabled(id)) << text(id);

    // An item view that reports its item focused, as its content does when clicked.
    auto *itemView = new QWidget(window->content());
    // The state is a child of the view, which links the reported item to the widget that must have
    // the keyboard focus. The report alone does not enable the command, nor would the focus on a
    // view without an item.
    auto *itemState = new ParagraphItemViewState(itemView);
    itemState->setParagraphItem(figure);
    itemState->reportFocus(true);
    itemView->show();
    EXPECT_FALSE(isEnabled(commandIds::deleteFigure)) << "the keyboard focus is not on the item's view";
    itemView->setFocus();
    settle();
    EXPECT_TRUE(isEnabled(commandIds::deleteFigure));
    // Only the command for the focused item's kind is enabled: a figure in focus leaves the movie
    // command dimmed.
    EXPECT_FALSE(isEnabled(commandIds::deleteMovie));
    ASSERT_TRUE(trigger(commandIds::deleteFigure));
    EXPECT_TRUE(figure->isDeleted());
    EXPECT_EQ(document->undoManager()->undoActionName(), QStringLiteral("Delete Figure"));
    ASSERT_TRUE(trigger(commandIds::undo));
    EXPECT_FALSE(figure->isDeleted());
    // Nothing is left to undo after one undo, so the deletion was a single step.
    EXPECT_FALSE(document->undoManager()->canUndo());
}

} // namespace
