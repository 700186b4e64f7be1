/*
 * Pins down the exact RTF that a styled text is turned into, from the header with its font and
 * colour tables to paragraphs, links, tables, pictures and file attachments. Most tests build a
 * small attributed string, write it with fixed Helvetica options and compare the body alone; those
 * about colours or the header look at the whole document. Lengths in points come out as twips, 20
 * to the point, and font sizes as half points, which explains most of the expected numbers.
 */
#include "RtfFixtures.h"

#include "platform/text/RtfWriter.h"

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace qw;
using namespace rtffixtures;

namespace {

// Cuts the header off, so a test states only its paragraphs. Font and colour numbers in the result
// still refer to the tables in that header, which need the whole document to be checked.
QByteArray bodyRtf(const AttributedString &text, RtfWriter::Options options = helveticaOptions())
{
    return bodyOf(RtfWriter(options).write(text));
}

} // namespace

TEST(RtfWriter, WholeDocumentWithHeaderFontAndColourTables)
{
    TextAttributes title = attributesWith(TextAttributeKey::font, Font(QStringLiteral("Times"), 14, FontWeight::bold));
    title.set(TextAttributeKey::foregroundColor, Color::system(SystemColor::red));
    AttributedString text(QStringLiteral("Title\r"), title);
    text.append(AttributedString(QStringLiteral("plain")));

    // Helvetica is entry 0 although the title in Times comes first in the text, so the default
    // font does not depend on the content. The lone semicolon in the colour table holds entry 0,
    // which makes the first colour used number 1. The last paragraph has no separator and
    // therefore no \par.
    EXPECT_EQ(RtfWriter(helveticaOptions()).write(text),
              QByteArray("{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n"
                         "{\\fonttbl{\\f0\\fnil\\fcharset0 Helvetica;}{\\f1\\fnil\\fcharset0 Times;}}\n"
                         "{\\colortbl;\\red255\\green59\\blue48;}\n"
                         "{\\*\\generator Quirewright;}\n"
                         "\\paperw11906\\paperh16838\\margl1440\\margr1440\\margt1440\\margb1440\\deftab560\n"
                         "\\pard{\\f1\\fs28\\b\\cf1 Title\\par}\n"
                         "\\pard{\\f0\\fs24 plain}}"));
}

TEST(RtfWriter, EmptyTextIsAnEmptyDocument)
{
    const QByteArray rtf = RtfWriter(helveticaOptions()).write(AttributedString());
    EXPECT_TRUE(rtf.startsWith("{\\rtf1"));
    // A text without characters has no paragraph at all, so not even a \pard is written.
    EXPECT_EQ(bodyOf(rtf), QByteArray());
}

TEST(RtfWriter, EscapesSpecialCharactersAndWritesUnicodeAsSigned16BitUnits)
{
    // Backslash and braces escaped; é as one unit; the emoji U+1F600 as its two surrogates; a tab as a
    // control word; other control characters dropped.
    const AttributedString text(QStringLiteral("a\\b{c}\u00e9") + QString::fromUtf8("\xF0\x9F\x98\x80")
                                + QStringLiteral("\tz\u0001!"));
    EXPECT_EQ(bodyRtf(text), QByteArray("\\pard{\\f0\\fs24 a\\\\b\\{c\\}\\u233?\\u-10179?\\u-8704?\\tab z!}"));
}

TEST(RtfWriter, ParagraphSeparatorsAndLineBreaks)
{
    // CR LF ends one paragraph; U+2029 ends one; U+2028 breaks the line inside a paragraph.
    const AttributedString text(QStringLiteral("one\r\ntwo\u2028three\u2029four\n"));
    // The final line feed closes the last paragraph and opens no empty one after it.
    EXPECT_EQ(bodyRtf(text), QByteArray("\\pard{\\f0\\fs24 one\\par}\n"
                                        "\\pard{\\f0\\fs24 two\\line three\\par}\n"
                                        "\\pard{\\f0\\fs24 four\\par}\n"));
}

