/*
 * Builds Color values from raw components, palette names and QColor, and converts them back. Named
 * and QColor input both end in the four-argument constructor, where unitInterval brings each
 * component into 0…1.
 */
#include "platform/text/Color.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace qw {

namespace {

double unitInterval(double component)
{
    // NaN has to be caught before std::clamp, which would return it unchanged because its
    // comparisons are false. Infinities end here too, so +infinity gives 0, not 1.
    if (!std::isfinite(component))
        return 0.0;
    return std::clamp(component, 0.0, 1.0);
}

struct NamedColor
{
    SystemColor name;
    double red, green, blue, alpha;
};

// The one place where the named colours get their values (the light appearance of the desktop palette).
constexpr std::array<NamedColor, 9> namedColors{{
    {SystemColor::red, 1.0, 59 / 255.0, 48 / 255.0, 1.0},
    {SystemColor::blue, 0.0, 122 / 255.0, 1.0, 1.0},
    {SystemColor::gray, 0.5, 0.5, 0.5, 1.0},
    {SystemColor::yellow, 1.0, 204 / 255.0, 0.0, 1.0},
    {SystemColor::text, 0.0, 0.0, 0.0, 1.0},
    {SystemColor::textBackground, 1.0, 1.0, 1.0, 1.0},
    {SystemColor::quaternaryLabel, 0.0, 0.0, 0.0, 0.1},
    {SystemColor::accent, 0.0, 122 / 255.0, 1.0, 1.0},
    {SystemColor::link, 0.0, 104 / 255.0, 218 / 255.0, 1.0},
}};

} // namespace

Color::Color(double red, double green, double blue, double alpha)
    : red_(unitInterval(red)), green_(unitInterval(green)), blue_(unitInterval(blue)), alpha_(unitInterval(alpha))
{
}

Color Color::system(SystemColor name)
{
    const auto entry = std::find_if(namedColors.begin(), namedColors.end(),
                                    [name](const NamedColor &color) { return color.name == name; });
    // The entry is dereferenced next, so every SystemColor enumerator needs a row in namedColors;
    // the order of rows is free.
    Q_ASSERT(entry != namedColors.end());
    return Color(entry->red, entry->green, entry->blue, entry->alpha);
}

Color Color::fromQColor(const QColor &color)
{
    // A QColor may hold HSV, HSL or CMYK, so it is brought to RGB before its components are read.
    const QColor rgb = color.toRgb();
    return Color(rgb.redF(), rgb.greenF(), rgb.blueF(), rgb.alphaF());
}

QColor Color::toQColor() const
{
    return QColor::fromRgbF(float(red_), float(green_), float(blue_), float(alpha_));
}

} // namespace qw
