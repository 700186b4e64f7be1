/*
 * Plays random but repeatable editing sequences against two paragraphs and compares snapshots of
 * the store around a full undo and a full redo. An action is drawn from a table and run() carries
 * it out through the text view, a menu command or a drag; storeState() then renders the result as
 * text for comparison. One random generator feeds both the choice of action and its details, so a
 * seed fixes the whole sequence. The order matters for each seed: the history is cleared before
 * the first snapshot, and everything is undone again at the end because the next seed reuses the
 * same paragraphs.
 */
#include "UndoHistoryTestSupport.h"
#include "support/SlowBuilds.h"

#include "commands/AnchorRequests.h"
#include "lists/views/AnchorListPanel.h"
#include "text/ParagraphItemHosting.h"
#include "text/ParagraphItemHostingController.h"
#include "window/ParagraphItemViewState.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <random>

using namespace qw;
using undotest::UndoHistoryFixture;

namespace {

enum class Action {
    type,
    deleteText,
    pasteText,
    pasteImage,
    insertTable,
    insertAnchor,
    insertLink,
    deleteItem,
    moveParagraph,
    typeWebAddress,
    dragItem,
};

// The test draws from this table, not from the enum: an action without an entry here is never run,
// and one without a case in run() counts as not applicable. Each entry has the same chance;
// listing an action twice would double its share.
const std::vector<std::pair<Action, const char *>> actionNames{
    {Action::type, "type"},
    {Action::deleteText, "delete"},
    {Action::pasteText, "paste text"},
    {Action::pasteImage, "paste image"},
    {Action::insertTable, "insert table"},
    {Action::insertAnchor, "insert anchor"},
    {Action::insertLink, "insert link"},
    {Action::deleteItem, "delete item"},
    {Action::moveParagraph, "move paragraph"},
    {Action::typeWebAddress, "type web address"},
    {Action::dragItem, "drag item"},
};

// Random sequences of what a user does in a paragraph's text, through the window's own views and menu
// commands, each followed by the check that the step has a name and that the store keeps every item,
// anchor and link where its stored text has the placeholder. Then Undo, as often as the Edit menu offers
// it, must bring the store back to where the sequence began, and Redo, as often, to where it ended.
class UndoHistoryPropertyTest : public UndoHistoryFixture
{
protected:
    // The store as far as the sequence can change it, one line per paragraph and object.
    std::string storeState() const
    {
        // Typed text may still be only in the editor, so it is written back first; otherwise the
        // snapshot would show the store from before the last keystrokes.
        document->commitEditing();
        QStringList lines;
        for (const Paragraph *paragraph : {first, second}) {
            const AttributedString text = paragraph->text().value_or(AttributedString());
            const Paragraph *parent = paragraph->parent();
            // The number of runs stands in for the attributes: it can reveal a change in how the
            // text is split into runs that the plain string would not show.
            lines.append(QStringLiteral("paragraph %1 in %2 at %3: \"%4\" in %5 runs")
                             .arg(paragraph == first ? QStringLiteral("one") : QStringLiteral("two"),
                                  parent ? QStringLiteral("one") : QStringLiteral("page"))
                             .arg(paragraph->paragraphSortNumber())
                             .arg(text.string())
                             .arg(text.runs().size()));
            for (const ParagraphItem *item : TextHolder(const_cast<Paragraph *>(paragraph)).paragraphItems()) {
                // The size the user sees; the origin is where each layout of the text places the item
                // under its placeholder's line, recorded as view state.
                const QSizeF size = item->size();
                // The id is part of the line, so an undo or redo that left an equal item with
                // another identity would make the snapshots differ. The order of the lines counts
                // too.
                lines.append(QStringLiteral("  item %1 %2 at %3, size %4 x %5")
                                 .arg(int(item->kind()))
                                 .arg(item->id().toString())
                                 .arg(item->characterIndex())
                                 .arg(size.width())
                                 .arg(size.height()));
            }
            for (const LinkTarget *anchor : paragraph->linkTargets())
                lines.append(QStringLiteral("  anchor %1 \"%2\" at %3").arg(anchor->id().toString(), anchor->name()).arg(anchor->characterIndex()));
            // The target is recorded by id, so a link that came back pointing to another anchor,
            // or to none, shows up even when its own position is right.
            for (const Link *link : paragraph->links())
                lines.append(QStringLiteral("  link %1 at %2 to %3")
                                 .arg(link->id().toString())
                                 .arg(link->characterIndex())
                                 .arg(link->linkTarget() ? link->linkTarget()->id().toString() : QStringLiteral("none")));
        }
        return lines.join(QLatin1Char('\n')).toStdString();
    }