TEST(RtfWriter, CharacterFormatting)
{
    // The words are those expected between the opening of the run's group and the space before its
    // text.
    struct Case
    {
        const char *name;
        TextAttributes attributes;
        QByteArray words;
    };
    // Every case is written as a document of its own, so numbering starts afresh: a family other
    // than Helvetica becomes font 1, and the foreground colour is entered before the background.
    // Sizes double, so 10.5 points give \fs21.
    const Case cases[] = {
        {"no font: the system font at 12 points", {}, "\\f0\\fs24"},
        {"semibold is bold, light is not",
         attributesWith(TextAttributeKey::font, Font::systemFont(10.5, FontWeight::semibold)), "\\f0\\fs21\\b"},
        {"light", attributesWith(TextAttributeKey::font, Font::systemFont(9, FontWeight::light)), "\\f0\\fs18"},
        {"italic in a named family",
         attributesWith(TextAttributeKey::font, Font(QStringLiteral("DejaVu Serif"), 12, FontWeight::regular, true)),
         "\\f1\\fs24\\i"},
        {"a family equal to the system font's shares its entry",
         attributesWith(TextAttributeKey::font, Font(QStringLiteral("Helvetica"), 12)), "\\f0\\fs24"},
        {"single underline", attributesWith(TextAttributeKey::underline, qint64(1)), "\\f0\\fs24\\ul"},
        {"double underline", attributesWith(TextAttributeKey::underline, qint64(9)), "\\f0\\fs24\\uldb"},
        {"no underline", attributesWith(TextAttributeKey::underline, qint64(0)), "\\f0\\fs24"},
        {"strikethrough", attributesWith(TextAttributeKey::strikethrough, qint64(1)), "\\f0\\fs24\\strike"},
        {"colours, the background with alpha blended over white",
         attributesWith(TextAttributeKey::backgroundColor, Color(0, 0, 1, 0.5),
                        attributesWith(TextAttributeKey::foregroundColor, Color(0, 0, 1))),
         "\\f0\\fs24\\cf1\\highlight2"},
    };
    for (const Case &entry : cases) {
        EXPECT_EQ(bodyRtf(AttributedString(QStringLiteral("x"), entry.attributes)), "\\pard{" + entry.words + " x}")
            << entry.name;
    }
    // Index 9 is the row with the two colours, the last one; a row inserted before it shifts the
    // index.
    const QByteArray colours =
        RtfWriter(helveticaOptions()).write(AttributedString(QStringLiteral("x"), cases[9].attributes));
    // Blue at half alpha over white leaves red and green at 255 × 0.5 = 127.5, rounded to 128, and
    // blue at 255.
    EXPECT_TRUE(colours.contains("{\\colortbl;\\red0\\green0\\blue255;\\red128\\green128\\blue255;}"))
        << colours.constData();
}

TEST(RtfWriter, ParagraphFormatting)
{
    // The first-line indent is written relative to the head indent: 20 - 10 = 10 points, so \fi200
    // beside \li200. The tail indent of -5 points becomes a right indent of 100 twips. A line
    // height multiple of 1.2 gives 1.2 × 240 = 288 with \slmult1. Tab stops stay in the order of
    // the style, here 28, 400 and 200.5 points, and are not sorted by position.
    ParagraphStyle style;
    style.alignment = TextAlignment::right;
    style.lineHeightMultiple = 1.2;
    style.paragraphSpacingBefore = 6;
    style.paragraphSpacing = 12;
    style.firstLineHeadIndent = 20;
    style.headIndent = 10;
    style.tailIndent = -5;
    style.tabStops = {{TextAlignment::left, 28}, {TextAlignment::right, 400}, {TextAlignment::center, 200.5}};
    const AttributedString text(QStringLiteral("p\r"), attributesWith(TextAttributeKey::paragraphStyle, style));
    EXPECT_EQ(bodyRtf(text), QByteArray("\\pard\\qr\\fi200\\li200\\ri100\\sb120\\sa240\\sl288\\slmult1"
                                        "\\tx560\\tqr\\tx8000\\tqc\\tx4010{\\f0\\fs24 p\\par}\n"));

    // Fixed and minimum line heights; a positive tail indent is a line length from the leading margin.
    ParagraphStyle exact;
    // Equal minimum and maximum heights mean a fixed height, written as a negative number: 15
    // points give \sl-300. The right indent is what the line length leaves of the text width:
    // 11906 - 2 × 1440 = 9026 twips, less 400 × 20 = 8000, is 1026.
    exact.minimumLineHeight = exact.maximumLineHeight = 15;
    exact.tailIndent = 400;
    exact.alignment = TextAlignment::justified;
    EXPECT_EQ(bodyRtf(AttributedString(QStringLiteral("q"), attributesWith(TextAttributeKey::paragraphStyle, exact))),
              QByteArray("\\pard\\qj\\ri1026\\sl-300\\slmult0{\\f0\\fs24 q}"));
    // With a minimum alone the number stays positive, so a line may still grow beyond 15 points.
    ParagraphStyle atLeast;
    atLeast.minimumLineHeight = 15;
    atLeast.alignment = TextAlignment::center;
    EXPECT_EQ(bodyRtf(AttributedString(QStringLiteral("q"), attributesWith(TextAttributeKey::paragraphStyle, atLeast))),
              QByteArray("\\pard\\qc\\sl300\\slmult0{\\f0\\fs24 q}"));
}

