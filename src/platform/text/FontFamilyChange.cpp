#include "platform/text/FontFamilyChange.h"

namespace qw {

void FontFamilyChange::appendFontRunInFamily(const AttributedString::AttributeRun &run, const QString &family,
                                             const AttributedString &currentText, AttributedString &newText)
{
    AttributedString copy = currentText.substring(run.range);
    if (run.value) {
        if (const auto *font = std::get_if<Font>(&*run.value))
            copy.addAttribute(QString::fromLatin1(TextAttributeKey::font), font->withFamily(family), copy.wholeRange());
    }
    newText.append(copy);
}

AttributedString FontFamilyChange::textInFamily(const AttributedString &text, const QString &family)
{
    AttributedString changed;
    for (const AttributedString::AttributeRun &run : text.runsOf(QString::fromLatin1(TextAttributeKey::font)))
        appendFontRunInFamily(run, family, text, changed);
    return changed;
}

} // namespace qw
