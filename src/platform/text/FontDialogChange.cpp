#include "platform/text/FontDialogChange.h"

#include "platform/text/AttributedString.h"

#include <QFontDatabase>
#include <QFontInfo>

#include <cmath>
#include <cstdlib>
#include <limits>

namespace qw {

namespace {

// Whether `style` of `family` slants; fonts that name their slant "Oblique" do not always say so.
bool isSlantedStyle(const QString &family, const QString &style)
{
    return QFontDatabase::italic(family, style) || style.contains(QStringLiteral("Oblique"), Qt::CaseInsensitive);
}

// The style of `family` that comes nearest to the weight and slant asked for; the dialog otherwise falls
// back on the family's first style when no style has exactly that weight (semibold, say). Of styles
// equally near, the one with the shortest name is the plainest ("Bold" before "Condensed Bold").
QString nearestStyle(const QString &family, int weight, bool italic)
{
    QString nearest;
    qsizetype nearestDistance = std::numeric_limits<qsizetype>::max();
    for (const QString &style : QFontDatabase::styles(family)) {
        const qsizetype distance = std::abs(QFontDatabase::weight(family, style) - weight) * 100
                                   + (isSlantedStyle(family, style) == italic ? 0 : 1000000) + style.size();
        if (distance < nearestDistance) {
            nearest = style;
            nearestDistance = distance;
        }
    }
    return nearest;
}

// The weight and slant the dialog gives back for `shown` when the user leaves its style as it is: those
// of the style it shows, which may lie a step away from the stored weight.
std::pair<int, bool> shownStyle(const QFont &shown)
{
    if (shown.styleName().isEmpty() || !QFontDatabase::styles(shown.family()).contains(shown.styleName()))
        return {shown.weight(), shown.italic()};
    return {QFontDatabase::weight(shown.family(), shown.styleName()), isSlantedStyle(shown.family(), shown.styleName())};
}

} // namespace

QFont fontDialogFontFor(const Font &font)
{
    QFont shown = font.toQFont();
    shown.setPointSizeF(font.pointSize());
    // The dialog lists real families: the system font is shown as the family it stands for, so that
    // its weight appears among that family's styles instead of a generic name's "Normal".
    if (font.isSystemFont())
        shown.setFamily(QFontInfo(shown).family());
    shown.setStyleName(nearestStyle(shown.family(), shown.weight(), shown.italic()));
    return shown;
}

Font fontFromFontDialog(const QFont &chosen)
{
    const Font font = Font::fromQFont(chosen);
    return chosen.pointSizeF() > 0 ? font.withSize(chosen.pointSizeF()) : font;
}

FontDialogChange::FontDialogChange(const Font &shown, const QFont &chosen)
{
    const QFont shownInDialog = fontDialogFontFor(shown);
    const Font picked = fontFromFontDialog(chosen);
    if (chosen.family() != shownInDialog.family())
        family_ = chosen.family();
    // The dialog lists whole and half sizes; a stored size in between reads as its nearest.
    if (std::abs(picked.pointSize() - shown.pointSize()) >= 0.05)
        pointSize_ = picked.pointSize();
    const auto [shownWeight, shownItalic] = shownStyle(shownInDialog);
    if (chosen.weight() != shownWeight)
        weight_ = picked.weight();
    if (chosen.italic() != shownItalic)
        italic_ = chosen.italic();
}

QTextCharFormat FontDialogChange::charFormat(double scaleFactor) const
{
    QTextCharFormat format;
    if (family_)
        format.setFontFamilies(QStringList{*family_});
    if (pointSize_) {
        // Shown text holds its sizes in Qt's points at the window's scale; the conversion is the text
        // document's own.
        TextAttributes sized;
        sized.set(TextAttributeKey::font, Font(QString(), *pointSize_ * scaleFactor));
        format.setFontPointSize(AttributedString::charFormatFor(sized).fontPointSize());
    }
    if (weight_)
        format.setFontWeight(int(*weight_));
    if (italic_)
        format.setFontItalic(*italic_);
    return format;
}

} // namespace qw
