#include "platform/text/FontDialogChange.h"

#include <QFontDatabase>
#include <QFontInfo>

#include <gtest/gtest.h>

using namespace qw;

namespace {

// What the dialog gives back when the user leaves it on `family` and `style` at `size`.
QFont dialogChoice(const QString &family, const QString &style, double size)
{
    return QFontDatabase::font(family, style, qRound(size));
}

const QString sans = QStringLiteral("DejaVu Sans");
const QString serif = QStringLiteral("DejaVu Serif");
// A family with a regular style alone.
const QString regularOnly = QStringLiteral("DejaVu Math TeX Gyre");

} // namespace

TEST(FontDialogChange, OnlyWhatTheUserChangedInTheDialogIsSet)
{
    const Font boldSans(sans, 12, FontWeight::bold);
    const Font italicSerif(serif, 12, FontWeight::regular, true);
    const struct
    {
        const char *name;
        Font shown;
        QFont chosen;
        std::optional<QString> family;
        std::optional<double> size;
        std::optional<FontWeight> weight;
        std::optional<bool> italic;
    } cases[] = {
        {"nothing changed", boldSans, dialogChoice(sans, QStringLiteral("Bold"), 12), {}, {}, {}, {}},
        {"the size alone", boldSans, dialogChoice(sans, QStringLiteral("Bold"), 16), {}, 16.0, {}, {}},
        {"the family alone, its bold style kept", boldSans, dialogChoice(serif, QStringLiteral("Bold"), 12), serif, {}, {}, {}},
        {"bold taken off", boldSans, dialogChoice(sans, QStringLiteral("Book"), 12), {}, {}, FontWeight::regular, {}},
        {"italic taken off", italicSerif, dialogChoice(serif, QStringLiteral("Book"), 12), {}, {}, {}, false},
        {"bold added to an italic", italicSerif, dialogChoice(serif, QStringLiteral("Bold Italic"), 12), {}, {},
         FontWeight::bold, {}},
        // Shown as the family's nearest style (Bold): left as it is, the stored semibold stays.
        {"a weight between the family's styles", Font(sans, 12, FontWeight::semibold),
         dialogChoice(sans, QStringLiteral("Bold"), 14), {}, 14.0, {}, {}},
        // The dialog goes on asking for the shown style, and a family without it gives its nearest: each
        // run keeps its own weight and slant, whether the first run is bold or plain.
        {"the family alone, without a bold style", boldSans, dialogChoice(regularOnly, QStringLiteral("Bold"), 12),
         regularOnly, {}, {}, {}},
        {"the family alone, without a bold or slanted style", Font(sans, 12, FontWeight::bold, true),
         dialogChoice(regularOnly, QStringLiteral("Bold Oblique"), 12), regularOnly, {}, {}, {}},
        {"the family alone from a plain run", Font(sans, 12), dialogChoice(regularOnly, QStringLiteral("Book"), 12),
         regularOnly, {}, {}, {}},
        {"the family and bold taken off", boldSans, dialogChoice(serif, QStringLiteral("Book"), 12), serif, {},
         FontWeight::regular, {}},
    };
    for (const auto &each : cases) {
        SCOPED_TRACE(each.name);
        const FontDialogChange change(each.shown, each.chosen);
        EXPECT_EQ(change.family(), each.family);
        EXPECT_EQ(change.pointSize(), each.size);
        EXPECT_EQ(change.weight(), each.weight);
        EXPECT_EQ(change.italic(), each.italic);
    }
}

TEST(FontDialogChange, TheSystemFontIsShownAsItsFamilyWhichStaysUnnamedUnlessChosen)
{
    const Font system = Font::systemFont(12, FontWeight::bold);
    const QFont shown = fontDialogFontFor(system);
    EXPECT_EQ(shown.family(), QFontInfo(system.toQFont()).family());
    EXPECT_EQ(shown.pointSizeF(), 12.0) << "The dialog reads a font of N points as N.";

    const FontDialogChange sizeOnly(system, dialogChoice(shown.family(), shown.styleName(), 18));
    EXPECT_FALSE(sizeOnly.family()) << "Choosing a size named the system font's family in the text.";
    EXPECT_EQ(sizeOnly.pointSize(), 18.0);
    EXPECT_FALSE(sizeOnly.weight());
}

TEST(FontDialogChange, TheFormatCarriesTheChangedPartsAtTheShownScale)
{
    const Font shown(sans, 12, FontWeight::bold);
    const QTextCharFormat format = FontDialogChange(shown, dialogChoice(sans, QStringLiteral("Bold"), 16)).charFormat(2.0);
    EXPECT_FALSE(format.hasProperty(QTextFormat::FontFamilies));
    EXPECT_FALSE(format.hasProperty(QTextFormat::FontWeight)) << "An unchanged weight would overwrite every run's own.";
    EXPECT_FALSE(format.hasProperty(QTextFormat::FontItalic));
    // 16 points at twice the size, as Qt's points of 1/72 inch at 96 dots per inch.
    EXPECT_DOUBLE_EQ(format.fontPointSize(), 16 * 2.0 * 72.0 / 96.0);
}
