/*
 * Exercises ExclusionTextLayout through real documents: lines broken around rectangles, hit tests,
 * paragraph styles, input methods, the areas announced for repainting, and lazy layout. Small
 * fixtures build a document in a known state, and most tests then compare line rectangles, sizes
 * or pixels with a second document laid out from the start in the final state. The layout's update
 * signal serves as a counter of layout passes and as a record of what must be painted again. Such
 * tests connect to it only after the passes they don't want counted, so the order of building,
 * connecting and querying matters.
 */
#include "ResizableInlineObject.h"
#include "text/ExclusionTextLayout.h"
#include "text/ParagraphTextDocument.h"
#include "text/ParagraphTextEdit.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QImage>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <QVariant>

#include <gtest/gtest.h>

#include <functional>

namespace qw {
namespace {

// Repeats the word until the text is long enough, then cuts it to exactly `length` characters,
// possibly in the middle of a word. With the default word of 27 characters, a length of 40 builds
// 54 and keeps 40. Tests count on the exact length when they compare character totals. The word
// must not be empty, or the loop would not end.
AttributedString sampleText(int length, const QString &word = QStringLiteral("lorem ipsum dolor sit amet "))
{
    QString text;
    while (text.size() < length)
        text += word;
    text.truncate(length);
    return AttributedString(text, TextAttributes::withFontAndStyle(Font(QStringLiteral("DejaVu Sans"), 13),
                                                                   ParagraphStyle::defaultStyle()));
}

// Owns a document that is completely laid out by the time the constructor returns. Width and
// exclusions are set before the text is loaded, so the text is laid out with both already in
// place.
struct LaidOut
{
    ParagraphTextDocument document;
    ExclusionTextLayout *layout() const { return document.exclusionLayout(); }

    LaidOut(const AttributedString &text, double width, const QList<QRectF> &exclusions)
    {
        document.setPageSize(QSizeF(width, -1));
        document.exclusionLayout()->setExclusionRects(exclusions);
        document.loadStoredText(text);
        // The tests read the blocks' layouts themselves.
        document.exclusionLayout()->ensureLaidOut();
    }

    // Sums the lengths of the lines that were really created, so text dropped between two lines
    // shows up as a lower total. The separators between paragraphs belong to no line and aren't
    // counted, which is why callers compare with the length of a single paragraph.
    int laidOutCharacters() const
    {
        int count = 0;
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
            for (int index = 0; index < block.layout()->lineCount(); ++index)
                count += block.layout()->lineAt(index).textLength();
        }
        return count;
    }
};

// A text shown in a paragraph editor of the given size, the caret at `caret`.
struct ShownInEditor
{
    // Declared before the editor so that it is destroyed after it: the editor holds a pointer to
    // this document.
    ParagraphTextDocument document;
    ParagraphTextEdit edit{nullptr};

