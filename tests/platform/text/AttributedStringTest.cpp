/*
 * Checks a string that carries attributes in runs: reading them with their ranges, editing,
 * working on whole paragraphs, and passing through a QTextDocument and back. Ranges are written as
 * location and length, so {6, 5} covers positions 6 to 10. Two checks rest on comparison: fixing
 * paragraph styles in one walk must equal a slower loop in this code that fixes one paragraph at a
 * time, and text written to a document with writeTo must come back equal from fromTextDocument,
 * except where a case says that a split pair cannot.
 */
#include "platform/text/AttributedString.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

using namespace qw;

namespace {

// Holds the font and nothing else, so two results of the same size are equal and runs that carry
// them can merge.
TextAttributes withFont(double size)
{
    TextAttributes attributes;
    attributes.set(TextAttributeKey::font, Font::systemFont(size));
    return attributes;
}

// Indents the first line and the following ones alike; different indents give styles that compare
// as different.
ParagraphStyle indentedStyle(double indent)
{
    ParagraphStyle style = ParagraphStyle::defaultStyle();
    style.headIndent = indent;
    style.firstLineHeadIndent = indent;
    return style;
}

} // namespace

TEST(AttributedString, AttributesAndEffectiveRangesFollowTheRuns)
{
    AttributedString text(QStringLiteral("Hello world"), withFont(10));
    // Covers "world" and so splits the text into the runs {0, 6} and {6, 5}, although the font is
    // the same in both.
    text.addAttribute(TextAttributeKey::foregroundColor, Color::system(SystemColor::red), {6, 5});

    TextRange range;
    // The range reported is that of the whole run around the position, here all six characters
    // before the colour starts.
    EXPECT_FALSE(text.attributesAt(2, &range).foregroundColor());
    EXPECT_EQ(range, (TextRange{0, 6}));
    EXPECT_EQ(text.attributesAt(7, &range).foregroundColor(), Color::system(SystemColor::red));
    EXPECT_EQ(range, (TextRange{6, 5}));

    // The font run spans both attribute runs.
    EXPECT_TRUE(text.attributeAt(TextAttributeKey::font, 8, &range));
    EXPECT_EQ(range, (TextRange{0, 11}));
    // Position 11 is the length, one past the last character. It gives empty attributes, and a
    // negative position gives no value, both without failing.
    EXPECT_TRUE(text.attributesAt(11).isEmpty());
    EXPECT_FALSE(text.attributeAt(TextAttributeKey::font, -1));
}

TEST(AttributedString, RunsOfOneKeyMergeAcrossOtherKeysAndClipToTheRange)
{
    AttributedString text(QStringLiteral("abcdefghij"));
    text.addAttribute(TextAttributeKey::link, QStringLiteral("https://example.org"), {2, 4});
    // Splits the linked text into the stored pieces {2, 1}, {3, 1} and {4, 2}, which must still be
    // reported as one link run.
    text.addAttribute(TextAttributeKey::underline, qint64(1), {3, 1});

    // The range covers positions 1 to 8. The stretch without a link after position 5 goes on to 9,
    // but is cut to {6, 3}; stretches without the key are reported too, with no value.
    const auto runs = text.runsOf(TextAttributeKey::link, {1, 8});
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].range, (TextRange{1, 1}));
    EXPECT_FALSE(runs[0].value);
    EXPECT_EQ(runs[1].range, (TextRange{2, 4}));
    EXPECT_EQ(runs[2].range, (TextRange{6, 3}));
}

TEST(AttributedString, ValuesOfTheWrongTypeForKnownKeysAreRefused)
{
    AttributedString text(QStringLiteral("abc"));
    EXPECT_FALSE(text.addAttribute(TextAttributeKey::font, QStringLiteral("Helvetica"), {0, 3}));
    // An integer is not converted to the boolean this key needs.
    EXPECT_FALSE(text.addAttribute(TextAttributeKey::scaled, qint64(1), {0, 3}));
    EXPECT_TRUE(text.addAttribute(TextAttributeKey::scaled, true, {0, 3}));
    EXPECT_TRUE(text.addAttribute(QStringLiteral("ParagraphItem"), QStringLiteral("some id"), {1, 1}));
    // Only the accepted boolean is found here: the refused values left nothing behind, and the key
    // outside the known ones was set at position 1 alone.
    EXPECT_EQ(text.attributesAt(0).size(), 1);
}

