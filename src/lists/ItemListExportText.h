#pragma once

#include "platform/text/AttributedString.h"
#include "platform/text/ParagraphStyle.h"

namespace qw {

class DocumentDefaults;
class ListOfParagraphItemsObject;
class Paragraph;

// A list of paragraph items as rich text, for the end of the document's rich-text export:
//   "List of Tables\r" (Figures, Movies, PDFs, File References) in the table-of-contents title font and
//       the given style itself;
//   per item "<section>.<chapter>.<item> - <short legend>  ...  \t<page>\r" in the entry font and style;
//   a file reference's line carries the file name between " - " and ": ", linked to the file, and its
//       legend in the legend font;
//   "\r" without attributes.
// The entry font is the table-of-contents title face at the paragraph title size, one weight lighter; the
// entry style is the given one with a single left tab stop at 400 points. A missing link of an item's
// location (paragraph, page, chapter, section) reads 0, as does a missing page number.
class ItemListExportText
{
public:
    static constexpr double tabStopLocation = 400.0;

    // Empty when the list's document is gone. Fonts come from the document's settings (the application
    // defaults when it has none).
    static AttributedString attributedList(const ListOfParagraphItemsObject &list, const ParagraphStyle &paragraphStyle);

    // The pieces the anchor list shares.
    static Font entryFont(const DocumentDefaults &defaults);
    static ParagraphStyle entryStyle(const ParagraphStyle &paragraphStyle);
    // "<section>.<chapter>.<number>": the numbers of the chapter and section of the page that holds the
    // paragraph's root, each 0 when the chain is broken (both without a paragraph).
    static QString location(const Paragraph *paragraph, qint64 number);
};

} // namespace qw
