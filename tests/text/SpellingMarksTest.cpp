/*
 * Checks which words of a shown text are marked as misspelled, and that the marks are drawn,
 * follow edits and stay out of the stored text. The fixture installs a shared checker and stores a
 * short text; a test builds a controller and a view on it and reads the marks through the view.
 * Checks run from the event loop, so the marks are read after the posted events have run, except
 * where a test looks at the state before that. Drawing is tested by counting red pixels with a
 * mark and without it.
 */
#include "model/ModelFixture.h"
#include "model/Note.h"
#include "model/Paragraph.h"
#include "platform/SpellChecker.h"
#include "support/TemporaryFolder.h"
#include "text/NoteTextController.h"
#include "text/ParagraphTextController.h"
#include "text/ParagraphTextDocument.h"
#include "text/ParagraphTextEdit.h"
#include "text/SpellingMarks.h"

#include <QImage>
#include <QMenu>
#include <QTest>
#include <QTextCursor>

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace qw::test {
namespace {

// Tests that need another text store it before they make the controller. The views are locals of
// the tests, so they are gone before TearDown takes the shared checker away.
class SpellingMarksTest : public ModelFixture
{
protected:
    void SetUp() override
    {
        ModelFixture::SetUp();
        SpellChecker::setShared(&checker);
        paragraph = makeParagraph(makePage(makeChapter(makeSection(1), 1), 1), 1);
        setStoredText(QStringLiteral("Teh cell"));
    }

    void TearDown() override
    {
        // The shared pointer refers to a member that dies with the fixture, so it is cleared here
        // before a later test could reach it.
        SpellChecker::setShared(nullptr);
        ModelFixture::TearDown();
    }

    void setStoredText(const QString &text)
    {
        paragraph->setText(AttributedString(text, TextAttributes::withFontAndStyle(Font(QStringLiteral("DejaVu Sans"), 12),
                                                                                   ParagraphStyle::defaultStyle())));
        // Leaves no undo step from the setup, so the first undo in a test takes back the test's
        // own edit.
        undoManager.removeAllActions();
    }

    // The fixed width of 400 matches the width the drawing tests give their view.
    std::unique_ptr<ParagraphTextController> makeController(bool printing = false)
    {
        TextControllerOptions options;
        options.printing = printing;
        options.availableWidth = [] { return 400.0; };
        return std::make_unique<ParagraphTextController>(paragraph, options);
    }

    // The marks once the checks the edits posted have run.
    static QStringList markedWords(const ParagraphTextEdit &view)
    {
        QCoreApplication::processEvents();
        QStringList words;
        // A view without spelling marks gives an empty list, the same as a text without mistakes.
        // Where the difference matters, the pointer has to be tested as well.
        if (const SpellingMarks *marks = view.spellingMarks()) {
            for (const QTextCursor &mark : marks->marks())
                words.append(mark.selectedText());
        }
        return words;
    }

    // The folder is declared before the checker because the checker's word file lies in it:
    // members are built in this order and destroyed in reverse.
    TemporaryFolder folder;
    SpellChecker checker{QStringLiteral("en_US"), folder.filePath(QStringLiteral("words.txt"))};
    Paragraph *paragraph = nullptr;
};

TEST_F(SpellingMarksTest, MisspelledWordsAreMarkedAsTheTextChanges)
{
    auto controller = makeController();
    ParagraphTextEdit view(controller.get());
    EXPECT_EQ(markedWords(view), QStringList({"Teh"}));

    QTextCursor cursor(view.document());
    cursor.setPosition(8);
    // Position 8 is the end of "Teh cell". Of the words added here only one gets a mark: the
    // address, though misspelled, and the word with a digit in it stay unmarked.
    cursor.insertText(QStringLiteral(" mitochondrian and www.exmaple.org h2o"));
    EXPECT_EQ(markedWords(view), QStringList({"Teh", "mitochondrian"}));

    // Mending a word removes its mark; the marks after it move with the text.
    cursor.setPosition(1);
    cursor.setPosition(3, QTextCursor::KeepAnchor);
    // The selection from 1 to 3 holds "eh", so this insertion replaces it and turns "Teh" into
    // "The".
    cursor.insertText(QStringLiteral("he"));
    EXPECT_EQ(markedWords(view), QStringList({"mitochondrian"}));
    cursor.setPosition(0);
    cursor.insertText(QStringLiteral("Wrd "));
    EXPECT_EQ(markedWords(view), QStringList({"Wrd", "mitochondrian"}));
}

// How many red pixels lie in the band from the top of the characters [first, last] to a few pixels
// below their bottom (the ruled text line, red too, runs through it as well).
int redPixelsUnder(const QImage &image, const ParagraphTextEdit &view, int first, int last)
{
    const QRect band = view.characterRect(first).united(view.characterRect(last)).toAlignedRect().adjusted(0, 0, 0, 4);
    int pixels = 0;
    // The band can reach beyond the grabbed image, so both loops are cut to its edges; pixelColor
    // needs coordinates inside the image.
    for (int y = std::max(band.top(), 0); y <= std::min(band.bottom(), image.height() - 1); ++y) {
        for (int x = std::max(band.left(), 0); x <= std::min(band.right(), image.width() - 1); ++x) {
            const QColor color = image.pixelColor(x, y);
            // The comparison adds 1 for a red pixel and 0 for another. Black text fails on its low
            // red value, a white background on its high green and blue.
            pixels += color.red() > 150 && color.green() < 110 && color.blue() < 110;
        }
    }
    return pixels;
}

TEST_F(SpellingMarksTest, TheLayoutDrawsTheUnderlineUnderAMarkedWord)
{
    auto controller = makeController();
    ParagraphTextEdit view(controller.get());
    view.resize(400, 100);
    view.show();
    // Characters 0 to 2 are "Teh". The text and the size of the view stay the same for the second
    // picture, so the ruled line adds equally to both counts and the difference comes from the
    // mark.
    const int marked = redPixelsUnder(view.viewport()->grab().toImage(), view, 0, 2);
    checker.ignoreWord(QStringLiteral("Teh"));
    view.spellingMarks()->recheckAll();
    ASSERT_TRUE(markedWords(view).isEmpty());
    const int unmarked = redPixelsUnder(view.viewport()->grab().toImage(), view, 0, 2);
    // Only the difference counts, since the ruled line keeps the second count from being zero.
    EXPECT_GT(marked, unmarked + 3) << marked << " red pixels with the mark, " << unmarked << " without";
}

TEST_F(SpellingMarksTest, TheMarksMeetingARangeAreFoundInTextOrder)
{
    setStoredText(QStringLiteral("Teh cell wrld and cristae"));
    auto controller = makeController();
    ParagraphTextEdit view(controller.get());
    ASSERT_EQ(markedWords(view), QStringList({"Teh", "wrld", "cristae"}));
    // The marks cover 0 to 3, 9 to 13 and 18 to 25, ends excluded. One shared character is enough
    // to meet a mark: 2..10 holds the "h" at 2 and the "w" at 9, 12..19 the "d" at 12 and the "c"
    // at 18. The range 24..40 runs past the end of the 25 characters and still finds the last
    // mark.
    const struct
    {
        int from;
        int to;
        // Each entry is a start and a length, not a start and an end.
        std::vector<TextRange> meeting;
    } cases[] = {
        {0, 25, {{0, 3}, {9, 4}, {18, 7}}},
        {3, 9, {}},          // between marks, touching both ends
        {2, 10, {{0, 3}, {9, 4}}},
        {12, 19, {{9, 4}, {18, 7}}},
        {24, 40, {{18, 7}}},
        {5, 5, {}},
    };
    for (const auto &each : cases) {
        EXPECT_EQ(view.spellingMarks()->marksMeeting(each.from, each.to), each.meeting) << each.from << ".." << each.to;
    }
}

TEST_F(SpellingMarksTest, TheLayoutDrawsTheMarksOfLaterParagraphsOfTheText)
{
    setStoredText(QStringLiteral("The cell\nA wrld of cells"));
    auto controller = makeController();
    ParagraphTextEdit view(controller.get());
    view.resize(400, 100);
    view.show();
    ASSERT_EQ(markedWords(view), QStringList({"wrld"}));
    // The line break is character 8, so "wrld" takes 11 to 14 of the text but starts at 2 in its
    // own paragraph. A layout that mixed up the two positions would draw the underline in the
    // wrong place or not at all.
    const int marked = redPixelsUnder(view.viewport()->grab().toImage(), view, 11, 14);
    checker.ignoreWord(QStringLiteral("wrld"));
    // This static call names no view, so it has to reach the marks of the open view by itself.
    SpellingMarks::recheckMarkedWordsEverywhere();
    ASSERT_TRUE(markedWords(view).isEmpty());
    const int unmarked = redPixelsUnder(view.viewport()->grab().toImage(), view, 11, 14);
    EXPECT_GT(marked, unmarked + 3) << marked << " red pixels with the mark, " << unmarked << " without";
}

TEST_F(SpellingMarksTest, WordsInLinksAreNotMarked)
{
    AttributedString text(QStringLiteral("Teh wrld"), TextAttributes::withFontAndStyle(Font(QStringLiteral("DejaVu Sans"), 12),
                                                                                     ParagraphStyle::defaultStyle()));
    // The link starts at 4 and is 4 long, so it covers exactly "wrld"; "Teh" outside it keeps its
    // mark.
    text.addAttribute(QLatin1String(TextAttributeKey::link), QStringLiteral("https://example.org"), {4, 4});
    paragraph->setText(text);
    auto controller = makeController();
    ParagraphTextEdit view(controller.get());
    EXPECT_EQ(markedWords(view), QStringList({"Teh"}));
}

TEST_F(SpellingMarksTest, TheStoredTextNeverHoldsTheMarks)
{
    auto controller = makeController();
    ParagraphTextEdit view(controller.get());
    view.show();
    QTextCursor cursor = view.textCursor();
    cursor.movePosition(QTextCursor::End);
    // Key clicks type at the view's own cursor, so the moved copy has to be set back first.
    view.setTextCursor(cursor);
    QTest::keyClicks(&view, QStringLiteral(" wrld"));
    ASSERT_EQ(markedWords(view), QStringList({"Teh", "wrld"}));
    // Commits while both words are marked, which is when an underline could slip into the stored
    // attributes.
    controller->commitEditing();

    const AttributedString stored = *paragraph->text();
    EXPECT_EQ(stored.string(), QStringLiteral("Teh cell wrld"));
    for (int index = 0; index < stored.length(); ++index)
        EXPECT_FALSE(stored.attributesAt(index).contains(QLatin1String(TextAttributeKey::underline))) << index;
    QTextCursor shown(controller->document());
    // A cursor reports the format of the character before it, here the "e" of "Teh". Even the
    // shown document holds no spelling underline in its formats; the layout adds it when drawing.
    shown.setPosition(2);
    EXPECT_NE(shown.charFormat().underlineStyle(), QTextCharFormat::SpellCheckUnderline);
}

TEST_F(SpellingMarksTest, PrintedTextHasNoMarks)
{
    auto controller = makeController(/*printing=*/true);
    ParagraphTextEdit view(controller.get());
    EXPECT_EQ(view.spellingMarks(), nullptr);
    EXPECT_TRUE(markedWords(view).isEmpty());
}

// Keeps the order of the actions, so an index into this list is also an index into the menu's
// actions.
QStringList menuTitles(const QMenu &menu)
{
    QStringList titles;
    for (const QAction *action : menu.actions())
        titles.append(action->text());
    return titles;
}

TEST_F(SpellingMarksTest, TakingASuggestionReplacesTheWordAsOneUndoStep)
{
    auto controller = makeController();
    ParagraphTextEdit view(controller.get());
    view.resize(400, 100);
    view.show();
    const QPoint onTeh = view.characterRect(1).center().toPoint();
    std::unique_ptr<QMenu> menu(view.makeContextMenu(onTeh));
    const QStringList titles = menuTitles(*menu);
    // The suggestions come first in the menu, so this index is also their number: at least one and
    // no more than the maximum.
    const qsizetype ignore = titles.indexOf(QStringLiteral("Ignore Spelling"));
    ASSERT_GT(ignore, 0) << titles.join(u", ").toStdString();
    ASSERT_LE(ignore, SpellChecker::maximumSuggestions) << titles.join(u", ").toStdString();
    EXPECT_EQ(titles.at(ignore + 1), QStringLiteral("Learn Spelling"));
    const qsizetype the = titles.indexOf(QStringLiteral("The"));
    ASSERT_GE(the, 0) << titles.join(u", ").toStdString();
    ASSERT_LT(the, ignore);

    menu->actions().at(the)->trigger();
    // The correction is made in the shown text; the commit comes before the stored text is
    // compared.
    controller->commitEditing();
    EXPECT_EQ(paragraph->text()->string(), QStringLiteral("The cell"));
    EXPECT_TRUE(markedWords(view).isEmpty());
    EXPECT_EQ(undoManager.undoActionName(), QStringLiteral("Correct Spelling"));
    ASSERT_TRUE(undoManager.undo());
    EXPECT_EQ(controller->document()->toPlainText(), QStringLiteral("Teh cell"));
    EXPECT_EQ(paragraph->text()->string(), QStringLiteral("Teh cell"));
    EXPECT_EQ(markedWords(view), QStringList({"Teh"}));

    // A correct word offers no spelling commands.
    std::unique_ptr<QMenu> overCell(view.makeContextMenu(view.characterRect(6).center().toPoint()));
    EXPECT_FALSE(menuTitles(*overCell).contains(QStringLiteral("Ignore Spelling")));
}

TEST_F(SpellingMarksTest, IgnoringOrLearningAWordRemovesItsMarks)
{
    setStoredText(QStringLiteral("Teh cristae"));
    auto controller = makeController();
    ParagraphTextEdit view(controller.get());
    view.resize(400, 100);
    view.show();
    ASSERT_EQ(markedWords(view), QStringList({"Teh", "cristae"}));
    // Opens a new menu for each choice, since the entries depend on the word at that position. The
    // menu lives until the lambda returns, so the action is still there while it runs.
    const auto trigger = [&view](int position, const QString &title) {
        std::unique_ptr<QMenu> menu(view.makeContextMenu(view.characterRect(position).center().toPoint()));
        for (QAction *action : menu->actions()) {
            if (action->text() == title)
                return action->trigger();
        }
        // Reached only when no entry has the title, so a missing command fails the test and is not
        // passed over.
        ADD_FAILURE() << "No " << title.toStdString() << " at " << position;
    };
    trigger(1, QStringLiteral("Ignore Spelling"));
    EXPECT_EQ(markedWords(view), QStringList({"cristae"}));
    trigger(6, QStringLiteral("Learn Spelling"));
    EXPECT_TRUE(markedWords(view).isEmpty());
    // A second checker on the same file knows the word, so learning has written it to disk while
    // the first checker is still alive.
    EXPECT_TRUE(SpellChecker(QStringLiteral("en_US"), folder.filePath(QStringLiteral("words.txt"))).isCorrect(u"cristae"));
}

TEST_F(SpellingMarksTest, IgnoringOrLearningAWordRemovesItsMarksInEveryShownText)
{
    setStoredText(QStringLiteral("Teh cristae"));
    Note *note = createNoteForParagraph(paragraph);
    ASSERT_TRUE(note);
    // The same two words in the opposite order, so the lists expected from the two views differ
    // and cannot be mistaken for each other.
    note->setText(AttributedString(QStringLiteral("cristae of Teh"),
                                   TextAttributes::withFontAndStyle(Font(QStringLiteral("DejaVu Sans"), 12),
                                                                    ParagraphStyle::defaultStyle())));
    auto controller = makeController();
    ParagraphTextEdit view(controller.get());
    view.resize(400, 100);
    view.show();
    NoteTextController noteController(note);
    ParagraphTextEdit noteView(&noteController);
    ASSERT_EQ(markedWords(view), QStringList({"Teh", "cristae"}));
    ASSERT_EQ(markedWords(noteView), QStringList({"cristae", "Teh"}));

    // Commands are chosen in the paragraph's view alone; the note's view has to lose its marks
    // without being touched.
    const auto chooseInParagraph = [&view](int position, const QString &title) {
        std::unique_ptr<QMenu> menu(view.makeContextMenu(view.characterRect(position).center().toPoint()));
        for (QAction *action : menu->actions()) {
            if (action->text() == title)
                return action->trigger();
        }
        ADD_FAILURE() << "No " << title.toStdString() << " at " << position;
    };
    chooseInParagraph(1, QStringLiteral("Ignore Spelling"));
    EXPECT_EQ(markedWords(view), QStringList({"cristae"}));
    EXPECT_EQ(markedWords(noteView), QStringList({"cristae"}));
    chooseInParagraph(6, QStringLiteral("Learn Spelling"));
    EXPECT_TRUE(markedWords(view).isEmpty());
    EXPECT_TRUE(markedWords(noteView).isEmpty());
}

TEST_F(SpellingMarksTest, ALongTextIsCheckedWhereItIsDrawnFirstAndWhollyOnceIdle)
{
    QString text;
    // The phrase is 27 characters long, so the ranges of 30 below meet each of its misspelled
    // words at least once.
    while (text.size() < 4 * SpellingMarks::checkStepLength)
        text += QStringLiteral("Teh cell wrld and cristae. ");
    setStoredText(text);
    auto controller = makeController();
    ParagraphTextEdit view(controller.get());
    SpellingMarks *marks = view.spellingMarks();
    ASSERT_NE(marks, nullptr);
    const int farDown = 3 * SpellingMarks::checkStepLength + 3;
    // No events have run since the view was made, so the text far down is still unchecked. Reading
    // the marks through markedWords would run them and spoil this starting point.
    ASSERT_FALSE(marks->isWhollyChecked());
    EXPECT_TRUE(marks->marksMeeting(farDown, farDown + 30).empty());

    // What is drawn is checked before the text around it.
    marks->checkNow(farDown, farDown + 30);
    const std::vector<TextRange> drawn = marks->marksMeeting(farDown, farDown + 30);
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(text.mid(drawn.front().location, drawn.front().length), QStringLiteral("Teh"));

    // Once idle, the marks are those of checking the whole text at once, each word marked once.
    for (int turn = 0; turn < 1000 && !marks->isWhollyChecked(); ++turn)
        QCoreApplication::processEvents();
    ASSERT_TRUE(marks->isWhollyChecked());
    const std::vector<TextRange> stepwise = marks->marksMeeting(0, int(text.size()));
    // Checks everything in one go to get the list that the stepwise result has to equal; a word
    // cut or marked twice at the border of two steps would show as a difference.
    marks->recheckAll();
    const std::vector<TextRange> whole = marks->marksMeeting(0, int(text.size()));
    EXPECT_EQ(stepwise.size(), whole.size());
    EXPECT_TRUE(stepwise == whole);
}

} // namespace
} // namespace qw::test
