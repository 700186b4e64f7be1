#include "TablesFixture.h"

#include "platform/store/ObjectChangeNotifier.h"
#include "tables/TableCellTyping.h"

#include <functional>
#include <vector>

namespace qw::test {
namespace {

// A cell's typing as a field drives it: each edit gives the field's whole text.
class TableCellTypingTest : public TablesFixture
{
protected:
    void SetUp() override
    {
        TablesFixture::SetUp();
        show({"Name"}, {{"Ada"}, {""}, {""}});
    }

    // Follows the field of `cell`, whose shown texts are recorded.
    void beginEditing(TableCell *cell)
    {
        typing.begin(cell, [this](const QString &text) { fieldTexts.append(text); });
    }

    // Types `word` letter by letter, as the field reports it.
    void type(const QString &word)
    {
        QString text = typing.typedText();
        for (const QChar letter : word)
            typing.textEdited(text += letter);
    }

    qint64 now = 0;
    TableCellTyping typing{[this] { return now; }};
    QStringList fieldTexts;
};

TEST_F(TableCellTypingTest, TypingReachesTheCellOncePerWriteBackIntervalWhileTheFieldStaysOpen)
{
    TableCell *cell = cellAt(1, 0);
    int writes = 0;
    QObject::connect(cell->changeNotifier(), &ObjectChangeNotifier::valueDidChange, [&writes](const QString &key) {
        writes += key == QLatin1String("value");
    });
    ASSERT_TRUE(context->save().ok());
    beginEditing(cell);
    for (const QChar letter : QStringLiteral("Grace M")) {
        type(letter);
        now += 100;
        typing.writeBackThrottle().fireIfDue();
    }
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(cell->text(), QStringLiteral("Grace"));
    EXPECT_TRUE(context->hasChanges()) << "the working copy's autosave sees the typing";
    now += TableCellTyping::writeBackInterval;
    typing.writeBackThrottle().fireIfDue();
    EXPECT_EQ(writes, 2);
    EXPECT_EQ(cell->text(), QStringLiteral("Grace M"));

    EXPECT_EQ(typing.cell(), cell) << "writing back does not end the edit";
    EXPECT_TRUE(fieldTexts.isEmpty()) << "the field keeps its text, caret and selection";
    EXPECT_TRUE(typing.isBurstOpen());
    ASSERT_TRUE(undoManager.canUndo());
    EXPECT_EQ(undoManager.undoActionName(), QStringLiteral("Typing"));
    ASSERT_TRUE(undoManager.undo());
    EXPECT_FALSE(undoManager.canUndo()) << "the whole burst is one step, its write-backs none of their own";
    EXPECT_EQ(cell->text(), QString());
}

TEST_F(TableCellTypingTest, WhatWasTypedIsStoredWhenTheFieldsEditEndsOrTheGridGoes)
{
    beginEditing(cellAt(1, 0));
    type(QStringLiteral("Ben"));
    typing.end();
    EXPECT_EQ(cellAt(1, 0)->text(), QStringLiteral("Ben"));
    EXPECT_EQ(typing.cell(), nullptr);

    {
        TableCellTyping closing{[this] { return now; }};
        closing.begin(cellAt(2, 0), {});
        closing.textEdited(QStringLiteral("Carl"));
    }
    EXPECT_EQ(cellAt(2, 0)->text(), QStringLiteral("Carl"));
}

// "Ben" typed in one cell and committed, then "Carl" in the next, still in its field and not written
// back yet: undo takes Carl's typing first, then Ben's; redo brings them back in turn. Each step is one,
// named "Typing", and the open field follows its cell's text.
TEST_F(TableCellTypingTest, UndoTakesTheTypingOfTheCellBeingEditedFirst)
{
    TableCell *ben = cellAt(1, 0);
    TableCell *carl = cellAt(2, 0);
    beginEditing(ben);
    type(QStringLiteral("Ben"));
    typing.end();
    beginEditing(carl);
    type(QStringLiteral("Carl"));
    ASSERT_TRUE(typing.writeBackThrottle().isPending());

    struct Step
    {
        const char *what;
        std::function<bool()> run;
        QString benText;
        QString carlText;
        QStringList fieldTexts;
    };
    const std::vector<Step> steps{
        {"the first undo", [this] { return undoManager.undo(); }, "Ben", "", {""}},
        {"the second undo", [this] { return undoManager.undo(); }, "", "", {""}},
        {"the first redo", [this] { return undoManager.redo(); }, "Ben", "", {""}},
        {"the second redo", [this] { return undoManager.redo(); }, "Ben", "Carl", {"", "Carl"}},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        ASSERT_TRUE(step.run());
        EXPECT_EQ(ben->text(), step.benText);
        EXPECT_EQ(carl->text(), step.carlText);
        EXPECT_EQ(fieldTexts, step.fieldTexts);
        EXPECT_EQ(typing.cell(), carl) << "the field stays open on its cell";
        for (const QString &name : {undoManager.undoActionName(), undoManager.redoActionName()})
            EXPECT_TRUE(name.isEmpty() || name == QStringLiteral("Typing")) << name.toStdString();
    }

    // Typing on after an undo is a step of its own, from the text the field shows.
    type(QStringLiteral("Cy"));
    typing.end();
    EXPECT_EQ(carl->text(), QStringLiteral("CarlCy"));
    ASSERT_TRUE(undoManager.undo());
    EXPECT_EQ(carl->text(), QStringLiteral("Carl"));
}

TEST_F(TableCellTypingTest, ACellTextChangedElsewhereIsShownAndNotOverwritten)
{
    TableCell *cell = cellAt(0, 0);
    beginEditing(cell);
    type(QStringLiteral("s"));
    {
        const NamedUndoStep paste(&undoManager, QStringLiteral("Paste"));
        cell->setText(QStringLiteral("Pasted"));
    }
    EXPECT_EQ(fieldTexts, QStringList{QStringLiteral("Pasted")});
    EXPECT_FALSE(typing.writeBackThrottle().isPending()) << "the typed text is not written over the paste";
    typing.end();
    EXPECT_EQ(cell->text(), QStringLiteral("Pasted"));
}

} // namespace
} // namespace qw::test
