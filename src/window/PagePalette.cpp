/*
 * Measures contrast by relative luminance and adapts a palette to a background. forBackground()
 * first chooses between the scheme and the other appearance by their text contrast, then passes
 * the text and link colours through readableOn(), which changes only those that fall short.
 */
#include "window/PagePalette.h"

#include "window/ColorSchemePalette.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace qw {

namespace {

// Each channel is made linear before weighting. The weights add up to 1, so black gives 0 and
// white 1; alpha plays no part.
double relativeLuminance(const QColor &color)
{
    const auto linear = [](double channel) {
        return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    const QColor rgb = color.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) + 0.0722 * linear(rgb.blueF());
}

bool readsDarkOn(const QColor &background)
{
    // Where black and white read equally well: above it black reads better.
    return PagePalette::contrastRatio(Qt::black, background) >= PagePalette::contrastRatio(Qt::white, background);
}

QPalette otherAppearance(const QPalette &scheme)
{
    const bool schemeIsDark = scheme.color(QPalette::Window).lightnessF() < 0.5;
    // Where no palette is returned for the scheme, the given one comes back, and forBackground()
    // then sees no gain and keeps it.
    return schemeIsDark ? lightSchemePalette() : paletteForColorScheme(2).value_or(scheme);
}

} // namespace

double PagePalette::contrastRatio(const QColor &one, const QColor &other)
{
    const double a = relativeLuminance(one);
    const double b = relativeLuminance(other);
    // The 0.05 keeps the divisor above zero: black on white gives 1.05 / 0.05 = 21.
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

QColor PagePalette::readableOn(const QColor &color, const QColor &background, double minimumContrast)
{
    if (contrastRatio(color, background) >= minimumContrast)
        return color;
    // Black or white reads at 4.58:1 at least on any background, so the mixture reaches the contrast
    // asked for (up to that) before it becomes black or white itself.
    const QColor target = readsDarkOn(background) ? QColor(Qt::black) : QColor(Qt::white);
    const QColor from = color.toRgb();
    constexpr int steps = 20;
    QColor mixed = target;
    // Small steps stop near the original colour. Grey 128 on white reads at about 3.9:1; for 4.5:1
    // the first step gives about 4.3 and the second about 4.7, so the mixture ends at 10% black.
    for (int step = 1; step <= steps; ++step) {
        const double share = double(step) / steps;
        mixed = QColor::fromRgbF(float(from.redF() + (target.redF() - from.redF()) * share),
                                 float(from.greenF() + (target.greenF() - from.greenF()) * share),
                                 float(from.blueF() + (target.blueF() - from.blueF()) * share), from.alphaF());
        if (contrastRatio(mixed, background) >= minimumContrast)
            break;
    }
    return mixed;
}

QPalette PagePalette::forBackground(const QPalette &scheme, const QColor &background)
{
    QPalette page = scheme;
    const double schemeContrast = contrastRatio(scheme.color(QPalette::Text), background);
    if (schemeContrast < minimumTextContrast) {
        const QPalette other = otherAppearance(scheme);
        // The other appearance must read strictly better; where both fall short, the better one is
        // the start for the mixing below.
        if (contrastRatio(other.color(QPalette::Text), background) > schemeContrast)
            page = other;
    }
    const std::pair<QPalette::ColorRole, double> readableRoles[] = {
        {QPalette::Text, minimumTextContrast},
        {QPalette::WindowText, minimumTextContrast},
        {QPalette::Link, minimumLinkContrast},
        {QPalette::LinkVisited, minimumLinkContrast},
    };
    // The disabled group is left out, so disabled text keeps the colours of the chosen palette.
    for (const auto &[role, minimum] : readableRoles)
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
            page.setColor(group, role, readableOn(page.color(group, role), background, minimum));
    return page;
}

} // namespace qw
