/*
 * Drives the Format menu's commands on a paragraph's text view and compares what the view shows,
 * what the paragraph stores and how the undo steps are named. The fixture finds the section,
 * paragraph and document defaults before each test, but the controller and its text view exist
 * only after a test calls focusParagraphText. Typing and font changes pass from the view through
 * the controller, so a test commits them with commitEditing before it reads them back from the
 * paragraph. Font choices reach the view either as a change built from a dialog font or by
 * clicking in the dialog that the command opens.
 */
#include "OutlineCommandTestSupport.h"

#include "commands/FormatCommands.h"
#include "model/settings/DocumentDefaults.h"
#include "platform/UndoManager.h"
#include "platform/text/FontDialogChange.h"
#include "text/ParagraphTextEdit.h"
#include "window/FontDialogTestSupport.h"
#include "window/ParagraphViewState.h"

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QGuiApplication>
#include <QListView>
#include <QTest>
#include <QTextBlock>
#include <QTimer>

#include <memory>

using namespace qw;
using commandtest::text;

namespace {

// What the font dialog, opened on `shown`, gives back when the user picks `family` in its list of families
// and touches nothing else.
QFont familyPickedInFontDialog(const Font &shown, const QString &family)
{
    // The dialog is never shown; its child lists are driven directly. A family that no list holds
    // leaves the dialog's font as it was set.
    QFontDialog dialog;
    dialog.setCurrentFont(fontDialogFontFor(shown));
    for (QListView *list : dialog.findChildren<QListView *>()) {
        // Families, styles and sizes each stand in a list view of their own. Matching the whole
        // name finds a row only in the list that has the family, so style and size are not picked
        // by hand.
        const QModelIndexList rows =
            list->model()->match(list->model()->index(0, 0), Qt::DisplayRole, family, 1, Qt::MatchExactly);
        if (!rows.isEmpty())
            list->setCurrentIndex(rows.first());
    }
    return dialog.currentFont();
}

// Holds one text view on the first paragraph of the document's first section. Tests that never ask
// for the view leave controller and textView null, which TearDown copes with.
class FormatMenuTest : public commandtest::OutlineCommandTest
{
protected:
    void SetUp() override
    {
        // The base class has to run first, since the section, paragraph and defaults below are all
        // looked up in its document.
        OutlineCommandTest::SetUp();
        section = firstSection(*document);
        paragraph = section->firstChapter()->firstPage()->firstParagraph();
        ASSERT_NE(paragraph, nullptr);
        defaults = document->documentDefaults();
        ASSERT_NE(defaults, nullptr);
    }

    void TearDown() override
    {
        // The view was built on the controller's raw pointer, so it goes first. Deleting it also
        // takes it out of its parent holder, which therefore cannot delete it a second time.
        delete textView;
        controller.reset();
        OutlineCommandTest::TearDown();
    }

    // Puts the keyboard into a new text view on the paragraph. Call it once per test at most: a
    // second call would replace the controller while the first view still points to it.
    void focusParagraphText()
    {
        // Published focus values are emptied first, so that the commands find the text view and
        // not an outline item a test focused earlier.
        focus({});
        state.setDocument(document);
        state.setParagraph(paragraph);
        controller = std::make_unique<ParagraphTextController>(paragraph);
        controller->setViewState(&state);
        textView = new ParagraphTextEdit(controller.get(), holder);
        textView->resize(400, 200);
        // Qt gives the keyboard only to a visible widget, so the holder is shown before the view
        // asks for the focus.
        holder->show();
        textView->setFocus();
        settle();
    }

    // Format > Font on the text, `entries` clicked in the dialog as the user would, then OK.
    void chooseInFontDialog(const QStringList &entries)
    {
        // Starts with every entry and loses those that were clicked. If no font dialog comes up,
        // all of them remain and the check at the end names them.
        QStringList missed = entries;
        // Queued before the command is triggered, because the trigger returns only when the modal
        // dialog closes; the timer fires inside the dialog's own event loop. The captured locals
        // outlive it for the same reason.
        QTimer::singleShot(0, [&entries, &missed] {
            auto *dialog = qobject_cast<QFontDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            for (const QString &entry : entries) {
                if (test::clickInFontDialog(*dialog, entry))
                    missed.removeOne(entry);
            }
            // Without this the dialog would stay open and the trigger would never return.
            dialog->accept();
        });
        ASSERT_TRUE(trigger(commandIds::showFonts));
        EXPECT_TRUE(missed.isEmpty()) << "The font dialog had no " << missed.join(", ").toStdString();
    }

