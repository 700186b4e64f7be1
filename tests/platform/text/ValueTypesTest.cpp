/*
 * Checks the value types for fonts, colours and paragraph styles: deriving from a value yields a
 * new one, so a single font can be the start of several independent checks. Unusable input is
 * corrected rather than reported.
 */
#include "platform/text/Color.h"
#include "platform/text/Font.h"
#include "platform/text/ParagraphStyle.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace qw;

TEST(Font, WeightStepsAndTraits)
{
    const Font semibold = Font::systemFont(12, FontWeight::semibold);
    EXPECT_EQ(semibold.lighter().weight(), FontWeight::medium);
    // The ends of the scale hold: ultraLight has nothing lighter, and further down bold() leaves
    // black alone because it is already heavier than bold.
    EXPECT_EQ(Font::systemFont(9, FontWeight::ultraLight).lighter().weight(), FontWeight::ultraLight);
    EXPECT_EQ(semibold.bold().weight(), FontWeight::bold);
    EXPECT_EQ(Font::systemFont(9, FontWeight::black).bold().weight(), FontWeight::black);
    EXPECT_EQ(semibold.unbold().weight(), FontWeight::regular);
    EXPECT_EQ(Font::systemFont(9, FontWeight::light).unbold().weight(), FontWeight::light);
    EXPECT_EQ(semibold.withSize(24).pointSize(), 24);
    EXPECT_EQ(semibold.withSize(-3).pointSize(), 12); // unusable sizes fall back to the default
    EXPECT_EQ(semibold.withFamily(QStringLiteral("DejaVu Serif")).family(), QStringLiteral("DejaVu Serif"));
    EXPECT_TRUE(semibold.isSystemFont());
}

TEST(Font, MetricsAndQFontUsePointsAsLogicalPixels)
{
    const Font font(QStringLiteral("DejaVu Sans"), 20, FontWeight::bold, true);
    EXPECT_LT(font.descender(), 0.0);
    EXPECT_GT(font.ascender(), 0.0);
    const QFont qfont = font.toQFont();
    // Font sizes count logical pixels at 96 per inch, QFont's points 72 per inch, so 20 becomes 20
    // * 72 / 96 = 15.
    EXPECT_DOUBLE_EQ(qfont.pointSizeF(), 15.0);
    EXPECT_EQ(qfont.weight(), QFont::Bold);
    EXPECT_TRUE(qfont.italic());
    EXPECT_EQ(Font::fromQFont(qfont), font);
    EXPECT_EQ(Font::weightFromRawValue(600), FontWeight::semibold);
    // A raw number between two weights gives no weight; it is not rounded to a neighbour.
    EXPECT_FALSE(Font::weightFromRawValue(650));
}

TEST(Color, ComponentsAreClampedAndNamedColoursFixed)
{
    // 1.5 is cut to 1, -1 is raised to 0 and NaN becomes 0, while the alpha of 0.25 is in range
    // and stays.
    const Color color(1.5, -1, NAN, 0.25);
    EXPECT_EQ(color, Color(1, 0, 0, 0.25));
    EXPECT_EQ(Color::system(SystemColor::textBackground), Color(1, 1, 1));
    EXPECT_EQ(Color::system(SystemColor::quaternaryLabel).alpha(), 0.1);
    EXPECT_EQ(Color::system(SystemColor::red).withAlpha(0.3).alpha(), 0.3);
    EXPECT_EQ(Color::fromQColor(Color::system(SystemColor::blue).toQColor()).toQColor(),
              Color::system(SystemColor::blue).toQColor());
}

TEST(ParagraphStyle, DefaultStyleHasTwelveLeftTabsEvery28Points)
{
    const ParagraphStyle style = ParagraphStyle::defaultStyle();
    EXPECT_EQ(style.alignment, TextAlignment::natural);
    ASSERT_EQ(style.tabStops.size(), 12);
    EXPECT_EQ(style.tabStops.front(), (TabStop{TextAlignment::left, 28}));
    // The twelfth stop lies at 12 * 28 = 336.
    EXPECT_EQ(style.tabStops.back(), (TabStop{TextAlignment::left, 336}));
    EXPECT_EQ(int(TextAlignment::justified), 3);
}
