#include "structure/PageViewTestSupport.h"

#include "items/TextHolder.h"
#include "media/FileReferenceLegend.h"
#include "media/FileReferenceView.h"
#include "media/ItemLegend.h"
#include "media/ItemView.h"
#include "media/MediaViews.h"
#include "model/DataTable.h"
#include "model/FileReference.h"
#include "model/Figure.h"
#include "model/Movie.h"
#include "model/PDFObject.h"
#include "platform/text/AttributedString.h"
#include "structure/NoteView.h"
#include "structure/ParagraphTextRow.h"
#include "structure/ParagraphTitleField.h"
#include "tables/TableGridView.h"
#include "tables/TableItemView.h"
#include "tables/TableViews.h"
#include "text/ParagraphItemHosting.h"
#include "text/ParagraphTextController.h"
#include "text/ParagraphTextEdit.h"

#include <QLineEdit>
#include <QTest>

#include <functional>

using namespace qw;

namespace {

// What shows the item itself in its view (the picture, player or page; the table's grid), null for
// anything but an item view.
QWidget *contentOf(QWidget *view)
{
    if (auto *item = qobject_cast<ItemView *>(view))
        return item->content();
    if (auto *table = qobject_cast<TableItemView *>(view))
        return table->grid();
    return nullptr;
}

// A paragraph of the 700-point page area, open, with a side note at its usual third of the width.
class ItemInSideNoteTest : public PageViewTest
{
protected:
    void SetUp() override
    {
        PageViewTest::SetUp();
        registerMediaViews();
        registerTableViews();
        note = createNoteForParagraph(first);
        ASSERT_NE(note, nullptr);
        note->setText(AttributedString(QStringLiteral("A side note with an item in it")));
        window.paragraphDisplayStates().insert(first->uuid(), true);
    }

    // The hosted view of the note's one item, once the note shows it.
    static QWidget *itemViewIn(const ParagraphTextEdit &noteEdit)
    {
        for (QWidget *child : noteEdit.viewport()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (contentOf(child))
                return child;
        return nullptr;
    }

    Note *note = nullptr;
};

struct KindCase
{
    const char *name;
    std::function<ParagraphItem *(Note &)> attach;
};

// A figure, movie, PDF or table wider than the side column is shown from the column's left edge, narrowed to end inside the column
// (a figure, movie or PDF at its proportions, a table at its height) and the text flows around it as
// shown; the item keeps its stored size, and a column wide enough shows it at that size again.
TEST_F(ItemInSideNoteTest, WideItemFitsTheColumnAndKeepsItsStoredSize)
{
    const KindCase kinds[] = {
        {"figure", [](Note &holder) { return TextHolder(&holder).attachFigure(nullptr, 2); }},
        {"movie",
         [](Note &holder) {
             Movie *movie = TextHolder(&holder).createMovie();
             TextHolder(&holder).attachMovie(movie, 2);
             return movie;
         }},
        {"PDF",
         [](Note &holder) {
             PDFObject *pdf = TextHolder(&holder).createPDFObject();
             TextHolder(&holder).attachPDFObject(pdf, 2);
             return pdf;
         }},
        {"table", [](Note &holder) { return TextHolder(&holder).attachTable(nullptr, 2); }},
    };
    // Wider than the column at its usual third, narrow enough for the column at nearly the whole width.
    const QSizeF stored(380, 250);
    for (const KindCase &kind : kinds) {
        SCOPED_TRACE(kind.name);
        ParagraphItem *item = kind.attach(*note);
        ASSERT_NE(item, nullptr);
        item->setSize(stored);
        item->setTextFlow(false);

        ParagraphView view(first, paragraphSetup());
        view.show();
        settle();
        ASSERT_NE(view.textRow(), nullptr);
        ASSERT_NE(view.textRow()->noteView(), nullptr);
        const ParagraphTextEdit &noteEdit = *view.textRow()->noteView()->textEdit();
        const int column = noteEdit.viewport()->width();
        ASSERT_GT(column, 100);
        ASSERT_LT(column, stored.width());
        QWidget *itemView = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] {
            itemView = itemViewIn(noteEdit);
            return itemView && itemView->geometry().right() < column;
        }, 5000)) << "the view ends at " << (itemView ? itemView->geometry().right() : -1) << ", the column at " << column;
        // Wider than the column, it stands at the column's left edge, taking the column's width at most.
        EXPECT_EQ(itemView->x(), 0);
        const QSizeF shown = contentOf(itemView)->size();
        EXPECT_LE(shown.width(), column);
        if (item->kind() == ParagraphItemKind::table)
            EXPECT_EQ(shown.height(), qRound(stored.height() * window.scaleFactor()));
        else
            EXPECT_NEAR(shown.height() / shown.width(), stored.height() / stored.width(), 0.01);
        EXPECT_EQ(item->size(), stored);
        // The text keeps free the room the item takes as shown, not as stored.
        if (item->kind() != ParagraphItemKind::table) {
            EXPECT_TRUE(QTest::qWaitFor([&] {
                const QList<QRectF> kept = noteEdit.controller()->itemHosting().exclusionRects();
                return kept.size() == 1 && kept.constFirst().height() < stored.height();
            }, 5000));
        }

