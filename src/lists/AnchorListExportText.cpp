/*
 * Builds the anchor list as one attributed string: a title, three appended runs per anchor and a
 * closing line. Fonts come from the defaults of the list's document, while the item lists' helpers
 * supply entry style, entry font and location text, so anchors look like the other lists' entries.
 * The list is read once, in its own order.
 */
#include "lists/AnchorListExportText.h"

#include "lists/ItemListExportText.h"
#include "lists/ListOfLinkTargetsObject.h"
#include "model/LinkTarget.h"
#include "model/Page.h"
#include "model/Paragraph.h"
#include "model/settings/DocumentDefaults.h"
#include "model/settings/DocumentDefaultsOf.h"

namespace qw {

namespace {

// Goes up to the root paragraph first, since the page is asked of the root; a break anywhere in
// the chain ends in 0.
qint64 pageNumberOf(const LinkTarget *anchor)
{
    const Paragraph *paragraph = anchor->paragraph();
    const Paragraph *root = paragraph ? paragraph->rootParagraph() : nullptr;
    const Page *page = root ? root->page() : nullptr;
    return page ? page->pageNumber() : 0;
}

} // namespace

AttributedString AnchorListExportText::attributedList(ListOfLinkTargetsObject &list, const ParagraphStyle &paragraphStyle)
{
    OwningDocument *document = list.document();
    if (!document)
        return {};
    const DocumentDefaults &defaults = documentDefaultsOf(document);
    const ParagraphStyle style = ItemListExportText::entryStyle(paragraphStyle);
    const TextAttributes entry = TextAttributes::withFontAndStyle(ItemListExportText::entryFont(defaults), style);
    const TextAttributes excerpt = TextAttributes::withFontAndStyle(defaults.legendTextFont(), style);

    AttributedString text(QStringLiteral("List of Anchors\r"),
                          TextAttributes::withFontAndStyle(defaults.tocTitleFont(), paragraphStyle));
    for (const LinkTarget *anchor : list.linkTargets()) {
        text.append(AttributedString(
            ItemListExportText::location(anchor->paragraph(), anchor->number()) + QStringLiteral(" - ") + anchor->name(),
            entry));
        text.append(AttributedString(anchor->textExcerpt(), excerpt));
        // The carriage return ends the entry's paragraph, which the two runs before it left open;
        // an anchor on page 12 closes with "  ...  ", a tab, "12" and the return.
        text.append(AttributedString(QStringLiteral("  ...  \t") + QString::number(pageNumberOf(anchor)) + u'\r', entry));
    }
    text.append(AttributedString(QStringLiteral("\r")));
    return text;
}

} // namespace qw
