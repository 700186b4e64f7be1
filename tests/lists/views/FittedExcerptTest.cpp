/*
 * Checks how an excerpt is shortened to fit a line. Widths are measured with the same metrics the
 * function gets, so the cases hold whichever font the system supplies.
 */
#include "lists/views/FittedExcerpt.h"

#include <QFont>
#include <QFontMetricsF>

#include <gtest/gtest.h>

using namespace qw;

namespace {

TEST(FittedExcerpt, EndsAtAWholeWordWithDotsWhenTheLineIsTooShort)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(10);
    const QFontMetricsF metrics(font);
    const QString excerpt = QStringLiteral("...the mitochondrion is the powerhouse of the cell...");
    const double whole = metrics.horizontalAdvance(excerpt);
    struct Case
    {
        double width;
        QString expected;
    };
    const QString cut = QStringLiteral("...the mitochondrion is the...");
    const QString cutInside = QStringLiteral("...the mito");
    // The last width has room for " power" after the cut text but not for "powerhouse", so the
    // result falls back to the last whole word.
    for (const Case &c : {Case{whole, excerpt}, Case{whole + 50, excerpt},
                          Case{metrics.horizontalAdvance(cut) + 1, cut},
                          Case{metrics.horizontalAdvance(cut + QStringLiteral(" power")), cut}}) {
        EXPECT_EQ(fittedExcerpt(excerpt, metrics, c.width), c.expected) << c.width;
    }
    // A first word longer than the line is cut inside it, still with the dots.
    const double narrowWidth = metrics.horizontalAdvance(cutInside + QStringLiteral("..."));
    // The width was measured with "the " in front, so "...mito..." fits with room to spare.
    const QString narrow = fittedExcerpt(QStringLiteral("...mitochondrion..."), metrics, narrowWidth);
    EXPECT_TRUE(narrow.startsWith(QStringLiteral("...mito"))) << narrow.toStdString();
    EXPECT_TRUE(narrow.endsWith(QStringLiteral("..."))) << narrow.toStdString();
    EXPECT_LE(metrics.horizontalAdvance(narrow), narrowWidth);
}

} // namespace
