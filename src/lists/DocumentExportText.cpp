#include "lists/DocumentExportText.h"

#include "items/ItemExportRendering.h"
#include "lists/AnchorListExportText.h"
#include "lists/ItemListExportText.h"
#include "lists/ListOfLinkTargetsObject.h"
#include "lists/ListOfParagraphItemsObject.h"
#include "model/OutlineExportText.h"
#include "model/PageController.h"
#include "model/Section.h"
#include "model/settings/DocumentDefaults.h"
#include "toc/TableOfContentExportText.h"
#include "toc/TableOfContentObject.h"

#include <array>
#include <utility>

namespace qw {

namespace {

// The item lists at the end of the export, in reading order.
constexpr std::array<std::pair<DynamicPageType, ParagraphItemKind>, 5> itemLists = {{
    {DynamicPageType::listOfTables, ParagraphItemKind::table},
    {DynamicPageType::listOfFigures, ParagraphItemKind::figure},
    {DynamicPageType::listOfMovies, ParagraphItemKind::movie},
    {DynamicPageType::listOfPdfs, ParagraphItemKind::pdfObject},
    {DynamicPageType::listOfFileReferences, ParagraphItemKind::fileReference},
}};

void appendTableOfContent(const PageController &pageController, const ParagraphStyle &style,
                          const DocumentDefaults &defaults, AttributedString &text)
{
    const auto *tableOfContent = dynamic_cast<const TableOfContentObject *>(pageController.dynamicPage(DynamicPageType::tableOfContent));
    if (tableOfContent)
        text.append(TableOfContentExportText::attributedList(*tableOfContent, style, defaults));
}

void appendLists(const PageController &pageController, const ParagraphStyle &style, AttributedString &text)
{
    for (const auto &[type, kind] : itemLists) {
        const auto *list = dynamic_cast<const ListOfParagraphItemsObject *>(pageController.dynamicPage(type));
        if (list && list->kind() == kind && !list->items().isEmpty())
            text.append(ItemListExportText::attributedList(*list, style));
    }
    auto *anchors = dynamic_cast<ListOfLinkTargetsObject *>(pageController.dynamicPage(DynamicPageType::listOfLinkTargets));
    if (anchors && !anchors->linkTargets().isEmpty())
        text.append(AnchorListExportText::attributedList(*anchors, style));
}

} // namespace

ParagraphStyle DocumentExportText::sharedParagraphStyle()
{
    ParagraphStyle style = ParagraphStyle::defaultStyle();
    style.lineHeightMultiple = 1.2;
    return style;
}

AttributedString DocumentExportText::attributedString(OwningDocument &document, const Options &options)
{
    const ParagraphStyle style = sharedParagraphStyle();
    const DocumentDefaults fallbackDefaults;
    const DocumentDefaults &defaults = document.documentDefaults() ? *document.documentDefaults() : fallbackDefaults;
    const PageController *pageController = document.pageController();

    TextAttributes firstLine;
    firstLine.set(QString::fromLatin1(TextAttributeKey::paragraphStyle), style);
    AttributedString text(QStringLiteral("\r"), firstLine);
    if (pageController)
        appendTableOfContent(*pageController, style, defaults, text);
    const OutlineExportText outline(options.scaleFigures, style, defaults, ItemExportRendering::renderer());
    for (const Section *section : document.sortedSections())
        text.append(outline.section(section));
    if (pageController)
        appendLists(*pageController, style, text);
    return text;
}

Result<RtfdPackageWriter::Summary> DocumentExportText::writeRichText(OwningDocument &document, const Options &options,
                                                                      const QString &packagePath)
{
    return RtfdPackageWriter().write(attributedString(document, options), packagePath);
}

Result<QStringList> DocumentExportText::writePackage(OwningDocument &document, bool scaleFigures,
                                                     const QString &packagePath)
{
    const Result<RtfdPackageWriter::Summary> written = writeRichText(document, Options{scaleFigures}, packagePath);
    if (!written)
        return written.error();
    return written->unreadableAttachments;
}

} // namespace qw