        // Dragging the separator far to the left gives the note nearly all of the width.
        view.textRow()->separatorDragChanged(-600);
        view.textRow()->separatorDragEnded();
        const QSize storedAtScale = (stored * window.scaleFactor()).toSize();
        EXPECT_TRUE(QTest::qWaitFor([&] { return contentOf(itemView)->size() == storedAtScale; }, 5000))
            << "shown at " << contentOf(itemView)->width() << " by " << contentOf(itemView)->height();
        EXPECT_EQ(item->size(), stored);

        ASSERT_TRUE(document->objectContext()->deleteObject(item).ok());
        document->objectContext()->processPendingChanges();
        view.noteViewState()->setRelativeNoteWidth(ParagraphViewState::defaultRelativeNoteWidth);
    }
}

// The legend field of a hosted item view, null for anything else.
QLineEdit *legendFieldOf(QWidget *view)
{
    if (auto *reference = qobject_cast<FileReferenceView *>(view))
        return reference->legend()->field();
    if (auto *item = qobject_cast<ItemView *>(view))
        return item->legend() ? item->legend()->field() : nullptr;
    if (auto *table = qobject_cast<TableItemView *>(view))
        return table->legend() ? table->legend()->field() : nullptr;
    return nullptr;
}

struct LegendCase
{
    const char *name;
    std::function<ParagraphItem *(TextHolder)> attach;
};

// An item of each kind with its legend shown, in the paragraph's text or in its side note.
class LegendReturnTest : public ItemInSideNoteTest, public ::testing::WithParamInterface<std::tuple<LegendCase, bool>>
{
};

// Return ends the legend's editing, keeps the legend and reaches no text: neither the text holding the
// item nor the other one gains a line break.
TEST_P(LegendReturnTest, ReturnInALegendLeavesTheTextsAlone)
{
    const auto &[kind, inNote] = GetParam();
    first->setText(AttributedString(QStringLiteral("Text")));
    ParagraphItem *item = inNote ? kind.attach(TextHolder(note)) : kind.attach(TextHolder(first));
    ASSERT_NE(item, nullptr);
    item->setShowLegend(true);
    ParagraphView view(first, paragraphSetup());
    view.show();
    settle();
    ASSERT_NE(view.textRow(), nullptr);
    ASSERT_NE(view.textRow()->noteView(), nullptr);
    const ParagraphTextEdit &text = *view.textRow()->textEdit();
    const ParagraphTextEdit &noteText = *view.textRow()->noteView()->textEdit();
    const ParagraphTextEdit &holder = inNote ? noteText : text;
    QLineEdit *field = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        for (QWidget *child : holder.viewport()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if ((field = legendFieldOf(child)))
                return true;
        return false;
    }, 5000));
    const QString textBefore = text.toPlainText();
    const QString noteTextBefore = noteText.toPlainText();
    ASSERT_TRUE((inNote ? noteTextBefore : textBefore).contains(QChar(0xFFFC)));
    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("Legend"));
    QTest::keyClick(field, Qt::Key_Return);
    settle();
    EXPECT_EQ(item->legend(), QStringLiteral("Legend"));
    EXPECT_EQ(text.toPlainText(), textBefore);
    EXPECT_EQ(noteText.toPlainText(), noteTextBefore);

    // The paragraph's title field ends its editing on Return as well, and no text takes the key either.
    view.titleField()->setFocus();
    QTest::keyClicks(view.titleField(), QStringLiteral("Title"));
    QTest::keyClick(view.titleField(), Qt::Key_Return);
    settle();
    EXPECT_EQ(text.toPlainText(), textBefore);
    EXPECT_EQ(noteText.toPlainText(), noteTextBefore);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, LegendReturnTest,
    ::testing::Combine(
        ::testing::Values(
            LegendCase{"FileReference",
                       [](TextHolder holder) {
                           FileReference *reference = holder.createFileReference();
                           return holder.attachFileReference(reference, 2);
                       }},
            LegendCase{"Figure", [](TextHolder holder) { return holder.attachFigure(nullptr, 2); }},
            LegendCase{"Movie",
                       [](TextHolder holder) {
                           Movie *movie = holder.createMovie();
                           holder.attachMovie(movie, 2);
                           return movie;
                       }},
            LegendCase{"PDF",
                       [](TextHolder holder) {
                           PDFObject *pdf = holder.createPDFObject();
                           holder.attachPDFObject(pdf, 2);
                           return pdf;
                       }},
            LegendCase{"Table", [](TextHolder holder) { return holder.attachTable(nullptr, 2); }}),
        ::testing::Bool()),
    [](const ::testing::TestParamInfo<std::tuple<LegendCase, bool>> &info) {
        return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "InASideNote" : "InTheText");
    });

} // namespace
