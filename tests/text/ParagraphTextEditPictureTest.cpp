/*
 * Drives the paragraph and side note editors through real key events on a shown page, then checks
 * the result both in the model and pixel by pixel. Each controller joins a model object to a
 * document, and an editor widget shows that document. Typing goes through the widget,
 * commitEditing brings it into the model, and undo and redo are sent as key sequences. At the end
 * the page is grabbed once, and that picture is searched for blank exclusions, a yellow search hit
 * and dark text beside the rectangles.
 */
#include "model/ModelFixture.h"
#include "model/Note.h"
#include "model/Paragraph.h"
#include "text/ExclusionTextLayout.h"
#include "text/NoteTextController.h"
#include "text/ParagraphTextController.h"
#include "text/ParagraphTextDocument.h"
#include "text/ParagraphTextEdit.h"
#include "window/ContentViewState.h"

#include <QDir>
#include <QPainter>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace qw::test {
namespace {

// The editor as a user sees it: drawn into a picture over a white page, with two rectangles (where item
// views would lie) that the text and its ruled lines flow around. Set QW_TEXT_PICTURE_DIR to keep the
// picture, with the rectangles outlined, for a look.
class ParagraphTextEditPicture : public ModelFixture
{
protected:
    // One pixel that is not pure white is enough to fail, so even a faint line counts. QRect's
    // bottom and right are inclusive, hence the <= in both loops. The area must lie within the
    // picture.
    static bool isBlank(const QImage &picture, const QRect &area)
    {
        const QRgb white = QColor(Qt::white).rgb();
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                if (picture.pixel(x, y) != white)
                    return false;
            }
        }
        return true;
    }

    // Counts pixels darker than mid grey. Pale edges of letters and the yellow of a search hit
    // fall on the light side, so the count stands for text strokes.
    static int inkedPixels(const QImage &picture, const QRect &area)
    {
        int count = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x)
                count += qGray(picture.pixel(x, y)) < 128 ? 1 : 0;
        }
        return count;
    }

    // The picture is taken by value, so the outlines drawn here do not reach the caller's copy,
    // which is still to be searched for ink.
    static void keepForALook(QImage picture, const QList<QRectF> &exclusions, const QString &name)
    {
        const QString folder = qEnvironmentVariable("QW_TEXT_PICTURE_DIR");
        if (folder.isEmpty())
            return;
        QPainter outline(&picture);
        outline.setPen(QPen(Qt::blue, 1, Qt::DashLine));
        // A one pixel pen draws the right and bottom edges just outside the rectangle it is given;
        // taking one off the width and height keeps the outline within the exclusion.
        for (const QRectF &rect : exclusions)
            outline.drawRect(rect.adjusted(0, 0, -1, -1));
        outline.end();
        picture.save(QDir(folder).filePath(name));
    }
};

