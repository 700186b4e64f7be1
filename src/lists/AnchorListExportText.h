#pragma once

#include "platform/text/AttributedString.h"
#include "platform/text/ParagraphStyle.h"

namespace qw {

class ListOfLinkTargetsObject;

// The list of anchors as rich text, the last part of the document's rich-text export:
//   "List of Anchors\r" in the table-of-contents title font and the given style itself;
//   per anchor, in the list's order: "<section>.<chapter>.<anchor> - <name>" in the entry font, the text
//       around the anchor in the legend font, then "  ...  \t<page>\r" in the entry font;
//   "\r" without attributes.
// Entry font and style are those of the item lists (ItemListExportText). An anchor whose paragraph, page,
// chapter or section is missing gets 0 for each number that cannot be found.
class AnchorListExportText
{
public:
    // Empty when the list's document is gone. Fonts come from the document's settings (the application
    // defaults when it has none).
    static AttributedString attributedList(ListOfLinkTargetsObject &list, const ParagraphStyle &paragraphStyle);
};

} // namespace qw
