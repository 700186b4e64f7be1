/*
 * Checks anchors and links that stand in a paragraph's text as placeholder characters while the
 * objects behind them live in the model. Three things have to agree: the text the editor shows,
 * the text the paragraph stores, and the position kept in each object. Editing moves the
 * placeholders at once, but an object's position may lag until a sync, a press on the mark or the
 * view's going away writes it. The tests also move placeholders through the clipboard and check
 * what other programs would read there.
 */
#include "model/Link.h"
#include "model/LinkTarget.h"
#include "model/ModelFixture.h"
#include "model/Note.h"
#include "model/Paragraph.h"
#include "support/MainQueueDrain.h"
#include "support/ChangeRecorder.h"
#include "support/ZipEntry.h"
#include "text/NoteTextController.h"
#include "text/ParagraphTextController.h"
#include "text/ParagraphTextDocument.h"
#include "text/ParagraphTextEdit.h"
#include "text/TextAnchorsAndLinks.h"
#include "text/AnchorNameEditor.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QLineEdit>
#include <QTest>

#include <QTextCursor>

#include <gtest/gtest.h>

namespace qw::test {
namespace {

// Anchors and links use the same character, so counting it counts both kinds.
constexpr QChar markCharacter(QChar::ObjectReplacementCharacter);

class TextAnchorsAndLinksTest : public ModelFixture
{
protected:
    void SetUp() override
    {
        ModelFixture::SetUp();
        paragraph = makeParagraph(makePage(makeChapter(makeSection(1), 1), 1), 1);
        paragraph->setText(AttributedString(QStringLiteral("One two three four"),
                                            TextAttributes::withFontAndStyle(Font(QStringLiteral("DejaVu Serif"), 12),
                                                                             ParagraphStyle::defaultStyle())));
        // Drops the steps of building the model, so that undo names and canUndo speak of the
        // test's own edits.
        undoManager.removeAllActions();
        TextControllerOptions options;
        options.availableWidth = [] { return 400.0; };
        controller = std::make_unique<ParagraphTextController>(paragraph, options);
        view = std::make_unique<ParagraphTextEdit>(controller.get());
    }

    void TearDown() override
    {
        // The view was built on the controller and goes first; both go before the model whose
        // paragraph they use.
        view.reset();
        controller.reset();
        ModelFixture::TearDown();
    }

