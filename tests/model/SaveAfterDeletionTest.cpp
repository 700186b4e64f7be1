#include "DocumentFixture.h"

using namespace qw;
using namespace qw::test;

namespace {

using SaveAfterDeletionTest = DocumentFixture;

AttributedString plain(const QString &text)
{
    return AttributedString(text);
}

} // namespace

// A reopened document reads paragraph texts only when asked. Deleting a paragraph whose text was never
// read and saving must keep that text for undo, leave the other paragraphs' edits intact, and let later
// edits go on as before.
TEST_F(SaveAfterDeletionTest, deletingAnUnreadParagraphKeepsItsTextForUndoAcrossTheSave)
{
    pageWithOutline(QStringLiteral("Kept Gone"));
    paragraphTitled(QStringLiteral("Kept"))->setText(plain(QStringLiteral("kept text")));
    paragraphTitled(QStringLiteral("Gone"))->setText(plain(QStringLiteral("deleted text")));
    saveAndReopen();

    Paragraph *kept = paragraphTitled(QStringLiteral("Kept"));
    Paragraph *gone = paragraphTitled(QStringLiteral("Gone"));
    ASSERT_TRUE(kept && gone);
    const QUuid goneID = gone->identifier();
    kept->setText(plain(QStringLiteral("edited once")));
    undoManager.beginUndoGrouping();
    ASSERT_TRUE(context->deleteObject(gone).ok());
    undoManager.endUndoGrouping();
    ASSERT_TRUE(context->save().ok());
    kept->setText(plain(QStringLiteral("edited twice")));
    ASSERT_TRUE(context->save().ok());

    ASSERT_TRUE(undoManager.undo()); // the second edit
    ASSERT_TRUE(undoManager.undo()); // the deletion
    ASSERT_FALSE(gone->isDeleted());
    EXPECT_EQ(gone->text(), plain(QStringLiteral("deleted text")));
    EXPECT_EQ(kept->text(), plain(QStringLiteral("edited once")));
    ASSERT_TRUE(context->save().ok());

    undoManager.removeAllActions();
    openStore();
    gone = findObject<Paragraph>(*context, goneID);
    ASSERT_TRUE(gone);
    EXPECT_EQ(gone->text(), plain(QStringLiteral("deleted text")));
    EXPECT_EQ(paragraphTitled(QStringLiteral("Kept"))->text(), plain(QStringLiteral("edited once")));
}

// The deletion itself reaches the file, and the edit saved with it keeps its text.
TEST_F(SaveAfterDeletionTest, anUnreadParagraphDeletedBeforeASaveStaysDeletedAfterReopening)
{
    pageWithOutline(QStringLiteral("Kept Gone"));
    paragraphTitled(QStringLiteral("Gone"))->setText(plain(QStringLiteral("deleted text")));
    saveAndReopen();

    Paragraph *kept = paragraphTitled(QStringLiteral("Kept"));
    const QUuid goneID = paragraphTitled(QStringLiteral("Gone"))->identifier();
    kept->setText(plain(QStringLiteral("edited once")));
    ASSERT_TRUE(context->deleteObject(paragraphTitled(QStringLiteral("Gone"))).ok());
    ASSERT_TRUE(context->save().ok());
    kept->setText(plain(QStringLiteral("edited twice")));
    saveAndReopen();

    EXPECT_EQ(findObject<Paragraph>(*context, goneID), nullptr);
    EXPECT_EQ(paragraphTitled(QStringLiteral("Gone")), nullptr);
    EXPECT_EQ(paragraphTitled(QStringLiteral("Kept"))->text(), plain(QStringLiteral("edited twice")));
}