    // The distribution includes both ends, hence bound - 1: a bound of 4 gives 0 to 3. A bound of
    // 0 or less gives 0, so a caller picking from a list must rule out an empty one first.
    int randomBelow(int bound) { return std::uniform_int_distribution<int>(0, std::max(0, bound - 1))(random); }

    int textLength(const Paragraph *paragraph) const
    {
        ParagraphTextEdit *edit = textViewOf(paragraph);
        // QTextDocument counts the final paragraph separator as a character, so an empty document
        // reports 1 and has length 0 here.
        return edit ? edit->document()->characterCount() - 1 : 0;
    }

    ParagraphTextEdit *focusAtRandom(const Paragraph *paragraph)
    {
        // One more than the length, so the position after the last character can be drawn as well:
        // a text of 5 characters gives 0 to 5.
        return focusText(paragraph, randomBelow(textLength(paragraph) + 1));
    }

    // Runs the action; false when it does not apply now (no anchor to link to, no item to delete).
    bool run(Action action)
    {
        switch (action) {
        case Action::type: {
            ParagraphTextEdit *edit = focusAtRandom(first);
            const QStringList words{QStringLiteral("mitosis "), QStringLiteral("cell"), QStringLiteral(" wall"), QStringLiteral("x")};
            QTest::keyClicks(edit, words[randomBelow(int(words.size()))]);
            return true;
        }
        case Action::deleteText: {
            const int length = textLength(first);
            if (length < 2)
                return false;
            // The position starts at 1, so there is at least one character before it to select.
            ParagraphTextEdit *edit = focusText(first, 1 + randomBelow(length));
            QTextCursor selection = edit->textCursor();
            // Selects one to four characters backwards, cut off at the start of the text: from
            // position 3 with a draw of 3, 3 - 1 - 3 is -1 and becomes 0, so three characters are
            // deleted.
            selection.setPosition(std::max(0, selection.position() - 1 - randomBelow(4)), QTextCursor::KeepAnchor);
            edit->setTextCursor(selection);
            QTest::keyClick(edit, Qt::Key_Backspace);
            return true;
        }
        case Action::pasteText: {
            auto *data = new QMimeData;
            data->setText(QStringLiteral("pasted words"));
            pasteInto(focusAtRandom(first), data);
            return true;
        }
        case Action::pasteImage:
            pasteImage(focusAtRandom(first));
            return true;
        case Action::insertTable:
            focusAtRandom(first);
            return trigger(commandIds::newTable);
        case Action::insertAnchor: {
            focusAtRandom(first);
            if (!trigger(commandIds::newAnchor))
                return false;
            // The command only opens the request for a name; the anchor's name is filled in and
            // confirmed here as a user would do it.
            auto *request = qobject_cast<AnchorNameRequest *>(document->userInteractionWindow());
            if (!request)
                return false;
            request->nameField()->setText(QStringLiteral("Anchor %1").arg(randomBelow(1000)));
            request->insertButton()->click();
            return true;
        }
        case Action::insertLink: {
            // Links are made only to anchors of the first paragraph, so this action does nothing
            // until an anchor has been inserted and is still there.
            const QList<LinkTarget *> anchors = first->linkTargets();
            if (anchors.isEmpty())
                return false;
            focusAtRandom(first);
            if (!trigger(commandIds::newLink))
                return false;
            auto *panel = qobject_cast<AnchorListPanel *>(document->userInteractionWindow());
            if (!panel)
                return false;
            panel->state().select(anchors[randomBelow(int(anchors.size()))]);
            panel->selectButton()->click();
            return true;
        }
        case Action::deleteItem: {
            ParagraphTextEdit *edit = textViewOf(first);
            const QList<ParagraphItem *> items = TextHolder(first).paragraphItems();
            if (!edit || items.isEmpty())
                return false;
            ParagraphItem *item = items[randomBelow(int(items.size()))];
            ParagraphItemHostingController *host = edit->controller()->itemHosting().hostFor(item->id());
            if (!host || !host->viewState() || !host->view())
                return false;
            // The keyboard focus on the item's view, as a click gives it (a table's grid takes it through its
            // view), and the item reported focused there.
            host->view()->setFocus();
            host->viewState()->reportFocus(true);
            // Tables and other items have separate delete commands, so the kind of the focused
            // item decides which one is triggered.
            return trigger(item->kind() == ParagraphItemKind::table ? commandIds::deleteTable : commandIds::deleteFigure);
        }
        case Action::moveParagraph:
            if (!focusText(second, 0))
                return false;
            // The second paragraph goes back and forth between two places: down while it has no
            // parent, up once it has one. Repeated draws therefore keep finding a move to make.
            return trigger(second->parent() ? commandIds::moveParagraphUp : commandIds::moveParagraphDown);
        case Action::typeWebAddress: {
            ParagraphTextEdit *edit = focusText(first, textLength(first));
            // The spaces keep the address apart from the text before it and from whatever is typed
            // after it.
            QTest::keyClicks(edit, QStringLiteral(" www.example.org "));
            return true;
        }
        case Action::dragItem: {
            const QList<ParagraphItem *> items = TextHolder(first).paragraphItems();
            if (items.isEmpty())
                return false;
            // Moves by -150 to 150 horizontally and -80 to 80 vertically, so items are dragged in
            // every direction.
            const QPointF translation(randomBelow(301) - 150, randomBelow(161) - 80);
            return dragItem(first, items[randomBelow(int(items.size()))], translation);
        }
        }
        return false;
    }

