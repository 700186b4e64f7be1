/*
 * Pastes different clipboard contents into a paragraph's editor and checks what ends up in the
 * model. Each case puts data on the application's clipboard, pastes through the view, commits
 * through the controller and reads the paragraph. A paste that cannot be done must leave the text
 * untouched and raise one alert, which a recording presenter catches instead of showing it. One
 * further test looks at the fonts that pasted RTF brings along.
 */
#include "model/ModelFixture.h"
#include "model/Paragraph.h"
#include "platform/ClipboardFormats.h"
#include "platform/RecordingErrorPresenter.h"
#include "support/ClipboardSamples.h"
#include "text/ItemPasteAndDrop.h"
#include "text/ParagraphTextController.h"
#include "text/ParagraphTextDocument.h"
#include "text/ParagraphTextEdit.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTextCursor>

#include <gtest/gtest.h>

namespace qw::test {
namespace {

// What a paste into paragraph text ends in: the paragraph's text after it, or the alert's reason and the
// text as it was.
struct TextPasteCase
{
    ClipboardSample clipboard;
    QString pastedText;
    // An empty refusal marks a case whose paste succeeds; otherwise this is the exact text of the
    // alert and pastedText is not looked at.
    QString refusal;
};

// GoogleTest uses this operator to print the parameter, so a failure shows the clipboard's name.
std::ostream &operator<<(std::ostream &stream, const TextPasteCase &each)
{
    return stream << each.clipboard.name;
}

class PastedTextTest : public ModelFixture, public ::testing::WithParamInterface<TextPasteCase>
{
protected:
    void SetUp() override
    {
        ModelFixture::SetUp();
        paragraph = makeParagraph(makePage(makeChapter(makeSection(1), 1), 1), 1);
        paragraph->setText(AttributedString(QStringLiteral("Hello"), TextAttributes::withFontAndStyle(
                                                                         Font(QStringLiteral("DejaVu Sans"), 12),
                                                                         ParagraphStyle::defaultStyle())));
        TextControllerOptions options;
        options.availableWidth = [] { return 300.0; };
        controller = std::make_unique<ParagraphTextController>(paragraph, options);
        view = std::make_unique<ParagraphTextEdit>(controller.get());
        // The presenter is set for the whole class and points into this fixture, so TearDown has
        // to unset it before the fixture is gone.
        ItemPasteAndDrop::setErrorPresenter(&alerts);
    }

    void TearDown() override
    {
        ItemPasteAndDrop::setErrorPresenter(nullptr);
        // The view was built on the controller and the controller on the paragraph, so they are
        // taken down in the reverse order, before the model.
        view.reset();
        controller.reset();
        ModelFixture::TearDown();
    }

    Paragraph *paragraph = nullptr;
    std::unique_ptr<ParagraphTextController> controller;
    std::unique_ptr<ParagraphTextEdit> view;
    ::qw::RecordingErrorPresenter alerts;
};

// The whole text is selected: a paste replaces it, a refused paste leaves it and its selection.
TEST_P(PastedTextTest, PastesTheClipboardsTextOrSaysWhyNot)
{
    const TextPasteCase &paste = GetParam();
    view->selectAll();
    // The clipboard takes ownership of the data, which is why a case carries a function that makes
    // a new object and not the object itself.
    QGuiApplication::clipboard()->setMimeData(paste.clipboard.make());
    view->paste();
    controller->commitEditing();
    const QString stored = paragraph->text()->string();
    if (paste.refusal.isEmpty()) {
        EXPECT_EQ(stored, paste.pastedText);
        EXPECT_TRUE(alerts.alerts().empty());
        return;
    }
    // Pasting over a selection replaces it, so a refusal has to come before the selected text is
    // removed. Both the stored text and the selection show that it did.
    EXPECT_EQ(stored, QStringLiteral("Hello"));
    EXPECT_EQ(view->textCursor().selectedText(), QStringLiteral("Hello"));
    // This has to stop the test on failure, because front() on an empty list is undefined.
    ASSERT_EQ(alerts.alerts().size(), 1u);
    EXPECT_EQ(alerts.alerts().front().informativeText, paste.refusal);
}

// The clipboard's name becomes part of the test's name, so each must be unique and made of
// letters, digits and underscores alone. An announced text format that cannot be read gives a
// different alert from a clipboard without any text format.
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
        TextPasteCase{{"RtfHiddenText", [] { return clipboardWithRtf(hiddenTextRtf); }}, QStringLiteral("visible text"), {}},
        TextPasteCase{{"RtfHiddenCellText", [] { return clipboardWithRtf(hiddenCellRtf); }}, QStringLiteral("a\nb"), {}},
        TextPasteCase{{"NoFormThatHoldsText",
                       [] {
                           auto *data = new QMimeData;
                           data->setData(QStringLiteral("application/x-unknown"), "bytes");
                           return data;
                       }},
                      {},
                      QStringLiteral("The clipboard holds no text that can be pasted into the text.")}),
    [](const ::testing::TestParamInfo<TextPasteCase> &info) { return std::string(info.param.clipboard.name); });

// Pasted RTF keeps the formatting paragraph text holds, over the format the text is typed with.
TEST_F(PastedTextTest, PastedRtfKeepsItsFormatting)
{
    // This test takes no parameter and must not call GetParam. textCursor() returns a copy, so the
    // moved cursor has to be set on the view again before the paste goes to the end.
    QTextCursor end = view->textCursor();
    end.movePosition(QTextCursor::End);
    view->setTextCursor(end);
    QGuiApplication::clipboard()->setMimeData(clipboardWithRtf(formattedRtf));
    view->paste();
    controller->commitEditing();
    const AttributedString stored = *paragraph->text();
    ASSERT_EQ(stored.string(), QStringLiteral("HelloPlain bold\nsecond"));
    // Text without a font yields a default Font, so a lost font shows up as a failed comparison
    // and not as access to an empty optional.
    const auto fontAt = [&stored](int index) { return stored.attributesAt(index).font().value_or(Font()); };
    // "Hello" takes indices 0 to 4, so the paste begins at 5 with "Plain", and after the space at
    // 10 the word "bold" begins at 11.
    EXPECT_EQ(fontAt(5).family(), QStringLiteral("Helvetica"));
    EXPECT_EQ(fontAt(5).weight(), FontWeight::regular);
    EXPECT_EQ(fontAt(11).weight(), FontWeight::bold);
    EXPECT_EQ(fontAt(0).family(), QStringLiteral("DejaVu Sans")) << "the text before the paste keeps its font";
}

} // namespace
} // namespace qw::test
