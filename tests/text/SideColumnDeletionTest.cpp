/*
 * Deletes a paragraph's note through its context menu and follows the PDF file it holds from the
 * resources to the deleted files, back on undo and away again on redo.
 */
#include "ItemsFixture.h"
#include "items/TextHolder.h"
#include "model/Note.h"
#include "model/PDFObject.h"
#include "model/Paragraph.h"
#include "text/NoteTextController.h"
#include "text/ParagraphTextEdit.h"

#include <QMenu>

#include <gtest/gtest.h>

namespace qw::test {
namespace {

class SideColumnDeletionTest : public ItemsFixture
{};

TEST_F(SideColumnDeletionTest, DeletingTheSideColumnPutsItsFilesAsideInTheSameNamedStep)
{
    Paragraph *paragraph = makePlacedParagraph();
    Note *note = makeNote(paragraph);
    Result<PDFObject *> pdf = TextHolder(note).addPDFFromFile(writePdf(QStringLiteral("side.pdf"), 1), 0);
    ASSERT_TRUE(pdf.ok());
    drainMainQueue();
    // Clears the steps of the setup, so that the deletion is the only one left and canUndo must be
    // false after a single undo.
    undoManager.removeAllActions();

    // From the note's own context menu, as the user deletes it.
    NoteTextController controller(note);
    ParagraphTextEdit view(&controller);
    std::unique_ptr<QMenu> menu(view.makeContextMenu({}));
    ASSERT_EQ(menu->actions().at(1)->text(), QStringLiteral("Delete Side Column"));
    menu->actions().at(1)->trigger();
    drainMainQueue();
    EXPECT_EQ(paragraph->note(), nullptr);
    EXPECT_TRUE(resourceNames().isEmpty());
    EXPECT_EQ(deletedNames(), QStringList{QStringLiteral("side.pdf")});
    EXPECT_EQ(undoManager.undoActionName(), QStringLiteral("Delete Side Column"));

    ASSERT_TRUE(undoManager.undo());
    EXPECT_EQ(paragraph->note(), note);
    // Both pointers were taken before the deletion, so undo has to revive the same objects and not
    // make new ones.
    EXPECT_EQ((*pdf)->note(), note);
    EXPECT_EQ(resourceNames(), QStringList{QStringLiteral("side.pdf")});
    EXPECT_FALSE(undoManager.canUndo()) << "the files come back with the note, not in a step of their own";

    // Redo has to move the file again, not just detach the note.
    ASSERT_TRUE(undoManager.redo());
    EXPECT_EQ(paragraph->note(), nullptr);
    EXPECT_TRUE(resourceNames().isEmpty());
    EXPECT_EQ(deletedNames(), QStringList{QStringLiteral("side.pdf")});
}

} // namespace
} // namespace qw::test
