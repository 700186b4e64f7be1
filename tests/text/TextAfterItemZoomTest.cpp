#include "HostedParagraphFixture.h"
#include "commands/InsertionAtSelection.h"
#include "text/ParagraphTextDocument.h"
#include "text/ParagraphTextMetrics.h"

#include <QTest>
#include <QTextCursor>

#include <gtest/gtest.h>

namespace qw::test {
namespace {

constexpr QChar itemCharacter(QChar::ObjectReplacementCharacter);
// Sizes go through QFont's point sizes at 96 dpi and back.
constexpr double sizeTolerance = 1e-6;

// The size, in the document's points, a character is laid out at: its own font resolved against the
// document's default font.
double shownPointSize(const ParagraphTextDocument &document, int position)
{
    QTextCursor cursor(const_cast<ParagraphTextDocument *>(&document));
    cursor.setPosition(position + 1);
    return cursor.charFormat().font().resolve(document.defaultFont()).pointSizeF() * 96.0 / 72.0;
}

class TextAfterItemZoomTest : public HostedParagraphFixture
{
protected:
    // The paragraph's stored text as a freshly built editor shows it at `scale`.
    std::unique_ptr<ParagraphTextController> freshControllerAt(double scale) const
    {
        TextControllerOptions options;
        options.availableWidth = [] { return 500.0; };
        options.windowScaleFactor = [scale] { return scale; };
        return std::make_unique<ParagraphTextController>(paragraph, options);
    }

    void typeAt(int position, const QString &text)
    {
        QTextCursor cursor = view->textCursor();
        cursor.setPosition(position);
        view->setTextCursor(cursor);
        QTest::keyClicks(view.get(), text);
        drainMainQueue();
    }
};

// A figure inserted from the menu at the start of a text, and text typed after it: the typed text has the
// size of the text around it at every zoom, as a new editor shows it. With true, the text after the item
// is deleted before typing, so only the paragraph text font is left to type in.
class TypingAfterAnItemTest : public TextAfterItemZoomTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(TypingAfterAnItemTest, TextTypedAfterAnItemFollowsTheZoomLikeTheTextBeforeIt)
{
    const bool emptyText = GetParam();
    QTextCursor atStart = view->textCursor();
    atStart.setPosition(0);
    view->setTextCursor(atStart);
    InsertionAtSelection(state).insertFigure();
    drainMainQueue();
    if (emptyText) {
        QTextCursor rest = view->textCursor();
        rest.setPosition(1);
        rest.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        view->setTextCursor(rest);
        view->textCursor().removeSelectedText();
        drainMainQueue();
    }
    ASSERT_EQ(controller->document()->toPlainText().indexOf(itemCharacter), 0);
    typeAt(1, QStringLiteral("Typed"));
    const QString shown = controller->document()->toPlainText();
    const int typed = shown.indexOf(QStringLiteral("Typed"));
    ASSERT_EQ(typed, 1);
    const double atOne = shownPointSize(*controller->document(), typed);
    if (emptyText)
        EXPECT_NEAR(atOne, controller->paragraphTextFont().pointSize(), sizeTolerance)
            << "with no text around, typing takes the paragraph text font";
    else
        EXPECT_NEAR(atOne, shownPointSize(*controller->document(), shown.indexOf(QStringLiteral("Hello"))), sizeTolerance)
            << "the typed text has the size of the text after the item";
    controller->commitEditing();
    EXPECT_TRUE(paragraph->text().value_or(AttributedString()).attributesAt(typed).font())
        << "the typed text is stored with a font of its own";

    for (const double scale : {0.5, 1.25, 2.0, 1.0}) {
        SCOPED_TRACE(scale);
        controller->metrics().setScaleFactor(scale);
        controller->commitEditing();
        EXPECT_NEAR(shownPointSize(*controller->document(), typed), atOne * scale, sizeTolerance);
        const std::unique_ptr<ParagraphTextController> fresh = freshControllerAt(scale);
        EXPECT_NEAR(shownPointSize(*fresh->document(), typed), atOne * scale, sizeTolerance)
            << "a new editor shows the stored text at the same size";
    }
}

INSTANTIATE_TEST_SUITE_P(BeforeTextOrAlone, TypingAfterAnItemTest, ::testing::Bool());

// Stored text may hold runs without a font: they show in the document's paragraph text font, zoomed like
// the rest, and showing them leaves the stored text as it was.
TEST_F(TextAfterItemZoomTest, AStoredRunWithoutAFontShowsInTheParagraphFontAtTheZoom)
{
    AttributedString stored(QStringLiteral("Hello "), TextAttributes::withFontAndStyle(Font(QStringLiteral("DejaVu Sans"), 12),
                                                                                       ParagraphStyle::defaultStyle()));
    stored.append(AttributedString(QStringLiteral("world")));
    paragraph->setText(stored);
    drainMainQueue();
    const double paragraphSize = controller->paragraphTextFont().pointSize();
    // A font change of the view (as its window or the application may give it) leaves the text's font alone.
    QFont widgetFont = view->font();
    widgetFont.setPointSizeF(paragraphSize * 3);
    view->setFont(widgetFont);
    for (const double scale : {1.0, 0.5, 2.0}) {
        SCOPED_TRACE(scale);
        controller->metrics().setScaleFactor(scale);
        EXPECT_NEAR(shownPointSize(*controller->document(), 7), paragraphSize * scale, sizeTolerance);
        EXPECT_NEAR(shownPointSize(*freshControllerAt(scale)->document(), 7), paragraphSize * scale, sizeTolerance);
        EXPECT_EQ(controller->document()->defaultFont().family(), controller->paragraphTextFont().toQFont().family());
    }
    controller->commitEditing();
    EXPECT_EQ(paragraph->text(), stored) << "showing the text changes nothing stored";
}

} // namespace
} // namespace qw::test
