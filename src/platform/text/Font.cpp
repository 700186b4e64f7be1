/*
 * Keeps a font as plain values and converts to and from QFont at 96 dpi. The with… methods change
 * a copy and leave the original alone, and lighter, bold and unbold build on withWeight. Metrics
 * are taken from a QFont made afresh by toQFont on each call.
 */
#include "platform/text/Font.h"

#include <QFontMetricsF>
#include <QStringList>

#include <algorithm>
#include <array>
#include <cmath>

namespace qw {

namespace {

// Must stay lightest first: lighter() takes the front entry as its lower end, and
// weightFromRawValue accepts only the values listed here.
constexpr std::array<FontWeight, 9> weightSteps{
    FontWeight::ultraLight, FontWeight::thin,  FontWeight::light, FontWeight::regular, FontWeight::medium,
    FontWeight::semibold,   FontWeight::bold,  FontWeight::heavy, FontWeight::black,
};

constexpr double defaultPointSize = 12.0;

double validSize(double pointSize)
{
    return std::isfinite(pointSize) && pointSize > 0.0 ? pointSize : defaultPointSize;
}

} // namespace

Font::Font(QString family, double pointSize, FontWeight weight, bool italic)
    : family_(std::move(family)), pointSize_(validSize(pointSize)), weight_(weight), italic_(italic)
{
}

Font Font::systemFont(double pointSize, FontWeight weight)
{
    return Font(QString(), pointSize, weight);
}

std::optional<FontWeight> Font::weightFromRawValue(int value)
{
    for (FontWeight step : weightSteps) {
        if (int(step) == value)
            return step;
    }
    return std::nullopt;
}

Font Font::fromQFont(const QFont &font)
{
    // pixelSize() is -1 for a font sized in points; then 9 points become 9 * 96 / 72 = 12.
    const double size = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * 96.0 / 72.0;
    // QFont weights run 100…900 too; take the nearest step.
    const int weight = std::clamp((font.weight() + 50) / 100 * 100, 100, 900);
    // The rounded weight is always a multiple of 100 from 100 to 900, so the lookup cannot come
    // back empty: 449 gives 400, 450 gives 500 and 1000 is clamped to 900.
    return Font(font.family(), size, *weightFromRawValue(weight), font.italic());
}

Font Font::withSize(double pointSize) const
{
    Font font = *this;
    // The field is set directly, past the constructor, so the size check has to be repeated here.
    font.pointSize_ = validSize(pointSize);
    return font;
}

Font Font::withFamily(const QString &family) const
{
    Font font = *this;
    font.family_ = family;
    return font;
}

Font Font::withWeight(FontWeight weight) const
{
    Font font = *this;
    font.weight_ = weight;
    return font;
}

Font Font::withItalic(bool italic) const
{
    Font font = *this;
    font.italic_ = italic;
    return font;
}

Font Font::lighter() const
{
    if (weight_ == weightSteps.front())
        return *this;
    // Subtracting 100 lands on an enumerator because the steps are evenly spaced; the check above
    // keeps ultraLight from reaching 0.
    return withWeight(FontWeight(int(weight_) - 100));
}

Font Font::bold() const
{
    return weight_ < FontWeight::bold ? withWeight(FontWeight::bold) : *this;
}

Font Font::unbold() const
{
    // Does not undo bold(): a light font made bold comes back as regular.
    return weight_ >= FontWeight::semibold ? withWeight(FontWeight::regular) : *this;
}

double Font::descender() const
{
    // Qt measures descent as a positive distance downwards, hence the minus sign.
    return -QFontMetricsF(toQFont()).descent();
}

double Font::ascender() const
{
    return QFontMetricsF(toQFont()).ascent();
}

QFont Font::toQFont() const
{
    // A default QFont carries the application's font, so leaving its family untouched is what
    // resolves an empty family_.
    QFont font;
    if (!family_.isEmpty())
        font.setFamilies(QStringList{family_});
    // A point of the document is a logical pixel; QFont pixel sizes are whole numbers, so keep the
    // fractional size through the point size at 96 dpi.
    font.setPointSizeF(pointSize_ * 72.0 / 96.0);
    font.setWeight(QFont::Weight(int(weight_)));
    font.setItalic(italic_);
    return font;
}

} // namespace qw
