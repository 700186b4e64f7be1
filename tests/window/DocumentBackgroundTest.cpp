#include "WindowTestSupport.h"
#include "TestAppearance.h"

#include "window/ColorSchemePalette.h"
#include "window/ContentView.h"
#include "window/ContentPage.h"
#include "window/DocumentBackground.h"
#include "window/PagePalette.h"

#include "model/settings/ApplicationDefaults.h"
#include "platform/UserDefaults.h"

#include <QApplication>

#include <functional>
#include <string>
#include <vector>

using namespace qw;

namespace {

class DocumentBackgroundTest : public WindowDocumentTest
{
protected:
    void useTexture(const QString &name)
    {
        DocumentDefaults *defaults = document->documentDefaults();
        defaults->setBackgroundStandard(false);
        defaults->setBackgroundCustomColor(false);
        defaults->setBackgroundImageName(name);
    }
};

// A texture the program bundles tiles the window; a name that is not one of them (a document may say
// anything) never reaches the file system and the page falls back on the document's colour.
TEST_F(DocumentBackgroundTest, TexturesComeOnlyFromTheProgramsResources)
{
    ContentView view(document);
    useTexture(QStringLiteral("paper2"));
    const QBrush paper = DocumentBackground::brush(view.contentViewState());
    EXPECT_EQ(paper.style(), Qt::TexturePattern);
    EXPECT_FALSE(paper.texture().isNull());

    for (const QString &hostile : {QStringLiteral("../../../etc/passwd"), QStringLiteral("/tmp/paper1"), QString()}) {
        useTexture(hostile);
        EXPECT_EQ(DocumentBackground::brush(view.contentViewState()).style(), Qt::SolidPattern) << hostile.toStdString();
    }
    EXPECT_EQ(DocumentBackground::brush(nullptr).color(), QApplication::palette().base().color());
}

// 1 light, 2 dark; 0 and any other value follow the desktop (no palette of the window's own).
TEST_F(DocumentBackgroundTest, ColorSchemesChooseTheWindowsPalette)
{
    ASSERT_TRUE(paletteForColorScheme(1));
    ASSERT_TRUE(paletteForColorScheme(2));
    EXPECT_GT(paletteForColorScheme(1)->window().color().lightnessF(), 0.5);
    EXPECT_LT(paletteForColorScheme(2)->window().color().lightnessF(), 0.5);
    EXPECT_GT(paletteForColorScheme(2)->text().color().lightnessF(), 0.5);
    for (qint64 other : {0, 7, -1})
        EXPECT_FALSE(paletteForColorScheme(other)) << other;
}

} // namespace

