#pragma once

#include "model/ParagraphExportText.h"

namespace qw {

// The renderings of the five item kinds for the document's rich-text export, which the model's export
// texts (ParagraphExportText, OutlineExportText) insert in front of each item's placeholder:
//   figure: FigureExport (the export flag asks for a scaled copy);  movie: MovieFile;  PDF object: PdfFile;
//   data table: DataTableContent;  file reference: FileReferenceFile (always present).
class ItemExportRendering
{
public:
    static std::optional<AttributedString> render(ParagraphItem *item, bool exportFlag, const DocumentDefaults &defaults);

    // render() as the model's renderer.
    static ItemExportRenderer renderer() { return &ItemExportRendering::render; }
};

} // namespace qw
