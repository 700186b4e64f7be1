#pragma once

#include "platform/text/AttributedString.h"
#include "platform/text/TextAttributes.h"

#include <optional>

namespace qw {

// The keys of the placeholder characters (one U+FFFC each) that stand for objects embedded in paragraph
// text; the value is the object's UUID string.
namespace PlaceholderKey {
inline constexpr auto paragraphItem = "ParagraphItem";
inline constexpr auto linkTarget = "LinkTarget";
inline constexpr auto link = "Link";
} // namespace PlaceholderKey

// The one scaling rule of the text system: font sizes and the paragraph-style metrics (line spacing,
// paragraph spacing before and after, the three indents, minimum and maximum line height) are multiplied
// by the factor; everything else keeps its value. A factor of exactly 1.0 gives an unchanged copy.
AttributedString scaleAttributedString(const AttributedString &text, double factor);
// The same rule applied to one attribute dictionary; none stays none.
std::optional<TextAttributes> scaleAttributes(const std::optional<TextAttributes> &attributes, double factor);
ParagraphStyle scaledParagraphStyle(ParagraphStyle style, double factor);

// A copy of the text with "scaled" set to the value over its whole length.
AttributedString markedScaled(AttributedString text, bool scaled);

} // namespace qw
