#pragma once

#include "platform/text/AttributedString.h"
#include "platform/text/Font.h"
#include "platform/text/ParagraphStyle.h"

namespace qw {

class OwningDocument;

// The font, paragraph style and ruled-lines setting that the text of a new paragraph or note starts with.
struct NewTextDefaults
{
    // The line height of the fallback style, used when no open document holds the new text.
    static constexpr double fallbackLineHeightMultiple = 1.2;

    Font font;
    ParagraphStyle style;
    bool textLines = true;

    // With a document: its paragraph text font, style and ruled-lines setting (the application's font and
    // style, and ruled lines, where the document has no settings). Without one: the application's paragraph
    // text font, the desktop's default style at line height 1.2, and ruled lines.
    static NewTextDefaults forDocument(const OwningDocument *document);

    // `text` with exactly two attributes over its whole length: the font and the paragraph style.
    AttributedString attributedText(const QString &text) const;
};

} // namespace qw