    TextAnchorsAndLinks &marks() const { return controller->anchorsAndLinks(); }
    QString shownText() const { return controller->document()->toPlainText(); }
    // A paragraph without text counts as holding an empty one.
    QString storedText() const { return paragraph->text().value_or(AttributedString()).string(); }
    // Takes the character out of the shown text only. An object whose placeholder is removed this
    // way stays in the model until a sync notices the loss.
    void removeCharacter(int position)
    {
        QTextCursor cursor(controller->document());
        cursor.setPosition(position);
        cursor.setPosition(position + 1, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }

    Paragraph *paragraph = nullptr;
    std::unique_ptr<ParagraphTextController> controller;
    std::unique_ptr<ParagraphTextEdit> view;
};

TEST_F(TextAnchorsAndLinksTest, AnAnchorAndItsPlaceholderAreOneUndoStep)
{
    ChangeRecorder recorder(context.get(), &DocumentChanges::linkTargetsChanged);
    LinkTarget *anchor = marks().insertLinkTarget(4, QStringLiteral("Start"));
    ASSERT_TRUE(anchor);
    EXPECT_EQ(anchor->characterIndex(), 4);
    EXPECT_EQ(anchor->name(), QStringLiteral("Start"));
    EXPECT_EQ(shownText().indexOf(markCharacter), 4);
    EXPECT_EQ(storedText().indexOf(markCharacter), 4);
    EXPECT_EQ(marks().linkTargetAnchors(), (std::vector<PlaceholderPosition>{{anchor->id(), 4}}));
    EXPECT_EQ(marks().linkTarget(anchor->id()), anchor);
    // Placing and naming the anchor together announce one change, not one each.
    EXPECT_EQ(recorder.count(), 1);
    EXPECT_EQ(undoManager.undoActionName(), QStringLiteral("New Anchor"));

    ASSERT_TRUE(undoManager.undo());
    // The pointer stays usable after undo: the object is only flagged as deleted, and redo brings
    // the same one back.
    EXPECT_TRUE(anchor->isDeleted());
    EXPECT_EQ(shownText(), QStringLiteral("One two three four")) << "no orphan placeholder after undo";
    EXPECT_EQ(storedText(), QStringLiteral("One two three four"));
    ASSERT_TRUE(undoManager.redo());
    EXPECT_FALSE(anchor->isDeleted());
    EXPECT_EQ(shownText().indexOf(markCharacter), 4);

    Link *link = marks().insertLink(0, anchor);
    ASSERT_TRUE(link);
    EXPECT_EQ(link->linkTarget(), anchor);
    EXPECT_EQ(undoManager.undoActionName(), QStringLiteral("New Link"));
    EXPECT_EQ(marks().linkAnchors(), (std::vector<PlaceholderPosition>{{link->id(), 0}}));
    // The link's placeholder went in at 0 and pushed the anchor's from 4 to 5.
    EXPECT_EQ(marks().linkTargetAnchors().front().location, 5);
}

TEST_F(TextAnchorsAndLinksTest, SyncFollowsTheTextDeletesWhatLostItsPlaceholderAndStripsOrphans)
{
    // Each position counts the marks already placed: 8 lies right after "two" because the mark at
    // 3 has moved that word by one.
    LinkTarget *kept = marks().insertLinkTarget(3, QStringLiteral("Kept"));
    LinkTarget *lost = marks().insertLinkTarget(8, QStringLiteral("Lost"));
    LinkTarget *gone = marks().insertLinkTarget(12, QStringLiteral("Gone"));
    Link *link = marks().insertLink(16, kept);
    // "One\uFFFC two\uFFFC thr\uFFFCee \uFFFCfour"-like: then the user deletes the second anchor's mark,
    // and the third anchor is deleted elsewhere (its mark stays).
    ASSERT_TRUE(context->deleteObject(gone).ok());
    // The anchors are listed in text order, so the second entry is the one to lose its mark,
    // although the third object is already deleted.
    const int lostAt = marks().linkTargetAnchors().at(1).location;
    removeCharacter(lostAt);
    controller->commitEditing();
    // Cleared after the commit, so the undo name below can come only from the sync.
    undoManager.removeAllActions();

    ChangeRecorder recorder(context.get(), &DocumentChanges::linkTargetsChanged);
    marks().syncAnchorsAndLinks();
    EXPECT_TRUE(lost->isDeleted());
    EXPECT_FALSE(kept->isDeleted());
    EXPECT_EQ(kept->characterIndex(), 3);
    // Of four marks one was removed by hand and one is stripped here, which leaves the kept anchor
    // and the link.
    EXPECT_EQ(shownText().count(markCharacter), 2) << "the orphan of the deleted anchor is stripped";
    // The link was placed at 16 and has lost two marks before it, so it now stands at 14. Placed
    // before the stripping, it would be one too far.
    EXPECT_EQ(link->characterIndex(), marks().linkAnchors().front().location)
        << "links are placed in the text after the stripping";
    EXPECT_EQ(recorder.count(), 1);
    EXPECT_EQ(undoManager.undoActionName(), QStringLiteral("Delete Anchors and Links"));
    EXPECT_EQ(storedText().count(markCharacter), 3) << "stripping changes the shown text only";

    ASSERT_TRUE(undoManager.undo());
    EXPECT_FALSE(lost->isDeleted());
}

TEST_F(TextAnchorsAndLinksTest, SyncEdgeCases)
{
    // A later second placeholder of the same anchor is stripped; positions alone make no undo step.
    LinkTarget *anchor = marks().insertLinkTarget(0, QStringLiteral("Twice"));
    QTextCursor cursor(controller->document());
    cursor.setPosition(0);
    cursor.setPosition(1, QTextCursor::KeepAnchor);
    // The format ties a placeholder to its anchor, so the same character inserted with it counts
    // as a second mark of that anchor. The cursor stands behind the selected mark and so reports
    // the mark's own format.
    const QTextCharFormat mark = cursor.charFormat();
    cursor.setPosition(10);
    cursor.insertText(QString(markCharacter), mark);
    cursor.setPosition(0);
    // Moves the first mark from 0 to 1, so the sync has a new position to write as well as a
    // second mark to strip.
    cursor.insertText(QStringLiteral(">"));
    controller->commitEditing();
    undoManager.removeAllActions();
    marks().syncAnchorsAndLinks();
    EXPECT_EQ(anchor->characterIndex(), 1);
    EXPECT_EQ(shownText().count(markCharacter), 1);
    EXPECT_FALSE(undoManager.canUndo());

    // A paragraph without anchors keeps the anchor placeholders it holds.
    ASSERT_TRUE(context->deleteObject(anchor).ok());
    // With its last anchor deleted, the paragraph keeps the leftover mark, unlike the test above,
    // where another anchor remained and the orphan was stripped.
    marks().syncAnchorsAndLinks();
    EXPECT_EQ(shownText().count(markCharacter), 1);
}

TEST_F(TextAnchorsAndLinksTest, ASideNoteHoldsNoAnchors)
{
    Note *note = insertNote(*context, paragraph);
    NoteTextController noteText(note);
    // The refusal must also leave the paragraph beside the note without a new anchor.
    EXPECT_EQ(noteText.anchorsAndLinks().insertLinkTarget(0, QStringLiteral("No")), nullptr);
    EXPECT_TRUE(paragraph->linkTargets().isEmpty());
}

TEST_F(TextAnchorsAndLinksTest, TheViewGoingAwaySyncsAnchors)
{
    LinkTarget *anchor = marks().insertLinkTarget(8, QStringLiteral("Moves"));
    QTextCursor cursor(controller->document());
    cursor.insertText(QStringLiteral("Well. "));
    // The six characters typed at the start move the mark from 8 to 14. The test calls neither
    // commit nor sync, so this call has to see to the new position.
    controller->viewWillDisappear();
    EXPECT_EQ(anchor->characterIndex(), 14);
}

TEST_F(TextAnchorsAndLinksTest, MarksTakeTheirRoomAndPressesOpenTheNameEditorOrFollowTheLink)
{
    view->resize(400, 200);
    view->show();
    LinkTarget *anchor = marks().insertLinkTarget(3, QStringLiteral("Old"));
    Link *link = marks().insertLink(9, anchor);
    const QRectF dot = view->characterRect(3);
    const QRectF arrow = view->characterRect(9);
    EXPECT_EQ(dot.width(), 8.0);
    EXPECT_EQ(arrow.width(), 13.0);

    // Typing moves the marks; the press writes the mark's position into its object.
    QTextCursor cursor(controller->document());
    // Two characters at the start move the anchor's mark from 3 to 5 and the link's from 9 to 11,
    // the positions pressed below.
    cursor.insertText(QStringLiteral("> "));
    const QRectF movedDot = view->characterRect(5);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, movedDot.center().toPoint());
    EXPECT_EQ(anchor->characterIndex(), 5);
    AnchorNameEditor *editor = nullptr;
    // The editor is a window of its own, not a child of the view, so it is looked for among the
    // application's top-level widgets.
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *found = qobject_cast<AnchorNameEditor *>(widget); found && found->isVisible())
            editor = found;
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("Name Editor"));
    EXPECT_EQ(editor->nameField()->text(), QStringLiteral("Old"));
    editor->nameField()->clear();
    QTest::keyClicks(editor->nameField(), QStringLiteral("New"));
    EXPECT_EQ(anchor->name(), QStringLiteral("New")) << "every keystroke is written";
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->characterRect(11).center().toPoint());
    EXPECT_EQ(link->characterIndex(), 11);
    EXPECT_EQ(paragraph->focusedLinkTarget(), anchor) << "the link shows its anchor";

    // A guarded pointer turns null when the editor is destroyed; the plain one would dangle.
    const QPointer<AnchorNameEditor> watched(editor);
    ASSERT_TRUE(context->deleteObject(anchor).ok());
    drainMainQueue();
    // A widget given to deleteLater goes only when its deferred delete event is delivered. No
    // event loop runs in the test, so the event is sent by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watched.isNull()) << "the editor of a deleted anchor closes";


    // A press on ordinary text is an ordinary press.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->characterRect(0).center().toPoint());
    EXPECT_EQ(view->textCursor().position(), 0);
}

