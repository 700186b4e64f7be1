/*
 * Switches font families by rebuilding the text from its attribute runs, either one font run per
 * call or all runs in one pass.
 */
#include "platform/text/FontFamilyChange.h"

namespace qw {

void FontFamilyChange::appendFontRunInFamily(const AttributedString::AttributeRun &run, const QString &family,
                                             const AttributedString &currentText, AttributedString &newText)
{
    AttributedString copy = currentText.substring(run.range);
    if (run.value) {
        // A value that holds something other than a Font is left as it is, and the run is still
        // appended.
        if (const auto *font = std::get_if<Font>(&*run.value))
            copy.addAttribute(QString::fromLatin1(TextAttributeKey::font), font->withFamily(family), copy.wholeRange());
    }
    newText.append(copy);
}

AttributedString FontFamilyChange::textInFamily(const AttributedString &text, const QString &family)
{
    // One walk along the runs: a substring per font run would walk the runs from the start each time.
    const QString fontKey = QString::fromLatin1(TextAttributeKey::font);
    std::vector<std::pair<int, TextAttributes>> runs;
    for (auto [range, attributes] : text.runs()) {
        if (const std::optional<Font> font = attributes.font())
            attributes.set(fontKey, font->withFamily(family));
        // Runs carry only a length, so order places them: lengths 3 and 2 cover characters 0-2 and
        // 3-4. Runs without a font must be added too.
        runs.emplace_back(range.length, std::move(attributes));
    }
    // If no text can be built from the runs, the input comes back with its old fonts.
    return AttributedString::fromRuns(text.string(), runs).value_or(text);
}

} // namespace qw