TEST(AttributedString, EditingKeepsAttributesAndMergesEqualRuns)
{
    AttributedString text(QStringLiteral("one three"), withFont(10));
    AttributedString two(QStringLiteral("two "), withFont(14));
    // The inserted text keeps its own font: "two " takes positions 4 to 7 at size 14, and "three"
    // moves on to position 8 at size 10.
    text.insert(4, two);
    EXPECT_EQ(text.string(), QStringLiteral("one two three"));
    EXPECT_EQ(text.attributesAt(5).font()->pointSize(), 14);
    EXPECT_EQ(text.attributesAt(9).font()->pointSize(), 10);

    // Plain replacement text takes the attributes of the first replaced character.
    text.replace(TextRange{4, 3}, QStringLiteral("2"));
    EXPECT_EQ(text.string(), QStringLiteral("one 2 three"));
    EXPECT_EQ(text.attributesAt(4).font()->pointSize(), 14);
    // A pure insertion takes those of the character before.
    text.replace(TextRange{11, 0}, QStringLiteral("!"));
    // The text was 11 characters long, so the insertion is at its end and takes the font of the
    // last "e". Only "2" and the space after it are still at size 14.
    EXPECT_EQ(text.attributesAt(11).font()->pointSize(), 10);

    // All characters now have equal attributes, so the runs must merge into one. This matters for
    // the comparisons below, where the expected texts are built as a single run.
    text.setAttributes(withFont(10), text.wholeRange());
    EXPECT_EQ(text.runs().size(), 1u);
    EXPECT_EQ(text, AttributedString(QStringLiteral("one 2 three!"), withFont(10)));

    const AttributedString middle = text.substring({4, 3});
    EXPECT_EQ(middle, AttributedString(QStringLiteral("2 t"), withFont(10)));
    // The pieces {0, 4} and {4, 8} cover the 12 characters without gap or overlap, so joining them
    // must give the whole text again, with the runs merged at the seam.
    AttributedString joined = text.substring({0, 4});
    joined.append(text.substring({4, 8}));
    EXPECT_EQ(joined, text);
    AttributedString twice = middle;
    // Source and target are the same object, so append must not be upset by its argument growing
    // while it is copied. The empty string appended next must change nothing.
    twice.append(twice);
    twice.append(AttributedString());
    EXPECT_EQ(twice, AttributedString(QStringLiteral("2 t2 t"), withFont(10)));
}

TEST(AttributedString, RangesOutsideTheStringAreClipped)
{
    AttributedString text(QStringLiteral("abc"));
    // Clipped to {2, 1}, the last character.
    text.addAttribute(TextAttributeKey::underline, qint64(1), {2, 100});
    // Lies wholly before the text, so nothing is removed; shifting it to the start instead of
    // clipping would be wrong.
    text.removeAttribute(TextAttributeKey::underline, {-5, 1});
    EXPECT_EQ(text.attributesAt(2).integerValue(TextAttributeKey::underline), 1);
    EXPECT_EQ(text.substring({1, 50}).string(), QStringLiteral("bc"));
    // Clipped to an empty range at the end, which turns the replacement into an append.
    text.replace(TextRange{10, 4}, QStringLiteral("d"));
    EXPECT_EQ(text.string(), QStringLiteral("abcd"));
}

