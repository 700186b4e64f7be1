/*
 * Picks the exporter that matches an item's kind and hands it the item as its concrete class,
 * giving nothing for a null item.
 */
#include "items/ItemExportRendering.h"

#include "items/DataTableContent.h"
#include "items/FigureExport.h"
#include "items/FileReferenceFile.h"
#include "items/MovieFile.h"
#include "items/PdfFile.h"
#include "model/DataTable.h"
#include "model/Figure.h"
#include "model/FileReference.h"
#include "model/Movie.h"
#include "model/PDFObject.h"

namespace qw {

std::optional<AttributedString> ItemExportRendering::render(ParagraphItem *item, bool exportFlag,
                                                            const DocumentDefaults &defaults)
{
    if (!item)
        return std::nullopt;
    // The casts are unchecked, so they hold only while kind() names the object's real class. The
    // switch has no default, which lets a compiler that warns about unhandled enumerators point
    // here when a kind is added.
    switch (item->kind()) {
    case ParagraphItemKind::figure:
        return FigureExport::attributedStringForExport(static_cast<Figure *>(item), exportFlag, &defaults);
    case ParagraphItemKind::movie: return MovieFile::attributedStringForExport(static_cast<Movie *>(item), &defaults);
    case ParagraphItemKind::pdfObject: return PdfFile::attributedStringForExport(static_cast<PDFObject *>(item), &defaults);
    case ParagraphItemKind::table:
        return DataTableContent::attributedStringForExport(static_cast<DataTable *>(item), &defaults);
    case ParagraphItemKind::fileReference:
        return FileReferenceFile::attributedStringForExport(static_cast<FileReference *>(item), &defaults);
    }
    // Reached only when the kind matches none of the cases.
    return std::nullopt;
}

} // namespace qw
