#include "model/ModelFixture.h"
#include "model/Note.h"
#include "model/Paragraph.h"
#include "support/MainQueueDrain.h"
#include "text/NoteTextController.h"
#include "text/ParagraphTextController.h"
#include "text/ParagraphTextDocument.h"
#include "text/ParagraphTextEdit.h"
#include "text/ParagraphTextViewState.h"

#include <QTest>
#include <QTextCursor>

#include <gtest/gtest.h>

namespace qw::test {
namespace {

// A view state that records what the text system publishes.
class RecordingViewState : public ParagraphTextViewState
{
public:
    QSizeF textViewSize() const override { return size; }
    void setTextViewSize(const QSizeF &newSize) override
    {
        size = newSize;
        ++published;
    }
    double relativeNoteWidth() const override { return share; }
    void setRelativeNoteWidth(double newShare) override { share = newShare; }
    ParagraphTextViewState *noteViewState() const override { return note; }
    bool textLines() const override { return lines; }
    void toggleTextLines() override { lines = !lines; }
    void requestSubviewsUpdate() override {}
    void requestRightAlignedViewReposition() override {}
    void textDidGainFocus() override { focused = true; }
    void textDidLoseFocus() override { focused = false; }

    QSizeF size{200, 100};
    int published = 0;
    double share = 0.0;
    ParagraphTextViewState *note = nullptr;
    bool lines = true;
    bool focused = false;
};

class ParagraphTextControllerTest : public ModelFixture
{
protected:
    void SetUp() override
    {
        ModelFixture::SetUp();
        paragraph = makeParagraph(makePage(makeChapter(makeSection(1), 1), 1), 1);
        paragraph->setText(AttributedString(QStringLiteral("Hello"), TextAttributes::withFontAndStyle(
                                                                         Font(QStringLiteral("DejaVu Sans"), 12),
                                                                         ParagraphStyle::defaultStyle())));
        undoManager.removeAllActions();
    }

    std::unique_ptr<ParagraphTextController> makeController(int width = 300)
    {
        TextControllerOptions options;
        options.clock = [this] { return now; };
        options.availableWidth = [width] { return double(width); };
        return std::make_unique<ParagraphTextController>(paragraph, options);
    }

    static void type(ParagraphTextController &controller, int position, const QString &text)
    {
        QTextCursor cursor(controller.document());
        cursor.setPosition(position);
        cursor.insertText(text);
    }

    QString storedText() const { return paragraph->text().value_or(AttributedString()).string(); }