    // Reseeded for each sequence; any additional draw in an action shifts all later choices of
    // that seed.
    std::mt19937 random;
};

TEST_F(UndoHistoryPropertyTest, UndoAllAndRedoAllReplayEveryNamedStepOfRandomSequences)
{
    constexpr int sequenceLength = 14;
    const std::vector<unsigned> allSeeds{11, 23, 37, 41, 53, 67, 71, 89, 97, 101, 113, 127, 131, 149, 151, 163, 173, 181, 191, 199};
    // Takes the first seeds of the list. The count is used as an iterator offset, so it must lie
    // between 0 and the size of the list.
    const std::vector<unsigned> seeds(allSeeds.begin(), allSeeds.begin() + slowbuilds::roundsForThisBuild(int(allSeeds.size())));
    for (const unsigned seed : seeds) {
        random.seed(seed);
        // With the history empty, canUndo() turning false marks the start of this sequence; older
        // steps would carry the undo loop past the first snapshot.
        undoManager().removeAllActions();
        const std::string firstState = storeState();
        QStringList done;
        // Captures the list by reference, so a failure message names the actions done up to that
        // moment, the failing one last.
        const auto report = [&] {
            return QStringLiteral("seed %1, actions: %2").arg(seed).arg(done.join(QStringLiteral(", "))).toStdString();
        };
        for (int step = 0; step < sequenceLength; ++step) {
            const auto &[action, name] = actionNames[size_t(randomBelow(int(actionNames.size())))];
            // An action that does not apply still uses up its step, so a sequence can hold fewer
            // than 14 actions.
            if (!run(action))
                continue;
            settleViews();
            done.append(QLatin1String(name));
            if (undoManager().canUndo()) {
                ASSERT_FALSE(undoManager().undoActionName().isEmpty()) << "a nameless step; " << report();
            }
            // Checked after every action, so a misplaced placeholder is reported at the step that
            // caused it and not only at the end.
            for (const Paragraph *paragraph : {first, second}) {
                ASSERT_TRUE(misplaced(*paragraph).isEmpty())
                    << misplaced(*paragraph).join(QLatin1Char('\n')).toStdString() << "\n" << report();
            }
        }
        const std::string lastState = storeState();

        int undone = 0;
        while (undoManager().canUndo()) {
            ASSERT_TRUE(undo()) << report();
            ++undone;
            // Far more than 14 actions should need; it turns an undo that keeps producing new
            // steps into a failure instead of an endless loop.
            ASSERT_LT(undone, 200) << report();
        }
        ASSERT_EQ(storeState(), firstState) << "undo all; " << report();

        int redone = 0;
        while (undoManager().canRedo()) {
            ASSERT_FALSE(undoManager().redoActionName().isEmpty()) << "a nameless step; " << report();
            ASSERT_TRUE(redo()) << report();
            ++redone;
        }
        // Compared before the states: if a replay registered a step of its own and dropped the
        // remaining redo steps, say 4 redone after 9 undone, the message names the broken chain
        // and not just a different text.
        ASSERT_EQ(redone, undone) << "the redo chain broke; " << report();
        ASSERT_EQ(storeState(), lastState) << "redo all; " << report();
        for (const Paragraph *paragraph : {first, second}) {
            ASSERT_TRUE(misplaced(*paragraph).isEmpty())
                << misplaced(*paragraph).join(QLatin1Char('\n')).toStdString() << "\n" << report();
        }

        // The next seed starts from the same text.
        while (undoManager().canUndo()) {
            ASSERT_TRUE(undo()) << report();
        }
    }
}

} // namespace
