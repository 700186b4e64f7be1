/*
 * Tests the way one paragraph's text travels: from a key, a paste or a document edit into the
 * controller's document, from there into the model, and back to the editor when undo, zoom or a
 * window change alters what is shown. The fixture holds a paragraph reading "Hello" and makes
 * controllers whose clock is the member `now`, so write-backs come due when a test moves it and
 * calls fireIfDue. Sizes reach the view state through the main queue, so tests drain that queue
 * before they look. Paste tests share the process-wide clipboard and a global error presenter,
 * which must be detached before the recorder it points to is destroyed.
 */
#include "model/DocumentRegistry.h"
#include "model/ModelFixture.h"
#include "model/Note.h"
#include "model/Paragraph.h"
#include "platform/ClipboardFormats.h"
#include "platform/RecordingErrorPresenter.h"
#include "platform/store/ObjectChangeNotifier.h"
#include "platform/text/RtfWriter.h"
#include "support/ClipboardSamples.h"
#include "support/MainQueueDrain.h"
#include "support/ZipEntry.h"
#include "text/ExclusionTextLayout.h"
#include "text/NoteTextController.h"
#include "text/ItemPasteAndDrop.h"
#include "text/ParagraphItemUpdatePass.h"
#include "text/ParagraphTextController.h"
#include "text/ParagraphTextDocument.h"
#include "text/ParagraphTextEdit.h"
#include "text/ParagraphTextMetrics.h"
#include "text/ParagraphTextSync.h"
#include "text/PastedHtml.h"
#include "text/PastedText.h"
#include "text/SideColumn.h"
#include "window/ContentViewState.h"
#include "window/ParagraphTextViewState.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>

#include <QTest>
#include <QTextCursor>

#include <gtest/gtest.h>

namespace qw::test {
namespace {

// A window's geometry whose changes the test makes.
class StandInGeometry : public WindowGeometry
{
public:
    // A controller that was given this geometry takes up a new scale at once, with no throttle to
    // fire. A resize waits for the resize throttle.
    void rescale(double factor) { storeScaleFactor(factor); }
    void resize(QSizeF size) { storeContentSize(size); }
};

// A view state that records what the text system publishes.
class RecordingViewState : public ParagraphTextViewState
{
public:
    // The size a new measure is compared with before it is published, so a test can plant any
    // value here to sit just inside or outside the tolerance.
    QSizeF textViewSize() const override { return size; }
    void setTextViewSize(const QSizeF &newSize) override
    {
        size = newSize;
        // Counts calls rather than changes of size, so a needless second publish of an equal size
        // shows up in the count.
        ++published;
    }
    double relativeNoteWidth() const override { return share; }
    void setRelativeNoteWidth(double newShare) override { share = newShare; }
    ParagraphTextViewState *noteViewState() const override { return note; }
    bool textLines() const override { return lines; }
    void toggleTextLines() override { lines = !lines; }
    void requestSubviewsUpdate() override { ++subviewsUpdates; }
    // Counted because a burst of view resizes must end in a single request, which the size of the
    // view alone would not show.
    void requestRightAlignedViewReposition() override { ++rightAlignedRepositions; }
    void textDidGainFocus() override { focused = true; }
    void textDidLoseFocus() override { focused = false; }

    // The first measure is published only if it differs enough from this start value. Tests that
    // need that publish to happen set the size to zero first.
    QSizeF size{200, 100};
    int published = 0;
    // A share of 0 is how a hidden side column is told from a shown one: the context menu then
    // offers to show it.
    double share = 0.0;
    // Null stands for a note whose view does not exist yet. The state is not owned here.
    ParagraphTextViewState *note = nullptr;
    bool lines = true;
    bool focused = false;
    int subviewsUpdates = 0;
    int rightAlignedRepositions = 0;
};

// Builds the smallest model that can hold a paragraph and hands out controllers for it. The
// controllers refer back to the fixture's clock, so they must not be used after the fixture is
// gone.
class ParagraphTextControllerTest : public ModelFixture
{
protected:
    void SetUp() override
    {
        ModelFixture::SetUp();
        // Builds from the outside in: a section holds a chapter, which holds a page, which holds
        // the paragraph. The text has an explicit font of 12 points, so the zoom tests can work
        // out sizes, for example 12 * 1.5 = 18.
        paragraph = makeParagraph(makePage(makeChapter(makeSection(1), 1), 1), 1);
        paragraph->setText(AttributedString(QStringLiteral("Hello"), TextAttributes::withFontAndStyle(
                                                                         Font(QStringLiteral("DejaVu Sans"), 12),
                                                                         ParagraphStyle::defaultStyle())));
        // Setting the text up may itself have registered undo steps. With them dropped, canUndo
        // and the action names speak of the test's own edits.
        undoManager.removeAllActions();
    }

    // Each call makes a fresh controller that starts from the paragraph's stored text, so a second
    // one shows what the first has written back and nothing it still held.
    std::unique_ptr<ParagraphTextController> makeController(int width = 300)
    {
        TextControllerOptions options;
        // Reads `now` at each call instead of copying it, which lets a test move time after the
        // controller has been made.
        options.clock = [this] { return now; };
        options.availableWidth = [width] { return double(width); };
        return std::make_unique<ParagraphTextController>(paragraph, options);
    }

    // Inserts straight into the controller's document, without a view. It therefore skips the
    // widget's key handling, and tests of that handling send real key events instead. The position
    // must lie within the document.
    static void type(ParagraphTextController &controller, int position, const QString &text)
    {
        QTextCursor cursor(controller.document());
        cursor.setPosition(position);
        cursor.insertText(text);
    }

    // Reads the model, not the editor, so a difference between the two is an edit still waiting to
    // be written. A paragraph without text reads as an empty string.
    QString storedText() const { return paragraph->text().value_or(AttributedString()).string(); }