TEST(AttributedString, ParagraphRangesEndWithTheirSeparator)
{
    // The positions are a 0, b 1, CR 2, LF 3, c 4, d 5, LF 6, e 7, f 8, U+2029 9 and g 10. CR LF
    // counts as one separator, so the first paragraph is {0, 4}; the last has no separator and
    // ends with the text.
    const AttributedString text(QStringLiteral("ab\r\ncd\nef") + QChar(0x2029) + QStringLiteral("g"));
    EXPECT_EQ(text.paragraphRange(0), (TextRange{0, 4}));
    EXPECT_EQ(text.paragraphRange(3), (TextRange{0, 4})); // on the LF of CR LF
    EXPECT_EQ(text.paragraphRange(5), (TextRange{4, 3}));
    EXPECT_EQ(text.paragraphRange(8), (TextRange{7, 3}));
    EXPECT_EQ(text.paragraphRange(10), (TextRange{10, 1}));
}

TEST(AttributedString, FixingParagraphStylesSpreadsTheFirstCharactersStyle)
{
    AttributedString text(QStringLiteral("first\nsecond\nthird"));
    text.addAttribute(TextAttributeKey::paragraphStyle, indentedStyle(10), {0, 2});
    // The paragraphs are {0, 6}, {6, 7} and {13, 5}. This style starts at the third letter of
    // "second", so it does not reach that paragraph's first character and has to vanish.
    text.addAttribute(TextAttributeKey::paragraphStyle, indentedStyle(20), {8, 2});
    text.addAttribute(TextAttributeKey::paragraphStyle, indentedStyle(30), {15, 1});

    // Covers positions 3 to 9. Both paragraphs it meets are fixed in full, so position 5, the
    // separator of the first, gets a style although it had none.
    text.fixParagraphStyles({3, 7}); // meets the first two paragraphs only
    EXPECT_EQ(text.attributesAt(5).paragraphStyle(), indentedStyle(10));
    // The second paragraph's first character has no style, so the paragraph ends up with none.
    EXPECT_FALSE(text.attributeAt(TextAttributeKey::paragraphStyle, 9));
    // The third paragraph is outside the range and keeps its mixed state: styled at 15, bare at
    // 14.
    EXPECT_EQ(text.attributesAt(15).paragraphStyle(), indentedStyle(30));
    EXPECT_FALSE(text.attributesAt(14).paragraphStyle());

    // Needs no range: it replaces the mixed styles over the whole text, which leaves one run.
    text.setParagraphStyle(indentedStyle(5));
    EXPECT_EQ(text.runsOf(TextAttributeKey::paragraphStyle).size(), 1u);
}

// Paragraph by paragraph, as a caller of the public operations would fix them.
AttributedString stylesFixedOneParagraphAtATime(AttributedString text, TextRange range)
{
    // Clipping first keeps the start inside the text for ranges such as {-4, 100}. The loop below
    // tests its condition last, so an empty range still fixes the paragraph it stands in.
    range = range.intersected(text.wholeRange());
    int position = range.location;
    do {
        const TextRange paragraph = text.paragraphRange(position);
        // An empty paragraph has no first character to take a style from.
        if (paragraph.isEmpty())
            break;
        if (const auto style = text.attributeAt(TextAttributeKey::paragraphStyle, paragraph.location))
            text.addAttribute(TextAttributeKey::paragraphStyle, *style, paragraph);
        else
            text.removeAttribute(TextAttributeKey::paragraphStyle, paragraph);
        // Goes on at the next paragraph until the range is passed. In the test below, {5, 8} ends
        // at 13: the first paragraph leads to 12, which is still inside, and the second to 18,
        // which ends the loop.
        position = paragraph.end();
    } while (position < range.end());
    return text;
}

