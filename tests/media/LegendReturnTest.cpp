/*
 * Types a legend into an item hosted in a paragraph's text or in its side note, presses Return,
 * and compares both texts before and after. The fixture fills the two texts; the test body then
 * attaches one item through a TextHolder, builds a ParagraphView over the paragraph and looks up
 * the item's legend field among the hosted widgets. The item must be attached with its legend
 * switched on before that view is built, and both texts are read only after the field has
 * appeared.
 */
#include "structure/PageViewTestSupport.h"

#include "items/TextHolder.h"
#include "media/FileReferenceLegend.h"
#include "media/FileReferenceView.h"
#include "media/ItemLegend.h"
#include "media/ItemView.h"
#include "media/MediaViews.h"
#include "model/FileReference.h"
#include "model/Movie.h"
#include "model/Note.h"
#include "model/PDFObject.h"
#include "platform/text/AttributedString.h"
#include "structure/NoteView.h"
#include "structure/ParagraphTextRow.h"
#include "structure/ParagraphTitleField.h"
#include "tables/TableItemView.h"
#include "tables/TableViews.h"
#include "text/ParagraphTextEdit.h"

#include <QLineEdit>
#include <QTest>

#include <functional>

using namespace qw;

namespace {

// The legend field of a hosted item view, null for anything else.
QLineEdit *legendFieldOf(QWidget *view)
{
    if (auto *reference = qobject_cast<FileReferenceView *>(view))
        return reference->legend()->field();
    // Item and table views can exist without a legend; the null given then lets the caller's
    // search go on to the next child.
    if (auto *item = qobject_cast<ItemView *>(view))
        return item->legend() ? item->legend()->field() : nullptr;
    if (auto *table = qobject_cast<TableItemView *>(view))
        return table->legend() ? table->legend()->field() : nullptr;
    return nullptr;
}

struct LegendCase
{
    const char *name;
    // Puts a new item of this kind into the given holder and returns it; null fails the test
    // before a view is built.
    std::function<ParagraphItem *(TextHolder)> attach;
};

// A paragraph with a side note, each holding text; an item of each kind with its legend shown goes into
// one of the two texts.
class LegendReturnTest : public PageViewTest, public ::testing::WithParamInterface<std::tuple<LegendCase, bool>>
{
protected:
    void SetUp() override
    {
        PageViewTest::SetUp();
        registerMediaViews();
        registerTableViews();
        note = createNoteForParagraph(first);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the body can rely on
        // the note.
        ASSERT_NE(note, nullptr);
        // Both texts are set before the body attaches the item, as setting one afterwards would
        // replace the text that holds it.
        note->setText(AttributedString(QStringLiteral("Note")));
        first->setText(AttributedString(QStringLiteral("Text")));
        window.paragraphDisplayStates().insert(first->uuid(), true);
    }

    Note *note = nullptr;
};

// Return ends the legend's editing, keeps the legend and reaches no text: neither the text holding the
// item nor the other one gains a line break.
TEST_P(LegendReturnTest, ReturnInALegendLeavesTheTextsAlone)
{
    const auto &[kind, inNote] = GetParam();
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
    // Polls while the event loop runs, for up to five seconds, since the hosted view need not
    // exist once the paragraph has settled. Success means that field is set, so it is used below
    // without a check.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        for (QWidget *child : holder.viewport()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if ((field = legendFieldOf(child)))
                return true;
        return false;
    }, 5000));
    const QString textBefore = text.toPlainText();
    const QString noteTextBefore = noteText.toPlainText();
    // U+FFFC is the character that stands for an embedded object; finding it shows that the
    // compared text includes the item, so losing the item would fail the test too.
    ASSERT_TRUE((inNote ? noteTextBefore : textBefore).contains(QChar(0xFFFC)));
    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("Legend"));
    // Qt passes a key event that a widget ignores on to its parent, and this field sits inside the
    // text's viewport, so an unhandled Return could reach the surrounding text.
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

// Five kinds times two places give ten tests.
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
        // GoogleTest needs unique names without spaces here: the movie case with true becomes
        // "MovieInASideNote", with false "MovieInTheText".
        return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "InASideNote" : "InTheText");
    });

} // namespace