    Paragraph *paragraph = nullptr;
    // Counted in the unit of the throttles' intervals. It stands still unless a test adds to it,
    // which makes "too early" and "due" exact.
    qint64 now = 0;
};

// The write-back is throttled, not put off by further typing: a steady burst still reaches the
// model at the end of each interval, with the text as it is at that moment.
TEST_F(ParagraphTextControllerTest, EditsReachTheModelOncePerIntervalWithTheLatestText)
{
    auto controller = makeController();
    int writes = 0;
    QObject::connect(paragraph->changeNotifier(), &ObjectChangeNotifier::valueDidChange, [&writes](const QString &key) {
        // Other keys of the paragraph may change as well; they add 0 here.
        writes += key == QLatin1String("text");
    });
    // The edits fall at 0, 100, up to 700, and the throttle is asked 100 after each. The interval
    // of 500 starts with the first edit, so the ask at 500 writes while five marks are in. The
    // asks at 600, 700 and 800 come too early for a second write.
    for (int index = 0; index < 8; ++index) {
        type(*controller, 5 + index, QStringLiteral("!"));
        now += 100;
        controller->sync().writeBackThrottle().fireIfDue();
    }
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(storedText(), QStringLiteral("Hello!!!!!"));
    // Moves the clock from 800 to 1300, past the end of the interval that the sixth mark began, so
    // the three marks still waiting are written together.
    now += 500;
    controller->sync().writeBackThrottle().fireIfDue();
    EXPECT_EQ(writes, 2);
    EXPECT_EQ(storedText(), QStringLiteral("Hello!!!!!!!!"));
    // Index 6 is the second typed mark, as "Hello" takes 0 to 4. Stored text holds sizes at their
    // own scale, so it must not be marked as scaled.
    EXPECT_EQ(paragraph->text()->attributesAt(6).boolValue(TextAttributeKey::scaled), false);
}

// The clock does not move in this test and no throttle is fired, so each write seen here comes
// from the event that forced it out.
TEST_F(ParagraphTextControllerTest, PendingEditsAreWrittenWhenTheDocumentCommitsTheViewGoesOrTheParagraphIsDeleted)
{
    auto controller = makeController();
    type(*controller, 5, QStringLiteral(" world"));
    // The commit is made on the document and not on the controller, which shows that an open
    // editor hands over its pending edit when the document asks.
    document->commitEditing();
    EXPECT_EQ(storedText(), QStringLiteral("Hello world"));

    type(*controller, 0, QStringLiteral("Oh, "));
    controller->viewWillDisappear();
    EXPECT_EQ(storedText(), QStringLiteral("Oh, Hello world"));
    // After viewWillDisappear the controller has let go of the model: an edit made later stays in
    // its document, and even an explicit commit does not write it.
    type(*controller, 0, QStringLiteral("late "));
    controller->commitEditing();
    EXPECT_EQ(storedText(), QStringLiteral("Oh, Hello world"));

    // Starts from the stored text, so the "late " that the first controller kept to itself is
    // absent from what follows.
    auto second = makeController();
    {
        RecordingViewState goneFirst; // the window's state can go before the editor
        second->setViewState(&goneFirst);
    }
    type(*second, 0, QStringLiteral("Gone "));
    // Destroying the controller flushes its pending edit. That has to work although the view state
    // it was given no longer exists.
    second.reset();
    EXPECT_EQ(storedText(), QStringLiteral("Gone Oh, Hello world"));

    auto third = makeController();
    type(*third, 0, QStringLiteral("Last "));
    // The group makes the deletion, and whatever it sets off, a single step, so that one undo
    // brings the paragraph back.
    undoManager.beginUndoGrouping();
    ASSERT_TRUE(context->deleteObject(paragraph).ok());
    undoManager.endUndoGrouping();
    EXPECT_TRUE(undoManager.undo());
    // "Last " was still pending when the paragraph was deleted. It is there after the undo because
    // the deletion wrote it out first.
    EXPECT_EQ(storedText(), QStringLiteral("Last Gone Oh, Hello world"));
}

TEST_F(ParagraphTextControllerTest, AControllerThatOutlivesItsStoreWritesNothing)
{
    auto controller = makeController();
    type(*controller, 5, QStringLiteral(" unsaved"));
    // Takes the store apart underneath a controller that still holds an edit. The paragraph must
    // not be read from here on, so reaching the end without a crash is what the test checks.
    DocumentRegistry::reset();
    document.reset();
    context.reset();
    controller->commitEditing();
    controller.reset();
    SUCCEED() << "no write into the paragraph of a closed store";
}

// Undo has to treat the editor's document and the model as one: a step changes both, and the later
// write-back of the same text must not add a step.
TEST_F(ParagraphTextControllerTest, ATypingBurstIsOneUndoStepAndTheEditorFollowsUndoAndRedo)
{
    auto controller = makeController();
    ParagraphTextEdit view(controller.get());
    // textCursor returns a copy, so moving it has no effect on the view until it is set back.
    QTextCursor cursor = view.textCursor();
    cursor.setPosition(5);
    view.setTextCursor(cursor);
    view.insertPlainText(QStringLiteral(" there"));
    // Continues exactly where the previous insertion ended, which is what joins the two into one
    // step.
    view.insertPlainText(QStringLiteral(" you"));
    // 600 is past the write-back interval of 500, so the burst is in the model before it is
    // undone.
    now += 600;
    controller->sync().writeBackThrottle().fireIfDue();
    EXPECT_EQ(storedText(), QStringLiteral("Hello there you"));
    EXPECT_EQ(undoManager.undoActionName(), QStringLiteral("Typing"));

    ASSERT_TRUE(undoManager.undo());
    EXPECT_EQ(controller->document()->toPlainText(), QStringLiteral("Hello"));
    EXPECT_EQ(storedText(), QStringLiteral("Hello"));
    EXPECT_FALSE(undoManager.canUndo()) << "the write-back must not be a step of its own";
    EXPECT_EQ(undoManager.redoActionName(), QStringLiteral("Typing"));

    ASSERT_TRUE(undoManager.redo());
    EXPECT_EQ(controller->document()->toPlainText(), QStringLiteral("Hello there you"));
    EXPECT_EQ(storedText(), QStringLiteral("Hello there you"));

    // Moving the insertion point elsewhere starts a new burst.
    cursor.setPosition(0);
    view.setTextCursor(cursor);
    view.insertPlainText(QStringLiteral("Oh "));
    // Takes back "Oh " alone, since it was typed at position 0 and not at the end of the earlier
    // burst. The second undo then removes " there you" as a whole.
    ASSERT_TRUE(undoManager.undo());
    EXPECT_EQ(controller->document()->toPlainText(), QStringLiteral("Hello there you"));
    ASSERT_TRUE(undoManager.undo());
    EXPECT_EQ(controller->document()->toPlainText(), QStringLiteral("Hello"));
}

// Undo steps outlive the editor they were made in. They must act on the model, and an editor
// opened later must follow them.
TEST_F(ParagraphTextControllerTest, UndoAfterTheEditorIsGoneRestoresTheModelAndANewEditorShowsIt)
{
    auto controller = makeController();
    type(*controller, 5, QStringLiteral(" again"));
    // The pending edit is written as the controller goes, and its undo step stays behind with no
    // controller of its own.
    controller.reset();
    EXPECT_EQ(storedText(), QStringLiteral("Hello again"));
    // Opened before the undo, so it shows "Hello again" first and has to notice that the model
    // changed beneath it.
    auto shown = makeController();
    ASSERT_TRUE(undoManager.undo());
    EXPECT_EQ(storedText(), QStringLiteral("Hello"));
    EXPECT_EQ(shown->document()->toPlainText(), QStringLiteral("Hello"));
    ASSERT_TRUE(undoManager.redo());
    EXPECT_EQ(shown->document()->toPlainText(), QStringLiteral("Hello again"));
}

TEST_F(ParagraphTextControllerTest, TextTypedAtAZoomIsSavedAtItsOwnSizeAndShownAgainAfterReopening)
{
    // Reopening builds new objects, so the paragraph has to be found again by its identifier; the
    // old pointer is of no use afterwards.
    const QUuid paragraphID = paragraph->uuid();
    const double storedSize = paragraph->text()->attributesAt(0).font()->pointSize();
    double scale = 1.5;
    TextControllerOptions options;
    options.clock = [this] { return now; };
    options.windowScaleFactor = [&scale] { return scale; };
    {
        // The inner scope ends the controller before the store is closed, so no editor is left on
        // a paragraph of the old context.
        ParagraphTextController controller(paragraph, options);
        type(controller, 5, QStringLiteral(" zoomed"));
        document->commitEditing(); // as saving does first
    }
    saveAndReopen();
    Paragraph *reopened = findObject<Paragraph>(*context, paragraphID);
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->text()->string(), QStringLiteral("Hello zoomed"));
    // Index 8 lies in the typed " zoomed". Typed at a zoom of 1.5 it was shown at 18 points, and
    // must be stored at 12 like the text before it.
    EXPECT_DOUBLE_EQ(reopened->text()->attributesAt(8).font()->pointSize(), storedSize);
    ParagraphTextController shown(reopened, options);
    EXPECT_EQ(shown.document()->toPlainText(), QStringLiteral("Hello zoomed"));
    // The new controller gets the same scale, so the stored 12 points are shown as 12 * 1.5 = 18
    // again.
    EXPECT_DOUBLE_EQ(shown.document()->displayedText().attributesAt(8).font()->pointSize(), storedSize * 1.5);
}

// Publishing a size makes the view lay itself out again, so differences of up to one point are
// passed over.
TEST_F(ParagraphTextControllerTest, SizesArePublishedOnlyBeyondOnePoint)
{
    auto controller = makeController(300);
    RecordingViewState state;
    controller->setViewState(&state);
    const QSizeF measured = controller->document()->textSize(300, {});
    // Both sides are off by exactly 1.0, one too small and one too large: the limit itself still
    // counts as equal, in either direction.
    state.size = QSizeF(measured.width() - 1.0, measured.height() + 1.0);
    controller->metrics().updateTextViewSize();
    drainMainQueue();
    EXPECT_EQ(state.published, 0);
    // Now the height matches and the width is off by 1.01. One side beyond the limit is enough,
    // and the whole measured size is then published.
    state.size = QSizeF(measured.width() - 1.01, measured.height());
    controller->metrics().updateTextViewSize();
    drainMainQueue();
    EXPECT_EQ(state.published, 1);
    EXPECT_EQ(state.size, measured);
}

// Beginning to edit adds 50 points of room below the text until the next measure publishes the text's own
// size; ending the edit takes the room off only while it is still there, so a text measured meanwhile
// keeps its whole height.
TEST_F(ParagraphTextControllerTest, EditingAddsFiftyPointsUntilTheNextMeasure)
{
    auto controller = makeController(300);
    RecordingViewState state;
    controller->setViewState(&state);
    controller->metrics().updateTextViewSize();
    drainMainQueue();
    // The text's own size and the number of publishes so far are the baseline for what follows.
    const QSizeF measured = state.size;
    const int measures = state.published;

    // Begin is sent twice on purpose. If the room were added at each call, the height would grow
    // by 100 instead of 50.
    controller->setTextIsEditing(true);
    controller->setTextIsEditing(true);
    drainMainQueue();
    EXPECT_EQ(state.size, QSizeF(measured.width(), measured.height() + 50));
    EXPECT_EQ(state.published, measures + 1) << "a second begin publishes nothing";
    controller->metrics().updateTextViewSize();
    drainMainQueue();
    EXPECT_EQ(state.size, measured) << "the next measure publishes the laid-out size";
    controller->setTextIsEditing(false);
    drainMainQueue();
    EXPECT_EQ(state.size, measured) << "an end after a measure cuts nothing off";

    // Begin and end run before the main queue is drained, so at the end the view state has not yet
    // grown. Taking 50 off regardless would cut into the text.
    controller->setTextIsEditing(true);
    controller->setTextIsEditing(false);
    drainMainQueue();
    EXPECT_EQ(state.size, measured) << "an edit begun and ended before the room was shown";
    // Here the drain lies between begin and end: the view state has grown by 50 and no measure has
    // replaced that height, so the end does take it back.
    controller->setTextIsEditing(true);
    drainMainQueue();
    controller->setTextIsEditing(false);
    drainMainQueue();
    EXPECT_EQ(state.size, measured) << "an end without a measure takes the room off again";
}

// A paragraph and its side note divide the available width, and each controller measures its text
// for its own column instead of the full width.
TEST_F(ParagraphTextControllerTest, AParagraphWithASideNoteIsMeasuredForItsShare)
{
    ASSERT_TRUE(createNoteForParagraph(paragraph));
    auto controller = makeController(300);
    RecordingViewState state;
    // From zero, the first measure differs by more than one point and is therefore published.
    state.size = QSizeF(0, 0);
    state.share = 0.5;
    controller->setViewState(&state);
    controller->metrics().updateTextViewSize();
    drainMainQueue();
    // A note that takes half of 300 leaves 150 for the paragraph.
    EXPECT_EQ(state.size.width(), 150);

    TextControllerOptions options;
    options.availableWidth = [] { return 300.0; };
    NoteTextController noteController(paragraph->note(), options);
    RecordingViewState noteState;
    noteState.size = QSizeF(0, 0);
    noteState.share = 0.33;
    noteController.setViewState(&noteState);
    noteController.metrics().updateTextViewSize();
    drainMainQueue();
    // The note is measured for its own share, 300 * 0.33 = 99. The comparison allows for rounding
    // because 0.33 has no exact binary form.
    EXPECT_DOUBLE_EQ(noteState.size.width(), 99);
    // Side notes write back at a longer interval than paragraphs, whose writes come due after 500.
    EXPECT_EQ(noteController.sync().writeBackThrottle().interval(), 3000);
}

// A SideColumn can be made from the note's controller or the paragraph's, and both lead to the
// same paragraph.
TEST_F(ParagraphTextControllerTest, DeleteSideColumnIsOneNamedStepWithRedo)
{
    Note *note = createNoteForParagraph(paragraph);
    ASSERT_TRUE(note);
    undoManager.removeAllActions();
    TextControllerOptions options;
    NoteTextController controller(note, options);
    const SideColumn fromTheNote(controller);
    EXPECT_EQ(fromTheNote.paragraph(), paragraph) << "A side note's text stands beside its paragraph.";
    EXPECT_TRUE(fromTheNote.canDelete());
    // The deletion is put on the main queue rather than done in the call, so nothing has changed
    // until the queue is drained.
    fromTheNote.deleteLater();
    drainMainQueue();
    EXPECT_EQ(paragraph->note(), nullptr);
    EXPECT_EQ(undoManager.undoActionName(), QStringLiteral("Delete Side Column"));
    ASSERT_TRUE(undoManager.undo());
    // Undo gives back the very same Note object, not a copy with equal contents, so pointers held
    // to it are valid again.
    EXPECT_EQ(paragraph->note(), note);
    // One undo empties the stack: the deletion left no second, unnamed step behind it.
    EXPECT_FALSE(undoManager.canUndo());
    ASSERT_TRUE(undoManager.redo());
    EXPECT_EQ(paragraph->note(), nullptr);

    auto paragraphController = makeController();
    const SideColumn fromTheParagraph(*paragraphController);
    EXPECT_EQ(fromTheParagraph.paragraph(), paragraph);
    EXPECT_FALSE(fromTheParagraph.canDelete()) << "Nothing to delete in a paragraph without a side column.";
    // Asking to delete a column that does not exist must leave the undo stack as it was, with the
    // redone deletion still on top.
    fromTheParagraph.deleteLater();
    drainMainQueue();
    EXPECT_FALSE(undoManager.canRedo());
    EXPECT_EQ(undoManager.undoActionName(), QStringLiteral("Delete Side Column"));

    fromTheParagraph.add();
    ASSERT_NE(paragraph->note(), nullptr);
    EXPECT_EQ(undoManager.undoActionName(), QStringLiteral("Side Column"));
    // The same SideColumn object now answers differently, so it looks at the paragraph's current
    // state instead of remembering what it found when it was made.
    EXPECT_TRUE(fromTheParagraph.canDelete());
    fromTheParagraph.deleteLater();
    drainMainQueue();
    EXPECT_EQ(paragraph->note(), nullptr);
    EXPECT_EQ(undoManager.undoActionName(), QStringLiteral("Delete Side Column"));
}

// An empty text has no character to take attributes from, so the controller must supply the font.
// Without it the first typed character would be stored with none.
TEST_F(ParagraphTextControllerTest, AnEmptyTextTakesTheParagraphFontForTheFirstCharacter)
{
    paragraph->setText(AttributedString());
    auto controller = makeController();
    EXPECT_EQ(controller->document()->textLength(), 0);
    type(*controller, 0, QStringLiteral("x"));
    controller->commitEditing();
    EXPECT_EQ(storedText(), QStringLiteral("x"));
    EXPECT_TRUE(paragraph->text()->attributesAt(0).font());
}

// Zoom changes the sizes that are shown, while the selection and the stored sizes have to come
// through untouched.
TEST_F(ParagraphTextControllerTest, ZoomingKeepsTheSelectionAndWhatIsTypedIsStoredAtItsOwnSize)
{
    auto controller = makeController();
    ParagraphTextEdit view(controller.get());
    QTextCursor selection = view.textCursor();
    selection.setPosition(1);
    // Keeping the anchor at 1 while the position moves to 4 selects "ell". Both ends are checked
    // after the zoom, so the direction of the selection counts too.
    selection.setPosition(4, QTextCursor::KeepAnchor);
    view.setTextCursor(selection);
    controller->metrics().setScaleFactor(1.5);
    EXPECT_EQ(view.textCursor().anchor(), 1);
    EXPECT_EQ(view.textCursor().position(), 4);

    // An empty paragraph zoomed before anything is typed.
    paragraph->setText(AttributedString());
    auto empty = makeController();
    ParagraphTextEdit emptyView(empty.get());
    // Taken before the zoom, so it is the unscaled font that the later checks multiply by 2.
    const std::optional<Font> typingFont = empty->paragraphTextFont();
    empty->metrics().setScaleFactor(2.0);
    emptyView.insertPlainText(QStringLiteral("x"));
    EXPECT_DOUBLE_EQ(empty->document()->displayedText().attributesAt(0).font()->pointSize(),
                     typingFont->pointSize() * 2.0);
    empty->commitEditing();
    // The character shown at twice the size is stored at the plain size: the write-back divides
    // out the zoom, also for a font that came from the typing format.
    EXPECT_DOUBLE_EQ(paragraph->text()->attributesAt(0).font()->pointSize(), typingFont->pointSize());
}

TEST_F(ParagraphTextControllerTest, TypingKeepsPlaceholderKeysOutAndMakesQuotesTypographic)
{
    AttributedString text = *paragraph->text();
    // Places an object replacement character at index 5 with the look of the letter before it; the
    // next line then ties an item to just that one character.
    text.insert(5, AttributedString(QString(QChar(0xFFFC)), text.attributesAt(4)));
    text.addAttribute(QStringLiteral("ParagraphItem"), QUuid::createUuid().toString(QUuid::WithoutBraces), {5, 1});
    paragraph->setText(text);
    auto controller = makeController();
    ParagraphTextEdit view(controller.get());
    view.show();
    QTextCursor cursor = view.textCursor();
    // The caret stands right after the placeholder. Typed text takes over the format to its left,
    // so the item's key would spread to it if it were not held back.
    cursor.setPosition(6);
    view.setTextCursor(cursor);
    // Sent as key events, since the fixture's type() goes around the widget and would not show how
    // typing is treated.
    QTest::keyClicks(&view, QStringLiteral(" \"a--b'"));
    controller->commitEditing();
    const AttributedString stored = *paragraph->text();
    // A quote after a space opens (U+201C), two hyphens become one dash (U+2014), and a single
    // quote after a letter becomes the closing form (U+2019).
    EXPECT_EQ(stored.string().mid(6),
              QStringLiteral(" ") + QChar(0x201C) + QStringLiteral("a") + QChar(0x2014) + QStringLiteral("b") + QChar(0x2019));
    for (int index = 6; index < stored.length(); ++index)
        EXPECT_FALSE(stored.attributesAt(index).contains(QStringLiteral("ParagraphItem"))) << index;
    // The placeholder itself must keep its key, or the item would lose its place in the text.
    EXPECT_TRUE(stored.attributesAt(5).contains(QStringLiteral("ParagraphItem")));
}

// The leading menu entries depend on three things: whether the paragraph has a side note, whether
// the note's view state is known, and its share.
TEST_F(ParagraphTextControllerTest, TheContextMenuOffersTheSideColumnAndTextLineCommandsThatFit)
{
    const auto menuTitles = [](ParagraphTextEdit &view, int count) {
        // makeContextMenu hands the menu to the caller, which has to destroy it. Only the first
        // `count` titles are compared, so entries further down may change freely.
        std::unique_ptr<QMenu> menu(view.makeContextMenu({}));
        QStringList titles;
        for (int index = 0; index < count && index < menu->actions().size(); ++index)
            titles.append(menu->actions().at(index)->text());
        return titles;
    };
    auto controller = makeController();
    ParagraphTextEdit view(controller.get());
    // Without a view state the text lines count as shown, so the offer is to hide them.
    EXPECT_EQ(menuTitles(view, 2), QStringList({"Side Column", "Hide Text Lines"})) << "no view state";

    RecordingViewState state;
    RecordingViewState noteState;
    controller->setViewState(&state);
    state.lines = false;
    EXPECT_EQ(menuTitles(view, 2), QStringList({"Side Column", "Show Text Lines"}));

    ASSERT_TRUE(createNoteForParagraph(paragraph));
    // A note whose view state is missing can be deleted but neither shown nor hidden, because
    // there is no share to read or set.
    EXPECT_EQ(menuTitles(view, 2), QStringList({"Delete Side Column", "Show Text Lines"})) << "no note view state";
    state.note = &noteState;
    noteState.share = 0.33;
    state.lines = true;
    EXPECT_EQ(menuTitles(view, 3), QStringList({"Hide Side Column", "Delete Side Column", "Hide Text Lines"}));
    noteState.share = 0.0;
    EXPECT_EQ(menuTitles(view, 3), QStringList({"Show Side Column", "Delete Side Column", "Hide Text Lines"}));
    std::unique_ptr<QMenu> menu(view.makeContextMenu({}));
    menu->actions().front()->trigger();
    // Showing a column that was hidden at share 0 writes a share of 0.33 to the note's view state.
    EXPECT_EQ(noteState.share, 0.33);

    NoteTextController noteController(paragraph->note());
    ParagraphTextEdit noteView(&noteController);
    // From the note's own editor the same three commands are offered, here without a view state
    // having been set on its controller.
    EXPECT_EQ(menuTitles(noteView, 3), QStringList({"Hide Side Column", "Delete Side Column", "Hide Text Lines"}));
}

// A document whose package cannot be written.
class ReadOnlyDocument : public OwningDocument
{
public:
    bool isReadOnly() const override { return true; }
};

TEST_F(ParagraphTextControllerTest, AReadOnlyDocumentsTextIsShownButNeverChanged)
{
    ReadOnlyDocument readOnly;
    readOnly.setObjectContext(context.get());
    // The read-only document takes the place of the fixture's own one before the controller is
    // made, so that it is the one found for this paragraph.
    DocumentRegistry::unregisterDocument(document.get());
    DocumentRegistry::registerDocument(&readOnly);

    auto controller = makeController();
    EXPECT_FALSE(controller->isEditable());
    ParagraphTextEdit view(controller.get());
    view.show();
    EXPECT_TRUE(view.isReadOnly());
    // Keys and clipboard are tried separately, as each is a way of its own into the text. The
    // commit that follows shows that nothing was left waiting either.
    QTest::keyClicks(&view, QStringLiteral("abc"));
    QGuiApplication::clipboard()->setText(QStringLiteral("pasted"));
    view.paste();
    controller->commitEditing();
    EXPECT_EQ(controller->document()->toPlainText(), QStringLiteral("Hello"));
    EXPECT_EQ(storedText(), QStringLiteral("Hello"));

    std::unique_ptr<QMenu> menu(view.makeContextMenu({}));
    ASSERT_EQ(menu->actions().front()->text(), QStringLiteral("Side Column"));
    // The command stays in its usual place but is greyed out. Calling add directly must do nothing
    // as well, so the refusal does not rest on the menu.
    EXPECT_FALSE(menu->actions().front()->isEnabled());
    SideColumn(*controller).add();
    EXPECT_EQ(paragraph->note(), nullptr);
    // Creating the note through the model is not held back by the document. canDelete is then
    // false because of the read-only document and not for lack of a note.
    ASSERT_NE(createNoteForParagraph(paragraph), nullptr);
    EXPECT_FALSE(SideColumn(*controller).canDelete()) << "A read-only document's side column offered for deletion.";
    // The registry must drop the pointer before this local document goes out of scope.
    DocumentRegistry::unregisterDocument(&readOnly);
}

TEST_F(ParagraphTextControllerTest, TheTextFollowsTheWindowsResizesAndScaleUntilTheViewGoes)
{
    Note *note = createNoteForParagraph(paragraph);
    ASSERT_TRUE(note);
    StandInGeometry windowGeometry;
    // Not handed to the controller: its changes must have no effect, as happens with two windows
    // open.
    StandInGeometry otherWindow;
    double width = 300;
    double scale = 1.5;
    TextControllerOptions options;
    options.clock = [this] { return now; };
    options.availableWidth = [&width] { return width; };
    // The geometry says that something changed, while the current width and scale come from the
    // functions. A test therefore changes the variable first and reports it afterwards.
    options.windowGeometry = &windowGeometry;
    options.windowScaleFactor = [&scale] { return scale; };
    NoteTextController controller(note, options);
    RecordingViewState state;
    state.share = 0.5;
    controller.setViewState(&state);
    // The scale is already read when the controller is made, before any change is reported.
    EXPECT_EQ(controller.metrics().scaleFactor(), 1.5);
    const std::optional<Font> storedFont = note->text()->attributesAt(0).font();
    ASSERT_TRUE(storedFont);
    EXPECT_DOUBLE_EQ(controller.document()->displayedText().attributesAt(0).font()->pointSize(),
                     storedFont->pointSize() * 1.5);

    // A burst of resizes measures the note column once, at the end of the interval.
    width = 400;
    windowGeometry.resize({400, 600});
    width = 500;
    windowGeometry.resize({500, 600});
    otherWindow.resize({700, 600});
    // The clock has not moved since the resizes, so nothing is due and nothing has been published.
    controller.metrics().windowResizeThrottle().fireIfDue();
    drainMainQueue();
    EXPECT_EQ(state.published, 0);
    now += 500;
    controller.metrics().windowResizeThrottle().fireIfDue();
    drainMainQueue();
    EXPECT_EQ(state.published, 1);
    // Half of 500: the measure at the end uses the latest width, and the 400 in between is
    // skipped.
    EXPECT_DOUBLE_EQ(state.size.width(), 250);

    scale = 2.0;
    // The variable already says 2.0, but another window's report must not make this controller
    // read it.
    otherWindow.rescale(3.0);
    EXPECT_EQ(controller.metrics().scaleFactor(), 1.5);
    windowGeometry.rescale(2.0);
    EXPECT_EQ(controller.metrics().scaleFactor(), 2.0);
    EXPECT_DOUBLE_EQ(controller.document()->displayedText().attributesAt(0).font()->pointSize(),
                     storedFont->pointSize() * 2.0);
    controller.commitEditing();
    // After 1.5 and 2.0 on screen, the note's stored font equals the one it had before, so zooming
    // back and forth does not wear the size down.
    EXPECT_EQ(note->text()->attributesAt(0).font(), storedFont);

    controller.viewWillDisappear();
    // Lets work that was queued earlier finish, so that the count taken next is not raised by
    // leftovers.
    drainMainQueue();
    const int publishedBefore = state.published;
    scale = 1.0;
    width = 100;
    windowGeometry.rescale(1.0);
    windowGeometry.resize({100, 600});
    now += 500;
    controller.metrics().windowResizeThrottle().fireIfDue();
    drainMainQueue();
    EXPECT_EQ(controller.metrics().scaleFactor(), 2.0);
    // Once the view has gone, the same geometry's reports no longer change scale or size, although
    // both variables have new values.
    EXPECT_EQ(state.published, publishedBefore);
}

TEST_F(ParagraphTextControllerTest, TheViewAsksForItsItemViewsAndForRightAlignedItemsAfterResizing)
{
    auto controller = makeController();
    RecordingViewState state;
    controller->setViewState(&state);
    // Handing over a view state asks for the item views once, since they have to be placed before
    // anything else happens.
    EXPECT_EQ(state.subviewsUpdates, 1);

    ParagraphTextEdit view(controller.get());
    view.show();
    // Showing the view changes its frame too. That first round is let through and its count
    // cleared, so the checks below see just the three resizes.
    now += 500;
    controller->itemUpdatePass().viewFrameThrottle().fireIfDue();
    state.rightAlignedRepositions = 0;
    for (const int width : {300, 310, 320})
        view.resize(width, 100);
    controller->itemUpdatePass().viewFrameThrottle().fireIfDue();
    // No time has passed since the last round, so the three resizes are still waiting.
    EXPECT_EQ(state.rightAlignedRepositions, 0);
    now += 500;
    controller->itemUpdatePass().viewFrameThrottle().fireIfDue();
    // Three resizes lead to one request, made after the interval.
    EXPECT_EQ(state.rightAlignedRepositions, 1);

    controller->viewWillDisappear();
    view.resize(200, 100);
    now += 500;
    controller->itemUpdatePass().viewFrameThrottle().fireIfDue();
    EXPECT_EQ(state.rightAlignedRepositions, 1);
}

TEST_F(ParagraphTextControllerTest, AFoundRangeIsRevealedOnceAtTheRelativePositionOfItsLine)
{
    paragraph->setText(AttributedString(QStringLiteral("alpha beta gamma delta epsilon zeta eta theta iota kappa"),
                                        paragraph->text()->attributesAt(0)));
    auto controller = makeController();
    // A width of 90 with the height left open wraps the text, and the next check makes sure of at
    // least three lines. First, middle and last line are then distinct.
    controller->document()->setPageSize(QSizeF(90, -1));
    const int length = controller->document()->textLength();
    ASSERT_GE(controller->document()->exclusionLayout()->lineFragments().size(), 3u);

    // The result runs from 0.0 for the first line to 1.0 for the last, so a line in between lies
    // strictly inside that range.
    EXPECT_EQ(controller->metrics().relativeLinePosition({0, 5}), 0.0);
    EXPECT_EQ(controller->metrics().relativeLinePosition({length - 1, 1}), 1.0);
    const double middle = controller->metrics().relativeLinePosition({length / 2, 0});
    EXPECT_GT(middle, 0.0);
    EXPECT_LT(middle, 1.0);
    // A range that starts at the end of the text or before its beginning has no line, and gives
    // 0.0 like the first line.
    EXPECT_EQ(controller->metrics().relativeLinePosition({length, 0}), 0.0);
    EXPECT_EQ(controller->metrics().relativeLinePosition({-4, 2}), 0.0);
    RecordingViewState flat;
    flat.size = QSizeF(100, 0);
    controller->setViewState(&flat);
    // With a view of no height there is nothing to be relative to: even the last line gives 0.0.
    EXPECT_EQ(controller->metrics().relativeLinePosition({length - 1, 1}), 0.0);
    // The local view state is destroyed before the controller, so it is detached first.
    controller->setViewState(nullptr);

}

TEST_F(ParagraphTextControllerTest, TheWindowScrollsToItsSearchHitOnce)
{
    ContentViewState window;
    TextControllerOptions options;
    options.availableWidth = [] { return 300.0; };
    options.searchHitWindow = &window;
    ParagraphTextController controller(paragraph, options);

    // Later updates leave the scroll position to the user.
    EXPECT_EQ(controller.takeNewFoundRange(), std::nullopt);
    window.setFoundRange(*paragraph, TextRange{30, 4});
    // The range comes back as it was set, although 30 lies beyond the five characters of "Hello".
    // Taking it uses it up, so the next call returns nothing.
    EXPECT_EQ(controller.takeNewFoundRange(), (TextRange{30, 4}));
    EXPECT_EQ(controller.takeNewFoundRange(), std::nullopt);
    window.setFoundRange(*paragraph, TextRange{6, 4});
    EXPECT_EQ(controller.takeNewFoundRange(), (TextRange{6, 4}));
    window.clearFoundRange();
    EXPECT_EQ(controller.takeNewFoundRange(), std::nullopt);
    window.setFoundRange(*paragraph, TextRange{6, 4});
    EXPECT_EQ(controller.takeNewFoundRange(), (TextRange{6, 4})) << "found again after the highlight was cleared";

    // A side note does not scroll the window; its editor briefly marks the hit instead (clamped into its text).
    Note *note = createNoteForParagraph(paragraph);
    ASSERT_TRUE(note);
    NoteTextController noteController(note, options);
    ParagraphTextEdit noteView(&noteController);
    window.setFoundRange(*note, TextRange{5, 100});
    EXPECT_EQ(controller.foundRange(), std::nullopt) << "the window marks one text";
    ASSERT_TRUE(noteController.takeNewFoundRange());
    ASSERT_EQ(noteView.extraSelections().size(), 1);
    // The range starts at 5 and runs far past the end, so what is marked is the rest of the note's
    // text.
    EXPECT_EQ(noteView.extraSelections().front().cursor.selectedText(), QStringLiteral("content"));
}

TEST_F(ParagraphTextControllerTest, PastedTextKeepsCharactersFormatsAndBreaksButNoObjects)
{
    auto controller = makeController();
    ParagraphTextEdit view(controller.get());
    QTextCursor cursor = view.textCursor();
    cursor.setPosition(5);
    view.setTextCursor(cursor);

    // A style sheet the pasted text names is never read: its red would show.
    const QString styleSheet = folder.filePath(QStringLiteral("red.css"));
    QFile css(styleSheet);
    ASSERT_TRUE(css.open(QIODevice::WriteOnly));
    css.write("b { color: red; }");
    css.close();
    auto *rich = new QMimeData;
    rich->setHtml(QStringLiteral("<html><head><link rel=\"stylesheet\" type=\"text/css\" href=\"")
                  + QUrl::fromLocalFile(styleSheet).toString()
                  + QStringLiteral("\"></head><body><p><b>Bold</b> <img src=\"file:///etc/passwd\"> text</p>"
                                   "<table><tr><td>cell one</td><td>cell two</td></tr></table>"
                                   "<ul><li>item</li></ul></body></html>"));
    // The clipboard takes ownership of the data, so it is neither kept nor deleted here.
    QGuiApplication::clipboard()->setMimeData(rich);
    view.paste();
    controller->commitEditing();
    const AttributedString stored = *paragraph->text();
    const QString text = stored.string();
    EXPECT_FALSE(text.contains(QChar::ObjectReplacementCharacter));
    // U+FDD0 and U+FDD1 are the marks QTextDocument puts around frames and table cells. They would
    // shift positions if they got into the stored text.
    EXPECT_FALSE(text.contains(QChar(0xFDD0)));
    EXPECT_FALSE(text.contains(QChar(0xFDD1)));
    // The first pasted paragraph joins the one with the caret. The picture is dropped, but the
    // spaces on both of its sides stay, hence two in a row.
    EXPECT_TRUE(text.startsWith(QStringLiteral("HelloBold  text\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\ncell one\tcell two\n"))) << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral("\nitem"))) << text.toStdString();
    // The editor's positions are used as indices into the stored text, so a single extra character
    // in either would put attributes on the wrong letters.
    EXPECT_EQ(controller->document()->textLength(), stored.length()) << "positions stay equal to stored indices";
    // "Hello" ends at 4, so index 5 is the B of "Bold".
    const std::optional<Font> bold = stored.attributesAt(5).font();
    ASSERT_TRUE(bold);
    EXPECT_GE(int(bold->weight()), int(FontWeight::bold));
    EXPECT_FALSE(stored.attributesAt(5).foregroundColor()) << "the style sheet was read";

    // Plain text takes the attributes it is typed with; line ends of any kind become paragraph breaks.
    QGuiApplication::clipboard()->setText(QStringLiteral("one\r\ntwo\rthree"));
    cursor.movePosition(QTextCursor::End);
    view.setTextCursor(cursor);
    view.paste();
    controller->commitEditing();
    const AttributedString after = *paragraph->text();
    EXPECT_TRUE(after.string().endsWith(QStringLiteral("item") + QStringLiteral("one\ntwo\nthree")))
        << after.string().toStdString();
    // The last 17 characters are "item" and the 13 just pasted, so 20 from the end lies in "cell
    // two", in text that was there before. Equal fonts show that plain text took on its
    // surroundings' font.
    EXPECT_EQ(after.attributesAt(after.length() - 1).font(), after.attributesAt(after.length() - 20).font());

    // Rich text too long to parse is taken as its plain text.
    auto *huge = new QMimeData;
    // The comment alone fills the limit, so the markup around it takes the whole over. Were it
    // parsed all the same, "rich" would be pasted instead of " plain".
    huge->setHtml(QStringLiteral("<b>rich</b><!--") + QString(PastedText::maximumHtmlLength, QLatin1Char('x'))
                  + QStringLiteral("-->"));
    huge->setText(QStringLiteral(" plain"));
    QGuiApplication::clipboard()->setMimeData(huge);
    view.paste();
    controller->commitEditing();
    EXPECT_TRUE(paragraph->text()->string().endsWith(QStringLiteral("three plain")));
}