TEST(RtfWriter, AnEmptyParagraphKeepsTheFontOfItsSeparator)
{
    // The separator is the only character of the first paragraph, so the size of 20 points can
    // come from nowhere else. Its group holds just \par, and the next paragraph returns to \fs24.
    AttributedString text(QStringLiteral("\r"), attributesWith(TextAttributeKey::font, Font::systemFont(20)));
    text.append(AttributedString(QStringLiteral("a")));
    EXPECT_EQ(bodyRtf(text), QByteArray("\\pard{\\f0\\fs40\\par}\n\\pard{\\f0\\fs24 a}"));
}

TEST(RtfWriter, LinksAreHyperlinkFieldsWithEncodedUrls)
{
    AttributedString text(QStringLiteral("see here, or "));
    // A file link as the lists make it: "file://" and the path, space and all.
    text.addAttribute(TextAttributeKey::link, QStringLiteral("file:///Users/a/My File.pdf"), {4, 4});
    // The link attribute covers the carriage return too, yet \par must end up outside the field,
    // in a group of its own.
    text.append(
        AttributedString(QStringLiteral("there\r"),
                         attributesWith(TextAttributeKey::link, QStringLiteral("https://example.org/a?b=c d"))));
    // A field cannot share a group with the text around it, so the run in the default font is
    // closed before the first link and opened anew after it. Only the address is encoded; the
    // visible text stays as it is.
    EXPECT_EQ(
        bodyRtf(text),
        QByteArray("\\pard{\\f0\\fs24 see }"
                   "{\\field{\\*\\fldinst{HYPERLINK \"file:///Users/a/My%20File.pdf\"}}{\\fldrslt{\\f0\\fs24 here}}}"
                   "{\\f0\\fs24 , or }"
                   "{\\field{\\*\\fldinst{HYPERLINK \"https://example.org/a?b=c%20d\"}}{\\fldrslt{\\f0\\fs24 there}}}"
                   "{\\f0\\fs24\\par}\n"));
}

TEST(RtfWriter, LinkValuesCannotBreakOutOfTheField)
{
    // A quote would end the address early, and braces or backslashes would be read as groups and
    // control words. The value holds all of these, so the field keeps its shape only if they are
    // encoded.
    const QString hostile = QStringLiteral("https://x.org/\"}{\\b evil} \\\\");
    const QString encoded = RtfWriter::encodedLink(hostile);
    EXPECT_FALSE(encoded.contains(u'"'));
    EXPECT_FALSE(encoded.contains(u'{'));
    EXPECT_FALSE(encoded.contains(u'\\'));
    const QByteArray body =
        bodyRtf(AttributedString(QStringLiteral("x"), attributesWith(TextAttributeKey::link, hostile)));
    // The encoded address is compared as a whole, which also shows that the field uses the same
    // encoding as the static method.
    EXPECT_EQ(body, "\\pard{\\field{\\*\\fldinst{HYPERLINK \"" + encoded.toLatin1() + "\"}}{\\fldrslt{\\f0\\fs24 x}}}");
    // Not a URL at all: plain text.
    EXPECT_EQ(RtfWriter::encodedLink(QStringLiteral("   ")), QString());
    // The IPv6 host lacks its closing bracket, so the address cannot be parsed and the result is
    // empty.
    EXPECT_EQ(RtfWriter::encodedLink(QStringLiteral("http://[::1")), QString());
}

