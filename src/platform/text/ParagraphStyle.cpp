#include "platform/text/ParagraphStyle.h"

#include <QHashFunctions>

namespace qw {

ParagraphStyle ParagraphStyle::defaultStyle()
{
    ParagraphStyle style;
    constexpr int defaultTabStopCount = 12;
    constexpr double defaultTabStopSpacing = 28.0;
    for (int i = 1; i <= defaultTabStopCount; ++i)
        style.tabStops.append({TextAlignment::left, i * defaultTabStopSpacing});
    return style;
}

size_t hashOfNumber(double number, size_t seed)
{
    return ::qHash(number == 0.0 ? 0.0 : number, seed);
}

size_t qHash(const ParagraphStyle &style, size_t seed)
{
    // The lengths and the counts of tab stops and table cells tell styles apart well enough; equal styles
    // still agree on every one of them.
    return qHashMulti(seed, int(style.alignment), hashOfNumber(style.lineSpacing), hashOfNumber(style.lineHeightMultiple),
                      hashOfNumber(style.minimumLineHeight), hashOfNumber(style.maximumLineHeight),
                      hashOfNumber(style.paragraphSpacing), hashOfNumber(style.paragraphSpacingBefore),
                      hashOfNumber(style.firstLineHeadIndent), hashOfNumber(style.headIndent), hashOfNumber(style.tailIndent),
                      style.tabStops.size(), hashOfNumber(style.defaultTabInterval), style.textBlocks.size(),
                      style.textBlocks.isEmpty() ? QUuid() : style.textBlocks.front().table.id);
}

} // namespace qw