// Copied text carries the sizes it is stored with, not the zoom of the window it was copied in: pasted
// into a text at any zoom it is stored at those sizes and shown at that text's zoom.
TEST_F(ParagraphTextControllerTest, CopiedTextKeepsItsStoredSizeWhateverTheZoomOfEitherText)
{
    struct Case
    {
        const char *name;
        double copiedAt;
        double pastedAt;
    };
    const double storedSize = paragraph->text()->attributesAt(0).font()->pointSize();
    // A second paragraph on the same page, so that source and target have controllers with zooms
    // of their own.
    Paragraph *target = makeParagraph(paragraph->page(), 2);
    for (const Case &c : {Case{"from a zoomed text", 1.5, 1.0}, Case{"into a zoomed text", 1.0, 2.0},
                          Case{"both zoomed alike", 1.5, 1.5}}) {
        // Reset for each case to 9 points, a size that differs from the copied 12. Text that
        // wrongly took the target's size would be noticed.
        target->setText(AttributedString(QStringLiteral("x"), TextAttributes::withFontAndStyle(
                                                                  Font(QStringLiteral("DejaVu Sans"), 9),
                                                                  ParagraphStyle::defaultStyle())));
        auto source = makeController();
        source->metrics().setScaleFactor(c.copiedAt);
        ParagraphTextEdit sourceView(source.get());
        sourceView.selectAll();
        sourceView.copy();

        TextControllerOptions options;
        options.availableWidth = [] { return 300.0; };
        ParagraphTextController pastedInto(target, options);
        pastedInto.metrics().setScaleFactor(c.pastedAt);
        ParagraphTextEdit targetView(&pastedInto);
        // The caret goes behind the "x", so "Hello" starts at 1 and index 2 is its second letter.
        targetView.moveCursor(QTextCursor::End);
        targetView.paste();
        // Copied at 1.0 and pasted at 2.0, 12 points are shown as 24; copied and pasted at 1.5
        // they are shown as 18. In each case 12 is what gets stored.
        EXPECT_DOUBLE_EQ(pastedInto.document()->displayedText().attributesAt(2).font()->pointSize(),
                         storedSize * c.pastedAt)
            << c.name;
        pastedInto.commitEditing();
        ASSERT_EQ(target->text()->string(), QStringLiteral("xHello")) << c.name;
        EXPECT_DOUBLE_EQ(target->text()->attributesAt(2).font()->pointSize(), storedSize) << c.name;
    }
}

