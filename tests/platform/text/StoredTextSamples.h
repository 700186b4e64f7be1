/*
 * Builds the rich texts that the stored-form tests encode, decode and compare. The pieces build on
 * one another: cellStyle() extends bodyStyle(), and richText() appends a heading, a body paragraph
 * and a table cell, each made under its own style and then given attributes by range. Ids, sizes
 * and colours are constants, so two calls give equal texts. Tests compare some of these texts with
 * stored fixtures and exact bytes, so a changed character, range or number can break them.
 */
#pragma once

// Rich texts that exercise every part of the stored form of an attributed string: fonts, paragraph styles
// with and without the default tab stops, colours, links, underlines, plain attributes of other keys, the
// three placeholders, images and files, and text-table cells.

#include "platform/text/AttributedString.h"

#include <QUuid>

namespace storedtextsamples {

using namespace qw;

inline ParagraphStyle bodyStyle()
{
    // 1.3 is the one departure from the default style, so the compact form stores this style as a
    // map with lineHeightMultiple alone. It has no exact binary value, and a test looks for its
    // full eight-byte double.
    ParagraphStyle style = ParagraphStyle::defaultStyle();
    style.lineHeightMultiple = 1.3;
    return style;
}

inline ParagraphStyle headingStyle()
{
    // Starts from a bare ParagraphStyle and not from defaultStyle(), and assigns its tab stops
    // outright, so the list holds just these two.
    ParagraphStyle style;
    style.alignment = TextAlignment::center;
    style.paragraphSpacing = 6.5;
    style.paragraphSpacingBefore = 12;
    style.firstLineHeadIndent = 20;
    style.headIndent = 10;
    style.tailIndent = -10;
    style.lineSpacing = 1.5;
    style.minimumLineHeight = 14;
    style.maximumLineHeight = 30;
    style.defaultTabInterval = 36;
    style.tabStops = {{TextAlignment::right, 100.25}, {TextAlignment::center, 200}};
    return style;
}

inline ParagraphStyle cellStyle()
{
    ParagraphStyle style = bodyStyle();
    TextTableBlock block;
    block.table = {QUuid(QStringLiteral("{6f1b7e5c-2d0a-4c4e-9a51-0c8f2a7d3b10}")), 3, TextTableLayout::fixed, 420, {}};
    block.row = 1;
    block.rowSpan = 2;
    block.column = 2;
    block.borderWidth = 0.5;
    block.padding = 2;
    block.backgroundColor = Color(0.9, 0.95, 1.0, 1.0);
    // Sets only its table, so the remaining block fields go through storage at their defaults,
    // next to a block that sets a row, a border and a background.
    TextTableBlock plainBlock;
    plainBlock.table = {QUuid(QStringLiteral("{0a9d3c11-5b8e-4f27-8e3a-6c2d1b0f9e44}")), 1, TextTableLayout::automatic, 0, {}};
    style.textBlocks = {block, plainBlock};
    return style;
}

// Three paragraphs: a heading, a body paragraph with every kind of run, and a table cell with attachments.
inline AttributedString richText()
{
    const Font body = Font::systemFont(10);
    const Font heading(QStringLiteral("DejaVu Serif"), 17.5, FontWeight::semibold);
    AttributedString text(QStringLiteral("A heading\tright\n"), TextAttributes::withFontAndStyle(heading, headingStyle()));

    AttributedString paragraph(QStringLiteral("Body with bold, italic, a link, colour, an item \uFFFC, an anchor \uFFFC "
                                              "and a link \uFFFC; Café 😀.\n"),
                               TextAttributes::withFontAndStyle(body, bodyStyle()));
    const QString &string = paragraph.string();
    // Finds the first occurrence, so "a link" means the one after "italic", at {24, 6}, and not
    // the one before the last placeholder. Positions and lengths count UTF-16 units: the emoji is
    // a surrogate pair, so its range has length 2.
    const auto rangeOf = [&string](const QString &part) { return TextRange{int(string.indexOf(part)), int(part.size())}; };
    paragraph.addAttribute(TextAttributeKey::font, body.bold(), rangeOf(QStringLiteral("bold")));
    paragraph.addAttribute(TextAttributeKey::font, body.withItalic(true), rangeOf(QStringLiteral("italic")));
    paragraph.addAttribute(TextAttributeKey::link, QStringLiteral("https://example.org/a?b=c"), rangeOf(QStringLiteral("a link")));
    paragraph.addAttribute(TextAttributeKey::underline, qint64(1), rangeOf(QStringLiteral("a link")));
    paragraph.addAttribute(TextAttributeKey::foregroundColor, Color(0.8, 0.1, 0.2, 1), rangeOf(QStringLiteral("colour")));
    paragraph.addAttribute(TextAttributeKey::backgroundColor, Color(1, 1, 0, 0.5), rangeOf(QStringLiteral("colour")));
    paragraph.addAttribute(TextAttributeKey::strikethrough, qint64(1), rangeOf(QStringLiteral("Café")));
    // Keys outside TextAttributeKey, with one value of each plain kind: a bool, a negative
    // integer, a double and a string.
    paragraph.addAttribute(QStringLiteral("qwMarked"), true, rangeOf(QStringLiteral("Café")));
    paragraph.addAttribute(QStringLiteral("qwCount"), qint64(-42), rangeOf(QStringLiteral("😀")));
    paragraph.addAttribute(QStringLiteral("qwRatio"), 0.1, rangeOf(QStringLiteral("😀")));
    paragraph.addAttribute(QStringLiteral("qwNote"), QStringLiteral("a note"), rangeOf(QStringLiteral("😀")));
    // Each search starts one past the placeholder before, which ties the three indexes to their
    // order in the text: item, anchor, link.
    const int item = int(string.indexOf(QChar(0xFFFC)));
    const int anchor = int(string.indexOf(QChar(0xFFFC), item + 1));
    const int link = int(string.indexOf(QChar(0xFFFC), anchor + 1));
    paragraph.addAttribute(TextAttributeKey::attachment,
                           TextAttachment::paragraphItem(QUuid(QStringLiteral("{11111111-2222-4333-8444-555555555555}"))),
                           {item, 1});
    paragraph.addAttribute(TextAttributeKey::attachment,
                           TextAttachment::linkTarget(QUuid(QStringLiteral("{21111111-2222-4333-8444-555555555555}"))),
                           {anchor, 1});
    paragraph.addAttribute(TextAttributeKey::attachment,
                           TextAttachment::link(QUuid(QStringLiteral("{31111111-2222-4333-8444-555555555555}"))),
                           {link, 1});
    text.append(paragraph);

    // "Cell " takes 0 to 4, so the placeholders stand at 5, 7, 9 and 11 with spaces between. They
    // take an image and a file, each once with its contents and once by path.
    AttributedString cell(QStringLiteral("Cell \uFFFC \uFFFC \uFFFC \uFFFC"), TextAttributes::withFontAndStyle(body, cellStyle()));
    cell.addAttribute(TextAttributeKey::attachment,
                      TextAttachment::imageWithContents(QByteArray("\x89PNG\r\n\x1a\n", 8), QRectF(0, -2, 16, 12),
                                                        QStringLiteral("dot.png")),
                      {5, 1});
    cell.addAttribute(TextAttributeKey::attachment, TextAttachment::imageAtPath(QStringLiteral("Resources/a.png"), {}), {7, 1});
    cell.addAttribute(TextAttributeKey::attachment,
                      TextAttachment::fileWithContents(QStringLiteral("notes.txt"), QByteArray("some notes")), {9, 1});
    cell.addAttribute(TextAttributeKey::attachment,
                      TextAttachment::fileAtPath(QStringLiteral("paper.pdf"), QStringLiteral("/home/reader/paper.pdf")),
                      {11, 1});
    text.append(cell);
    return text;
}

// A paragraph as most study notes have them: one font and style, with a bold and an italic word.
inline AttributedString typicalParagraph()
{
    const Font body = Font::systemFont(10);
    AttributedString text(QStringLiteral("Most paragraphs hold plain running text with one bold word and one italic word."),
                          TextAttributes::withFontAndStyle(body, bodyStyle()));
    // The two ranges cut the text into five runs, regular, bold, regular, italic, regular, that
    // use only three different attribute sets; the compact form keeps each set once.
    text.addAttribute(TextAttributeKey::font, body.bold(), {36, 4});
    text.addAttribute(TextAttributeKey::font, body.withItalic(true), {58, 6});
    return text;
}

} // namespace storedtextsamples
