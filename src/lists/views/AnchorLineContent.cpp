/*
 * Gathers what a line about an anchor shows: its fonts, its place in the document, its name, a
 * fitted excerpt and its page number. The static function fills the fields from the anchor and the
 * document's defaults, and locationText later joins the place from them, guided by the two flags.
 */
#include "lists/views/AnchorLineContent.h"

#include "lists/views/FittedExcerpt.h"
#include "model/Chapter.h"
#include "model/LinkTarget.h"
#include "model/Page.h"
#include "model/Paragraph.h"
#include "model/Section.h"
#include "model/settings/DocumentDefaults.h"
#include "model/settings/DocumentDefaultsOf.h"
#include "structure/OutlineLineHelpers.h"

#include <QFontMetricsF>

namespace qw {

QString AnchorLineContent::locationText() const
{
    // Section "2.", chapter "3." and number "4" give "2.3.4"; without a section it is "3.4". The
    // anchor's number appears only with a chapter, so an anchor outside any chapter gives an empty
    // text.
    QString text;
    if (hasSection)
        text += section;
    if (hasChapter)
        text += chapter + number;
    return text;
}

AnchorLineContent AnchorLineContent::of(const LinkTarget &anchor, const OwningDocument *document, double scaleFactor)
{
    const DocumentDefaults &defaults = documentDefaultsOf(document);
    const Font legend = defaults.legendTextFont();
    AnchorLineContent content;
    content.lineFont = scaledTitleFont(defaults.paragraphTitleFont(), scaleFactor).unbold().toQFont();
    content.nameFont = legend.withSize(namePointSize * scaleFactor).toQFont();
    content.excerptFont = legend.withSize(excerptPointSize * scaleFactor).toQFont();

    // Where the anchor lies, along its paragraph's outermost ancestor, page, chapter and section; the
    // chain stops at the first missing link.
    const Paragraph *paragraph = anchor.paragraph();
    const Paragraph *root = paragraph ? paragraph->rootParagraph() : nullptr;
    const Page *page = root ? root->page() : nullptr;
    const Chapter *chapter = page ? page->chapter() : nullptr;
    const Section *section = chapter ? chapter->section() : nullptr;
    content.hasSection = section != nullptr;
    content.hasChapter = chapter != nullptr;
    // A missing section or chapter is stored as "0."; the flags set above keep it out of
    // locationText.
    content.section = QStringLiteral("%1.").arg(section ? section->number() : 0);
    content.chapter = QStringLiteral("%1.").arg(chapter ? chapter->number() : 0);
    content.number = QString::number(anchor.number());
    content.name = anchor.name();
    // The excerpt is measured in excerptFont, so that font has to be set before this.
    content.excerpt = fittedExcerpt(anchor.textExcerpt(), QFontMetricsF(content.excerptFont), excerptMaximumWidth);
    content.pageNumber = QString::number(page ? page->pageNumber() : 0);
    return content;
}

} // namespace qw