    Section *section = nullptr;
    Paragraph *paragraph = nullptr;
    DocumentDefaults *defaults = nullptr;
    // The controller keeps a pointer to this state, so it is declared ahead of the controller and
    // destroyed after it.
    ParagraphViewState state;
    std::unique_ptr<ParagraphTextController> controller;
    ParagraphTextEdit *textView = nullptr;
};

TEST_F(FormatMenuTest, InsertDateJoinsTheDocumentsPatterns)
{
    // Day and month have one digit and the hour is past noon, so padded and unpadded patterns, and
    // 12 and 24 hour clocks, give different texts.
    const QDateTime moment(QDate(2026, 3, 9), QTime(14, 5));
    struct Case
    {
        const char *date;
        const char *time;
        const char *expected;
    };
    // An empty pattern drops its part and the separator with it: the date alone gives
    // "2026-03-09", and only both together give "2026-03-09 - 14:05".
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
    // Quoted letters in a Qt date pattern are literal text. With no time pattern the command
    // inserts exactly "on", whatever day the test runs.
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

    // Withdrawing the section leaves the text view as the only target, so the second date goes
    // into the text and the title keeps its single "on".
    qw::FocusedValueRegistry::shared().publish(holder, {});
    settle();
    ASSERT_TRUE(trigger(commandIds::insertDate));
    EXPECT_TRUE(textView->toPlainText().contains(QStringLiteral("on"))) << text(textView->toPlainText());
    EXPECT_EQ(section->title(), QStringLiteral("Titleon"));
}

// Each change from the Format menu is one undo step named as its command, apart from the typing before it.
TEST_F(FormatMenuTest, EachFormatCommandIsOneNamedUndoStep)
{
    UndoManager *undo = document->undoManager();
    ASSERT_NE(undo, nullptr);
    defaults->setDateFormatTemplate(QStringLiteral("'on'"));
    defaults->setTimeFormatTemplate(QString());
    focusParagraphText();
    const QString before = textView->toPlainText();
    // Bold switched for what is typed next changes no text: the typing around it stays one step.
    QTest::keyClicks(textView, QStringLiteral("typed"));
    ASSERT_TRUE(trigger(commandIds::bold));
    QTest::keyClicks(textView, QStringLiteral("bold"));
    settle();
    EXPECT_EQ(undo->undoActionName(), QStringLiteral("Typing"));
    textView->selectAll();
    const QString typed = textView->toPlainText();
    // Kept apart from the plain text, which would not show whether Undo took back Center and Align
    // Right.
    const Qt::Alignment typedAlignment = textView->document()->begin().blockFormat().alignment();
    // Insert Date comes last because it replaces the whole selection, leaving nothing but "on";
    // the commands before it need the typed text still selected.
    for (const auto &[id, name] : {std::pair{commandIds::alignCenter, "Center"}, {commandIds::alignRight, "Align Right"},
                                   {commandIds::bold, "Bold"}, {commandIds::italic, "Italic"},
                                   {commandIds::underline, "Underline"}, {commandIds::insertDate, "Insert Date"}}) {
        ASSERT_TRUE(trigger(id)) << name;
        EXPECT_EQ(undo->undoActionName(), QLatin1String(name)) << name;
    }
    EXPECT_EQ(textView->toPlainText(), QStringLiteral("on"));
    // The same names in reverse order: each Undo must uncover exactly the step before it, with no
    // extra step in between.
    for (const char *name : {"Insert Date", "Underline", "Italic", "Bold", "Align Right", "Center"}) {
        ASSERT_EQ(undo->undoActionName(), QLatin1String(name));
        undo->undo();
        settle();
    }
    EXPECT_EQ(textView->toPlainText(), typed);
    EXPECT_EQ(textView->document()->begin().blockFormat().alignment(), typedAlignment);
    ASSERT_EQ(undo->undoActionName(), QStringLiteral("Typing"));
    // A single Undo has to remove both "typed" and "bold", although Bold was switched between
    // them.
    undo->undo();
    settle();
    EXPECT_EQ(textView->toPlainText(), before) << "the typing before and after Bold is one step";

    // A focused title takes the date in a step of the same name.
    FocusedValues values;
    values.focusedSection = section;
    qw::FocusedValueRegistry::shared().publish(holder, values);
    settle();
    ASSERT_TRUE(trigger(commandIds::insertDate));
    EXPECT_EQ(section->title(), QStringLiteral("Titleon"));
    EXPECT_EQ(undo->undoActionName(), QStringLiteral("Insert Date"));
    undo->undo();
    settle();
    EXPECT_EQ(section->title(), QStringLiteral("Title"));
}

TEST_F(FormatMenuTest, TheFontDialogShowsTheSelectionsFontAndChangesOnlyWhatTheUserChanged)
{
    focusParagraphText();
    textView->selectAll();
    QTest::keyClicks(textView, QStringLiteral("plain "));
    ASSERT_TRUE(trigger(commandIds::bold));
    QTest::keyClicks(textView, QStringLiteral("bold"));
    settle();
    // "bold" selected from its end back to its start: the caret stands after a plain character.
    textView->moveCursor(QTextCursor::End);
    for (int step = 0; step < 4; ++step)
        textView->moveCursor(QTextCursor::Left, QTextCursor::KeepAnchor);
    // A text cursor's own character format describes the character before it, here the space at
    // index 5. The font must come from the selected word instead, which fills 6 to 9.
    const Font shown = textView->fontAtSelection();
    EXPECT_EQ(shown.weight(), FontWeight::bold) << "The dialog shows a bold selection as not bold.";
    // What the dialog gives back when only the size is chosen.
    const auto chooseSize = [&](const Font &from, double size) {
        // Family and style name are taken over from the dialog's font, so the size is the only
        // thing that differs from what was shown.
        const QFont inDialog = fontDialogFontFor(from);
        return FontDialogChange(from, QFontDatabase::font(inDialog.family(), inDialog.styleName(), int(size)));
    };
    // First the bold word alone goes to 16, then the whole text to 20. The second selection mixes
    // both weights, so a change that carried more than the size would level them.
    textView->applyFontChange(chooseSize(shown, 16));
    textView->selectAll();
    textView->applyFontChange(chooseSize(textView->fontAtSelection(), 20));
    controller->commitEditing();

    const std::optional<AttributedString> stored = paragraph->text();
    ASSERT_TRUE(stored);
    ASSERT_EQ(stored->string(), QStringLiteral("plain bold"));
    // In "plain bold" index 0 is the "p" of the first word and index 7 the "o" of the bold one.
    const std::optional<Font> plain = stored->attributesAt(0).font();
    const std::optional<Font> bold = stored->attributesAt(7).font();
    ASSERT_TRUE(plain && bold);
    EXPECT_EQ(bold->weight(), FontWeight::bold) << "Choosing a size took the bold off the word.";
    EXPECT_EQ(plain->weight(), FontWeight::regular) << "Choosing a size made the whole selection bold.";
    EXPECT_EQ(bold->family(), plain->family());
    EXPECT_DOUBLE_EQ(plain->pointSize(), 20) << "The dialog's size is not the stored size.";
    EXPECT_DOUBLE_EQ(bold->pointSize(), 20);
    EXPECT_EQ(document->undoManager()->undoActionName(), QStringLiteral("Font"));
}

// A family without a bold style, picked alone in the dialog, leaves each run its weight, whether the
// selection starts on a bold word or on a plain character.
TEST_F(FormatMenuTest, TheFontDialogsFamilyAloneKeepsEachRunsWeight)
{
    const QString regularOnly = QStringLiteral("DejaVu Math TeX Gyre");
    // The test means something only if this family is installed and has no bold style, so it stops
    // here otherwise.
    ASSERT_EQ(QFontDatabase::styles(regularOnly), QStringList{QStringLiteral("Regular")});
    focusParagraphText();
    textView->selectAll();
    QTest::keyClicks(textView, QStringLiteral("plain "));
    ASSERT_TRUE(trigger(commandIds::bold));
    QTest::keyClicks(textView, QStringLiteral("bold"));
    // The second trigger switches bold off again, which leaves a bold word between two regular
    // ones.
    ASSERT_TRUE(trigger(commandIds::bold));
    QTest::keyClicks(textView, QStringLiteral(" plain"));
    controller->commitEditing();
    settle();
    const std::optional<AttributedString> typed = paragraph->text();
    ASSERT_TRUE(typed);
    ASSERT_EQ(typed->string(), QStringLiteral("plain bold plain"));

    // Position 6 is the "b" of "bold" and position 0 the start of the text; both selections run to
    // the end.
    for (const auto &[start, name] : {std::pair{6, "from the bold word"}, {0, "from a plain character"}}) {
        SCOPED_TRACE(name);
        QTextCursor selection = textView->textCursor();
        selection.setPosition(start);
        selection.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        textView->setTextCursor(selection);
        const Font shown = textView->fontAtSelection();
        textView->applyFontChange(FontDialogChange(shown, familyPickedInFontDialog(shown, regularOnly)));
        controller->commitEditing();

        const std::optional<AttributedString> stored = paragraph->text();
        ASSERT_TRUE(stored);
        // Offsets 0, 7 and 12 fall in the first "plain", in "bold" and in the second "plain".
        for (const auto &[at, weight] : {std::pair{0, FontWeight::regular}, {7, FontWeight::bold}, {12, FontWeight::regular}}) {
            const std::optional<Font> font = stored->attributesAt(at).font();
            ASSERT_TRUE(font) << "character " << at;
            EXPECT_EQ(font->weight(), weight) << "character " << at;
            // With the selection starting at 6, character 0 lies outside it: its weight is still
            // checked, but it need not have the new family.
            if (at >= start) {
                EXPECT_EQ(font->family(), regularOnly) << "character " << at;
            }
        }
        ASSERT_EQ(document->undoManager()->undoActionName(), QStringLiteral("Font"));
        // Takes the family back in one step, so the second pass starts from the same stored text
        // as the first.
        document->undoManager()->undo();
        settle();
        ASSERT_EQ(paragraph->text(), typed);
    }
}

// Families alone, chosen one after another in Format > Font, leave each run its weight and slant, whatever
// the style of the run the selection starts with: to each installed family and back, and from a family with a
// regular style only to another, where the dialog left to itself took the next family's first listed style
// (an italic or oblique one). Without a selection the same holds for what is typed next.
TEST_F(FormatMenuTest, FamiliesChosenInTurnKeepEachRunsWeightAndSlant)
{
    const QString regularOnly = QStringLiteral("DejaVu Math TeX Gyre");
    const QString serif = QStringLiteral("DejaVu Serif");
    struct Run
    {
        QString text;
        FontWeight weight;
        bool italic;
    };
    const std::vector<Run> runs = {{QStringLiteral("plain "), FontWeight::regular, false},
                                   {QStringLiteral("bold "), FontWeight::bold, false},
                                   {QStringLiteral("italic "), FontWeight::regular, true},
                                   {QStringLiteral("both"), FontWeight::bold, true}};
    // The dialog shows the text's system font as the family it stands for.
    const QString opening = QFontInfo(Font::systemFont(12).toQFont()).family();
    std::vector<QStringList> chains = {{regularOnly, serif}, {regularOnly, QStringLiteral("DejaVu Sans")}};
    for (const QString &family : QFontDatabase::families()) {
        // The opening family is left out because its chain would only choose the same family
        // twice.
        if (family != opening)
            chains.push_back({family, opening});
    }
    focusParagraphText();

    for (std::size_t first = 0; first < runs.size(); ++first) {
        // Moves the runs round so that each style leads the selection once: with first at 1 the
        // order is bold, italic, both, plain.
        std::vector<Run> rotated(runs.begin() + std::ptrdiff_t(first), runs.end());
        rotated.insert(rotated.end(), runs.begin(), runs.begin() + std::ptrdiff_t(first));
        SCOPED_TRACE("starting with \"" + rotated.front().text.toStdString() + "\"");
        // Replaces the text with the four runs afresh, since the chain before left its families in
        // it. Weight and slant are both set for each run, because typing otherwise goes on in the
        // format of the run before.
        const auto typeRuns = [&] {
            textView->selectAll();
            QTest::keyClick(textView, Qt::Key_Delete);
            for (const Run &run : rotated) {
                textView->setFontWeight(int(run.weight));
                textView->setFontItalic(run.italic);
                QTest::keyClicks(textView, run.text);
            }
            controller->commitEditing();
        };
        const auto expectEachRunKept = [&](const QString &family, const std::string &step) {
            const std::optional<AttributedString> stored = paragraph->text();
            ASSERT_TRUE(stored);
            // Runs on across the runs and is not reset. Starting with "plain ", they cover 0 to 5,
            // 6 to 10, 11 to 17 and 18 to 21; a character typed after them is not looked at.
            int at = 0;
            for (const Run &run : rotated) {
                for (int end = at + int(run.text.size()); at < end; ++at) {
                    const std::optional<Font> font = stored->attributesAt(at).font();
                    ASSERT_TRUE(font) << step << ", character " << at;
                    EXPECT_EQ(font->family(), family) << step << ", character " << at;
                    EXPECT_EQ(font->weight(), run.weight) << step << ", character " << at;
                    EXPECT_EQ(font->isItalic(), run.italic) << step << ", character " << at;
                }
            }
        };

        for (const QStringList &chain : chains) {
            typeRuns();
            for (const QString &family : chain) {
                textView->selectAll();
                chooseInFontDialog({family});
                // The stored text is checked after each family of a chain, so a weight lost on the
                // way out is seen even if the way back would restore it.
                controller->commitEditing();
                expectEachRunKept(family, (chain.join(" then ") + ", at " + family).toStdString());
            }
        }

        typeRuns();
        textView->selectAll();
        chooseInFontDialog({regularOnly});
        // Drops the selection, so the next family applies only to what is typed from here on and
        // the 22 characters before keep the first one.
        textView->moveCursor(QTextCursor::End);
        chooseInFontDialog({serif});
        QTest::keyClicks(textView, QStringLiteral("x"));
        controller->commitEditing();
        expectEachRunKept(regularOnly, "the text before the typed one");
        const std::optional<AttributedString> stored = paragraph->text();
        ASSERT_TRUE(stored);
        // The "x" is the last character, and it should carry on the style of the run before it:
        // bold italic when the order starts with "plain ".
        const std::optional<Font> typed = stored->attributesAt(int(stored->string().size()) - 1).font();
        ASSERT_TRUE(typed);
        EXPECT_EQ(typed->family(), serif) << "typed without a selection";
        EXPECT_EQ(typed->weight(), rotated.back().weight) << "typed without a selection";
        EXPECT_EQ(typed->isItalic(), rotated.back().italic) << "typed without a selection";
    }
}

TEST_F(FormatMenuTest, TextItemsNeedATextInFocus)
{
    const QStringList ids{commandIds::bold, commandIds::italic, commandIds::alignCenter, commandIds::toggleTextLines,
                          commandIds::pasteAndMatchStyle};
    // The paragraph is focused here as an item, with no text view built yet. The text commands
    // have nothing to work on, while Insert Date still does.
    focus(focusedOn(paragraph));
    for (const QString &id : ids)
        EXPECT_FALSE(isEnabled(id)) << text(id);
    EXPECT_TRUE(isEnabled(commandIds::insertDate));

    focusParagraphText();
    for (const QString &id : ids)
        EXPECT_TRUE(isEnabled(id)) << text(id);
    // Compared with the value before the trigger, so the test does not depend on how the view
    // state starts.
    const bool lines = state.textLines();
    ASSERT_TRUE(trigger(commandIds::toggleTextLines));
    EXPECT_NE(state.textLines(), lines);

    textView->selectAll();
    ASSERT_TRUE(trigger(commandIds::bold));
    EXPECT_GE(textView->textCursor().charFormat().fontWeight(), QFont::Bold);

    QGuiApplication::clipboard()->setText(QStringLiteral("plain words"));
    // textCursor gives a copy, so the moved cursor must be set back on the view. Moving it also
    // ends the selection, which the paste would otherwise replace.
    QTextCursor end = textView->textCursor();
    end.movePosition(QTextCursor::End);
    textView->setTextCursor(end);
    ASSERT_TRUE(trigger(commandIds::pasteAndMatchStyle));
    EXPECT_TRUE(textView->toPlainText().endsWith(QStringLiteral("plain words")));
}

} // namespace