// What Qt is given of pasted HTML: a table as one block per row, its cells apart by tabs (a cell's own
// paragraphs, line breaks and nested tables as spaces, its white space trimmed); and nothing when the
// elements nest so deep that parsing would take minutes.
TEST_F(ParagraphTextControllerTest, PastedHtmlIsFlattenedOrRefusedByItsDepth)
{
    const auto repeated = [](const char *part, int times) { return QString::fromLatin1(part).repeated(times); };
    const int limit = PastedText::maximumHtmlDepth;
    const QString tab = PastedHtml::cellSeparator;
    // Walks through one table: two paragraphs in a cell become "x<b> y</b> z", where the space
    // between them lands inside the bold because it is written with the next text. The break gives
    // "a b", the nested table "n1 n2", the open italic is closed at the cell's end, and the
    // caption follows as a block of its own.
    EXPECT_EQ(PastedHtml::flattened(QStringLiteral("<TABLE border=1>\n <tr>\n  <td class=\"a\"><p>x</p>\n  <p> <b>y</b> z</p>\n"
                                                   "  </td><th>a<br/>b</th></tr><tr><td>\n<table><tr><td>n1</td><td>n2</td></tr>"
                                                   "</table></td><td><i>open</td></tr><caption>c</caption></table>")),
              QStringLiteral("<div>x<b> y</b> z") + tab + QStringLiteral("a b</div><div>n1 n2") + tab
                  + QStringLiteral("<i>open</i></div><div>c</div>"));
    // What counts is how many elements are open at once, not how many tags there are: 50,000
    // closed pairs pass, one open div over the limit does not. A new list item or paragraph ends
    // the one before, and void elements open nothing. Table rows count as paragraphs, since each
    // becomes one.
    const struct
    {
        const char *name;
        QString html;
        bool accepted;
    } cases[] = {
        {"as deep as allowed", repeated("<div>", limit) + QStringLiteral("x"), true},
        {"one level deeper", repeated("<div>", limit + 1) + QStringLiteral("x"), false},
        {"deep nested tables, which Qt never sees", repeated("<table><tr><td>", 20000) + QStringLiteral("x"), true},
        {"many closed levels", repeated("<div><span>x</span></div>", 50000), true},
        {"unclosed list items and paragraphs", QStringLiteral("<ul>") + repeated("<li><p>item", 5000), true},
        {"end tags of nothing open", repeated("</div>", 100000) + QStringLiteral("<b>x</b>"), true},
        {"void elements", repeated("<br><img src=x><hr>", 5000), true},
        {"as many paragraphs as allowed", repeated("<p>x", PastedText::maximumHtmlParagraphs), true},
        {"one paragraph more", repeated("<p>x", PastedText::maximumHtmlParagraphs + 1), false},
        {"a table of more rows", QStringLiteral("<table>") + repeated("<tr><td>x</td></tr>", PastedText::maximumHtmlParagraphs + 1), false},
        {"an unclosed tag and comment", QStringLiteral("<b>x</b><!-- <div> <div"), true},
        {"cells that never close what they open", QStringLiteral("<table>") + repeated("<tr><td><b>x<td><i><p>y", 50000), true},
        {"end tags in a cell of what opened before the table", repeated("<b><table><tr><td>x</b></u></table></b>", 50000), true},
    };
    // No value means the HTML was refused. The name is printed because the inputs are far too long
    // to read in a failure message.
    for (const auto &testCase : cases)
        EXPECT_EQ(PastedHtml::flattened(testCase.html).has_value(), testCase.accepted) << testCase.name;

    auto controller = makeController();
    ParagraphTextEdit view(controller.get());
    QTextCursor cursor = view.textCursor();
    cursor.movePosition(QTextCursor::End);
    view.setTextCursor(cursor);
    const int paragraphsBefore = controller->document()->blockCount();

    // 200,000 levels: the plain text is pasted.
    auto *deep = new QMimeData;
    deep->setHtml(repeated("<div>", 200000) + QStringLiteral("deep"));
    deep->setText(QStringLiteral(" plain"));
    QGuiApplication::clipboard()->setMimeData(deep);
    view.paste();
    EXPECT_TRUE(controller->document()->toPlainText().endsWith(QStringLiteral(" plain")));

    // A large flat table: one paragraph per row.
    auto *table = new QMimeData;
    table->setHtml(QStringLiteral("<table>") + repeated("<tr><td>a</td><td>b</td><td>c</td></tr>", 10000)
                   + QStringLiteral("</table>"));
    QGuiApplication::clipboard()->setMimeData(table);
    view.paste();
    // 10,000 rows make 10,000 paragraphs, of which the first continues the existing one, so 9,999
    // are added.
    EXPECT_EQ(controller->document()->blockCount(), paragraphsBefore + 10000 - 1) << "the first row joins the caret's paragraph";
    EXPECT_TRUE(controller->document()->toPlainText().endsWith(QStringLiteral("c\na\tb\tc")));
}

