#pragma once

#include "platform/text/AttributedString.h"

#include <QString>

namespace qw {

// Moves the fonts of a text to another font family, as the preferences do with every paragraph's and
// note's text when the user picks a new family. Each font keeps its size, weight and slant; the desktop
// picks the family's matching face when the text is shown.
class FontFamilyChange
{
public:
    // One step of the change: appends the characters of `run` (a run of the font attribute of
    // `currentText`) to `newText` with every other attribute they carry. A run with a font gets that font
    // in `family`; a run without a font is appended unchanged, so no character is lost.
    static void appendFontRunInFamily(const AttributedString::AttributeRun &run, const QString &family,
                                      const AttributedString &currentText, AttributedString &newText);

    // The whole text with its fonts in `family`: what the step above gives for every font run, in order.
    static AttributedString textInFamily(const AttributedString &text, const QString &family);
};

} // namespace qw