TEST_F(TextAnchorsAndLinksTest, CutAndPasteMovesAnAnchorAndCopyLeavesItWhereItIs)
{
    LinkTarget *anchor = marks().insertLinkTarget(4, QStringLiteral("Moving"));
    Paragraph *other = makeParagraph(paragraph->page(), 2);
    other->setText(AttributedString(QStringLiteral("Elsewhere"), TextAttributes::withFontAndStyle(
                                                                     Font(QStringLiteral("DejaVu Serif"), 12),
                                                                     ParagraphStyle::defaultStyle())));
    auto otherController = std::make_unique<ParagraphTextController>(other);
    ParagraphTextEdit otherView(otherController.get());
    auto select = [](ParagraphTextEdit &edit, int from, int to) {
        QTextCursor cursor = edit.textCursor();
        cursor.setPosition(from);
        cursor.setPosition(to, QTextCursor::KeepAnchor);
        edit.setTextCursor(cursor);
    };

    // Copied: the anchor stays, the pasted text holds no second placeholder.
    select(*view, 2, 7);
    view->copy();
    select(otherView, 0, 0);
    otherView.paste();
    EXPECT_EQ(otherController->document()->toPlainText(), QStringLiteral("e twElsewhere"));
    EXPECT_EQ(anchor->paragraph(), paragraph);

    // Cut: the anchor goes with its placeholder, and the text it left no longer deletes it.
    select(*view, 2, 7);
    view->cut();
    // The earlier paste made the other text longer, so 9 is inside "Elsewhere". The mark is the
    // third character pasted and lands at 11.
    select(otherView, 9, 9);
    otherView.paste();
    EXPECT_EQ(anchor->paragraph(), other);
    EXPECT_EQ(otherController->anchorsAndLinks().linkTargetAnchors(),
              (std::vector<PlaceholderPosition>{{anchor->id(), 11}}));
    EXPECT_EQ(anchor->characterIndex(), 11);
    // The text the anchor left syncs first. It no longer holds the placeholder, and must not take
    // that for a deleted anchor now that the object belongs to the other paragraph.
    controller->viewWillDisappear();
    otherController->viewWillDisappear();
    EXPECT_FALSE(anchor->isDeleted());
    EXPECT_EQ(anchor->characterIndex(), 11);
}