namespace {

// What the page shows behind the text: the standard background, a colour of the document's own (one for
// each appearance) or one of the paper textures.
struct PageBackgroundCase
{
    const char *name;
    std::function<void(DocumentDefaults &)> apply;
};

void useCustomColors(DocumentDefaults &defaults, const QColor &light, const QColor &dark)
{
    defaults.setBackgroundStandard(false);
    defaults.setBackgroundCustomColor(true);
    defaults.setBackgroundColorLight(Color::fromQColor(light));
    defaults.setBackgroundColorDark(Color::fromQColor(dark));
}

void usePaper(DocumentDefaults &defaults, const QString &name)
{
    defaults.setBackgroundStandard(false);
    defaults.setBackgroundCustomColor(false);
    defaults.setBackgroundImageName(name);
}

class PageTextContrastTest : public DocumentBackgroundTest
{
protected:
    void useAppearance(qint64 scheme) { appearance_.use(scheme); }

private:
    qw::test::TestAppearance appearance_{userDefaults};
};

// Whatever the appearance, the window's text reads at 4.5:1 at least and its links at 3:1 on the
// background the page shows, also when the background changes while the window is open; where the
// appearance's own colours read, they stay.
TEST_F(PageTextContrastTest, TextAndLinksReadOnEveryBackgroundInBothAppearances)
{
    const std::vector<PageBackgroundCase> backgrounds = {
        {"standard", [](DocumentDefaults &defaults) { defaults.setBackgroundStandard(true); }},
        {"custom light colour",
         [](DocumentDefaults &defaults) { useCustomColors(defaults, QColor(250, 244, 228), QColor(236, 232, 220)); }},
        {"custom middle grey", [](DocumentDefaults &defaults) { useCustomColors(defaults, QColor(128, 128, 128), Qt::gray); }},
        {"custom dark colour",
         [](DocumentDefaults &defaults) { useCustomColors(defaults, QColor(24, 40, 72), QColor(20, 20, 24)); }},
        {"paper1", [](DocumentDefaults &defaults) { usePaper(defaults, QStringLiteral("paper1")); }},
        {"paper2", [](DocumentDefaults &defaults) { usePaper(defaults, QStringLiteral("paper2")); }},
        {"paper3", [](DocumentDefaults &defaults) { usePaper(defaults, QStringLiteral("paper3")); }},
        {"paper4", [](DocumentDefaults &defaults) { usePaper(defaults, QStringLiteral("paper4")); }},
    };
    for (const qint64 scheme : {1, 2}) {
        useAppearance(scheme);
        ContentView view(document);
        qw::test::drainMainQueue();
        for (const PageBackgroundCase &background : backgrounds) {
            SCOPED_TRACE(std::string(scheme == 1 ? "light" : "dark") + " appearance, " + background.name);
            background.apply(*document->documentDefaults());
            qw::test::drainMainQueue();
            QCoreApplication::processEvents();
            const QColor shown = DocumentBackground::shownColor(view.contentViewState());
            const QPalette palette = view.contentPage() ? view.contentPage()->palette() : view.palette();
            EXPECT_GE(PagePalette::contrastRatio(palette.color(QPalette::Text), shown), 4.5)
                << palette.color(QPalette::Text).name().toStdString() << " on " << shown.name().toStdString();
            EXPECT_GE(PagePalette::contrastRatio(palette.color(QPalette::WindowText), shown), 4.5)
                << palette.color(QPalette::WindowText).name().toStdString() << " on " << shown.name().toStdString();
            EXPECT_GE(PagePalette::contrastRatio(palette.color(QPalette::Link), shown), 3.0)
                << palette.color(QPalette::Link).name().toStdString() << " on " << shown.name().toStdString();
            if (std::string(background.name) == "standard") {
                EXPECT_EQ(palette.color(QPalette::Text), paletteForColorScheme(scheme)->color(QPalette::Text));
            }
        }
    }
}

// Contrast as legibility measures it: black on white is 21:1, a colour on itself 1:1; a colour that reads
// too faintly is darkened on light backgrounds and lightened on dark ones, as little as it takes.
TEST(PagePaletteTest, ContrastAndTheNearestReadableColour)
{
    EXPECT_NEAR(PagePalette::contrastRatio(Qt::black, Qt::white), 21.0, 0.01);
    EXPECT_NEAR(PagePalette::contrastRatio(Qt::white, Qt::black), 21.0, 0.01);
    EXPECT_NEAR(PagePalette::contrastRatio(QColor(90, 160, 255), QColor(90, 160, 255)), 1.0, 0.001);
    EXPECT_EQ(PagePalette::readableOn(Qt::black, Qt::white, 4.5), QColor(Qt::black));

    const QColor onPaper = PagePalette::readableOn(QColor(90, 160, 255), QColor(245, 240, 225), 3.0);
    EXPECT_GE(PagePalette::contrastRatio(onPaper, QColor(245, 240, 225)), 3.0);
    EXPECT_LT(onPaper.lightnessF(), QColor(90, 160, 255).lightnessF());
    const QColor onNight = PagePalette::readableOn(QColor(0, 0, 255), QColor(20, 20, 24), 3.0);
    EXPECT_GE(PagePalette::contrastRatio(onNight, QColor(20, 20, 24)), 3.0);
    EXPECT_GT(onNight.lightnessF(), QColor(0, 0, 255).lightnessF());
}

} // namespace
