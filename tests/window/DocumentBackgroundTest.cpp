#include "WindowTestSupport.h"

#include "window/ColorSchemePalette.h"
#include "window/ContentView.h"
#include "window/DocumentBackground.h"

#include <QApplication>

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
