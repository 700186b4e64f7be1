#include "OutlineCommandTestSupport.h"

#include "commands/FormatCommands.h"
#include "model/settings/DocumentDefaults.h"
#include "text/ParagraphTextEdit.h"
#include "window/ParagraphViewState.h"

#include <QClipboard>
#include <QGuiApplication>

#include <memory>

using namespace qw;
using commandtest::text;

namespace {

class FormatMenuTest : public commandtest::OutlineCommandTest
{
protected:
    void SetUp() override
    {
        OutlineCommandTest::SetUp();
        section = firstSection(*document);
        paragraph = section->firstChapter()->firstPage()->firstParagraph();
        ASSERT_NE(paragraph, nullptr);
        defaults = document->documentDefaults();
        ASSERT_NE(defaults, nullptr);
    }

    void TearDown() override
    {
        delete textView;
        controller.reset();
        OutlineCommandTest::TearDown();
    }

    void focusParagraphText()
    {
        focus({});
        state.setDocument(document);
        state.setParagraph(paragraph);
        controller = std::make_unique<ParagraphTextController>(paragraph);
        controller->setViewState(&state);
        textView = new ParagraphTextEdit(controller.get(), holder);
        textView->resize(400, 200);
        holder->show();
        textView->setFocus();
        settle();
    }

    Section *section = nullptr;
    Paragraph *paragraph = nullptr;
    DocumentDefaults *defaults = nullptr;
    ParagraphViewState state;
    std::unique_ptr<ParagraphTextController> controller;
    ParagraphTextEdit *textView = nullptr;
};

TEST_F(FormatMenuTest, InsertDateJoinsTheDocumentsPatterns)
{
    const QDateTime moment(QDate(2026, 3, 9), QTime(14, 5));
    struct Case
    {
        const char *date;
        const char *time;
        const char *expected;
    };
    const Case cases[] = {
        {"", "", ""},
        {"", "HH:mm", "14:05"},
        {"yyyy-MM-dd", "", "2026-03-09"},
        {"yyyy-MM-dd", "HH:mm", "2026-03-09 - 14:05"},
        // The default patterns, as stored: the clock's time of the afternoon, not 02:05.
        {"d.M.yyyy", "hh:mm", "9.3.2026 - 14:05"},
    };
    for (const Case &each : cases) {
        defaults->setDateFormatTemplate(QString::fromLatin1(each.date));
        defaults->setTimeFormatTemplate(QString::fromLatin1(each.time));
        EXPECT_EQ(commands.formatCommands().dateText(moment), QString::fromLatin1(each.expected))
            << each.date << " / " << each.time;
    }
}

TEST_F(FormatMenuTest, InsertDateAppendsToAFocusedTitleBeforeTheText)
{
    defaults->setDateFormatTemplate(QStringLiteral("'on'"));
    defaults->setTimeFormatTemplate(QString());
    focusParagraphText();

    // A focused section takes the date at the end of its title, even with a text in focus.
    FocusedValues values;
    values.focusedSection = section;
    qw::FocusedValueRegistry::shared().publish(holder, values);
    settle();
    ASSERT_TRUE(trigger(commandIds::insertDate));
    EXPECT_EQ(section->title(), QStringLiteral("Titleon"));

    qw::FocusedValueRegistry::shared().publish(holder, {});
    settle();
    ASSERT_TRUE(trigger(commandIds::insertDate));
    EXPECT_TRUE(textView->toPlainText().contains(QStringLiteral("on"))) << text(textView->toPlainText());
    EXPECT_EQ(section->title(), QStringLiteral("Titleon"));
}

TEST_F(FormatMenuTest, TextItemsNeedATextInFocus)
{
    const QStringList ids{commandIds::bold, commandIds::italic, commandIds::alignCenter, commandIds::toggleTextLines,
                          commandIds::pasteAndMatchStyle};
    focus(focusedOn(paragraph));
    for (const QString &id : ids)
        EXPECT_FALSE(isEnabled(id)) << text(id);
    EXPECT_TRUE(isEnabled(commandIds::insertDate));

    focusParagraphText();
    for (const QString &id : ids)
        EXPECT_TRUE(isEnabled(id)) << text(id);
    const bool lines = state.textLines();
    ASSERT_TRUE(trigger(commandIds::toggleTextLines));
    EXPECT_NE(state.textLines(), lines);

    textView->selectAll();
    ASSERT_TRUE(trigger(commandIds::bold));
    EXPECT_GE(textView->textCursor().charFormat().fontWeight(), QFont::Bold);

    QGuiApplication::clipboard()->setText(QStringLiteral("plain words"));
    QTextCursor end = textView->textCursor();
    end.movePosition(QTextCursor::End);
    textView->setTextCursor(end);
    ASSERT_TRUE(trigger(commandIds::pasteAndMatchStyle));
    EXPECT_TRUE(textView->toPlainText().endsWith(QStringLiteral("plain words")));
}

} // namespace
