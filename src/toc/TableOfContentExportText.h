#pragma once

#include "platform/text/AttributedString.h"
#include "platform/text/ParagraphStyle.h"

namespace qw {

class DocumentDefaults;
class TableOfContentObject;

// The table of contents as rich text, the part of the document's rich-text export that follows its
// opening line:
//   "Table of Contents \r"                              the table-of-contents title font, the base style;
//   "Section <n> - <title>  ...  \t<page>\r"            per section (hidden ones too), indent 1;
//   "Chapter <n> - <title>  ...  \t<page>\r"            per chapter, indent 2;
//   "<title>  ...  \t<page>\r"                          per page, indent 3;
//   "<title>\r"                                         per top-level paragraph, at 10 points, indent 4;
//   "\r\r" without attributes;
//   "List of <kind>  ...  \t<page>\r"                   per list page with entries, in reading order;
//   "\r" without attributes.
// Indent k is k × the document's paragraph indent (first line and head); every line but the title has one
// left tab stop at 400 points. Section, chapter and page lines use their title fonts one weight lighter,
// the list lines the page lines' font. Page numbers are those of the reading order, the table of contents
// being page 1.
class TableOfContentExportText
{
public:
    static constexpr double tabStopLocation = 400.0;

    // The outline comes from the object's document, the list lines from that document's page controller;
    // without a document only the title and the separators are written.
    static AttributedString attributedList(const TableOfContentObject &tableOfContent,
                                           const ParagraphStyle &paragraphStyle, const DocumentDefaults &defaults);
};

} // namespace qw