    ShownInEditor(const AttributedString &text, QSize size, int caret)
    {
        document.loadStoredText(text);
        edit.setDocument(&document);
        edit.resize(size);
        edit.show();
        QTextCursor cursor(&document);
        cursor.setPosition(caret);
        edit.setTextCursor(cursor);
    }
};

struct ExclusionCase
{
    const char *name;
    QList<QRectF> exclusions;
};

class LinesAroundExclusions : public ::testing::TestWithParam<ExclusionCase>
{};

TEST_P(LinesAroundExclusions, NoLineMeetsAnExclusionAndEveryCharacterIsLaidOut)
{
    const LaidOut laidOut(sampleText(3000), 400, GetParam().exclusions);
    const auto fragments = laidOut.layout()->lineFragments();
    // Stops here on an empty result, since back() below needs at least one line.
    ASSERT_FALSE(fragments.empty());
    for (const ExclusionTextLayout::LineFragment &line : fragments) {
        // The hundredth of a pixel on either side absorbs rounding in line positions; the
        // exclusions below get no such allowance.
        EXPECT_GE(line.rect.left(), ExclusionTextLayout::lineFragmentPadding - 0.01);
        EXPECT_LE(line.rect.right(), 400 - ExclusionTextLayout::lineFragmentPadding + 0.01);
        for (const QRectF &exclusion : GetParam().exclusions)
            EXPECT_FALSE(line.rect.intersects(exclusion)) << "line at " << line.rect.top() << " position " << line.position;
    }
    // Avoiding the rectangles is not enough: a layout that skipped words to get around them would
    // pass the loop above but fall short of 3000 here.
    EXPECT_EQ(laidOut.laidOutCharacters(), 3000);
    EXPECT_GT(laidOut.document.documentLayout()->documentSize().height(), fragments.back().rect.top());
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, LinesAroundExclusions,
    ::testing::Values(ExclusionCase{"none", {}}, ExclusionCase{"left", {QRectF(0, 30, 150, 100)}},
                      ExclusionCase{"right", {QRectF(250, 0, 150, 120)}},
                      ExclusionCase{"middle", {QRectF(150, 40, 100, 80)}},
                      ExclusionCase{"band", {QRectF(0, 60, 10000, 50)}},
                      ExclusionCase{"four", {QRectF(0, 0, 120, 90), QRectF(280, 100, 120, 90), QRectF(140, 220, 120, 60),
                                             QRectF(0, 320, 10000, 40)}},
                      ExclusionCase{"overlapping", {QRectF(100, 20, 100, 100), QRectF(150, 50, 100, 100)}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ExclusionTextLayout, ARowSplitByARectangleHoldsTextOnBothSides)
{
    // Leaves 150 pixels free on each side of a 400 wide page, from x 0 to 150 and from 250 to 400.
    const QRectF middle(150, 0, 100, 200);
    const LaidOut laidOut(sampleText(600), 400, {middle});
    int leftOfIt = 0;
    int rightOfIt = 0;
    for (const auto &line : laidOut.layout()->lineFragments(QRectF(0, 0, 400, 200))) {
        // A line reaching past 200 may belong to a row that starts below the rectangle and runs
        // across the full width, so it says nothing about the split.
        if (line.rect.bottom() > 200)
            continue;
        leftOfIt += line.rect.right() <= middle.left() ? 1 : 0;
        rightOfIt += line.rect.left() >= middle.right() ? 1 : 0;
    }
    EXPECT_GT(leftOfIt, 2);
    // Equal counts mean that each row beside the rectangle was filled on both sides before the
    // next row began.
    EXPECT_EQ(leftOfIt, rightOfIt);
}

// A line of text meeting a rectangle across the whole width goes below it; a line that holds only an item's
// placeholder takes no height and stays at the top, where the item anchored in it stands on it.
TEST(ExclusionTextLayout, OnlyALineWithHeightGoesBelowARectangleAcrossTheWidth)
{
    const QRectF acrossTheTop(0, 0, 400, 160);
    const struct
    {
        const char *name;
        AttributedString text;
        double expectedTop;
    } cases[] = {
        {"text", sampleText(20), acrossTheTop.bottom()},
        {"placeholder alone", AttributedString(QString(QChar(QChar::ObjectReplacementCharacter))), 0.0},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(test.name);
        const LaidOut laidOut(test.text, 400, {acrossTheTop});
        // Each text is short enough for one line, so the single fragment's top tells where the
        // layout put it: 160, the rectangle's bottom, for the words, and 0 for the placeholder.
        const std::vector<ExclusionTextLayout::LineFragment> lines = laidOut.layout()->lineFragments();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines.front().rect.top(), test.expectedTop);
        EXPECT_EQ(laidOut.laidOutCharacters(), test.text.length());
    }
}

TEST(ExclusionTextLayout, CursorAndHitTestFollowTheTextAcrossSplitLines)
{
    LaidOut laidOut(sampleText(400), 400, {QRectF(150, 0, 100, 120)});
    const QTextBlock block = laidOut.document.begin();
    const QTextLayout *layout = block.layout();
    for (int index = 0; index < layout->lineCount(); ++index) {
        const QTextLine line = layout->lineAt(index);
        // Every position of the line maps to its x and back.
        for (int position = line.textStart(); position < line.textStart() + line.textLength(); position += 7) {
            // Half a pixel right of the character's left edge lies nearer to that edge than to the
            // next one, so a fuzzy hit must give this position and not its neighbour. The y is
            // taken to the middle of the line in document coordinates, as hitTest expects.
            const QPointF point(line.cursorToX(position) + 0.5, layout->position().y() + line.y() + line.height() / 2);
            EXPECT_EQ(laidOut.layout()->hitTest(point, Qt::FuzzyHit), position);
        }
    }
    // Moving the cursor character by character visits every position in order.
    QTextCursor cursor(&laidOut.document);
    // The single paragraph has 400 characters, so going from position 0 to the end takes 400
    // moves. A cursor stuck at the gap between two halves of a row would stop short.
    int steps = 0;
    while (cursor.movePosition(QTextCursor::NextCharacter))
        ++steps;
    EXPECT_EQ(steps, 400);
    // The point lies inside the rectangle, which covers x 150 to 250 and y 0 to 120. No text is
    // there, so an exact hit reports -1 where a fuzzy one would pick a near position.
    EXPECT_EQ(laidOut.layout()->hitTest(QPointF(200, 60), Qt::ExactHit), -1);
    EXPECT_EQ(laidOut.layout()->blockBoundingRect(block).topLeft(), layout->position());
}

TEST(ExclusionTextLayout, RightToLeftParagraphsStartAtTheRightEdge)
{
    const AttributedString hebrew = sampleText(500, QString::fromUtf8("שלום עולם טקסט לדוגמה "));
    const LaidOut laidOut(hebrew, 400, {QRectF(300, 0, 100, 60)});
    const QTextLine first = laidOut.document.begin().layout()->lineAt(0);
    // The first line stands left of the rectangle that blocks the right (leading) edge.
    EXPECT_LE(first.x() + first.width(), 300.01);
    // Four lines further down the text is expected to be past the rectangle's bottom at 60, so the
    // right end is back at the page's 400 less the padding.
    const QTextLine below = laidOut.document.begin().layout()->lineAt(first.lineNumber() + 4);
    EXPECT_NEAR(below.x() + below.width(), 400 - ExclusionTextLayout::lineFragmentPadding, 0.01);
    for (const auto &line : laidOut.layout()->lineFragments())
        EXPECT_FALSE(line.rect.intersects(QRectF(300, 0, 100, 60)));
}

TEST(ExclusionTextLayout, ParagraphStyleValuesQtLacksAreHonoured)
{
    ParagraphStyle style;
    style.firstLineHeadIndent = 40;
    style.headIndent = 10;
    style.tailIndent = -30;
    style.maximumLineHeight = 12;
    AttributedString text = sampleText(300);
    text.setParagraphStyle(style);
    const LaidOut laidOut(text, 400, {});
    const QTextLayout *layout = laidOut.document.begin().layout();
    EXPECT_DOUBLE_EQ(layout->lineAt(0).x(), ExclusionTextLayout::lineFragmentPadding + 40);
    EXPECT_DOUBLE_EQ(layout->lineAt(1).x(), ExclusionTextLayout::lineFragmentPadding + 10);
    EXPECT_LE(layout->lineAt(1).x() + layout->lineAt(1).width(), 400 - 30 - ExclusionTextLayout::lineFragmentPadding + 0.01);
    // The font's natural line is taller than 12, so a distance of 12 between two tops shows that
    // the maximum was applied.
    EXPECT_NEAR(layout->lineAt(2).y() - layout->lineAt(1).y(), 12, 0.01);
}

TEST(ExclusionTextLayout, InputMethodPreeditIsLaidOutAndCommitted)
{
    ShownInEditor editor(sampleText(40), QSize(300, 200), 5);
    ParagraphTextDocument &document = editor.document;
    ParagraphTextEdit &edit = editor.edit;

    // Preedit text is shown at the caret but is not yet part of the document. The lines must still
    // make room for it: 40 stored characters plus 3 composed ones give the 43 expected below.
    QInputMethodEvent preedit(QStringLiteral("にほん"), {});
    QCoreApplication::sendEvent(&edit, &preedit);
    const QTextLayout *layout = document.begin().layout();
    EXPECT_EQ(layout->preeditAreaText(), QStringLiteral("にほん"));
    int shown = 0;
    for (int index = 0; index < layout->lineCount(); ++index)
        shown += layout->lineAt(index).textLength();
    EXPECT_EQ(shown, 43);

    QInputMethodEvent commit;
    // A commit ends the composition: its two characters enter the document at the caret's position
    // 5, and the preedit area must be empty afterwards.
    commit.setCommitString(QStringLiteral("日本"));
    QCoreApplication::sendEvent(&edit, &commit);
    EXPECT_EQ(document.toPlainText().mid(5, 2), QStringLiteral("日本"));
    EXPECT_TRUE(document.begin().layout()->preeditAreaText().isEmpty());
}

TEST(ExclusionTextLayout, EditsLayOutAgainOnlyWhereNeeded)
{
    AttributedString text = sampleText(200);
    text.append(AttributedString(QStringLiteral("\n")));
    text.append(sampleText(200));
    LaidOut laidOut(text, 300, {});
    const QTextBlock second = laidOut.document.begin().next();
    const QRectF before = laidOut.layout()->blockBoundingRect(second);
    QTextCursor cursor(&laidOut.document);
    // One character early in the first paragraph is expected to fit without adding a line, so the
    // second paragraph must keep its exact rectangle. The 200 characters inserted after that add
    // lines and must push it down.
    cursor.setPosition(3);
    cursor.insertText(QStringLiteral("x"));
    EXPECT_EQ(laidOut.layout()->blockBoundingRect(second), before);
    cursor.insertText(sampleText(200).string());
    EXPECT_GT(laidOut.layout()->blockBoundingRect(second).top(), before.top());
}


// What an edit of the sixth line of a long paragraph announces for painting again: the lines that look
// different, or (after a change of the paragraph's format or of the document's settings) everything they
// may have moved.
struct AnnouncedEditCase
{
    const char *name;
    std::function<void(QTextDocument &document, QTextCursor &inSixthLine)> edit;
    // Chooses the check: true demands a strip around the edited line, false demands an area that
    // reaches from the first line to the last.
    bool onlyTheSixthLine;
};

class AnnouncedEdit : public ::testing::TestWithParam<AnnouncedEditCase>
{};

TEST_P(AnnouncedEdit, AnnouncesTheLinesThatLookDifferent)
{
    LaidOut laidOut(sampleText(3000), 400, {});
    const QTextLayout *layout = laidOut.document.begin().layout();
    // The checks read lines up to index 7 and compare with the last one, so the paragraph must be
    // long enough for a repaint of one line to differ clearly from a repaint of all.
    ASSERT_GT(layout->lineCount(), 12);
    // Reads the line anew at each call, in document coordinates, so calls after the edit describe
    // the new layout. The announced rectangles are in the same coordinates.
    const auto lineAt = [layout](int index) { return layout->lineAt(index).rect().translated(layout->position()); };
    QList<QRectF> announced;
    QObject::connect(laidOut.layout(), &QAbstractTextDocumentLayout::update,
                     [&announced](const QRectF &rect) { announced.append(rect); });
    QTextCursor cursor(&laidOut.document);
    cursor.setPosition(layout->lineAt(5).textStart() + 2);

    GetParam().edit(laidOut.document, cursor);
    // The edit only marks the text as changed; this call runs the layout, whose single update
    // signal the next check expects.
    laidOut.layout()->ensureLaidOut();

    ASSERT_EQ(announced.size(), 1);
    const QRectF area = announced.front();
    EXPECT_TRUE(area.contains(lineAt(5)));
    const QRectF firstLine = lineAt(0);
    const QRectF lastLine = lineAt(layout->lineCount() - 1);
    if (GetParam().onlyTheSixthLine) {
        // The strip may reach a pixel into the lines next to it, and a word may move to the next line.
        EXPECT_GT(area.top(), lineAt(4).center().y());
        EXPECT_LT(area.bottom(), lineAt(7).center().y());
    } else {
        EXPECT_TRUE(area.contains(firstLine));
        EXPECT_TRUE(area.contains(lastLine));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Edits, AnnouncedEdit,
    ::testing::Values(
        AnnouncedEditCase{"TypedCharacter", [](QTextDocument &, QTextCursor &cursor) { cursor.insertText(QStringLiteral("x")); }, true},
        AnnouncedEditCase{"DeletedCharacter", [](QTextDocument &, QTextCursor &cursor) { cursor.deleteChar(); }, true},
        AnnouncedEditCase{"ColouredWord",
                          [](QTextDocument &, QTextCursor &cursor) {
                              // Selects three characters inside the sixth line. The colour changes
                              // how they look but not their widths, so no other line has a reason
                              // to be announced.
                              cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor, 3);
                              QTextCharFormat red;
                              red.setForeground(Qt::red);
                              cursor.mergeCharFormat(red);
                          },
                          true},
        AnnouncedEditCase{"CentredParagraph",
                          [](QTextDocument &, QTextCursor &cursor) {
                              QTextBlockFormat centred;
                              centred.setAlignment(Qt::AlignHCenter);
                              cursor.mergeBlockFormat(centred);
                          },
                          false},
        AnnouncedEditCase{"LargerDefaultFont",
                          [](QTextDocument &document, QTextCursor &) {
                              QFont larger = document.defaultFont();
                              larger.setPointSize(larger.pointSize() + 4);
                              document.setDefaultFont(larger);
                          },
                          false}),
    [](const ::testing::TestParamInfo<AnnouncedEditCase> &info) { return std::string(info.param.name); });

TEST(ExclusionTextLayout, ACharacterTypedAndDeletedBeforeTheLayoutAnnouncesNothing)
{
    LaidOut laidOut(sampleText(3000), 400, {});
    int announced = 0;
    QObject::connect(laidOut.layout(), &QAbstractTextDocumentLayout::update, [&announced] { ++announced; });
    QTextCursor cursor(&laidOut.document);
    cursor.setPosition(1500);
    // The two edits cancel out before any layout runs, so the next pass finds each line looking as
    // it did and must stay silent. A layout between them would announce the line twice.
    cursor.insertText(QStringLiteral("x"));
    cursor.deletePreviousChar();
    laidOut.layout()->ensureLaidOut();
    EXPECT_EQ(announced, 0);
}

// The area of the editor's text painted between events, as one rectangle.
class PaintedArea : public QObject
{
public:
    // Null until something is painted, which is what the waiting loop tests. Tests reset it to
    // start a new observation.
    QRect area;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            area |= static_cast<QPaintEvent *>(event)->rect();
        // Returning false passes the event on, so the viewport still paints as usual.
        return false;
    }
};

TEST(ExclusionTextLayout, AKeyTypedInALongParagraphRepaintsItsLineAndNoMore)
{
    ShownInEditor editor(sampleText(3000), QSize(400, 1200), 0);
    ParagraphTextDocument &document = editor.document;
    ParagraphTextEdit &edit = editor.edit;
    PaintedArea painted;
    edit.viewport()->installEventFilter(&painted);
    // Turns the event loop until a paint has been seen or the time is up. It returns quietly in
    // both cases, so callers check the area themselves. The area must be null at the call, or it
    // returns at once.
    const auto paintsWithin = [&painted](int milliseconds) {
        for (const QDeadlineTimer deadline(milliseconds); painted.area.isNull() && !deadline.hasExpired();)
            QCoreApplication::processEvents();
    };
    paintsWithin(5000);
    ASSERT_FALSE(painted.area.isNull());
    const QTextLayout *layout = document.begin().layout();
    ASSERT_GT(layout->lineCount(), 12);
    QTextCursor cursor(&document);
    cursor.setPosition(layout->lineAt(5).textStart() + 2);
    // Moving the caret can repaint its old and new places. Those paints are processed and then
    // forgotten, so that the area measured below comes from the key alone.
    edit.setTextCursor(cursor);
    QCoreApplication::processEvents();
    painted.area = QRect();

    QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QCoreApplication::sendEvent(&edit, &press);
    paintsWithin(5000);

    const QRectF typedLine = layout->lineAt(5).rect().translated(layout->position());
    ASSERT_FALSE(painted.area.isNull());
    EXPECT_LE(painted.area.top(), typedLine.top());
    // QRect::bottom() is the last row covered, one less than top plus height, while
    // QRectF::bottom() is the edge itself. A line from 80 to 96 is fully painted by a QRect whose
    // bottom is 95.
    EXPECT_GE(painted.area.bottom(), typedLine.bottom() - 1);
    // Three line heights leave room for the neighbouring lines' edges, yet lie far below the
    // height of the whole paragraph.
    EXPECT_LT(painted.area.height(), 3 * typedLine.height());
}

TEST(ExclusionTextLayout, LaysOutWhenAskedAndOnceTheTextIsShownWhenTheEventLoopTurns)
{
    LaidOut laidOut(sampleText(400), 300, {});
    int layouts = 0;
    // Connected after the constructor's own layout, so the count starts at zero with the text laid
    // out at 300. Each later pass is expected to send one update.
    QObject::connect(laidOut.layout(), &QAbstractTextDocumentLayout::update, [&layouts] { ++layouts; });
    const auto settle = [] { QCoreApplication::processEvents(); };

    // Nothing is laid out until a query, however often the width changes before it.
    settle();
    EXPECT_EQ(layouts, 0);
    laidOut.document.setPageSize(QSizeF(200, -1));
    laidOut.document.setPageSize(QSizeF(250, -1));
    // Asking for the size forces the pending layout. Two width changes went before it, yet one
    // pass at 250 must be enough.
    const double height = laidOut.layout()->documentSize().height();
    EXPECT_EQ(layouts, 1);
    // A width that comes back to the one laid out needs no layout; another one does.
    laidOut.document.setPageSize(QSizeF(400, -1));
    laidOut.document.setPageSize(QSizeF(250, -1));
    EXPECT_EQ(laidOut.layout()->documentSize().height(), height);
    EXPECT_EQ(layouts, 1);
    laidOut.document.setPageSize(QSizeF(120, -1));
    EXPECT_GT(laidOut.layout()->documentSize().height(), height);
    EXPECT_EQ(layouts, 2);

    // Once the text has been drawn, a change is laid out when the event loop turns, unasked.
    QImage image(10, 10, QImage::Format_ARGB32_Premultiplied);
    // Drawing is what tells the layout that its text is on show; up to here it worked only on
    // request. The size of the image doesn't matter.
    QPainter painter(&image);
    laidOut.layout()->draw(&painter, QAbstractTextDocumentLayout::PaintContext());
    painter.end();
    QTextCursor(&laidOut.document).insertText(QStringLiteral("more "));
    // The insertion must not lay out on the spot. The count goes from 2 to 3 only when the event
    // loop turns, so several edits within one event can share a pass.
    EXPECT_EQ(layouts, 2);
    settle();
    EXPECT_EQ(layouts, 3);
}

TEST(ExclusionTextLayout, ASettingSetToTheValueItHadLaysNothingOutAgain)
{
    LaidOut laidOut(sampleText(400), 300, {});
    int layouts = 0;
    QObject::connect(laidOut.layout(), &QAbstractTextDocumentLayout::update, [&layouts] { ++layouts; });
    // Width and font both get the values they already have, so even the explicit request below
    // must find nothing to do. The larger font afterwards proves that the counter does react to a
    // real change.
    laidOut.document.setPageSize(QSizeF(300, -1));
    laidOut.document.setDefaultFont(laidOut.document.defaultFont());
    laidOut.layout()->ensureLaidOut();
    EXPECT_EQ(layouts, 0);
    QFont larger = laidOut.document.defaultFont();
    larger.setPixelSize(40);
    laidOut.document.setDefaultFont(larger);
    laidOut.layout()->ensureLaidOut();
    EXPECT_EQ(layouts, 1);
}

// A text laid out again at another width or around other exclusions keeps its shaped glyphs: it must
// break and draw exactly as the same text laid out so from the start, whatever its fonts, direction, tabs
// or alignment.
struct WidthChangeCase
{
    const char *name;
    AttributedString text;

