#pragma once

#include "platform/text/AttributedString.h"
#include "platform/text/Font.h"
#include "platform/text/ParagraphStyle.h"

#include <QList>

#include <functional>
#include <optional>

namespace qw {

class DocumentDefaults;
class Note;
class Paragraph;
class ParagraphItem;

// How an item embedded in a text is rendered for the export: the items library gives the renderings of the
// five kinds (ItemExportRendering::render); nothing leaves the item out. `exportFlag` is the export's option
// for figures.
using ItemExportRenderer =
    std::function<std::optional<AttributedString>(ParagraphItem *item, bool exportFlag, const DocumentDefaults &defaults)>;

// The rich-text export of paragraphs and notes, from which the document's export is assembled: a
// paragraph's title line, its text with the renderings of its items, its side note, then its
// sub-paragraphs one level deeper, each level indented by the document's paragraph indent. Texts are
// separated by carriage returns (U+000D).
class ParagraphExportText
{
public:
    // `paragraphStyle` is the base style of the export; `renderItem` may be empty (items are left out).
    ParagraphExportText(bool exportFlag, const ParagraphStyle &paragraphStyle, const DocumentDefaults &defaults,
                        ItemExportRenderer renderItem);

    // The paragraph and all its sub-paragraphs, the paragraph at level 0, titles in the document's
    // paragraph title font.
    AttributedString paragraph(const Paragraph *paragraph) const;

    // Appends the paragraph at `level` and its sub-paragraphs (in sort order) at the levels below to
    // `target`. Each paragraph is written once, also when a damaged store links the tree in a circle.
    //   title line: the title (empty when absent) and "\r", with exactly the title font and the base style
    //               indented by level × indent (first line and head);
    //   when the paragraph has a text: its body(), then, when the note's export is not empty, the separator
    //               "\r\r" + 36 hyphens + "\r\r" and the note's export, then "\r\r" (both without attributes).
    void appendParagraph(const Paragraph *paragraph, qint64 level, const Font &titleFont, AttributedString &target) const;

    // The note's text at `level` with its items rendered; empty when the note has no text.
    AttributedString note(const Note *note, qint64 level) const;

    // A copy of `text` whose every paragraph has a style (the desktop's default where the text gives none)
    // indented by level × indent, with each item's rendering inserted in front of its placeholder, from the
    // largest character index down. Items outside the text, deleted ones and those without a rendering are
    // left out.
    AttributedString body(const AttributedString &text, const QList<ParagraphItem *> &items, qint64 level) const;

    double indentPerLevel() const { return indent_; }
    const ParagraphStyle &baseStyle() const { return baseStyle_; }
    bool exportFlag() const { return exportFlag_; }
    const DocumentDefaults &documentDefaults() const { return defaults_; }

    // The line between a paragraph's text and its note's: 36 hyphens between two pairs of carriage returns.
    static QString noteSeparator();

    // The base style with both head indents set.
    static ParagraphStyle indentedStyle(const ParagraphStyle &style, double indent);

private:
    void appendOne(const Paragraph *paragraph, qint64 level, const Font &titleFont, AttributedString &target) const;

    bool exportFlag_;
    ParagraphStyle baseStyle_;
    const DocumentDefaults &defaults_;
    ItemExportRenderer renderItem_;
    double indent_;
};

} // namespace qw