TEST(AttributedString, FixingParagraphStylesInOneWalkEqualsFixingEachParagraph)
{
    // Styles and fonts that start and stop inside paragraphs, across separators and on CR LF pairs.
    AttributedString text(QStringLiteral("alpha beta\r\ngamma\n\ndelta") + QChar(0x2029) + QStringLiteral("epsilon zeta\r"));
    text.addAttribute(TextAttributeKey::font, Font::systemFont(10, FontWeight::bold), {3, 9});
    text.addAttribute(TextAttributeKey::font, Font::systemFont(14), {17, 6});
    text.addAttribute(TextAttributeKey::paragraphStyle, indentedStyle(10), {0, 4});
    // Covers positions 8 to 12, so it runs across the CR LF at 10 and 11 and ends on the "g" of
    // "gamma". That one character decides the style of the whole second paragraph.
    text.addAttribute(TextAttributeKey::paragraphStyle, indentedStyle(20), {8, 5});
    text.addAttribute(TextAttributeKey::paragraphStyle, indentedStyle(30), {19, 1});
    text.addAttribute(TextAttributeKey::paragraphStyle, indentedStyle(40), {20, 4});
    // Styles only the closing CR. Its paragraph starts at 25 without a style, so fixing it has to
    // remove this one.
    text.addAttribute(TextAttributeKey::paragraphStyle, indentedStyle(50), {text.length() - 1, 1});
    // The paragraphs are {0, 12}, {12, 6}, {18, 1}, {19, 6} and {25, 13}. The ranges try empty
    // ones at the start, inside a paragraph and at the end, the LF of a pair at 11, the first
    // character after it at 12, the blank paragraph at 18 together with the next, and one that
    // sticks out on both sides.
    const TextRange ranges[] = {text.wholeRange(), {0, 0}, {3, 0}, {5, 8}, {11, 1}, {12, 1}, {18, 3},
                                {text.length() - 1, 1}, {text.length(), 0}, {-4, 100}};
    for (const TextRange range : ranges) {
        // Each range starts from a copy of the unfixed text, so no result depends on the range
        // before it.
        AttributedString fixed = text;
        fixed.fixParagraphStyles(range);
        EXPECT_EQ(fixed, stylesFixedOneParagraphAtATime(text, range)) << range.location << "," << range.length;
    }
    AttributedString empty;
    empty.fixParagraphStyles(empty.wholeRange());
    EXPECT_EQ(empty, AttributedString());
}

TEST(AttributedString, FromRunsChecksTheLengths)
{
    // The lengths must add up to that of the text: 1 + 2 is 3, while 1 + 1 leaves a character
    // without a run and 4 is too long. In the last case 0 + 3 adds up, but a run of length zero is
    // refused.
    EXPECT_TRUE(AttributedString::fromRuns(QStringLiteral("abc"), {{1, {}}, {2, withFont(3)}}));
    EXPECT_FALSE(AttributedString::fromRuns(QStringLiteral("abc"), {{1, {}}, {1, {}}}));
    EXPECT_FALSE(AttributedString::fromRuns(QStringLiteral("abc"), {{4, {}}}));
    EXPECT_FALSE(AttributedString::fromRuns(QStringLiteral("abc"), {{0, {}}, {3, {}}}));
}

TEST(AttributedString, TextDocumentRoundTripKeepsEverything)
{
    // "Title" with its CR LF takes positions 0 to 6, "Body" starts at 7, the object character is
    // at 17, "link" at 25 and the final LF at 29. The ranges below follow from these.
    AttributedString text(QStringLiteral("Title\r\nBody with ") + QChar(0xFFFC) + QStringLiteral(" and a link\n"));
    text.addAttribute(TextAttributeKey::font, Font(QStringLiteral("DejaVu Sans"), 13.5, FontWeight::semibold), {0, 5});
    text.addAttribute(TextAttributeKey::font, Font::systemFont(10), {5, text.length() - 5});
    text.addAttribute(TextAttributeKey::foregroundColor, Color(0.2, 0.3, 0.4, 0.5), {7, 4});
    text.addAttribute(TextAttributeKey::backgroundColor, Color::system(SystemColor::yellow), {12, 4});
    text.addAttribute(TextAttributeKey::attachment, TextAttachment::paragraphItem(QUuid::createUuid()), {17, 1});
    text.addAttribute(TextAttributeKey::link, QStringLiteral("https://example.org/"), {25, 4});
    text.addAttribute(TextAttributeKey::underline, qint64(2), {25, 4});
    text.addAttribute(TextAttributeKey::strikethrough, qint64(1), {0, 2});
    text.addAttribute(TextAttributeKey::scaled, false, text.wholeRange());
    ParagraphStyle centered = indentedStyle(12);
    centered.alignment = TextAlignment::center;
    centered.paragraphSpacing = 4;
    centered.lineHeightMultiple = 1.2;
    centered.textBlocks.append(TextTableBlock{TextTable{QUuid::createUuid(), 2, TextTableLayout::fixed, 300, {}}, 1, 1, 0,
                                              1, 1.0, 2.0, Color::system(SystemColor::quaternaryLabel)});
    // The two paragraph styles meet at 7, where the second paragraph starts. A block has one
    // format, so a style that changed inside a paragraph could not survive the round trip.
    text.addAttribute(TextAttributeKey::paragraphStyle, centered, {0, 7});
    text.addAttribute(TextAttributeKey::paragraphStyle, ParagraphStyle::defaultStyle(), {7, text.length() - 7});

    QTextDocument document;
    text.writeTo(document);
    // The closing LF starts a third, empty block.
    EXPECT_EQ(document.blockCount(), 3);
    // Checks that the style reaches Qt's own block format and is not merely kept for reading back.
    EXPECT_EQ(document.begin().blockFormat().alignment(), Qt::AlignHCenter);
    EXPECT_EQ(AttributedString::fromTextDocument(document), text);
}

