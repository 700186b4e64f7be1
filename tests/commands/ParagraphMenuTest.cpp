#include "OutlineCommandTestSupport.h"

#include "commands/ViewCommands.h"
#include "platform/UndoManager.h"
#include "window/ContentViewState.h"

#include <QTest>

using namespace qw;
using commandtest::text;

namespace {

class ParagraphMenuTest : public commandtest::OutlineCommandTest
{
protected:
    void SetUp() override
    {
        OutlineCommandTest::SetUp();
        page = firstSection(*document)->firstChapter()->firstPage();
        ASSERT_NE(page, nullptr);
        first = page->firstParagraph();
        ASSERT_NE(first, nullptr);
        first->setTitle(QStringLiteral("first"));
    }

    Paragraph *paragraph(const QString &title, Paragraph *parent, double number)
    {
        Paragraph *made = parent ? test::insertSubParagraph(*context, parent, number)
                                 : test::insertParagraph(*context, page, number);
        made->setTitle(title);
        return made;
    }

    static QStringList titles(const QList<Paragraph *> &paragraphs)
    {
        QStringList result;
        for (const Paragraph *each : paragraphs)
            result.append(each->title());
        return result;
    }

    Page *page = nullptr;
    Paragraph *first = nullptr;
};

TEST_F(ParagraphMenuTest, NewParagraphGoesAfterTheTargetOrFirstOnTheFocusedPage)
{
    Paragraph *second = paragraph(QStringLiteral("second"), nullptr, 2.0);
    first->setParagraphSortNumber(1.0);

    // A focused paragraph: right after it, as the undo step "New Paragraph".
    focus(focusedOn(first));
    ASSERT_TRUE(trigger(commandIds::newParagraph));
    EXPECT_EQ(numbers(page->sortedParagraphs(), &Paragraph::paragraphSortNumber), (std::vector<double>{1.0, 1.5, 2.0}));
    EXPECT_EQ(document->undoManager()->undoActionName(), QStringLiteral("New Paragraph"));

    // A focused page and no text in focus: after the page's last paragraph.
    focus(focusedOn(page));
    ASSERT_TRUE(trigger(commandIds::newParagraph));
    EXPECT_EQ(page->sortedParagraphs().constLast()->paragraphSortNumber(), 3.0);
    EXPECT_EQ(page->sortedParagraphs()[2], second);

    // Siblings that share a number are renumbered first; the new one still follows its anchor.
    second->setParagraphSortNumber(1.0);
    focus(focusedOn(first));
    ASSERT_TRUE(trigger(commandIds::newParagraph));
    const QList<Paragraph *> sorted = page->sortedParagraphs();
    EXPECT_TRUE(allDistinct(numbers(sorted, &Paragraph::paragraphSortNumber)));
    EXPECT_EQ(sorted.size(), 5);
    EXPECT_EQ(sorted[sorted.indexOf(first) + 1]->title(), QStringLiteral("Title"));

    // A sub-paragraph: after the last one.
    focus(focusedOn(second));
    ASSERT_TRUE(trigger(commandIds::newSubParagraph));
    ASSERT_EQ(second->sortedChildren().size(), 1);
    EXPECT_EQ(second->sortedChildren()[0]->paragraphSortNumber(), 1.0);
    EXPECT_EQ(document->undoManager()->undoActionName(), QStringLiteral("New Sub-Paragraph"));
}

TEST_F(ParagraphMenuTest, AnEmptyPageGetsAFirstParagraphAndNeverTwoAtZero)
{
    Page *empty = test::insertPage(*context, page->chapter(), 5.0);
    focus(focusedOn(empty));
    ASSERT_TRUE(trigger(commandIds::newParagraph));
    ASSERT_EQ(empty->sortedParagraphs().size(), 1);
    Paragraph *made = empty->firstParagraph();
    EXPECT_EQ(made->title(), QStringLiteral("Title"));
    EXPECT_EQ(made->text()->string(), QStringLiteral("Content"));
    EXPECT_EQ(made->paragraphSortNumber(), 1.0);

    // A first paragraph numbered 0.0 has no room before it: no second 0.0.
    made->setParagraphSortNumber(0.0);
    Paragraph *created = nullptr;
    ASSERT_TRUE(made != nullptr);
    focus(focusedOn(empty));
    ASSERT_TRUE(trigger(commandIds::newParagraph));
    const QList<Paragraph *> sorted = empty->sortedParagraphs();
    ASSERT_EQ(sorted.size(), 2);
    EXPECT_TRUE(allDistinct(numbers(sorted, &Paragraph::paragraphSortNumber)));
    created = sorted.constLast() == made ? sorted.constFirst() : sorted.constLast();
    EXPECT_EQ(sorted.constLast(), created) << "A page with paragraphs and no text in focus adds after the last.";
}

TEST_F(ParagraphMenuTest, MoveUpAndMoveDownChangeTheNestingOnly)
{
    first->setParagraphSortNumber(1.0);
    Paragraph *second = paragraph(QStringLiteral("second"), nullptr, 2.0);
    Paragraph *third = paragraph(QStringLiteral("third"), nullptr, 3.0);

    // Move Down twice on the second of three: into the first, then it is first there and stays.
    focus(focusedOn(second));
    ASSERT_TRUE(trigger(commandIds::moveParagraphDown));
    EXPECT_EQ(second->parent(), first);
    EXPECT_EQ(second->paragraphSortNumber(), 1.0);
    EXPECT_EQ(titles(page->sortedParagraphs()), (QStringList{QStringLiteral("first"), QStringLiteral("third")}));
    EXPECT_TRUE(isEnabled(commandIds::moveParagraphDown));
    ASSERT_TRUE(trigger(commandIds::moveParagraphDown));
    EXPECT_EQ(second->parent(), first);

    // Move Up: back out, right after its former parent.
    ASSERT_TRUE(trigger(commandIds::moveParagraphUp));
    EXPECT_EQ(second->parent(), nullptr);
    EXPECT_EQ(titles(page->sortedParagraphs()),
              (QStringList{QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("third")}));

    // A top-level paragraph: enabled, and nothing moves.
    EXPECT_TRUE(isEnabled(commandIds::moveParagraphUp));
    ASSERT_TRUE(trigger(commandIds::moveParagraphUp));
    EXPECT_EQ(second->page(), page);

    // Out of the last top-level paragraph: the last one, the parent's number plus 1.
    Paragraph *nested = paragraph(QStringLiteral("nested"), third, 1.0);
    focus(focusedOn(nested));
    ASSERT_TRUE(trigger(commandIds::moveParagraphUp));
    EXPECT_EQ(titles(page->sortedParagraphs()).constLast(), QStringLiteral("nested"));
    EXPECT_TRUE(allDistinct(numbers(page->sortedParagraphs(), &Paragraph::paragraphSortNumber)));
}

// Ctrl++ moves a paragraph up; Ctrl+Alt++ zooms and leaves the paragraph where it is.
TEST_F(ParagraphMenuTest, ShortcutsTellMoveFromZoom)
{
    first->setParagraphSortNumber(1.0);
    Paragraph *nested = paragraph(QStringLiteral("nested"), first, 1.0);
    focus(focusedOn(nested));

    const double scale = commands.viewCommands().contentViewState()->scaleFactor();
    QTest::keyClick(field, Qt::Key_Plus, Qt::ControlModifier | Qt::AltModifier);
    settle();
    EXPECT_EQ(nested->parent(), first);
    EXPECT_NEAR(commands.viewCommands().contentViewState()->scaleFactor(), scale * 1.1, 1e-9);
    QTest::keyClick(field, Qt::Key_Plus, Qt::ControlModifier);
    settle();
    EXPECT_EQ(nested->parent(), nullptr);
    EXPECT_EQ(nested->page(), page);

    QTest::keyClick(field, Qt::Key_Minus, Qt::ControlModifier | Qt::ShiftModifier);
    settle();
    EXPECT_EQ(nested->parent(), first);
}

} // namespace
