/*
 * Checks how stored attributed text is scaled for display, held in a document, measured, and
 * written back at a limited rate, all without an editor widget. The document tests set a scale or
 * page width, load stored text and read it back twice: as displayedText, at the shown size, and as
 * plainAttributedText, at the stored size. Positions in the document must match indices in the
 * stored text throughout. The measuring tests ask for a height at some width and check that the
 * shown layout is left as it was. The throttle test moves a clock of its own, so no real time
 * passes.
 */
#include "text/ExclusionTextLayout.h"
#include "text/ParagraphTextDocument.h"
#include "text/TextScaling.h"
#include "text/WriteBackThrottle.h"

#include <QImage>
#include <QPainter>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextLayout>

#include <gtest/gtest.h>

namespace qw {
namespace {

TextAttributes styled(double size, const ParagraphStyle &style = {})
{
    return TextAttributes::withFontAndStyle(Font(QStringLiteral("DejaVu Sans"), size), style);
}

TEST(TextScaling, FontsAndParagraphMetricsScaleTabsAndOtherValuesStay)
{
    // Scaled by 1.5, the font goes from 12 to 18, the spacing from 6 to 9, the head indent from 10
    // to 15 and the negative tail indent from -8 to -12, keeping its sign. The tab stop stays at
    // 36.
    ParagraphStyle style;
    style.paragraphSpacing = 6;
    style.headIndent = 10;
    style.tailIndent = -8;
    style.tabStops = {{TextAlignment::left, 36}};
    AttributedString text(QStringLiteral("Scaled text"), styled(12, style));
    text.addAttribute(QLatin1String(PlaceholderKey::paragraphItem), QStringLiteral("abc"), {0, 1});

    const AttributedString scaled = scaleAttributedString(text, 1.5);
    // Index 3 lies outside the placeholder attribute, which covers index 0 alone, so the font and
    // style are read from plain text and the placeholder is checked separately.
    const TextAttributes attributes = scaled.attributesAt(3);
    EXPECT_EQ(attributes.font()->pointSize(), 18);
    EXPECT_EQ(attributes.paragraphStyle()->paragraphSpacing, 9);
    EXPECT_EQ(attributes.paragraphStyle()->headIndent, 15);
    EXPECT_EQ(attributes.paragraphStyle()->tailIndent, -12);
    EXPECT_EQ(attributes.paragraphStyle()->tabStops, style.tabStops);
    EXPECT_EQ(scaled.attributesAt(0).stringValue(QLatin1String(PlaceholderKey::paragraphItem)), QStringLiteral("abc"));

    // The comparisons are exact: a factor of 1.0 changes nothing, and 2.0 followed by 0.5 takes 12
    // to 24 and back without a rounding error.
    EXPECT_EQ(scaleAttributedString(text, 1.0), text);
    EXPECT_EQ(scaleAttributedString(scaleAttributedString(text, 2.0), 0.5), text);
    EXPECT_EQ(scaleAttributes(std::nullopt, 2.0), std::nullopt);
    EXPECT_EQ(scaleAttributes(styled(10), 1.1)->font()->pointSize(), 11);
}

TEST(ParagraphTextDocument, PositionsEqualStoredIndicesAndTheTextComesBackAtScaleOne)
{
    // Three kinds of paragraph break are mixed: CR LF at indices 3 and 4, a lone CR at 8 and
    // U+2029 at 14. Were CR LF merged into one break, every later position would be off by one
    // against the stored text.
    AttributedString stored(QStringLiteral("One\r\nTwo\rThree") + QChar(0x2029) + QStringLiteral("Four"), styled(12));
    ParagraphTextDocument document;
    // The factor is set before loading, so the 12 point text arrives in the document at 24 points.
    document.rescale(2.0);
    document.loadStoredText(stored);
    EXPECT_EQ(document.textLength(), stored.length());
    // Each of CR and LF is a block boundary of its own (one unit, as in the stored text).
    EXPECT_EQ(document.characterAt(3), QChar(0x2029));
    EXPECT_EQ(document.characterAt(4), QChar(0x2029));
    EXPECT_EQ(document.characterAt(5), u'T');
    EXPECT_EQ(document.displayedText().attributesAt(6).font()->pointSize(), 24);
    EXPECT_EQ(document.displayedText().attributesAt(6).boolValue(TextAttributeKey::scaled), true);
    // The original break characters have to come back too, although the document shows each of
    // them as U+2029. The scaled mark is cleared, since this text is at its stored size.
    EXPECT_EQ(document.plainAttributedText(), markedScaled(stored, false));
}

TEST(ParagraphTextDocument, TheTextToStoreEqualsTheShownTextScaledBackAndMarked)
{
    ParagraphStyle indented;
    indented.headIndent = 12;
    AttributedString stored(QStringLiteral("One bold two\r\nThree ") + QChar(0xFFFC) + QStringLiteral(" four\nfive"),
                            styled(12, indented));
    // The attribute runs deliberately ignore paragraph boundaries. The default style covers 22 to
    // 27, from "four" over the line feed into the first letter of "five", and the second bold run
    // covers 24 to 26, ending on the line feed. The link covers "Three", indices 14 to 18.
    stored.addAttribute(TextAttributeKey::font, Font(QStringLiteral("DejaVu Sans"), 12, FontWeight::bold), {4, 4});
    stored.addAttribute(TextAttributeKey::link, QStringLiteral("https://example.org"), {14, 5});
    stored.addAttribute(TextAttributeKey::paragraphStyle, ParagraphStyle::defaultStyle(), {22, 6});
    stored.addAttribute(TextAttributeKey::font, Font(QStringLiteral("DejaVu Sans"), 12, FontWeight::bold), {24, 3});
    for (const double scale : {1.0, 1.5, 0.8}) {
        ParagraphTextDocument document;
        document.rescale(scale);
        document.loadStoredText(stored);
        // This is the reference result: the whole shown text scaled by the inverse factor, then
        // marked as unscaled. At 0.8 the font is shown at 9.6 and returns to 12. The lambda holds
        // the document by reference, so calling it again after the edits reads the edited text.
        const auto readTheLongWay = [&document] {
            return markedScaled(scaleAttributedString(document.displayedText(), 1.0 / document.scaleFactor()), false);
        };
        EXPECT_EQ(document.plainAttributedText(), readTheLongWay()) << scale;
        // Edits made in the document: a typed word in a format of its own, a paragraph of another layout.
        QTextCursor cursor(&document);
        cursor.setPosition(2);
        // Starting from the format at the cursor keeps the font and the other properties, so the
        // typed word differs from its surroundings by italics alone.
        QTextCharFormat italic = cursor.charFormat();
        italic.setFontItalic(true);
        cursor.insertText(QStringLiteral("new"), italic);
        // One before the end lies inside "five", so the centring reaches the last paragraph and
        // leaves the others alone.
        cursor.setPosition(document.textLength() - 1);
        QTextBlockFormat centred = cursor.blockFormat();
        centred.setAlignment(Qt::AlignHCenter);
        cursor.setBlockFormat(centred);
        EXPECT_EQ(document.plainAttributedText(), readTheLongWay()) << scale;
    }
}

TEST(ParagraphTextDocument, RescalingKeepsTheCharactersAndAnEmptyTextRecordsTheFactor)
{
    ParagraphTextDocument document;
    document.rescale(1.5);
    document.loadStoredText(AttributedString(QStringLiteral("abc"), styled(12)));
    // The second factor replaces the first instead of multiplying it: the font goes from 18 to 24,
    // which is 12 times 2.0, and not to 36.
    document.rescale(2.0);
    EXPECT_EQ(document.scaleFactor(), 2.0);
    EXPECT_EQ(document.displayedText().attributesAt(1).font()->pointSize(), 24);
    EXPECT_EQ(document.plainAttributedText().attributesAt(1).font()->pointSize(), 12);

    // With no characters to carry a scaled size, the factor has to be kept by the document itself,
    // ready for text that comes later.
    ParagraphTextDocument empty;
    empty.rescale(1.5);
    EXPECT_EQ(empty.textLength(), 0);
    EXPECT_EQ(empty.scaleFactor(), 1.5);
}

TEST(ParagraphTextDocument, RangesFromStoredTextAreClampedIntoTheDocument)
{
    ParagraphTextDocument document;
    document.loadStoredText(AttributedString(QStringLiteral("0123456789")));
    // Each pair is the given range and the expected one, as location and length. Both ends are
    // clamped to 0 through 10: {8, 5} would end at 13, so its length shrinks to 2, while {-3, 5}
    // ends at 2 and becomes {0, 2}. A range wholly outside becomes empty at the nearer end, and a
    // negative length becomes 0.
    const std::vector<std::pair<TextRange, TextRange>> cases{
        {{2, 3}, {2, 3}}, {{8, 5}, {8, 2}}, {{-3, 5}, {0, 2}}, {{12, 4}, {10, 0}}, {{4, -2}, {4, 0}}, {{-5, 2}, {0, 0}}};
    for (const auto &[given, expected] : cases)
        EXPECT_EQ(document.clampedRange(given), expected) << given.location << "," << given.length;
}

TEST(ParagraphTextDocument, TextSizeHasAFloorTakesInItemsAndRestoresTheWidth)
{
    ParagraphTextDocument document;
    // The page is 300 wide while the measures below use 200, so the last check on this document
    // can tell whether the page width was put back.
    document.setPageSize(QSizeF(300, -1));
    document.loadStoredText(AttributedString(QStringLiteral("short"), styled(12)));
    EXPECT_EQ(document.textSize(0, {}), QSizeF(0, 0));
    EXPECT_EQ(document.textSize(-4, {}), QSizeF(0, 0));
    const QSizeF plain = document.textSize(200, {});
    EXPECT_EQ(plain.width(), 200);
    EXPECT_GE(plain.height(), 8);
    // The item's rectangle ends at 500 + 100 = 600, far below the single short line, so the item
    // decides the height.
    EXPECT_EQ(document.textSize(200, {QRectF(10, 500, 100, 100)}).height(), 600);
    EXPECT_EQ(document.pageSize().width(), 300);

    ParagraphTextDocument empty;
    // Even an empty text gets a height of at least 8; if its one empty line reaches lower, that
    // line decides.
    EXPECT_EQ(empty.textSize(100, {}), QSizeF(100, std::max(8.0, empty.exclusionLayout()->usedRect().bottom())));
}

// Shows `sentences` sentences 300 points wide, where they wrap onto several lines.
void loadWrappingText(ParagraphTextDocument &document, int sentences)
{
    document.setPageSize(QSizeF(300, -1));
    QString words;
    for (int sentence = 0; sentence < sentences; ++sentence)
        words += QStringLiteral("Several words that wrap at the width the editor shows them at. ");
    document.loadStoredText(AttributedString(words, styled(12)));
}

// The editor is as high as the text measured at its width: it ends with the text's last line, however many
// lines the text wraps into, with no paper left below it.
TEST(ParagraphTextDocument, TheMeasureAtTheShownWidthEndsWithTheLastLine)
{
    ParagraphTextDocument document;
    loadWrappingText(document, 40);
    EXPECT_EQ(document.textSize(300, {}).height(), document.exclusionLayout()->usedRect().bottom());
}

TEST(ParagraphTextDocument, AMeasureFollowsEveryChangeOfTextFormatAndExclusions)
{
    ParagraphTextDocument document;
    document.loadStoredText(AttributedString(QStringLiteral("A few words"), styled(12)));
    const double oneLine = document.textSize(200, {}).height();
    // Asking again with nothing changed must give the same height. Each step after this changes
    // one input, and a height remembered from before that change would fail the comparison.
    EXPECT_EQ(document.textSize(200, {}).height(), oneLine);

    QTextCursor cursor(&document);
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QStringLiteral(" and many more words that wrap onto further lines of the text"));
    const double wrapped = document.textSize(200, {}).height();
    EXPECT_GT(wrapped, oneLine);

