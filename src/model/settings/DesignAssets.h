#pragma once

#include "platform/text/Color.h"

namespace qw {

// The fixed colours of ruled text lines: the named system colours red, blue and text, each with an alpha
// of 0.3 so that the lines stay behind the text.
struct DesignAssets
{
    static constexpr double lineAlpha = 0.3;

    static Color redLineColor() { return Color::system(SystemColor::red).withAlpha(lineAlpha); }
    static Color blueLineColor() { return Color::system(SystemColor::blue).withAlpha(lineAlpha); }
    static Color textColorLineColor() { return Color::system(SystemColor::text).withAlpha(lineAlpha); }
};

} // namespace qw