    // GoogleTest finds this function by argument lookup and prints the case's name in messages,
    // instead of the raw bytes of the struct.
    friend void PrintTo(const WidthChangeCase &change, std::ostream *stream) { *stream << change.name; }
};

// Mixes what can go wrong when glyphs are reused: a change of weight, a larger size that makes
// some lines taller, and a second paragraph with tabs, whose widths depend on where they fall in
// the line.
AttributedString mixedFontsText()
{
    const Font body(QStringLiteral("DejaVu Sans"), 13);
    AttributedString text = sampleText(150);
    text.append(AttributedString(QStringLiteral("bold words stand out here "),
                                 TextAttributes::withFontAndStyle(body.bold(), ParagraphStyle::defaultStyle())));
    text.append(AttributedString(QStringLiteral("and large ones take more room "),
                                 TextAttributes::withFontAndStyle(body.withSize(24), ParagraphStyle::defaultStyle())));
    text.append(AttributedString(QStringLiteral("\n")));
    text.append(sampleText(220, QStringLiteral("words\tbetween tabs ")));
    return text;
}

AttributedString alignedText(TextAlignment alignment)
{
    ParagraphStyle style = ParagraphStyle::defaultStyle();
    style.alignment = alignment;
    AttributedString text = sampleText(400);
    text.setParagraphStyle(style);
    return text;
}

std::vector<QRectF> lineRects(const ParagraphTextDocument &document)
{
    std::vector<QRectF> rects;
    for (const ExclusionTextLayout::LineFragment &line : document.exclusionLayout()->lineFragments())
        rects.push_back(line.rect);
    return rects;
}

// Paints on white at a fixed size, so two images can be compared pixel by pixel. Lines below y 600
// fall outside the image and are compared only through lineRects.
QImage drawn(ParagraphTextDocument &document)
{
    QImage image(420, 600, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    document.exclusionLayout()->draw(&painter, QAbstractTextDocumentLayout::PaintContext());
    return image;
}

class WidthChange : public ::testing::TestWithParam<WidthChangeCase>
{};

TEST_P(WidthChange, LaysOutAndDrawsAsAFreshLayoutAtTheNewWidth)
{
    // Goes both narrower and wider, because a wider page must join what a narrower one had broken,
    // and the other way round.
    for (const auto &[first, second] : {std::pair{380.0, 260.0}, std::pair{260.0, 380.0}, std::pair{400.0, 170.0},
                                        std::pair{170.0, 400.0}, std::pair{330.0, 290.0}}) {
        LaidOut resized(GetParam().text, first, {});
        // Drawn at the first width, as the window draws before a resize: justified lines are justified then.
        drawn(resized.document);
        // No layout is requested here: the line query in lineRects has to bring the resized
        // document up to date by itself.
        resized.document.setPageSize(QSizeF(second, -1));
        LaidOut fresh(GetParam().text, second, {});
        EXPECT_EQ(lineRects(resized.document), lineRects(fresh.document)) << first << " to " << second;
        EXPECT_EQ(drawn(resized.document), drawn(fresh.document))
            << first << " to " << second;
    }
}

TEST_P(WidthChange, LaysOutAndDrawsAsAFreshLayoutAroundNewExclusions)
{
    const QList<QRectF> exclusions{QRectF(0, 20, 120, 60), QRectF(200, 100, 180, 40)};
    LaidOut moved(GetParam().text, 380, {});
    drawn(moved.document);
    // The width stays at 380, so only the rectangles can trigger the new layout. The first drawing
    // went before, so that anything kept from it would show up in the comparison.
    moved.layout()->setExclusionRects(exclusions);
    LaidOut fresh(GetParam().text, 380, exclusions);
    EXPECT_EQ(lineRects(moved.document), lineRects(fresh.document));
    EXPECT_EQ(drawn(moved.document), drawn(fresh.document));
}

INSTANTIATE_TEST_SUITE_P(
    Texts, WidthChange,
    ::testing::Values(WidthChangeCase{"mixedFonts", mixedFontsText()},
                      WidthChangeCase{"bidirectional", sampleText(400, QString::fromUtf8("שלום עולם and some words مرحبا "))},
                      WidthChangeCase{"centered", alignedText(TextAlignment::center)},
                      WidthChangeCase{"justified", alignedText(TextAlignment::justified)}),
    [](const ::testing::TestParamInfo<WidthChangeCase> &info) { return std::string(info.param.name); });

// A block's paragraph style is read again when its text or format changes, not when only the width does:
// a new style holds at the next width as it does in a fresh layout.
TEST(ExclusionTextLayout, ANewParagraphStyleHoldsAfterTheWidthChanges)
{
    // The two styles differ only in their indents, 10 against 60, and the texts have the same
    // characters. A style kept from before the reload would therefore show up as lines starting 50
    // pixels too far left.
    ParagraphStyle narrow = ParagraphStyle::defaultStyle();
    narrow.firstLineHeadIndent = 10;
    narrow.headIndent = 10;
    ParagraphStyle wide = narrow;
    wide.firstLineHeadIndent = 60;
    wide.headIndent = 60;
    AttributedString before = sampleText(400);
    before.setParagraphStyle(narrow);
    AttributedString after = sampleText(400);
    after.setParagraphStyle(wide);

    LaidOut restyled(before, 380, {});
    drawn(restyled.document);
    restyled.document.loadStoredText(after);
    restyled.layout()->ensureLaidOut();
    // Changes the width only after the new style has been laid out once, so this pass has no
    // change of text or format to make it read the style again.
    restyled.document.setPageSize(QSizeF(300, -1));
    const LaidOut fresh(after, 300, {});
    EXPECT_EQ(lineRects(restyled.document), lineRects(fresh.document));
}

// The glyphs kept across a change of width must not keep an inline object's old size with them.
TEST(ExclusionTextLayout, AnInlineObjectTakesTheSizeItHasWhenOnlyTheWidthChanged)
{
    // Declared before the documents so that it outlives them: each layout is handed a pointer to
    // it as the handler for its object type.
    ResizableInlineObject object;
    const auto withObject = [&object](double width) {
        // Held by pointer because a LaidOut contains a QTextDocument, which can be neither copied
        // nor moved.
        auto laidOut = std::make_unique<LaidOut>(sampleText(300), width, QList<QRectF>{});
        laidOut->layout()->registerHandler(ResizableInlineObject::objectType, &object);
        QTextCharFormat format;
        format.setObjectType(ResizableInlineObject::objectType);
        QTextCursor cursor(&laidOut->document);
        cursor.setPosition(10);
        cursor.insertText(QString(QChar::ObjectReplacementCharacter), format);
        laidOut->layout()->ensureLaidOut();
        return laidOut;
    };
    const std::unique_ptr<LaidOut> resized = withObject(380);
    // Changed without telling the document, so only the new width leads to another layout. That
    // pass must ask the object for its size again, or the lines would still leave room for the old
    // one. The fresh document below is built after the change and reads the new size from the
    // start.
    object.size = QSizeF(200, 40);
    resized->document.setPageSize(QSizeF(260, -1));
    const std::unique_ptr<LaidOut> fresh = withObject(260);
    EXPECT_EQ(lineRects(resized->document), lineRects(fresh->document));
}

TEST(ExclusionTextLayout, AResizedEditorLaysItsTextOutOnceAtItsNewWidth)
{
    ParagraphTextDocument document;
    document.loadStoredText(sampleText(400));
    QList<qreal> widths;
    // Notes the page width at each pass, so the final comparison checks both how many passes there
    // were and at which width.
    QObject::connect(document.exclusionLayout(), &QAbstractTextDocumentLayout::update,
                     [&widths, &document] { widths.append(document.pageSize().width()); });
    // As a printed paragraph builds its editor: the text is laid out when the editor has its size.
    document.exclusionLayout()->setSuspended(true);
    ParagraphTextEdit edit(nullptr);
    edit.setDocument(&document);
    document.exclusionLayout()->setSuspended(false);
    edit.setAttribute(Qt::WA_DontShowOnScreen);
    edit.resize(260, 100);
    edit.show();
    // One entry of 260 means that neither the attachment, the resize nor the showing caused a pass
    // at another width.
    EXPECT_EQ(widths, QList<qreal>{260});
}

// A text of many paragraphs, far more than a lazy pass lays out at once.
AttributedString manyParagraphs(int count)
{
    // Paragraph lengths run from 700 to 1188 in steps of 61 and start again after nine, so a
    // height estimated from the first paragraphs can't be right merely because all are alike. 150
    // paragraphs give 141,051 characters plus 149 separators. The separator goes before each
    // paragraph but the first, so no empty paragraph ends the text.
    AttributedString text;
    for (int index = 0; index < count; ++index) {
        if (index > 0)
            text.append(AttributedString(QStringLiteral("\n")));
        text.append(sampleText(700 + 61 * (index % 9),
                               QStringLiteral("Lorem ipsum dolor sit amet, consectetur adipiscing elit, sed do eiusmod "
                                              "tempor incididunt ut labore et dolore magna aliqua. Ut enim ad minim "
                                              "veniam, quis nostrud exercitation ullamco laboris nisi ut aliquip. ")));
    }
    return text;
}

// The same text in a document laid out lazily, as text on screen is.
struct LaidOutLazily
{
    ParagraphTextDocument document;
    ExclusionTextLayout *layout() const { return document.exclusionLayout(); }
    int announcements = 0;

    // Turns laziness on before the text arrives and, unlike LaidOut, requests no layout, so a test
    // decides which query starts the first pass. The announcements are counted from here on.
    LaidOutLazily(const AttributedString &text, double width)
    {
        document.setPageSize(QSizeF(width, -1));
        layout()->setLaysOutLazily(true);
        document.loadStoredText(text);
        QObject::connect(layout(), &ExclusionTextLayout::laidOutInFull, [this] { ++announcements; });
    }

    // Lets the layout finish in the background.
    void settle()
    {
        // The number of turns is capped so that a layout that never finishes fails the test's
        // checks instead of hanging it. One more turn afterwards lets events still queued be
        // delivered before the test reads the result.
        for (int turn = 0; turn < 10000 && !layout()->isLaidOutInFull(); ++turn)
            QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
};

TEST(ExclusionTextLayout, ALazyLayoutEstimatesTheRestAndEndsAsTheWholeLayout)
{
    const AttributedString text = manyParagraphs(150);
    LaidOut whole(text, 400, {});
    LaidOutLazily lazy(text, 400);
    const double exactHeight = whole.layout()->documentSize().height();

    // This query starts the first lazy pass, so it must come before the checks of how far the
    // layout got. The quarter allowed below is about 35,300 of 141,201 characters; the rest of the
    // height is an estimate that may be off by 5 percent.
    const double estimate = lazy.layout()->documentSize().height();
    EXPECT_LT(lazy.layout()->laidOutLength(), lazy.document.characterCount() / 4);
    EXPECT_NEAR(estimate, exactHeight, exactHeight * 0.05);
    EXPECT_FALSE(lazy.layout()->isLaidOutInFull());

    lazy.settle();
    EXPECT_TRUE(lazy.layout()->isLaidOutInFull());
    // Once finished, nothing estimated may remain: size and used rectangle must equal those of the
    // whole layout without tolerance, and the end must have been announced once.
    EXPECT_EQ(lazy.layout()->documentSize(), whole.layout()->documentSize());
    EXPECT_EQ(lazy.layout()->usedRect(), whole.layout()->usedRect());
    EXPECT_EQ(lazy.announcements, 1);
}

TEST(ExclusionTextLayout, PositionsPastTheLaidOutTextAnswerTheirExactPlaces)
{
    const AttributedString text = manyParagraphs(150);
    LaidOut whole(text, 400, {});
    // characterCount() includes the separator that closes the last paragraph, so one less is the
    // last position a cursor can take.
    const int length = whole.document.characterCount() - 1;
    const QRectF lastWords = whole.layout()->boundingRectForRange(length - 40, length);
    const QPointF inLastLine = lastWords.center();
    struct Query
    {
        const char *name;
        // Returns a QVariant so that answers of different types, a rectangle, a position or a list
        // of lines, can be compared in one loop.
        std::function<QVariant(const ExclusionTextLayout &)> ask;
    };
    const Query queries[] = {
        {"the rectangle of a range", [=](const ExclusionTextLayout &layout) {
             return QVariant(layout.boundingRectForRange(length - 40, length));
         }},
        {"a hit test", [=](const ExclusionTextLayout &layout) {
             return QVariant(layout.hitTest(inLastLine, Qt::FuzzyHit));
         }},
        {"a block's rectangle", [](const ExclusionTextLayout &layout) {
             return QVariant(layout.blockBoundingRect(layout.document()->lastBlock()));
         }},
        {"the lines meeting an area", [=](const ExclusionTextLayout &layout) {
             QVariantList lines;
             for (const ExclusionTextLayout::LineFragment &line : layout.lineFragments(lastWords))
                 lines.append(QVariantList{line.rect, line.position});
             return QVariant(lines);
         }},
    };
    for (const Query &query : queries) {
        // A new document for each query, because answering one may lay out the text down to the
        // end and leave the next nothing to prove. The size query starts the partial layout, and
        // the assertion confirms that the end is still not laid out.
        LaidOutLazily lazy(text, 400);
        lazy.layout()->documentSize();
        ASSERT_LT(lazy.layout()->laidOutLength(), length / 4) << query.name;
        EXPECT_EQ(query.ask(*lazy.layout()), query.ask(*whole.layout())) << query.name;
    }
}

TEST(ExclusionTextLayout, ALazyMeasureAtAnotherWidthEndsAsTheWholeMeasure)
{
    const AttributedString text = manyParagraphs(150);
    LaidOut whole(text, 400, {});
    LaidOutLazily lazy(text, 400);
    // Measures at 380 while the page stays 400 wide. The whole document gives the exact answer at
    // once; the lazy one first gives an estimate and must reach the same rectangle after settling.
    const QRectF exact = whole.layout()->usedRectAtWidth(380);

    const QRectF estimate = lazy.layout()->usedRectAtWidth(380);
    EXPECT_NEAR(estimate.bottom(), exact.bottom(), exact.bottom() * 0.05);
    lazy.settle();
    EXPECT_EQ(lazy.layout()->usedRectAtWidth(380), exact);
    // Measuring left the text shown as it was, and what each line shows: a word recoloured in a measured
    // paragraph announces its own line alone.
    EXPECT_EQ(lazy.layout()->documentSize(), whole.layout()->documentSize());
    EXPECT_EQ(lazy.announcements, 1);
    // A paragraph in the middle of the text, which both the background layout and the measure at
    // 380 have gone through. Its lines must be those of the page width again, or the positions
    // read from them below would be wrong.
    const QTextBlock measured = lazy.document.findBlockByNumber(100);
    const QTextLayout *layout = measured.layout();
    ASSERT_GT(layout->lineCount(), 4);
    const QRectF editedLine = layout->lineAt(2).rect().translated(layout->position());
    QList<QRectF> announced;
    QObject::connect(lazy.layout(), &QAbstractTextDocumentLayout::update,
                     [&announced](const QRectF &rect) { announced.append(rect); });
    QTextCursor cursor(&lazy.document);
    cursor.setPosition(measured.position() + layout->lineAt(2).textStart() + 2);
    cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor, 3);
    QTextCharFormat red;
    red.setForeground(Qt::red);
    cursor.mergeCharFormat(red);
    lazy.layout()->ensureLaidOut();
    // If the measure had replaced what the layout remembers of each line, the recolouring would
    // look like a change of the entire paragraph and announce much more than three line heights.
    ASSERT_EQ(announced.size(), 1);
    EXPECT_TRUE(announced.front().contains(editedLine));
    EXPECT_LT(announced.front().height(), 3 * editedLine.height());
}

// A measure says how the text's height at its width follows an edit only while the text is shown at the width
// it was shown at then: after the page width changed, an edited text's measure is estimated from its lines.
TEST(ExclusionTextLayout, AMeasureIsNotCarriedOverToAnotherPageWidth)
{
    const AttributedString text = manyParagraphs(150);
    LaidOutLazily lazy(text, 300);
    // Starts a measure at 380 while the text is shown at 300, and settling completes it. The page
    // then becomes 400 wide, so how the heights at 300 and 380 relate no longer says anything
    // about the text shown.
    lazy.layout()->usedRectAtWidth(380);
    lazy.settle();
    lazy.document.setPageSize(QSizeF(400, -1));
    lazy.settle();
    const auto typeAtTheEnd = [](QTextDocument &document) {
        QTextCursor cursor(&document);
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(QStringLiteral(" typed"));
    };
    // The same words are typed into both documents, so the whole layout gives the exact height of
    // the edited text. The lazy one must first come within 5 percent of it, then match it after
    // settling.
    typeAtTheEnd(lazy.document);
    LaidOut whole(text, 400, {});
    typeAtTheEnd(whole.document);
    const QRectF exact = whole.layout()->usedRectAtWidth(380);

    EXPECT_NEAR(lazy.layout()->usedRectAtWidth(380).bottom(), exact.bottom(), exact.bottom() * 0.05);
    lazy.settle();
    EXPECT_EQ(lazy.layout()->usedRectAtWidth(380), exact);
}

TEST(ExclusionTextLayout, EditsToAPartlyLaidOutTextEndAsTheWholeLayoutOfTheEditedText)
{
    const AttributedString text = manyParagraphs(150);
    LaidOutLazily lazy(text, 400);
    lazy.layout()->documentSize();
    // Edits on both sides of the border between laid out and estimated text. The first insertion
    // adds 15 characters with a paragraph break near the start; the second adds a break close to
    // the end, at a position counted after the first. Removing 2000 to 2900 takes out the break
    // that the first insertion moved from 2285 to 2300, and so joins two paragraphs.
    const auto edit = [](QTextDocument &document) {
        QTextCursor cursor(&document);
        cursor.setPosition(10);
        cursor.insertText(QStringLiteral("a new line\nand "));
        cursor.setPosition(document.characterCount() - 300);
        cursor.insertText(QStringLiteral("far down\n"));
        cursor.setPosition(2000);
        cursor.setPosition(2900, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    };
    edit(lazy.document);
    lazy.settle();

    LaidOut whole(text, 400, {});
    edit(whole.document);
    EXPECT_EQ(lazy.layout()->documentSize(), whole.layout()->documentSize());
    const int length = whole.document.characterCount() - 1;
    // Samples the start, a place just after the removal, the middle, the surroundings of the late
    // insertion and the very end. An empty range gives the place of one position, so any shift in
    // the paragraphs above it shows.
    for (int position : {0, 2100, length / 2, length - 310, length})
        EXPECT_EQ(lazy.layout()->boundingRectForRange(position, position), whole.layout()->boundingRectForRange(position, position))
            << position;
}

TEST(ExclusionTextLayout, TextAroundRectanglesAndPrintedTextAreLaidOutWhole)
{
    const AttributedString text = manyParagraphs(60);
    ParagraphTextDocument aroundItem;
    aroundItem.setPageSize(QSizeF(400, -1));
    aroundItem.exclusionLayout()->setLaysOutLazily(true);
    // Laziness is on, but a rectangle takes precedence: the first query must lay out the whole
    // text. laidOutLength() then equals characterCount(), which includes the closing separator.
    aroundItem.exclusionLayout()->setExclusionRects({QRectF(100, 40, 120, 80)});
    aroundItem.loadStoredText(text);
    aroundItem.exclusionLayout()->documentSize();
    EXPECT_EQ(aroundItem.exclusionLayout()->laidOutLength(), aroundItem.characterCount());

    // Never switched to lazy layout, so it is laid out to the end however long the text is.
    LaidOut printed(text, 400, {});
    EXPECT_EQ(printed.layout()->laidOutLength(), printed.document.characterCount());
}

} // namespace
} // namespace qw
