#include "window/FontDialog.h"

#include "platform/text/FontDialogChange.h"
#include "window/FontDialogTestSupport.h"

#include <QFontDatabase>

#include <gtest/gtest.h>

namespace qw::test {
namespace {

const QString regularOnly = QStringLiteral("DejaVu Math TeX Gyre");

const struct
{
    const char *name;
    FontWeight weight;
    bool italic;
} shownStyles[] = {
    {"plain", FontWeight::regular, false},
    {"bold", FontWeight::bold, false},
    {"italic", FontWeight::regular, true},
    {"bold italic", FontWeight::bold, true},
};

// Whether `family` has a style of exactly `weight` and slant.
bool hasStyle(const QString &family, FontWeight weight, bool italic)
{
    for (const QString &style : QFontDatabase::styles(family)) {
        const QFont font = QFontDatabase::font(family, style, 12);
        if (font.weight() == int(weight) && font.italic() == italic)
            return true;
    }
    return false;
}

// Every installed family, from one to the next, gives back the shown text's weight and slant wherever the
// family has them, and a change of the family alone: also from a family with a regular style only, after
// which the dialog left to itself selected whatever style the next family listed first (an italic one).
TEST(FontDialogTest, FamiliesAloneKeepTheShownWeightAndSlant)
{
    const QStringList families = QFontDatabase::families();
    for (const QString &installed : {QStringLiteral("DejaVu Sans"), QStringLiteral("DejaVu Serif"), regularOnly})
        ASSERT_TRUE(families.contains(installed))
            << installed.toStdString() << " is not installed (scripts/install-deps.sh)";
    for (const auto &style : shownStyles) {
        SCOPED_TRACE(style.name);
        const Font shown(QString(), 12, style.weight, style.italic);
        FontDialog dialog;
        dialog.showFont(fontDialogFontFor(shown));
        dialog.show();
        for (const QString &first : families) {
            if (!clickInFontDialog(dialog, first))
                continue; // a family the dialog does not list
            for (const QString &second : families) {
                if (!clickInFontDialog(dialog, second))
                    continue;
                const std::string path = first.toStdString() + " then " + second.toStdString();
                const FontDialogChange change(shown, dialog.currentFont());
                EXPECT_FALSE(change.weight()) << path;
                EXPECT_FALSE(change.italic()) << path;
                if (hasStyle(second, style.weight, style.italic)) {
                    EXPECT_EQ(dialog.currentFont().weight(), int(style.weight)) << path;
                    EXPECT_EQ(dialog.currentFont().italic(), style.italic) << path;
                }
            }
        }
    }
}

// A style the user picks is what the dialog keeps through the families picked after it, and what counts as
// changed; one picked after the families counts as well.
TEST(FontDialogTest, AStylePickedByTheUserIsKeptThroughTheFamilies)
{
    const QString sans = QStringLiteral("DejaVu Sans");
    const QString serif = QStringLiteral("DejaVu Serif");
    const struct
    {
        const char *name;
        Font shown;
        QStringList clicks;
        std::optional<FontWeight> weight;
        std::optional<bool> italic;
    } cases[] = {
        {"bold put on", Font(sans, 12), {QStringLiteral("Bold"), regularOnly, serif}, FontWeight::bold, {}},
        {"bold taken off", Font(sans, 12, FontWeight::bold), {QStringLiteral("Book"), regularOnly, serif},
         FontWeight::regular, {}},
        {"italic as the next family's oblique", Font(serif, 12), {QStringLiteral("Italic"), regularOnly, sans}, {},
         true},
        {"a style picked last", Font(sans, 12), {regularOnly, serif, QStringLiteral("Bold Italic")}, FontWeight::bold,
         true},
    };
    for (const auto &each : cases) {
        SCOPED_TRACE(each.name);
        FontDialog dialog;
        dialog.showFont(fontDialogFontFor(each.shown));
        dialog.show();
        for (const QString &entry : each.clicks)
            ASSERT_TRUE(clickInFontDialog(dialog, entry)) << entry.toStdString();
        const FontDialogChange change(each.shown, dialog.currentFont());
        EXPECT_EQ(change.weight(), each.weight);
        EXPECT_EQ(change.italic(), each.italic);
    }
}

} // namespace
} // namespace qw::test