    // Merging the larger size changes formats but not a single character, so a measure that
    // watched the characters alone would miss it.
    cursor.select(QTextCursor::Document);
    QTextCharFormat larger;
    larger.setFontPointSize(24);
    cursor.mergeCharFormat(larger);
    const double enlarged = document.textSize(200, {}).height();
    EXPECT_GT(enlarged, wrapped);

    // The rectangle spans the full 200 point width, so no text fits beside it in the top 100
    // points and the lines have to move down. Neither text nor format changes here.
    document.exclusionLayout()->setExclusionRects({QRectF(0, 0, 200, 100)});
    EXPECT_GT(document.textSize(200, {}).height(), enlarged);
}

// The editor measures its text at its column's width, which it shows only once it has taken that width (a
// new editor, a resized window); the shown lines come back as they were, so the measure announces nothing
// and the editor paints nothing.
TEST(ParagraphTextDocument, MeasuringDrawnTextAtAnotherWidthAnnouncesNoChange)
{
    ParagraphTextDocument document;
    loadWrappingText(document, 20);
    QImage image(300, 2000, QImage::Format_ARGB32_Premultiplied);
    {
        // Drawing first makes the layout one that has been shown. The inner scope ends the painter
        // before the measuring starts.
        QPainter painter(&image);
        document.exclusionLayout()->draw(&painter, {});
    }
    const QSizeF shownSize = document.exclusionLayout()->documentSize();
    const QPointF lastLine = document.lastBlock().layout()->position();
    // The counters are connected after the drawing, so they count what the measure announces and
    // not the first layout.
    int updates = 0;
    int sizeChanges = 0;
    QObject::connect(document.exclusionLayout(), &QAbstractTextDocumentLayout::update, [&updates] { ++updates; });
    QObject::connect(document.exclusionLayout(), &QAbstractTextDocumentLayout::documentSizeChanged,
                     [&sizeChanges] { ++sizeChanges; });

    const QSizeF narrow = document.textSize(200, {});
    EXPECT_GT(narrow.height(), shownSize.height());
    EXPECT_EQ(updates, 0);
    EXPECT_EQ(sizeChanges, 0);
    EXPECT_EQ(document.pageSize().width(), 300);
    EXPECT_EQ(document.exclusionLayout()->documentSize(), shownSize);
    EXPECT_EQ(document.lastBlock().layout()->position(), lastLine);
    // The last block must still have its lines; a matching position alone would not show that they
    // survived the measure.
    EXPECT_GT(document.lastBlock().layout()->lineCount(), 0);

    // An edit is laid out and announced as before.
    QTextCursor cursor(&document);
    // A new cursor stands at position 0, so the words go in at the start of the text, ahead of all
    // the wrapped lines.
    cursor.insertText(QStringLiteral("More "));
    document.exclusionLayout()->ensureLaidOut();
    EXPECT_GT(updates, 0);
}

TEST(WriteBackThrottle, RunsOncePerIntervalWithTheLatestStateAndFlushesAtOnce)
{
    // The throttle reads the time from this variable, which makes the intervals exact and the test
    // independent of the machine's speed.
    qint64 now = 1000;
    int runs = 0;
    WriteBackThrottle throttle(500, [&runs] { ++runs; }, [&now] { return now; });
    // A request made while one is pending does not restart the interval. The first request, at
    // 1000, is due at 1500 despite the four after it; the next one, made at 1500, is due at 2000,
    // which the clock reaches in the last round.
    for (int step = 0; step < 10; ++step) {
        throttle.request();
        now += 100;
        throttle.fireIfDue();
    }
    // Ten requests over a second: the first interval ended at 1500, the second at 2000.
    EXPECT_EQ(runs, 2);
    EXPECT_FALSE(throttle.isPending());

    throttle.request();
    // Only 200 of the 500 have passed, so nothing is due yet. The flush runs the pending request
    // at once, and a second flush finds nothing pending and does nothing.
    now += 200;
    throttle.fireIfDue();
    EXPECT_EQ(runs, 2);
    throttle.flush();
    EXPECT_EQ(runs, 3);
    throttle.flush();
    EXPECT_EQ(runs, 3);

    throttle.request();
    // Cancelling drops the request without running it, so even twice the interval later nothing is
    // due.
    throttle.cancel();
    now += 1000;
    throttle.fireIfDue();
    EXPECT_EQ(runs, 3);
}

} // namespace
} // namespace qw
