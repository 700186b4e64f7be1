#pragma once

#include "platform/text/AttributedString.h"

#include <optional>

namespace qw {

class DocumentDefaults;
class Figure;

// A figure as rich text for the document's export: the image as an attachment the size the figure has in
// the document, then its caption "Figure <number>: <legend>".
class FigureExport
{
public:
    // `scaled` attaches a PNG copy scaled to the frame's width (named after the file, with ".png"); otherwise
    // the stored file itself. A figure without a measured image, or whose copy cannot be made, attaches the
    // stored file. Nothing for a figure without an image file name or open document.
    static std::optional<AttributedString> attributedStringForExport(Figure *figure, bool scaled,
                                                                     const DocumentDefaults *defaults);
};

} // namespace qw