TEST(RtfWriter, TableWithBordersPaddingAndHeaderShading)
{
    AttributedString text(QStringLiteral("Intro\r"));
    text.append(
        tableText({{QStringLiteral("A"), QStringLiteral("B")}, {QStringLiteral("1"), QStringLiteral("2")}}, 200));
    text.append(AttributedString(QStringLiteral("End")));

    // Borders of 20 twips are 1 point wide, and the padding of 40 twips is 2 points on each side.
    const QByteArray cell = "\\clbrdrt\\brdrs\\brdrw20\\clbrdrl\\brdrs\\brdrw20\\clbrdrb\\brdrs\\brdrw20"
                            "\\clbrdrr\\brdrs\\brdrw20";
    const QByteArray padding = "\\clpadl40\\clpadfl3\\clpadt40\\clpadft3\\clpadb40\\clpadfb3\\clpadr40\\clpadfr3";
    const QByteArray rtf = RtfWriter(helveticaOptions()).write(text);
    // The quaternary label colour (black at 10 %) over white.
    EXPECT_TRUE(rtf.contains("{\\colortbl;\\red230\\green230\\blue230;}")) << rtf.constData();
    // The content width of 200 points is split into two columns of 100, so the right edges lie at
    // 2000 and 4000 twips. Only the first row carries the shading \clcbpat1 and bold text. A
    // cell's last paragraph ends with \cell in place of \par, and the text after the table starts
    // with a \pard without \intbl.
    EXPECT_EQ(bodyOf(rtf), "\\pard{\\f0\\fs24 Intro\\par}\n"
                           "\\trowd\\trgaph40"
                               + cell + "\\clcbpat1" + padding + "\\cellx2000" + cell + "\\clcbpat1" + padding
                               + "\\cellx4000\n"
                                 "\\pard\\intbl{\\f0\\fs24\\b A\\cell}\n"
                                 "\\pard\\intbl{\\f0\\fs24\\b B\\cell}\n"
                                 "\\row\n"
                                 "\\trowd\\trgaph40"
                               + cell + padding + "\\cellx2000" + cell + padding + "\\cellx4000\n"
                               + "\\pard\\intbl{\\f0\\fs24 1\\cell}\n"
                                 "\\pard\\intbl{\\f0\\fs24 2\\cell}\n"
                                 "\\row\n"
                                 "\\pard{\\f0\\fs24 End}");
}

namespace {

// The right edges of the cells of a one-row table of `columns` columns, as written.
QList<int> cellEdges(int columns, const QList<double> &columnWidths)
{
    // One row is enough, since \cellx is repeated for every row and more rows would repeat the
    // edges.
    const std::vector<std::vector<QString>> row{std::vector<QString>(size_t(columns), QStringLiteral("word"))};
    const QByteArray rtf = RtfWriter(helveticaOptions()).write(tableText(row, 200, columnWidths));
    // Each number is a distance from the table's left edge, not a width; the widths are the
    // differences between neighbours.
    static const QRegularExpression edge(QStringLiteral("\\\\cellx(\\d+)"));
    QList<int> edges;
    for (const QRegularExpressionMatch &match : edge.globalMatch(QString::fromLatin1(rtf)))
        edges.append(match.captured(1).toInt());
    return edges;
}

} // namespace

// A table's columns keep the widths the table states; together wider than the text (9,026 twips on A4 with
// margins of an inch) they are narrowed alike to its width. A table that states none shares its content
// width evenly.
TEST(RtfWriter, TableColumnsKeepTheirWidthsUpToTheTextWidth)
{
    // The edges add up: 100, 150 and 175 points are 2000, 3000 and 3500 twips.
    EXPECT_EQ(cellEdges(3, {100, 50, 25}), (QList<int>{2000, 3000, 3500}));
    // Nine columns of 100 points would need 18000 twips, about twice the text width. Narrowed
    // alike they get 9026 / 9, or about 1002.9 twips each.
    const QList<int> nine = cellEdges(9, QList<double>(9, 100.0));
    ASSERT_EQ(nine.size(), 9);
    EXPECT_EQ(nine.back(), 9026);
    // The edges are whole twips, so single columns may differ by one from their neighbours while
    // the last edge still meets the text width exactly.
    for (qsizetype column = 1; column < nine.size(); ++column)
        EXPECT_NEAR(nine.at(column) - nine.at(column - 1), 1003, 1) << column;
    EXPECT_EQ(cellEdges(2, {}), (QList<int>{2000, 4000}));
    // The column after it begins at twip 1, so 80 points, or 1600 twips, end at 1601.
    EXPECT_EQ(cellEdges(2, {0, 80}), (QList<int>{1, 1601})) << "a column of no width still has one twip";
}

