#pragma once

#include <QFont>
#include <QMetaType>
#include <QString>

#include <optional>

namespace qw {

// The weight steps of a font, lightest first; the values are the usual 100…900 scale.
enum class FontWeight {
    ultraLight = 100,
    thin = 200,
    light = 300,
    regular = 400,
    medium = 500,
    semibold = 600,
    bold = 700,
    heavy = 800,
    black = 900,
};

// A font as the document stores it: family, size in points (= logical pixels), weight and slant.
// An empty family stands for the desktop's system font, resolved only when a QFont is made.
class Font
{
public:
    Font() = default;
    // Sizes that are not finite or not above 0 become the default size 12.
    Font(QString family, double pointSize, FontWeight weight = FontWeight::regular, bool italic = false);

    static Font systemFont(double pointSize, FontWeight weight = FontWeight::regular);
    // The nearest stored form of a QFont (its pixel size, else its point size converted at 96 dpi).
    static Font fromQFont(const QFont &font);
    // The weight step for a raw value of the 100…900 scale, or nothing for any other value.
    static std::optional<FontWeight> weightFromRawValue(int value);

    const QString &family() const { return family_; }
    bool isSystemFont() const { return family_.isEmpty(); }
    double pointSize() const { return pointSize_; }
    FontWeight weight() const { return weight_; }
    bool isItalic() const { return italic_; }

    Font withSize(double pointSize) const;
    Font withFamily(const QString &family) const;
    Font withWeight(FontWeight weight) const;
    Font withItalic(bool italic) const;
    // One weight step lighter; the lightest step stays as it is.
    Font lighter() const;
    // The bold member: every weight below bold becomes bold, heavier ones stay.
    Font bold() const;
    // The upright-weight member: semibold and heavier become regular, lighter ones stay.
    Font unbold() const;

    // Distance from the baseline down to the lowest descent, with the desktop's sign: 0 or negative.
    // Needs a running QGuiApplication (it asks the font database).
    double descender() const;
    // Distance from the baseline up to the highest ascent: 0 or positive. Needs a QGuiApplication.
    double ascender() const;

    QFont toQFont() const;

    friend bool operator==(const Font &, const Font &) = default;

private:
    QString family_;
    double pointSize_ = 12.0;
    FontWeight weight_ = FontWeight::regular;
    bool italic_ = false;
};

} // namespace qw

Q_DECLARE_METATYPE(qw::Font)
