/*
 * Checks the change of font family over a whole AttributedString, where size, weight, slant, links
 * and text without a font must survive. textInFamily does the change in one call, while
 * appendFontRunInFamily does it for one font run and appends the result to a text the caller
 * holds. Feeding it each run from runsOf, in order, must build the same text as the single call.
 * Expected texts are assembled by hand and compared as a whole, so a lost attribute or a misplaced
 * run shows up.
 */
#include "platform/text/FontFamilyChange.h"

#include <gtest/gtest.h>

using namespace qw;

namespace {

// A missing font or an empty link leaves its key out altogether, which is how the tests make runs
// that have no font attribute.
TextAttributes attributes(std::optional<Font> font, const QString &link = QString())
{
    TextAttributes result;
    if (font)
        result.set(TextAttributeKey::font, *font);
    if (!link.isEmpty())
        result.set(TextAttributeKey::link, link);
    return result;
}

} // namespace

TEST(FontFamilyChange, EveryFontMovesToTheFamilyKeepingSizeWeightSlantAndTheOtherAttributes)
{
    const Font bold(QStringLiteral("DejaVu Serif"), 14, FontWeight::bold);
    const Font italic(QStringLiteral("DejaVu Sans Mono"), 9, FontWeight::light, true);
    AttributedString text(QStringLiteral("Bold "), attributes(bold));
    text.append(AttributedString(QStringLiteral("linked "), attributes(bold, QStringLiteral("https://example.org"))));
    text.append(AttributedString(QStringLiteral("italic"), attributes(italic)));

    const AttributedString changed = FontFamilyChange::textInFamily(text, QStringLiteral("DejaVu Sans"));

    // withFamily is applied to the original fonts, so 14 point bold and 9 point light italic must
    // each come through with nothing but the family replaced.
    AttributedString expected(QStringLiteral("Bold "), attributes(bold.withFamily(QStringLiteral("DejaVu Sans"))));
    expected.append(AttributedString(QStringLiteral("linked "), attributes(bold.withFamily(QStringLiteral("DejaVu Sans")),
                                                                          QStringLiteral("https://example.org"))));
    expected.append(AttributedString(QStringLiteral("italic"), attributes(italic.withFamily(QStringLiteral("DejaVu Sans")))));
    EXPECT_EQ(changed, expected);
}

TEST(FontFamilyChange, RunsWithoutAFontAreKeptUnchangedInTheirPlace)
{
    const Font font = Font::systemFont(12);
    AttributedString text(QStringLiteral("no font "), attributes(std::nullopt, QStringLiteral("https://a.example")));
    text.append(AttributedString(QStringLiteral("set"), attributes(font)));
    text.append(AttributedString(QStringLiteral(" plain")));

    const AttributedString changed = FontFamilyChange::textInFamily(text, QStringLiteral("DejaVu Serif"));

    AttributedString expected(QStringLiteral("no font "), attributes(std::nullopt, QStringLiteral("https://a.example")));
    expected.append(AttributedString(QStringLiteral("set"), attributes(font.withFamily(QStringLiteral("DejaVu Serif")))));
    expected.append(AttributedString(QStringLiteral(" plain")));
    EXPECT_EQ(changed, expected);
    // An empty text has no runs to visit and must come back empty.
    EXPECT_TRUE(FontFamilyChange::textInFamily(AttributedString(), QStringLiteral("DejaVu Serif")).isEmpty());
}

TEST(FontFamilyChange, TheWholeTextEqualsEveryStepInTurn)
{
    // Two families of one size become one run; a link inside a font run and a run without a font stay apart.
    AttributedString text(QStringLiteral("serif "), attributes(Font(QStringLiteral("DejaVu Serif"), 12)));
    text.append(AttributedString(QStringLiteral("sans "), attributes(Font(QStringLiteral("DejaVu Sans"), 12))));
    text.append(AttributedString(QStringLiteral("link "), attributes(Font(QStringLiteral("DejaVu Sans"), 12),
                                                                    QStringLiteral("https://example.org"))));
    text.append(AttributedString(QStringLiteral("none ")));
    text.append(AttributedString(QStringLiteral("bold"), attributes(Font::systemFont(12, FontWeight::bold))));

    AttributedString stepped;
    // Runs are split by font alone: "sans " and "link " share one, so five pieces give four runs.
    // The step therefore receives the source text as well, from which the link inside the run can
    // be kept. The run without a font must be visited too, or "none " would be missing from the
    // result.
    for (const AttributedString::AttributeRun &run : text.runsOf(QString::fromLatin1(TextAttributeKey::font)))
        FontFamilyChange::appendFontRunInFamily(run, QStringLiteral("Mono"), text, stepped);
    EXPECT_EQ(FontFamilyChange::textInFamily(text, QStringLiteral("Mono")), stepped);
}

TEST(FontFamilyChange, OneStepAppendsOnlyItsRun)
{
    AttributedString text(QStringLiteral("ab"), attributes(Font::systemFont(10)));
    text.append(AttributedString(QStringLiteral("cd"), attributes(Font::systemFont(20))));
    const std::vector<AttributedString::AttributeRun> runs = text.runsOf(QString::fromLatin1(TextAttributeKey::font));
    // runs[1] is indexed below, so a wrong count must stop the test first.
    ASSERT_EQ(runs.size(), 2u);

    // The target already holds one character, so "cd" moves from position 2 in the source to
    // position 1 here. The ">" must stay and "ab" must not appear.
    AttributedString assembled(QStringLiteral(">"));
    FontFamilyChange::appendFontRunInFamily(runs[1], QStringLiteral("Serif"), text, assembled);

    AttributedString expected(QStringLiteral(">"));
    expected.append(AttributedString(QStringLiteral("cd"), attributes(Font(QStringLiteral("Serif"), 20))));
    EXPECT_EQ(assembled, expected);
}