    Paragraph *paragraph = nullptr;
    qint64 now = 0;
};

TEST_F(ParagraphTextControllerTest, EditsReachTheModelOncePerIntervalWithTheLatestText)
{
    auto controller = makeController();
    int writes = 0;
    QObject::connect(controller.get(), &ParagraphTextController::textWrittenBack, [&writes] { ++writes; });
    for (int index = 0; index < 8; ++index) {
        type(*controller, 5 + index, QStringLiteral("!"));
        now += 100;
        controller->writeBackThrottle().fireIfDue();
    }
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(storedText(), QStringLiteral("Hello!!!!!"));
    now += 500;
    controller->writeBackThrottle().fireIfDue();
    EXPECT_EQ(writes, 2);
    EXPECT_EQ(storedText(), QStringLiteral("Hello!!!!!!!!"));
    EXPECT_EQ(paragraph->text()->attributesAt(6).boolValue(TextAttributeKey::scaled), false);
}

TEST_F(ParagraphTextControllerTest, PendingEditsAreWrittenWhenTheDocumentCommitsTheViewGoesOrTheParagraphIsDeleted)
{
    auto controller = makeController();
    type(*controller, 5, QStringLiteral(" world"));
    document->commitEditing();
    EXPECT_EQ(storedText(), QStringLiteral("Hello world"));

    type(*controller, 0, QStringLiteral("Oh, "));
    controller->viewWillDisappear();
    EXPECT_EQ(storedText(), QStringLiteral("Oh, Hello world"));
    type(*controller, 0, QStringLiteral("late "));
    controller->commitEditing();
    EXPECT_EQ(storedText(), QStringLiteral("Oh, Hello world"));

    auto second = makeController();
    type(*second, 0, QStringLiteral("Gone "));
    second.reset();
    EXPECT_EQ(storedText(), QStringLiteral("Gone Oh, Hello world"));

    auto third = makeController();
    type(*third, 0, QStringLiteral("Last "));
    undoManager.beginUndoGrouping();
    ASSERT_TRUE(context->deleteObject(paragraph).ok());
    undoManager.endUndoGrouping();
    EXPECT_TRUE(undoManager.undo());
    EXPECT_EQ(storedText(), QStringLiteral("Last Gone Oh, Hello world"));
}

TEST_F(ParagraphTextControllerTest, ATypingBurstIsOneUndoStepAndTheEditorFollowsUndoAndRedo)
{
    auto controller = makeController();
    ParagraphTextEdit view(controller.get());
    QTextCursor cursor = view.textCursor();
    cursor.setPosition(5);
    view.setTextCursor(cursor);
    view.insertPlainText(QStringLiteral(" there"));
    view.insertPlainText(QStringLiteral(" you"));
    now += 600;
    controller->writeBackThrottle().fireIfDue();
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
    ASSERT_TRUE(undoManager.undo());
    EXPECT_EQ(controller->document()->toPlainText(), QStringLiteral("Hello there you"));
    ASSERT_TRUE(undoManager.undo());
    EXPECT_EQ(controller->document()->toPlainText(), QStringLiteral("Hello"));
}

TEST_F(ParagraphTextControllerTest, UndoAfterTheEditorIsGoneRestoresTheModelAndANewEditorShowsIt)
{
    auto controller = makeController();
    type(*controller, 5, QStringLiteral(" again"));
    controller.reset();
    EXPECT_EQ(storedText(), QStringLiteral("Hello again"));
    auto shown = makeController();
    ASSERT_TRUE(undoManager.undo());
    EXPECT_EQ(storedText(), QStringLiteral("Hello"));
    EXPECT_EQ(shown->document()->toPlainText(), QStringLiteral("Hello"));
    ASSERT_TRUE(undoManager.redo());
    EXPECT_EQ(shown->document()->toPlainText(), QStringLiteral("Hello again"));
}

TEST_F(ParagraphTextControllerTest, SizesArePublishedOnlyBeyondOnePointAndEditingAddsFiftyPoints)
{
    auto controller = makeController(300);
    RecordingViewState state;
    controller->setViewState(&state);
    const QSizeF measured = controller->document()->textSize(300, {});
    state.size = QSizeF(measured.width() - 1.0, measured.height() + 1.0);
    controller->updateTextViewSize();
    drainMainQueue();
    EXPECT_EQ(state.published, 0);
    state.size = QSizeF(measured.width() - 1.01, measured.height());
    controller->updateTextViewSize();
    drainMainQueue();
    EXPECT_EQ(state.published, 1);
    EXPECT_EQ(state.size, measured);

    controller->setTextIsEditing(true);
    controller->setTextIsEditing(true);
    drainMainQueue();
    EXPECT_EQ(state.size.height(), measured.height() + 50);
    controller->setTextIsEditing(false);
    drainMainQueue();
    EXPECT_EQ(state.size.height(), measured.height());
}

TEST_F(ParagraphTextControllerTest, AParagraphWithASideNoteIsMeasuredForItsShare)
{
    ASSERT_TRUE(createNoteForParagraph(paragraph));
    auto controller = makeController(300);
    RecordingViewState state;
    state.size = QSizeF(0, 0);
    state.share = 0.5;
    controller->setViewState(&state);
    controller->updateTextViewSize();
    drainMainQueue();
    EXPECT_EQ(state.size.width(), 150);

    TextControllerOptions options;
    options.availableWidth = [] { return 300.0; };
    NoteTextController noteController(paragraph->note(), options);
    RecordingViewState noteState;
    noteState.size = QSizeF(0, 0);
    noteState.share = 0.33;
    noteController.setViewState(&noteState);
    noteController.updateTextViewSize();
    drainMainQueue();
    EXPECT_DOUBLE_EQ(noteState.size.width(), 99);
    EXPECT_EQ(noteController.writeBackThrottle().interval(), 3000);
}

TEST_F(ParagraphTextControllerTest, DeleteSideColumnIsOneNamedStepWithRedo)
{
    Note *note = createNoteForParagraph(paragraph);
    ASSERT_TRUE(note);
    undoManager.removeAllActions();
    TextControllerOptions options;
    NoteTextController controller(note, options);
    controller.deleteNote();
    drainMainQueue();
    EXPECT_EQ(paragraph->note(), nullptr);
    EXPECT_EQ(undoManager.undoActionName(), QStringLiteral("Delete Side Column"));
    ASSERT_TRUE(undoManager.undo());
    EXPECT_EQ(paragraph->note(), note);
    EXPECT_FALSE(undoManager.canUndo());
    ASSERT_TRUE(undoManager.redo());
    EXPECT_EQ(paragraph->note(), nullptr);

    auto paragraphController = makeController();
    paragraphController->deleteNote();
    drainMainQueue();
    EXPECT_FALSE(undoManager.canRedo());
    EXPECT_EQ(undoManager.undoActionName(), QStringLiteral("Delete Side Column"));
}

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

TEST_F(ParagraphTextControllerTest, TypingKeepsPlaceholderKeysOutAndMakesQuotesTypographic)
{
    AttributedString text = *paragraph->text();
    text.insert(5, AttributedString(QString(QChar(0xFFFC)), text.attributesAt(4)));
    text.addAttribute(QStringLiteral("ParagraphItem"), QUuid::createUuid().toString(QUuid::WithoutBraces), {5, 1});
    paragraph->setText(text);
    auto controller = makeController();
    ParagraphTextEdit view(controller.get());
    view.show();
    QTextCursor cursor = view.textCursor();
    cursor.setPosition(6);
    view.setTextCursor(cursor);
    QTest::keyClicks(&view, QStringLiteral(" \"a--b'"));
    controller->commitEditing();
    const AttributedString stored = *paragraph->text();
    EXPECT_EQ(stored.string().mid(6),
              QStringLiteral(" ") + QChar(0x201C) + QStringLiteral("a") + QChar(0x2014) + QStringLiteral("b") + QChar(0x2019));
    for (int index = 6; index < stored.length(); ++index)
        EXPECT_FALSE(stored.attributesAt(index).contains(QStringLiteral("ParagraphItem"))) << index;
    EXPECT_TRUE(stored.attributesAt(5).contains(QStringLiteral("ParagraphItem")));
}

} // namespace
} // namespace qw::test
