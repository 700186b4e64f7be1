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

// The weight and slant the dialog gives back on `chosenFamily` when the user leaves the style of `shown`
// as it is: the family's style nearest to them, which may lie a step away from the stored weight, or a
// whole weight away (the regular style of a family without a bold one).
std::pair<int, bool> styleLeftAsShown(const QFont &shown, const QString &chosenFamily)
{
    const QString style = nearestFontStyle(chosenFamily, shown.weight(), shown.italic());
    if (style.isEmpty())
        return {shown.weight(), shown.italic()};
    const QFont untouched = QFontDatabase::font(chosenFamily, style, shown.pointSize());
    return {untouched.weight(), untouched.italic()};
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
    shown.setStyleName(nearestFontStyle(shown.family(), shown.weight(), shown.italic()));
    return shown;
}

Font fontFromFontDialog(const QFont &chosen)
{
    const Font font = Font::fromQFont(chosen);
    return chosen.pointSizeF() > 0 ? font.withSize(chosen.pointSizeF()) : font;
}

// The slant first, then the nearest weight; a family without a style of exactly the weight asked for (semibold,
// say) gives its closest one, never just its first. Of styles equally near, the one with the shortest name
// is the plainest ("Bold" before "Condensed Bold").
QString nearestFontStyle(const QString &family, int weight, bool italic)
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

FontDialogChange::FontDialogChange(const Font &shown, const QFont &chosen)
{
    const QFont shownInDialog = fontDialogFontFor(shown);
    const Font picked = fontFromFontDialog(chosen);
    if (chosen.family() != shownInDialog.family())
        family_ = chosen.family();
    // The dialog lists whole and half sizes; a stored size in between reads as its nearest.
    if (std::abs(picked.pointSize() - shown.pointSize()) >= 0.05)
        pointSize_ = picked.pointSize();
    // A style is changed by the user only where it differs from what the dialog gives without a touch of
    // its style list: a family alone leaves every run its own weight and slant, whatever the first run is.
    const auto [untouchedWeight, untouchedItalic] = styleLeftAsShown(shownInDialog, chosen.family());
    if (chosen.weight() != untouchedWeight)
        weight_ = picked.weight();
    if (chosen.italic() != untouchedItalic)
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