// Paragraphs are written to a document together where they can be: every kind of separator, separators in
// a run of their own, paragraph styles that change and empty paragraphs must still come out as blocks of
// their own, read back equal, and end in a separator formatted as the character before it.
TEST(AttributedString, TextDocumentBlocksFollowEverySeparator)
{
    const ParagraphStyle indented = indentedStyle(20);
    struct Case
    {
        const char *name;
        AttributedString text;
        // Expected number of blocks when CR LF ends one block, and when CR and LF each end one.
        // The two differ only for texts that contain a pair.
        int pairedBlocks;
        int singleBlocks;
        // A CR LF pair ending one block keeps one set of attributes for both.
        bool pairReadsBackWhole = true;
    };
    // Starts with size 10 throughout and then sets the given attributes over each range, in order,
    // so a later change wins where ranges overlap.
    const auto styled = [](const QString &string, const std::vector<std::pair<TextRange, TextAttributes>> &changes) {
        AttributedString text(string, withFont(10));
        for (const auto &[range, attributes] : changes)
            text.setAttributes(attributes, range);
        return text;
    };
    // Carries the same font as the text around it, so only the paragraph style differs.
    TextAttributes indentedFont = withFont(10);
    indentedFont.set(TextAttributeKey::paragraphStyle, indented);
    // Holds five separators with the pair counted once, hence 6 blocks, or six when CR and LF are
    // counted apart, hence 7.
    const QString everySeparator = QStringLiteral("a\nb\rc\r\nd") + QChar(0x2029) + QStringLiteral("e")
                                   + QChar(0x0085) + QStringLiteral("f");
    const std::vector<Case> cases{
        {"one run", AttributedString(QStringLiteral("one\ntwo\nthree"), withFont(10)), 3, 3},
        {"every separator", AttributedString(everySeparator, withFont(10)), 6, 7},
        {"empty paragraphs at both ends", AttributedString(QStringLiteral("\n\nmiddle\n\n"), withFont(10)), 5, 5},
        {"separator in a run of its own", styled(QStringLiteral("bold\nplain"), {{{0, 4}, withFont(14)}}), 2, 2},
        {"separator and the text after in one run", styled(QStringLiteral("ab\ncd\nef"), {{{1, 4}, withFont(14)}}), 3, 3},
        {"pair split between runs", styled(QStringLiteral("x\r\ny"), {{{2, 2}, withFont(14)}}), 2, 3, false},
        {"separator after one inserted as a block",
         styled(QStringLiteral("a") + QChar(0x0085) + QStringLiteral("\nb"), {{{1, 2}, withFont(14)}}), 3, 3},
        {"styles changing", styled(QStringLiteral("p1\np2\np3\np4"), {{{3, 6}, indentedFont}}), 4, 4},
    };
    for (const Case &testCase : cases) {
        for (const auto separators : {AttributedString::BlockSeparators::paired, AttributedString::BlockSeparators::single}) {
            const bool single = separators == AttributedString::BlockSeparators::single;
            SCOPED_TRACE(std::string(testCase.name) + (single ? ", single separators" : ", paired separators"));
            QTextDocument document;
            testCase.text.writeTo(document, separators);
            EXPECT_EQ(document.blockCount(), single ? testCase.singleBlocks : testCase.pairedBlocks);
            const AttributedString readBack = AttributedString::fromTextDocument(document);
            EXPECT_EQ(readBack.string(), testCase.text.string());
            // A pair split between runs has different attributes on CR and LF, which one block end
            // cannot hold, so that case compares just the characters in paired mode. With single
            // separators each has its own block end, and the attributes must be equal too.
            if (single || testCase.pairReadsBackWhole) {
                EXPECT_EQ(readBack, testCase.text);
            }
            // Stops before the last block, which has no separator after it.
            for (QTextBlock block = document.begin(); block.next().isValid(); block = block.next()) {
                // Qt keeps the format of a separator as the character format of the block that
                // follows. The loop leaves the format of the last fragment in before; an empty
                // block has no fragments, so its own character format stands in.
                QTextCharFormat before = block.charFormat();
                for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment)
                    before = fragment.fragment().charFormat();
                EXPECT_EQ(block.next().charFormat(), before) << "after block " << block.blockNumber();
            }
        }
    }
    QTextDocument document;
    // Uses the last entry of the table, so the case with changing styles has to stay there. Its
    // style covers positions 3 to 8, which are the second and third paragraphs: block 1 has it,
    // block 3 has none.
    cases.back().text.writeTo(document);
    EXPECT_EQ(AttributedString::paragraphStyleOf(document.findBlockByNumber(1).blockFormat()), indented);
    EXPECT_EQ(AttributedString::paragraphStyleOf(document.findBlockByNumber(3).blockFormat()), std::nullopt);
}