// Plain text longer than paragraph text takes is refused as a whole, with an alert that says why.
TEST_F(ParagraphTextControllerTest, PlainTextOverTheLimitIsRefusedWithAnAlert)
{
    ::qw::RecordingErrorPresenter alerts;
    // The presenter is shared by all editors and points to a local object here, which is why the
    // test sets it back to null at its end.
    ItemPasteAndDrop::setErrorPresenter(&alerts);
    auto controller = makeController();
    ParagraphTextEdit view(controller.get());
    const QString before = controller->document()->toPlainText();

    // One character over the limit is the shortest text that is refused.
    QGuiApplication::clipboard()->setText(QString(PastedText::maximumTextLength + 1, u'x'));
    view.paste();
    EXPECT_EQ(controller->document()->toPlainText(), before);
    ASSERT_EQ(alerts.alerts().size(), 1u);
    EXPECT_TRUE(alerts.alerts()[0].informativeText.startsWith(QStringLiteral("The text could not be pasted, because it is longer than")))
        << alerts.alerts()[0].informativeText.toStdString();

    QGuiApplication::clipboard()->setText(QString(1000, u'x'));
    view.paste();
    // After a refusal the next paste works as usual: 1,000 characters arrive, and the single alert
    // is still the earlier one.
    EXPECT_EQ(controller->document()->toPlainText().size(), before.size() + 1000);
    EXPECT_EQ(alerts.alerts().size(), 1u);
    ItemPasteAndDrop::setErrorPresenter(nullptr);
}