TEST(RtfWriter, TableCellsMissingSpannedOrOutOfRangeLoseNoText)
{
    // Cells given out of order, a cell spanning two columns, a missing cell, a hostile column number and a
    // cell of two paragraphs.
    TextTable table;
    // Every block built below carries this one table, id included, which is what makes the
    // separate paragraphs cells of the same table. The id and the column count must be set before
    // the first cell is made.
    table.id = QUuid::createUuid();
    table.columnCount = 3;
    const auto cell = [&table](const QString &content, int row, int column, int columnSpan = 1, int rowSpan = 1) {
        TextTableBlock block;
        block.table = table;
        block.row = row;
        block.column = column;
        block.columnSpan = columnSpan;
        block.rowSpan = rowSpan;
        ParagraphStyle style;
        style.textBlocks = {block};
        return AttributedString(content, attributesWith(TextAttributeKey::paragraphStyle, style));
    };
    // This cell takes columns 0 and 1 of row 0, and the next one takes column 2 of rows 0 and 1.
    // Row 1 has no cell for column 0.
    AttributedString text = cell(QStringLiteral("wide\r"), 0, 0, 2);
    text.append(cell(QStringLiteral("tall\r"), 0, 2, 1, 2));
    text.append(cell(QStringLiteral("first\rsecond\r"), 1, 1));
    // Clamping puts this cell in column 62, the last of 63, and so raises the stated count of 3
    // columns.
    text.append(cell(QStringLiteral("far\r"), 1, 1000000));

    const QByteArray body = bodyRtf(text);
    // The automatic table shares the text width (9026 twips) among the columns; "far" is clamped into the
    // widest row Word allows (63 columns), which widens the table.
    const QByteArray width = QByteArray::number(9026 / 63);
    // Each column is 9026 / 63 = 143 whole twips wide. The spanning cell ends at 2 × 143 = 286,
    // and the one that starts the vertical merge at 429.
    EXPECT_TRUE(body.startsWith("\\trowd\\trgaph0\\cellx" + QByteArray::number(2 * (9026 / 63)) + "\\clvmgf\\cellx"
                                + QByteArray::number(3 * (9026 / 63))))
        << body.constData();
    // A paragraph inside a cell ends with \par and only the cell's last one with \cell, so "first"
    // and "second" end differently.
    for (const char *content : {"wide\\cell", "tall\\cell", "first\\par", "second\\cell", "far\\cell"})
        EXPECT_TRUE(body.contains(content)) << content << "\n" << body.constData();
    EXPECT_TRUE(body.contains("\\clvmrg\\cellx")) << body.constData();
    // The backslash keeps \trowd from being counted.
    EXPECT_EQ(body.count("\\row"), 2);
    // 60 empty cells in each row, and the continuation of "tall".
    EXPECT_EQ(body.count("\\pard\\intbl\\cell"), 121);
}

TEST(RtfWriter, PicturesAreEmbeddedAsPngAtTheirBounds)
{
    const QByteArray png = pngBytes(2, 1);
    AttributedString text(QStringLiteral("a"));
    // The bounds set the size shown, 40 by 20 points or 800 by 400 twips, while \picw and \pich
    // give the pixels, 2 by 1. The origin of -2 leaves no trace in the output.
    text.append(attachmentText(TextAttachment::imageWithContents(png, QRectF(0, -2, 40, 20))));
    text.append(AttributedString(QStringLiteral("b")));
    // The bytes in hex, 64 to a line.
    QByteArray hex;
    for (qsizetype start = 0; start < png.size(); start += 64)
        hex += png.mid(start, 64).toHex() + '\n';
    // The picture sits inside the run of the text around it; no group is closed for it, unlike for
    // a link.
    EXPECT_EQ(bodyRtf(text),
              "\\pard{\\f0\\fs24 a{\\pict\\pngblip\\picw2\\pich1\\picwgoal800\\pichgoal400\n" + hex + "}b}");
}

