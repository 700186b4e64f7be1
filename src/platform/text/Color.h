#pragma once

#include <QColor>
#include <QMetaType>

namespace qw {

// The named colours of the desktop that the application draws with. Each has one fixed RGB value (Color.cpp),
// so stored documents and printed output look the same on every machine.
enum class SystemColor {
    red,
    blue,
    gray,
    yellow,
    text,
    textBackground,
    quaternaryLabel,
    accent,
    link,
};

// An RGBA colour with components from 0 to 1, stored exactly as given.
class Color
{
public:
    constexpr Color() = default;
    // Components outside 0…1 (or not finite) are clamped into that interval.
    Color(double red, double green, double blue, double alpha = 1.0);

    static Color system(SystemColor name);
    static Color fromQColor(const QColor &color);

    double red() const { return red_; }
    double green() const { return green_; }
    double blue() const { return blue_; }
    double alpha() const { return alpha_; }

    Color withAlpha(double alpha) const { return Color(red_, green_, blue_, alpha); }
    QColor toQColor() const;

    friend bool operator==(const Color &, const Color &) = default;

private:
    double red_ = 0.0;
    double green_ = 0.0;
    double blue_ = 0.0;
    double alpha_ = 1.0;
};

} // namespace qw

Q_DECLARE_METATYPE(qw::Color)