// Rich text over the limits with no plain text beside it has nothing to paste: the paste says so instead of
// doing nothing.
TEST_F(ParagraphTextControllerTest, RichTextOverTheLimitsWithoutPlainTextIsRefusedWithAnAlert)
{
    ::qw::RecordingErrorPresenter alerts;
    ItemPasteAndDrop::setErrorPresenter(&alerts);
    auto controller = makeController();
    ParagraphTextEdit view(controller.get());
    const QString before = controller->document()->toPlainText();
    // Each case breaks one limit, of length, depth or number of paragraphs, and gives no plain
    // text to fall back on.
    const struct
    {
        const char *name;
        QString html;
    } cases[] = {
        {"longer than the limit", QStringLiteral("<b>x</b>") + QString(PastedText::maximumHtmlLength, u'x')},
        {"nested too deep", QStringLiteral("<div>").repeated(PastedText::maximumHtmlDepth + 1) + QStringLiteral("x")},
        {"too many paragraphs", QStringLiteral("<p>x").repeated(PastedText::maximumHtmlParagraphs + 1)},
    };
    for (const auto &each : cases) {
        auto *markupOnly = new QMimeData;
        markupOnly->setHtml(each.html);
        QGuiApplication::clipboard()->setMimeData(markupOnly);
        // The recorder keeps its alerts from one case to the next, so the check is for exactly one
        // more.
        const size_t alertsBefore = alerts.alerts().size();
        view.paste();
        EXPECT_EQ(controller->document()->toPlainText(), before) << each.name;
        ASSERT_EQ(alerts.alerts().size(), alertsBefore + 1) << each.name;
        EXPECT_TRUE(alerts.alerts().back().informativeText.contains(QStringLiteral("no plain text beside it")))
            << each.name << ": " << alerts.alerts().back().informativeText.toStdString();
    }
    ItemPasteAndDrop::setErrorPresenter(nullptr);
}

