#pragma once

#include "platform/text/AttributedString.h"
#include "platform/text/Font.h"

#include <QString>

namespace qw {

class DocumentDefaults;
class ParagraphItem;

// The pieces the rich-text exports of items share: the document's legend and table fonts (the
// application's when there are no document settings), the caption line "Figure 3: legend" with its head in
// bold, and the attachment line of an item.
class ItemCaption
{
public:
    static Font legendFont(const DocumentDefaults *defaults);
    static Font tableFieldFont(const DocumentDefaults *defaults);

    // `label` and the item's number followed by ": " in the bold legend font, then the legend in the legend
    // font.
    static AttributedString caption(const QString &label, const ParagraphItem *item, const DocumentDefaults *defaults);

    // A carriage return, the attachment's object replacement character and a carriage return.
    static AttributedString attachmentLine(const TextAttachment &attachment);
};

} // namespace qw
