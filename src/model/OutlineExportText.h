#pragma once

#include "model/ParagraphExportText.h"
#include "platform/Result.h"

namespace qw {

class Chapter;
class Page;
class Section;

// The rich-text export of the outline levels, from which the document's export is assembled (the table of
// contents, then each section's export text):
//   section: "Section <number> - <title>\r" in the table-of-contents title font, a contents list of its
//            chapters (level 1), their pages (level 2) and the pages' top-level paragraphs (level 3), then
//            the export text of each chapter;
//   chapter: "Chapter <number> - <title>\r", a contents list of its pages (level 1), their top-level
//            paragraphs (level 2) and sub-paragraphs (level 3 and deeper), then the export text of each page;
//   page:    "Page - <title>  ...  \t<page number>\r\r" in the page title font, then each top-level
//            paragraph's export (ParagraphExportText) from level 1.
// Contents lines at level k are indented by k × the paragraph indent and carry one left tab stop at 400
// points; chapter and page lines end in "  ...  ", a tab and the page number. Numbers are decimal; an
// absent title is empty.
class OutlineExportText
{
public:
    static constexpr double tabStopLocation = 400.0;

    OutlineExportText(bool exportFlag, const ParagraphStyle &paragraphStyle, const DocumentDefaults &defaults,
                      ItemExportRenderer renderItem);

    // Where the pieces of an export text go, in order; a failure stops the export.
    using PieceSink = std::function<Status(const AttributedString &piece)>;

    AttributedString section(const Section *section) const;
    AttributedString chapter(const Chapter *chapter) const;
    AttributedString page(const Page *page) const;

    // section() and chapter() in pieces, so a long export need not be in memory whole: the heading with
    // its contents list, then each chapter (the same way) or each page. Stops at the first failing piece.
    Status writeSection(const Section *section, const PieceSink &sink) const;
    Status writeChapter(const Chapter *chapter, const PieceSink &sink) const;

    const ParagraphExportText &paragraphs() const { return paragraphs_; }

private:
    // A contents line at `level`: `text` and "\r" in the font, the base style indented by level × indent
    // with the one tab stop.
    AttributedString contentsLine(const QString &text, const Font &font, qint64 level) const;
    // The lines of the sub-paragraphs below `paragraph`, one level deeper each generation.
    void appendSubParagraphLines(const Paragraph *paragraph, qint64 level, const Font &font,
                                 AttributedString &target) const;

    ParagraphExportText paragraphs_;
};

} // namespace qw
