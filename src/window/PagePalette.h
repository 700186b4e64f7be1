#pragma once

#include <QColor>
#include <QPalette>

namespace qw {

// The colours text takes on the page a document window shows. The appearance chooses a palette, but the
// page may be a light paper texture or a colour of the document's own in the dark appearance, or a dark
// colour in the light one: text and links then take the colours that read on the background the page
// actually shows, as contrast between two colours is measured for legibility (relative luminance,
// sRGB): at least 4.5:1 for text and 3:1 for links.
class PagePalette
{
public:
    static constexpr double minimumTextContrast = 4.5;
    static constexpr double minimumLinkContrast = 3.0;

    // From 1:1 (the same luminance) to 21:1 (black on white), whichever colour is lighter.
    static double contrastRatio(const QColor &one, const QColor &other);
    // `color`, or where it reads at less than `minimumContrast` on `background`, the first of its mixtures
    // with black (on a light background) or white (on a dark one) that does.
    static QColor readableOn(const QColor &color, const QColor &background, double minimumContrast);
    // The palette for a page of `background` in the appearance of `scheme`: the scheme's own when its
    // text reads there, else the other appearance's; its text and links then made to read.
    static QPalette forBackground(const QPalette &scheme, const QColor &background);
};

} // namespace qw