TEST(AttributedString, TextDocumentEditsWinOverTheKeptValues)
{
    AttributedString text(QStringLiteral("plain text"), withFont(10));
    text.setParagraphStyle(ParagraphStyle::defaultStyle());
    QTextDocument document;
    text.writeTo(document);

    QTextCursor cursor(&document);
    // Selects "plain". Merging sets the weight alone and leaves the other properties of the
    // format, among them those that writeTo stored.
    cursor.setPosition(0);
    cursor.setPosition(5, QTextCursor::KeepAnchor);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    cursor.mergeCharFormat(bold);
    QTextBlockFormat right;
    // AlignAbsolute makes this the right side whatever the text direction is.
    right.setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
    cursor.mergeBlockFormat(right);

    const AttributedString edited = AttributedString::fromTextDocument(document);
    // The edited weight wins, while the size, which the edit did not touch, still comes from the
    // original font. Position 7 lies outside the selection and stays regular.
    EXPECT_EQ(edited.attributesAt(0).font()->weight(), FontWeight::bold);
    EXPECT_EQ(edited.attributesAt(0).font()->pointSize(), 10);
    EXPECT_EQ(edited.attributesAt(7).font()->weight(), FontWeight::regular);
    // Alignment belongs to the block, so it also changed outside the selection. The tab stops must
    // survive, which shows that the edit replaces one property and not the whole style.
    EXPECT_EQ(edited.attributesAt(7).paragraphStyle()->alignment, TextAlignment::right);
    EXPECT_EQ(edited.attributesAt(7).paragraphStyle()->tabStops, ParagraphStyle::defaultStyle().tabStops);
}

// The document was not filled by writeTo, so its default font and block format must not turn into
// attributes of the text.
TEST(AttributedString, PlainDocumentsGiveTextWithoutAttributes)
{
    QTextDocument document;
    document.setPlainText(QStringLiteral("a\nb"));
    const AttributedString text = AttributedString::fromTextDocument(document);
    EXPECT_EQ(text.string(), QStringLiteral("a\nb"));
    EXPECT_TRUE(text.attributesAt(0).isEmpty());
}