// What a paste into paragraph text ends in: the paragraph's text after it, or the alert's reason and the
// text as it was.
struct TextPasteCase
{
    ClipboardSample clipboard;
    // Used when `refusal` is empty. An empty refusal is what marks a case as one that pastes.
    QString pastedText;
    QString refusal;
};

// GoogleTest prints the parameter of a failed case with this; without it the output would be the
// raw bytes of the struct.
std::ostream &operator<<(std::ostream &stream, const TextPasteCase &each)
{
    return stream << each.clipboard.name;
}

// Adds a ready view and alert recorder to the controller fixture. It serves both the parameterised
// cases and plain TEST_F tests, which simply do not ask for a parameter.
class PastedTextTest : public ParagraphTextControllerTest, public ::testing::WithParamInterface<TextPasteCase>
{
protected:
    void SetUp() override
    {
        ParagraphTextControllerTest::SetUp();
        controller = makeController();
        view = std::make_unique<ParagraphTextEdit>(controller.get());
        ItemPasteAndDrop::setErrorPresenter(&alerts);
    }

    void TearDown() override
    {
        // The presenter is detached before anything goes, since it points to a member of this
        // fixture. The view goes next because it was built on the controller, and the controller
        // goes before the base fixture takes down the model.
        ItemPasteAndDrop::setErrorPresenter(nullptr);
        view.reset();
        controller.reset();
        ParagraphTextControllerTest::TearDown();
    }

    std::unique_ptr<ParagraphTextController> controller;
    std::unique_ptr<ParagraphTextEdit> view;
    ::qw::RecordingErrorPresenter alerts;
};

// The whole text is selected: a paste replaces it, a refused paste leaves it and its selection.
TEST_P(PastedTextTest, PastesTheClipboardsTextOrSaysWhyNot)
{
    const TextPasteCase &paste = GetParam();
    // A paste that inserted instead of replacing would leave "Hello" in the result, and a refused
    // one that first cleared the selection would lose it.
    view->selectAll();
    QGuiApplication::clipboard()->setMimeData(paste.clipboard.make());
    view->paste();
    controller->commitEditing();
    const QString stored = paragraph->text()->string();
    if (paste.refusal.isEmpty()) {
        EXPECT_EQ(stored, paste.pastedText);
        EXPECT_TRUE(alerts.alerts().empty());
        return;
    }
    EXPECT_EQ(stored, QStringLiteral("Hello"));
    // The selection is checked as well as the text, so the user can go on as if nothing had been
    // tried.
    EXPECT_EQ(view->textCursor().selectedText(), QStringLiteral("Hello"));
    ASSERT_EQ(alerts.alerts().size(), 1u);
    EXPECT_EQ(alerts.alerts().front().informativeText, paste.refusal);
}

// The last argument turns a sample's name into the test's name, so the names must be unique and
// made of letters, digits and underscores. Forms that are offered but cannot be read give a
// different refusal from a clipboard without text.
INSTANTIATE_TEST_SUITE_P(
    Clipboards, PastedTextTest,
    ::testing::Values(
        TextPasteCase{{"UnreadableText", [] { return new UnreadableMimeData({QStringLiteral("text/plain")}); }},
                      {},
                      ClipboardFormats::unreadableError().localizedDescription},
        TextPasteCase{{"UnreadableRtfAndHtml",
                       [] { return new UnreadableMimeData({QStringLiteral("text/rtf"), QStringLiteral("text/html")}); }},
                      {},
                      ClipboardFormats::unreadableError().localizedDescription},
        TextPasteCase{{"RtfOnly", [] { return clipboardWithRtf(formattedRtf); }}, QStringLiteral("Plain bold\nsecond"), {}},
        TextPasteCase{{"HtmlOnly",
                       [] {
                           auto *data = new QMimeData;
                           data->setHtml(QStringLiteral("<p>Some <b>bold</b> words</p>"));
                           return data;
                       }},
                      QStringLiteral("Some bold words"),
                      {}},
        // LibreOffice's form ends with a NUL byte, which is no text.
        TextPasteCase{{"RtfEndingWithNul", [] { return clipboardWithRtf(formattedRtf + QByteArray(1, '\0')); }},
                      QStringLiteral("Plain bold\nsecond"),
                      {}},
        TextPasteCase{{"RtfHiddenText", [] { return clipboardWithRtf(hiddenTextRtf); }}, QStringLiteral("visible text"), {}},
        TextPasteCase{{"RtfHiddenCellText", [] { return clipboardWithRtf(hiddenCellRtf); }}, QStringLiteral("a\nb"), {}},
        TextPasteCase{{"NoFormThatHoldsText",
                       [] {
                           auto *data = new QMimeData;
                           // A form that is readable but not text, so the refusal speaks of
                           // missing text instead of an unreadable clipboard.
                           data->setData(QStringLiteral("application/x-unknown"), "bytes");
                           return data;
                       }},
                      {},
                      QStringLiteral("The clipboard holds no text that can be pasted into the text.")}),
    [](const ::testing::TestParamInfo<TextPasteCase> &info) { return std::string(info.param.clipboard.name); });