// A JPEG goes in byte for byte, its size read from its header; the hex lines end once, also when the
// bytes fill the last line exactly.
TEST(RtfWriter, AJpegPictureIsEmbeddedAsItIs)
{
    QImage image(5, 3, QImage::Format_RGB32);
    image.fill(Qt::green);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(image.save(&buffer, "JPG"));
    // A JPEG may end in padding after its end marker: make the bytes a whole number of lines.
    jpeg.append(QByteArray((64 - jpeg.size() % 64) % 64, '\0'));
    // The outer modulo adds nothing when the size already fits, so this holds for any JPEG size.
    ASSERT_EQ(jpeg.size() % 64, 0);

    // Without bounds a pixel counts as a point, so 5 by 3 pixels give goals of 100 by 60 twips.
    const QByteArray body = bodyRtf(attachmentText(TextAttachment::imageWithContents(jpeg, {}, QStringLiteral("p.jpg"))));
    QByteArray hex;
    for (qsizetype start = 0; start < jpeg.size(); start += 64)
        hex += jpeg.mid(start, 64).toHex() + '\n';
    EXPECT_EQ(body, "\\pard{\\f0\\fs24{\\pict\\jpegblip\\picw5\\pich3\\picwgoal100\\pichgoal60\n" + hex + "}}");
}

TEST(RtfWriter, PicturesFromFilesAndOtherFormats)
{
    QTemporaryDir folder;
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(Qt::blue);
    const QString bmpPath = folder.filePath(QStringLiteral("picture.bmp"));
    ASSERT_TRUE(image.save(bmpPath, "BMP"));

    // A BMP on disk without bounds: converted to PNG, one point per pixel.
    const QByteArray body = bodyRtf(attachmentText(TextAttachment::imageAtPath(bmpPath, {})));
    // The hex digits after the line break are the first four bytes of the PNG signature, which
    // shows that the BMP was converted. The 3 by 2 pixels become 60 by 40 twips.
    EXPECT_TRUE(body.startsWith("\\pard{\\f0\\fs24{\\pict\\pngblip\\picw3\\pich2\\picwgoal60\\pichgoal40\n89504e47"))
        << body.constData();
    // A file attachment holding an image is a picture too.
    EXPECT_TRUE(
        bodyRtf(attachmentText(TextAttachment::fileAtPath(QStringLiteral("p.bmp"), bmpPath))).contains("\\pict"));
}

TEST(RtfWriter, OtherAttachmentsAreLinksToTheirFileAndPlaceholdersAreLeftOut)
{
    const TextAttachment notes = TextAttachment::fileWithContents(QStringLiteral("notes 1.txt"), "plain text");
    AttributedString text(QStringLiteral("a"));
    text.append(attachmentText(notes));
    text.append(attachmentText(TextAttachment::paragraphItem(QUuid::createUuid())));
    text.append(
        attachmentText(TextAttachment::fileAtPath(QStringLiteral("Film.mov"), QStringLiteral("/data/My Film.mov"))));

    // Inside a package: linked relative to TXT.rtf, under the package's file name.
    RtfWriter::Options options = helveticaOptions();
    // The key is the attachment's position in the text: "a" is at 0 and the notes at 1. The film
    // at 3 gets no entry and so keeps the link to its place on disk.
    options.attachmentFileNames.insert(1, QStringLiteral("notes 1.txt"));
    // The film's link uses the file name on disk, while the visible text is the attachment's own
    // name. The paragraph item between the two leaves nothing behind.
    EXPECT_EQ(bodyRtf(text, options),
              QByteArray(
                  "\\pard{\\f0\\fs24 a}"
                  "{\\field{\\*\\fldinst{HYPERLINK \"notes%201.txt\"}}{\\fldrslt{\\f0\\fs24 notes 1.txt}}}"
                  "{\\field{\\*\\fldinst{HYPERLINK \"file:///data/My%20Film.mov\"}}{\\fldrslt{\\f0\\fs24 Film.mov}}}"));
    // Plain RTF: a file without a place on disk is named only.
    EXPECT_TRUE(bodyRtf(text).startsWith("\\pard{\\f0\\fs24 anotes 1.txt}")) << bodyRtf(text).constData();
}

TEST(RtfWriter, BrokenImageDataIsNoPicture)
{
    QByteArray broken = pngBytes(4, 4);
    // Thirty bytes keep the PNG signature and the width and height but end inside the first
    // chunk's checksum. The data still looks like a PNG at its start, yet there is no image to
    // decode.
    broken.truncate(30);
    const QByteArray body =
        bodyRtf(attachmentText(TextAttachment::imageWithContents(broken, {}, QStringLiteral("broken.png"))));
    EXPECT_FALSE(body.contains("\\pict"));
    // The attachment's name takes the picture's place, as plain text within the run.
    EXPECT_EQ(body, QByteArray("\\pard{\\f0\\fs24 broken.png}"));
}
