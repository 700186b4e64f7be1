/*
 * Puts the document's rich text together from pieces and passes each to a sink in reading order.
 * writePieces() is the one place that sets this order; attributedString() runs it with a sink that
 * collects in memory, writeRichText() with the package writer's. A sink's failure travels back as
 * a Status through each helper and ends the export at that piece. writePackage() wraps
 * writeRichText() for callers that need only the unreadable attachments.
 */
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
#include "model/settings/DocumentDefaultsOf.h"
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

// A document without this page is no error: the default Status counts as success, and the export
// goes on with the sections.
Status writeTableOfContent(const PageController &pageController, const ParagraphStyle &style,
                           const DocumentDefaults &defaults, const RtfdPackageWriter::TextSink &sink)
{
    const auto *tableOfContent = dynamic_cast<const TableOfContentObject *>(pageController.dynamicPage(DynamicPageType::tableOfContent));
    if (!tableOfContent)
        return {};
    return sink(TableOfContentExportText::attributedList(*tableOfContent, style, defaults));
}

Status writeLists(const PageController &pageController, const ParagraphStyle &style,
                  const RtfdPackageWriter::TextSink &sink)
{
    for (const auto &[type, kind] : itemLists) {
        const auto *list = dynamic_cast<const ListOfParagraphItemsObject *>(pageController.dynamicPage(type));
        // Skipping an empty list keeps its title out of the export as well; the kind must match
        // too, so that a list of another kind is not exported in this place.
        if (!list || list->kind() != kind || list->items().isEmpty())
            continue;
        if (const Status written = sink(ItemListExportText::attributedList(*list, style)); !written)
            return written;
    }
    // Anchors are handled apart from the table above because their list is of another class and
    // has its own text builder. The pointer is not const, as attributedList() takes the list by
    // non-const reference.
    auto *anchors = dynamic_cast<ListOfLinkTargetsObject *>(pageController.dynamicPage(DynamicPageType::listOfLinkTargets));
    if (!anchors || anchors->linkTargets().isEmpty())
        return {};
    return sink(AnchorListExportText::attributedList(*anchors, style));
}

} // namespace

ParagraphStyle DocumentExportText::sharedParagraphStyle()
{
    ParagraphStyle style = ParagraphStyle::defaultStyle();
    style.lineHeightMultiple = 1.2;
    return style;
}

// Holds the whole text in memory, unlike writeRichText(), which passes the pieces on one at a
// time.
AttributedString DocumentExportText::attributedString(OwningDocument &document, const Options &options)
{
    AttributedString text;
    const auto append = [&text](const AttributedString &piece) {
        text.append(piece);
        return Status();
    };
    // Appending never fails, so neither can the writing.
    (void)writePieces(document, options, append);
    return text;
}

Status DocumentExportText::writePieces(OwningDocument &document, const Options &options,
                                       const RtfdPackageWriter::TextSink &sink)
{
    const ParagraphStyle style = sharedParagraphStyle();
    const DocumentDefaults &defaults = documentDefaultsOf(&document);
    const PageController *pageController = document.pageController();

    // The first line carries the shared paragraph style but sets no font.
    TextAttributes firstLine;
    firstLine.set(QString::fromLatin1(TextAttributeKey::paragraphStyle), style);
    if (const Status written = sink(AttributedString(QStringLiteral("\r"), firstLine)); !written)
        return written;
    // The page controller is needed only for the table of contents and the lists, so it is tested
    // here and again after the sections, which are written either way.
    if (pageController) {
        if (const Status written = writeTableOfContent(*pageController, style, defaults, sink); !written)
            return written;
    }
    // One outline writer serves all sections, so style, defaults, figure scaling and item renderer
    // are the same throughout.
    const OutlineExportText outline(options.scaleFigures, style, defaults, ItemExportRendering::renderer());
    for (const Section *section : document.sortedSections()) {
        if (const Status written = outline.writeSection(section, sink); !written)
            return written;
    }
    if (pageController)
        return writeLists(*pageController, style, sink);
    return {};
}

Result<RtfdPackageWriter::Summary> DocumentExportText::writeRichText(OwningDocument &document, const Options &options,
                                                                      const QString &packagePath)
{
    // The lambda captures document and options by reference, so it must not be kept beyond this
    // call.
    const auto pieces = [&](const RtfdPackageWriter::TextSink &sink) { return writePieces(document, options, sink); };
    return RtfdPackageWriter().writePieces(pieces, packagePath);
}

Result<QStringList> DocumentExportText::writePackage(OwningDocument &document, bool scaleFigures,
                                                     const QString &packagePath)
{
    const Result<RtfdPackageWriter::Summary> written = writeRichText(document, Options{scaleFigures}, packagePath);
    if (!written)
        return written.error();
    // Attachments that could not be read do not make the export fail: the result is a success
    // whose list names them, and an empty list means none were reported. An error is returned only
    // when the writing itself failed.
    return written->unreadableAttachments;
}

} // namespace qw