TEST_F(ParagraphTextEditPicture, TypedUndoneRedoneAndSelectedTextFlowsAroundTheRectanglesBesideItsNote)
{
    Paragraph *paragraph = makeParagraph(makePage(makeChapter(makeSection(1), 1), 1), 1);
    QString words;
    while (words.size() < 900)
        words += QStringLiteral("Writing is the heart of the program and text flows around items. ");
    paragraph->setText(AttributedString(words, TextAttributes::withFontAndStyle(Font(QStringLiteral("DejaVu Sans"), 13),
                                                                                ParagraphStyle::defaultStyle())));
    // The options carry a pointer to this object, so it is declared before the controllers and
    // outlives them.
    ContentViewState window;
    TextControllerOptions options;
    // The same width as the paragraph editor's geometry below, so the text is laid out for the
    // width it is seen at.
    options.availableWidth = [] { return 420.0; };
    options.searchHitWindow = &window;
    ParagraphTextController controller(paragraph, options);
    Note *note = createNoteForParagraph(paragraph);
    ASSERT_TRUE(note);
    NoteTextController noteController(note, options);

    // The page owns both editors as its children. Being declared after the controllers, it is
    // destroyed first, and the editors go while their controllers still exist.
    QWidget page;
    page.setAutoFillBackground(true);
    page.setPalette(QPalette(Qt::white));
    page.resize(600, 400);
    auto *editor = new ParagraphTextEdit(&controller, &page);
    editor->setGeometry(0, 0, 420, 400);
    auto *noteEditor = new ParagraphTextEdit(&noteController, &page);
    noteEditor->setGeometry(440, 0, 160, 400);
    // One rectangle touches the left edge and the other ends at 250 + 170 = 420, the right edge of
    // the editor. Text is therefore pushed to the right of the first and to the left of the
    // second.
    const QList<QRectF> exclusions{QRectF(0, 40, 140, 90), QRectF(250, 180, 170, 80)};
    controller.document()->exclusionLayout()->setExclusionRects(exclusions);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));

    // Type at the start, undo and redo it with the keyboard, then select the first words, as a user would.
    editor->setFocus();
    QTest::keyClicks(editor, QStringLiteral("Typed: "));
    // A single undo has to take back the whole of "Typed: ", although it was typed as seven
    // separate key presses.
    QTest::keySequence(editor, QKeySequence::Undo);
    EXPECT_TRUE(controller.document()->toPlainText().startsWith(QStringLiteral("Writing")));
    QTest::keySequence(editor, QKeySequence::Redo);
    EXPECT_TRUE(controller.document()->toPlainText().startsWith(QStringLiteral("Typed: Writing")));
    QTextCursor cursor = editor->textCursor();
    cursor.setPosition(0);
    cursor.setPosition(20, QTextCursor::KeepAnchor);
    editor->setTextCursor(cursor);
    // The paragraph is read only after the commit, which brings the typed text from the document
    // into the model.
    controller.commitEditing();
    EXPECT_TRUE(paragraph->text()->string().startsWith(QStringLiteral("Typed: Writing")));

    // The side note beside it: typing there is a step of its own.
    noteEditor->setFocus();
    noteEditor->moveCursor(QTextCursor::End);
    QTest::keyClicks(noteEditor, QStringLiteral(" and more"));
    noteController.commitEditing();
    EXPECT_EQ(note->text()->string(), QStringLiteral("Note content and more"));
    // No commit follows the undo or the redo, so both have to reach the note's stored text by
    // themselves.
    QTest::keySequence(noteEditor, QKeySequence::Undo);
    EXPECT_EQ(note->text()->string(), QStringLiteral("Note content"));
    QTest::keySequence(noteEditor, QKeySequence::Redo);
    EXPECT_EQ(note->text()->string(), QStringLiteral("Note content and more"));

    // A search hit, highlighted under the text.
    const TextRange found{60, 12};
    window.setFoundRange(*paragraph, found);
    const QRectF foundBounds = controller.document()->exclusionLayout()->boundingRectForRange(found.location, found.end());
    ASSERT_FALSE(foundBounds.isNull());

    const QImage picture = page.grab().toImage().convertToFormat(QImage::Format_RGB32);
    keepForALook(picture, exclusions, QStringLiteral("paragraph-text-edit.png"));
    // The outermost pixels of each rectangle are left out, so the check covers the inside and not
    // ink that touches its edge.
    for (const QRectF &rect : exclusions)
        EXPECT_TRUE(isBlank(picture, rect.toAlignedRect().adjusted(1, 1, -1, -1))) << "ink inside an exclusion";
    int yellow = 0;
    int yellowOutside = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QColor color = picture.pixelColor(x, y);
            // A range of yellows is accepted, so blended pixels at the highlight's edge may count
            // as well. The editor sits at the page's origin, which lets the picture's pixels be
            // compared with the bounds from the document, give or take one pixel.
            if (color.red() > 220 && color.green() > 170 && color.green() < 230 && color.blue() < 60) {
                ++yellow;
                yellowOutside += foundBounds.adjusted(-1, -1, 1, 1).contains(QPointF(x, y)) ? 0 : 1;
            }
        }
    }
    EXPECT_GT(yellow, 200);
    EXPECT_EQ(yellowOutside, 0);
    // Text beside each rectangle, on the same rows.
    EXPECT_GT(inkedPixels(picture, QRect(150, 50, 260, 70)), 200);
    EXPECT_GT(inkedPixels(picture, QRect(0, 190, 240, 60)), 200);
}

} // namespace
} // namespace qw::test