// Copied text carries the text alone: no form another program reads holds a placeholder, neither as a
// character nor as an empty frame; an anchor selected alone leaves no text form at all.
TEST_F(TextAnchorsAndLinksTest, CopiedTextCarriesTheTextAlone)
{
    LinkTarget *anchor = marks().insertLinkTarget(4, QStringLiteral("Here"));
    marks().insertLink(9, anchor);
    ASSERT_EQ(shownText().count(markCharacter), 2);
    view->selectAll();
    view->copy();
    const QMimeData *copied = QGuiApplication::clipboard()->mimeData();
    EXPECT_EQ(copied->text(), QStringLiteral("One two three four"));
    EXPECT_FALSE(copied->html().contains(markCharacter)) << copied->html().toStdString();
    // Shows that the HTML does hold the text, so the check before it cannot pass on an empty
    // string.
    EXPECT_TRUE(copied->html().contains(QStringLiteral("three four")));
    // An OpenDocument text is a zip archive whose body is in content.xml, so it is unpacked before
    // it is searched.
    const QByteArray openDocument =
        zipEntry(copied->data(QStringLiteral("application/vnd.oasis.opendocument.text")), "content.xml");
    // Finding the text first proves the unpacking worked; without it, the missing frame would
    // prove nothing.
    EXPECT_TRUE(openDocument.contains("three four")) << openDocument.toStdString();
    EXPECT_FALSE(openDocument.contains("draw:frame")) << openDocument.toStdString();

    QTextCursor placeholder = view->textCursor();
    placeholder.setPosition(4);
    // Selects the anchor's mark alone. With it left out nothing remains to copy, and the clipboard
    // must then offer no text at all, not an empty one.
    placeholder.setPosition(5, QTextCursor::KeepAnchor);
    view->setTextCursor(placeholder);
    view->copy();
    EXPECT_FALSE(QGuiApplication::clipboard()->mimeData()->hasText());
    EXPECT_FALSE(QGuiApplication::clipboard()->mimeData()->hasHtml());
}

} // namespace
} // namespace qw::test
