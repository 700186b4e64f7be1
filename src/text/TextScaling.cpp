#include "text/TextScaling.h"

#include <cmath>
#include <vector>

namespace qw {

ParagraphStyle scaledParagraphStyle(ParagraphStyle style, double factor)
{
    style.lineSpacing *= factor;
    style.paragraphSpacing *= factor;
    style.firstLineHeadIndent *= factor;
    style.headIndent *= factor;
    style.tailIndent *= factor;
    style.minimumLineHeight *= factor;
    style.maximumLineHeight *= factor;
    style.paragraphSpacingBefore *= factor;
    return style;
}

namespace {

void scaleInPlace(TextAttributes &attributes, double factor)
{
    // A size that no font can have leaves the run's font as it is.
    if (const std::optional<Font> font = attributes.font()) {
        const double size = font->pointSize() * factor;
        if (std::isfinite(size) && size > 0.0)
            attributes.set(TextAttributeKey::font, font->withSize(size));
    }
    if (const std::optional<ParagraphStyle> style = attributes.paragraphStyle())
        attributes.set(TextAttributeKey::paragraphStyle, scaledParagraphStyle(*style, factor));
}

} // namespace

AttributedString scaleAttributedString(const AttributedString &text, double factor)
{
    if (factor == 1.0)
        return text;
    // The scaled runs are put together once: setting each run's attributes in place would walk every run
    // for each one, which a long text of many runs feels.
    std::vector<std::pair<int, TextAttributes>> runs;
    for (auto [range, attributes] : text.runs()) {
        if (attributes.contains(TextAttributeKey::font) || attributes.contains(TextAttributeKey::paragraphStyle))
            scaleInPlace(attributes, factor);
        runs.emplace_back(range.length, std::move(attributes));
    }
    return AttributedString::fromRuns(text.string(), runs).value_or(text);
}

std::optional<TextAttributes> scaleAttributes(const std::optional<TextAttributes> &attributes, double factor)
{
    if (factor == 1.0 || !attributes)
        return attributes;
    TextAttributes scaled = *attributes;
    scaleInPlace(scaled, factor);
    return scaled;
}

AttributedString markedScaled(AttributedString text, bool scaled)
{
    text.removeAttribute(TextAttributeKey::scaled, text.wholeRange());
    text.addAttribute(TextAttributeKey::scaled, scaled, text.wholeRange());
    return text;
}

} // namespace qw