// A program may offer its text only in a text/plain form that names a charset.
TEST_F(PastedTextTest, PlainTextInAnyCharsetPastes)
{
    for (const auto &[type, bytes] : plainTextInCharsets) {
        // Selecting everything makes each paste replace the one before, so the expected text is
        // the same in each round.
        view->selectAll();
        QGuiApplication::clipboard()->setMimeData(clipboardWithForm(type, bytes));
        view->paste();
        controller->commitEditing();
        EXPECT_EQ(paragraph->text()->string(), QStringLiteral("caf\u00E9\tbar")) << type.toStdString();
    }
    EXPECT_TRUE(alerts.alerts().empty());
}

// A file of tests/text/data: what Writer's export filters write for a selection.
QByteArray writerOutput(const QString &name)
{
    QFile file(QStringLiteral(QW_TEXT_TEST_DATA "/") + name);
    // ASSERT_TRUE needs a function returning void, so a file that does not open is reported here
    // and the test goes on with empty bytes.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return file.readAll();
}

// What Writer offers for a selection of formatted paragraphs around a table: its HTML beside its plain text.
QMimeData *writerSelection()
{
    auto *data = new QMimeData;
    data->setHtml(QString::fromUtf8(writerOutput(QStringLiteral("writer-selection.html"))));
    // Drops byte order marks, so the plain form begins with its first real character.
    data->setText(QString::fromUtf8(writerOutput(QStringLiteral("writer-selection.txt"))).remove(QChar(0xFEFF)));
    return data;
}

// A document selection is rich text even when it holds a table, which comes as tab-separated lines in it;
// only a table alone (a spreadsheet's range) comes as the plain text beside it.
TEST_F(PastedTextTest, ADocumentSelectionWithATableKeepsItsFormatting)
{
    view->selectAll();
    QGuiApplication::clipboard()->setMimeData(writerSelection());
    view->paste();
    controller->commitEditing();
    const AttributedString stored = *paragraph->text();
    const QString text = stored.string();
    EXPECT_EQ(text, QStringLiteral("Some bold, italic, a red word and a link.\nr1c1\tr1c2\tr1c3\nr2c1\tr2c2\tr2c3\n"
                                   "r3c1\tr3c2\tr3c3\nAfter the table."));
    // Looks at the first occurrence of the word, which must exist in the text. The full text is
    // compared before this, so a wrong paste is reported there first.
    const auto attributesOf = [&](const char *word) { return stored.attributesAt(int(text.indexOf(QLatin1String(word)))); };
    EXPECT_EQ(attributesOf("bold").font().value_or(Font()).weight(), FontWeight::bold);
    EXPECT_TRUE(attributesOf("italic").font().value_or(Font()).isItalic());
    EXPECT_EQ(attributesOf("red").foregroundColor().value_or(Color()).toQColor(), QColor(Qt::red));
    EXPECT_EQ(attributesOf("link").link(), QStringLiteral("https://example.org/"));
    // The words outside the link must not have taken it on.
    EXPECT_FALSE(attributesOf("Some").link());
}

// A picture inside Writer's HTML or RTF is left out of the pasted text, and the paste says so once.
TEST_F(PastedTextTest, PicturesInsidePastedTextAreLeftOutAndTold)
{
    for (const auto &[type, file] : {std::pair{"text/html", "writer-picture.html"}, {"text/rtf", "writer-picture.rtf"}}) {
        // Cleared in each round, so that one alert means one for this form of the text.
        alerts.clear();
        view->selectAll();
        QGuiApplication::clipboard()->setMimeData(clipboardWithForm(QLatin1String(type), writerOutput(QLatin1String(file))));
        view->paste();
        controller->commitEditing();
        // The HTML and the RTF may leave different white space where the picture was. Collapsing
        // it lets one expected sentence serve both.
        EXPECT_EQ(paragraph->text()->string().simplified(), QStringLiteral("Before the picture after the picture.")) << type;
        ASSERT_EQ(alerts.alerts().size(), 1u) << type;
        EXPECT_EQ(alerts.alerts().front(), PastedText::picturesLeftOutAlert()) << type;
    }
    alerts.clear();
    QGuiApplication::clipboard()->setMimeData(writerSelection());
    view->paste();
    EXPECT_TRUE(alerts.alerts().empty()) << "text without pictures is pasted without a word";
}

// Writer's HTML names a transparent background for every paragraph: pasted, the text keeps none. Text
// that holds one (pasted before) is copied out and exported without it, never as black.
TEST_F(PastedTextTest, TransparentBackgroundsAreNeitherPastedNorWrittenOut)
{
    auto *writerHtml = new QMimeData;
    // Offered without the plain text beside it, so the formatting has to come from the HTML.
    writerHtml->setHtml(QString::fromUtf8(writerOutput(QStringLiteral("writer-selection.html"))));
    view->selectAll();
    QGuiApplication::clipboard()->setMimeData(writerHtml);
    view->paste();
    controller->commitEditing();
    const AttributedString pasted = *paragraph->text();
    // Makes sure the paste took place. Without it the loop would also succeed on the old "Hello",
    // which has no background.
    ASSERT_TRUE(pasted.string().startsWith(QStringLiteral("Some bold"))) << pasted.string().toStdString();
    for (int index = 0; index < pasted.length(); ++index)
        ASSERT_FALSE(pasted.attributesAt(index).backgroundColor()) << "at " << index;

    TextAttributes transparent = pasted.attributesAt(0);
    // Black with an alpha of zero: a writer that dropped the alpha would put a black box behind
    // the text.
    transparent.set(TextAttributeKey::backgroundColor, Color(0, 0, 0, 0));
    paragraph->setText(AttributedString(QStringLiteral("Boxed"), transparent));
    const auto copying = makeController();
    ParagraphTextEdit copyingView(copying.get());
    copyingView.selectAll();
    copyingView.copy();
    const QMimeData *copied = QGuiApplication::clipboard()->mimeData();
    // The OpenDocument form is a zip archive whose text and styles are looked for in content.xml.
    // Finding "Boxed" first shows that the right entry was read, so the missing background means
    // something.
    const QByteArray openDocument =
        zipEntry(copied->data(QStringLiteral("application/vnd.oasis.opendocument.text")), "content.xml");
    ASSERT_TRUE(openDocument.contains("Boxed"));
    EXPECT_FALSE(openDocument.contains("background-color")) << openDocument.toStdString();
    EXPECT_FALSE(copied->html().contains(QStringLiteral("background"))) << copied->html().toStdString();
    // The RTF writer is called on the stored text directly, since export uses it without the
    // clipboard.
    EXPECT_FALSE(RtfWriter().write(*paragraph->text()).contains("\\highlight"));
}

// Pasted RTF keeps the formatting paragraph text holds, over the format the text is typed with.
TEST_F(PastedTextTest, PastedRtfKeepsItsFormatting)
{
    QTextCursor end = view->textCursor();
    end.movePosition(QTextCursor::End);
    // With the caret at the end and nothing selected, "Hello" stays and the pasted text starts at
    // index 5.
    view->setTextCursor(end);
    QGuiApplication::clipboard()->setMimeData(clipboardWithRtf(formattedRtf));
    view->paste();
    controller->commitEditing();
    const AttributedString stored = *paragraph->text();
    ASSERT_EQ(stored.string(), QStringLiteral("HelloPlain bold\nsecond"));
    const auto fontAt = [&stored](int index) { return stored.attributesAt(index).font().value_or(Font()); };
    EXPECT_EQ(fontAt(5).family(), QStringLiteral("Helvetica"));
    EXPECT_EQ(fontAt(5).weight(), FontWeight::regular);
    // "Plain " takes up 5 to 10, so 11 is the b of "bold". Regular at 5 and bold at 11 shows that
    // the weight changes within the pasted line.
    EXPECT_EQ(fontAt(11).weight(), FontWeight::bold);
    EXPECT_EQ(fontAt(0).family(), QStringLiteral("DejaVu Sans")) << "the text before the paste keeps its font";
}

} // namespace
} // namespace qw::test
