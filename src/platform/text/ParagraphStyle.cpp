#include "platform/text/ParagraphStyle.h"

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

} // namespace qw
