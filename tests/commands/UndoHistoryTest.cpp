#include "UndoHistoryTestSupport.h"

#include "media/ItemDrag.h"
#include "media/ItemLegend.h"
#include "media/ItemView.h"
#include "media/ItemViewShell.h"
#include "media/PositionSheet.h"
#include "model/Chapter.h"
#include "model/DataTable.h"
#include "model/Figure.h"
#include "model/LinkTarget.h"
#include "model/Section.h"
#include "structure/OutlineTitleField.h"
#include "structure/PageTitleField.h"
#include "structure/ParagraphTitleField.h"
#include "structure/SectionPageLineActions.h"
#include "tables/TableGridView.h"
#include "tables/TableItemView.h"
#include "text/AnchorNameEditor.h"
#include "text/TextAnchorsAndLinks.h"
#include "window/ParagraphItemViewState.h"

#include <QApplication>
#include <QLineEdit>
#include <QWheelEvent>

#include <functional>
#include <QTest>

using namespace qw;
using undotest::UndoHistoryFixture;

namespace {

class UndoHistoryTest : public UndoHistoryFixture
{
protected:
    QList<ParagraphItem *> figures() const { return TextHolder(first).items(ParagraphItemKind::figure); }
    QString shownText() const
    {
        ParagraphTextEdit *edit = textViewOf(first);
        return edit ? edit->document()->toPlainText() : QString();
    }
};

// The figure's frame settling to its picture's proportions is part of the paste: one Undo takes back the
// figure the user saw appear, with its view and placeholder, and Redo brings it back as it was.
TEST_F(UndoHistoryTest, APastedImageIsOneStepWithItsSettledFrame)
{
    pasteImage(focusText(first, 5));
    ASSERT_EQ(figures().size(), 1);
    const QRectF settled = *figures().constFirst()->frameValue();
    EXPECT_NEAR(settled.height(), settled.width() * 2.0 / 3.0, 1.0) << "the frame took the picture's proportions";
    EXPECT_EQ(undoManager().undoActionName(), QStringLiteral("Paste"));

    ASSERT_TRUE(undo());
    EXPECT_TRUE(figures().isEmpty());
    EXPECT_FALSE(shownText().contains(QChar::ObjectReplacementCharacter));
    EXPECT_FALSE(undoManager().canUndo());
    EXPECT_EQ(undoManager().redoActionName(), QStringLiteral("Paste"));

    ASSERT_TRUE(redo());
    ASSERT_EQ(figures().size(), 1);
    EXPECT_EQ(*figures().constFirst()->frameValue(), settled);
    EXPECT_EQ(shownText().count(QChar::ObjectReplacementCharacter), 1);
    EXPECT_FALSE(undoManager().canRedo());
}

// What the views write in reaction to an undo or redo (frames, placeholders, the text's write-back) never
// becomes a step: the whole history can be undone and redone again, every step by its name.
TEST_F(UndoHistoryTest, TheRedoChainHoldsThroughEveryReplay)
{
    pasteImage(focusText(first, 5));
    ParagraphTextEdit *edit = focusText(first, 1000);
    QTest::keyClicks(edit, QStringLiteral(" end"));
    settleViews();
    document->commitEditing();
    const AttributedString last = *first->text();

    QStringList undone;
    while (undoManager().canUndo()) {
        undone.prepend(undoManager().undoActionName());
        ASSERT_TRUE(undo());
    }
    EXPECT_EQ(undone, (QStringList{QStringLiteral("Paste"), QStringLiteral("Typing")}));
    EXPECT_TRUE(figures().isEmpty());
    EXPECT_EQ(first->text()->string(), QStringLiteral("Cells divide. Membranes hold."));

    QStringList redone;
    while (undoManager().canRedo()) {
        redone.append(undoManager().redoActionName());
        ASSERT_TRUE(redo());
    }
    EXPECT_EQ(redone, undone);
    ASSERT_EQ(figures().size(), 1);
    document->commitEditing();
    EXPECT_TRUE(*first->text() == last);
    EXPECT_TRUE(first->text()->string().endsWith(QStringLiteral(" end")));
    EXPECT_EQ(undoManager().undoActionName(), QStringLiteral("Typing"));
}

// The write-back that stores the text stores where its items, anchors and links stand with it, in the
// same event: nothing in the store lags the text until the page is left.
TEST_F(UndoHistoryTest, StoredPositionsFollowTheTextInTheSameEvent)
{
    const TextHolder holder(first);
    DataTable *table = holder.attachTable(nullptr, 6);
    Figure *figure = holder.attachFigure(nullptr, 17);
    settleViews();
    ASSERT_TRUE(misplaced(*first).isEmpty()) << misplaced(*first).join(QLatin1Char('\n')).toStdString();
    const qint64 tableBefore = table->characterIndex();
    const qint64 figureBefore = figure->characterIndex();

    ParagraphTextEdit *edit = focusText(first, 0);
    edit->controller()->anchorsAndLinks().insertLinkTarget(0, QStringLiteral("Start"));
    EXPECT_EQ(undoManager().undoActionName(), QStringLiteral("New Anchor"));
    EXPECT_EQ(table->characterIndex(), tableBefore + 1);
    EXPECT_EQ(figure->characterIndex(), figureBefore + 1);
    EXPECT_TRUE(misplaced(*first).isEmpty()) << misplaced(*first).join(QLatin1Char('\n')).toStdString();

    // Typed text reaches the store with the next write-back, and the positions with it.
    QTest::keyClicks(edit, QStringLiteral("So "));
    document->commitEditing();
    EXPECT_EQ(figure->characterIndex(), figureBefore + 4);
    EXPECT_TRUE(misplaced(*first).isEmpty()) << misplaced(*first).join(QLatin1Char('\n')).toStdString();

    ASSERT_TRUE(undo());
    ASSERT_TRUE(undo());
    EXPECT_EQ(figure->characterIndex(), figureBefore);
    EXPECT_EQ(table->characterIndex(), tableBefore);
    EXPECT_TRUE(misplaced(*first).isEmpty()) << misplaced(*first).join(QLatin1Char('\n')).toStdString();
}

// A typed web address becomes a link as a step with a name of its own; the move commands name theirs.
TEST_F(UndoHistoryTest, AutomaticLinksAndMovesAreNamedSteps)
{
    ParagraphTextEdit *edit = focusText(first, 1000);
    QTest::keyClicks(edit, QStringLiteral(" See www.example.org "));
    settleViews();
    EXPECT_EQ(undoManager().undoActionName(), QStringLiteral("Web Link"));
    ASSERT_TRUE(undo());
    EXPECT_EQ(undoManager().undoActionName(), QStringLiteral("Typing"));
    EXPECT_EQ(undoManager().redoActionName(), QStringLiteral("Web Link"));
    ASSERT_TRUE(redo());

    ASSERT_NE(focusText(second, 0), nullptr);
    ASSERT_TRUE(trigger(commandIds::moveParagraphDown));
    settleViews();
    EXPECT_EQ(second->parent(), first);
    EXPECT_EQ(undoManager().undoActionName(), QStringLiteral("Move Down"));
    ASSERT_TRUE(undo());
    EXPECT_EQ(second->parent(), nullptr);
    EXPECT_EQ(undoManager().redoActionName(), QStringLiteral("Move Down"));
}


// Dragging an item through the text, however many pointer moves it takes, is one step named after the
// item: one Undo puts the item and its placeholder back where they were, Redo brings both to where the
// drag left them.
TEST_F(UndoHistoryTest, DraggingAnItemIsOneNamedStepWithItsPlaceholder)
{
    struct Case { ParagraphItemKind kind; const char *name; };
    for (const Case &c : {Case{ParagraphItemKind::table, "Move Table"}, Case{ParagraphItemKind::figure, "Move Figure"}}) {
        SCOPED_TRACE(c.name);
        const TextHolder holder(first);
        ParagraphItem *item = c.kind == ParagraphItemKind::table ? static_cast<ParagraphItem *>(holder.attachTable(nullptr, 17))
                                                                 : holder.attachFigure(nullptr, 17);
        settleViews();
        undoManager().removeAllActions();
        document->commitEditing();
        const AttributedString textBefore = *first->text();
        const qint64 indexBefore = item->characterIndex();
        const QPointF originBefore = item->origin();
        QWidget *view = itemViewOf(first, item);
        ASSERT_NE(view, nullptr);
        const int shownXBefore = view->x();

        // To the text's first line, at its start.
        ASSERT_TRUE(dragItem(first, item, QPointF(-view->x() + 1, -view->y() + 1)));
        const qint64 indexAfter = item->characterIndex();
        const QPointF originAfter = item->origin();
        EXPECT_NE(indexAfter, indexBefore) << "the placeholder followed the item";
        EXPECT_NE(originAfter, originBefore);
        EXPECT_EQ(undoManager().undoActionName(), QLatin1String(c.name));
        EXPECT_TRUE(misplaced(*first).isEmpty()) << misplaced(*first).join(QLatin1Char('\n')).toStdString();

        ASSERT_TRUE(undo());
        EXPECT_FALSE(undoManager().canUndo()) << "the drag was more than one step";
        EXPECT_EQ(undoManager().redoActionName(), QLatin1String(c.name));
        document->commitEditing();
        EXPECT_TRUE(*first->text() == textBefore);
        EXPECT_EQ(item->characterIndex(), indexBefore);
        EXPECT_EQ(item->origin().x(), originBefore.x());
        ASSERT_EQ(itemViewOf(first, item), view);
        EXPECT_EQ(view->x(), shownXBefore) << "the view went back with the item";
        EXPECT_TRUE(misplaced(*first).isEmpty()) << misplaced(*first).join(QLatin1Char('\n')).toStdString();

        ASSERT_TRUE(redo());
        EXPECT_EQ(item->characterIndex(), indexAfter);
        EXPECT_EQ(item->origin().x(), originAfter.x());
        EXPECT_EQ(undoManager().undoActionName(), QLatin1String(c.name));
        EXPECT_FALSE(undoManager().canRedo());
    }
}

// What the user types into an item's legend, an anchor's name, a table's cell or a title is a step named
// "Typing": the keystrokes of one editing of a field are one step, a cell's committed edit is one. The
// numbers typed into one field of the position sheet are one step "Position", and a pinch or a run of
// Ctrl+wheel notches one step named as the resize by dragging is.
TEST_F(UndoHistoryTest, TypingInFieldsIsANamedStep)
{
    const TextHolder holder(first);
    Figure *figure = holder.attachFigure(nullptr, 6);
    figure->setShowLegend(true);
    DataTable *table = holder.attachTable(nullptr, 17);
    LinkTarget *anchor = focusText(first, 0)->controller()->anchorsAndLinks().insertLinkTarget(0, QStringLiteral("Start"));
    ASSERT_NE(anchor, nullptr);
    settleViews();
    auto *figureView = dynamic_cast<ItemView *>(itemViewOf(first, figure));
    auto *tableView = dynamic_cast<TableItemView *>(itemViewOf(first, table));
    ASSERT_NE(figureView, nullptr);
    ASSERT_NE(tableView, nullptr);
    AnchorNameEditor nameEditor(anchor);
    PageTitleField pageTitle(page, true);
    ParagraphTitleField paragraphTitle(first, true);
    Chapter *chapter = page->chapter();
    Section *section = chapter->section();
    OutlineTitleField chapterTitle(titleBinding(chapter), chapter, {});
    OutlineTitleField sectionTitle(titleBinding(section), section, {});
    PositionSheet positionSheet(figureView->shell().viewState(), std::nullopt, {});

    const auto wheelOverFigure = [&](int notches) {
        for (int notch = 0; notch < notches; ++notch) {
            QWheelEvent wheel(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, 120), Qt::NoButton,
                              Qt::ControlModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(figureView->content(), &wheel);
            settle();
        }
    };
    const auto pinchFigure = [&] {
        for (const double scale : {1.1, 1.25, 1.4}) {
            figureView->shell().pinchChanged(scale, *figureView->heightToWidthRatio());
            settle();
        }
        figureView->shell().pinchEnded();
    };
    // The item's place and size in the store and as shown: an undo that took back only the store would
    // leave the view where the user put it.
    const auto storedPlacement = [&] {
        const ParagraphItemViewState *shown = figureView->shell().viewState();
        return QStringLiteral("at %1, %2 x %3; shown at %4, %5 x %6")
            .arg(figure->origin().x())
            .arg(figure->size().width())
            .arg(figure->size().height())
            .arg(shown->itemFrame().x())
            .arg(shown->objectSize().width())
            .arg(shown->objectSize().height());
    };

    struct Case
    {
        const char *field;
        std::function<void()> type;
        std::function<QString()> stored;
        QString stepName = QStringLiteral("Typing");
    };
    const QModelIndex cell = tableView->grid()->model()->index(1, 1);
    const std::vector<Case> cases{
        {"legend", [&] { QTest::keyClicks(figureView->legend()->field(), QStringLiteral("Cell")); },
         [&] { return figure->legend(); }},
        {"anchor name", [&] { QTest::keyClicks(nameEditor.nameField(), QStringLiteral("Top")); },
         [&] { return anchor->name(); }},
        {"table cell", [&] { tableView->grid()->model()->setData(cell, QStringLiteral("Nucleus"), Qt::EditRole); },
         [&] { return tableView->grid()->model()->data(cell, Qt::DisplayRole).toString(); }},
        {"page title", [&] { QTest::keyClicks(&pageTitle, QStringLiteral(" one")); }, [&] { return page->title(); }},
        {"paragraph title", [&] { QTest::keyClicks(&paragraphTitle, QStringLiteral(" two")); },
         [&] { return first->title(); }},
        {"chapter title", [&] { QTest::keyClicks(chapterTitle.beginEditing(), QStringLiteral(" three")); },
         [&] { return chapter->title(); }},
        {"section title", [&] { QTest::keyClicks(sectionTitle.beginEditing(), QStringLiteral(" four")); },
         [&] { return section->title(); }},
        {"position x", [&] { QTest::keyClicks(positionSheet.field(PositionSheetValues::Field::x), QStringLiteral("05")); },
         storedPlacement, PositionSheet::actionName},
        {"position width",
         [&] {
             QLineEdit *width = positionSheet.field(PositionSheetValues::Field::width);
             width->clear();
             QTest::keyClicks(width, QStringLiteral("140"));
         },
         storedPlacement, PositionSheet::actionName},
        {"pinch", pinchFigure, storedPlacement, ItemDrag::resizeActionName(ParagraphItemKind::figure)},
        {"ctrl+wheel", [&] { wheelOverFigure(3); }, storedPlacement, ItemDrag::resizeActionName(ParagraphItemKind::figure)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.field);
        undoManager().removeAllActions();
        const QString before = c.stored();
        c.type();
        settleViews();
        ASSERT_NE(c.stored(), before);
        const QString typed = c.stored();
        EXPECT_EQ(undoManager().undoActionName(), c.stepName);

        ASSERT_TRUE(undo());
        EXPECT_EQ(c.stored().toStdString(), before.toStdString());
        EXPECT_FALSE(undoManager().canUndo()) << "more than one step";
        EXPECT_EQ(undoManager().redoActionName(), c.stepName);
        ASSERT_TRUE(redo());
        EXPECT_EQ(c.stored().toStdString(), typed.toStdString());
    }
}

} // namespace
