/*
 * Checks how application-wide settings are read back: a value the user stored comes first, then
 * the launch values, then a constant built into the getter. The tests write values into
 * UserDefaults, which sits on a preferences file in a temporary folder, and read them through an
 * ApplicationDefaults built on that same object. The fixture registers nothing by itself, so a
 * test sees the built-in values unless it calls registerLaunchValues first.
 */
#include "model/StoredValues.h"
#include "model/settings/ApplicationDefaults.h"
#include "model/settings/DesignAssets.h"
#include "platform/UserDefaults.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <functional>

using namespace qw;

namespace {

class ApplicationDefaultsTest : public ::testing::Test
{
protected:
    // Registers the launch values the way the application does: as defaults and as initial values.
    void registerLaunchValues()
    {
        user.registerDefaults(ApplicationDefaults::registrationValues());
        user.setInitialValues(ApplicationDefaults::registrationValues());
    }

    QVariant fontData(const Font &font) { return storedvalues::encode(font, ValueTransformerName::font); }
    QVariant colorData(const Color &color) { return storedvalues::encode(color, ValueTransformerName::color); }

    // The order of these three matters: the preferences path comes from the folder, and the
    // settings reader takes the store. They are destroyed in reverse, so the folder outlives both.
    TemporaryFolder folder;
    UserDefaults user{folder.filePath(QStringLiteral("preferences.ini"))};
    ApplicationDefaults defaults{user};
};

// One font setting with the size and weight of its built-in fallback; the family is left out
// because the expected font is made by Font::systemFont.
struct FontCase
{
    QString key;
    std::function<Font(const ApplicationDefaults &)> read;
    double size;
    FontWeight weight;
};

const FontCase fontCases[] = {
    {DefaultsKey::tocTitleFont, &ApplicationDefaults::tocTitleFont, 15, FontWeight::semibold},
    {DefaultsKey::sectionTitleFont, &ApplicationDefaults::sectionTitleFont, 14, FontWeight::semibold},
    {DefaultsKey::chapterTitleFont, &ApplicationDefaults::chapterTitleFont, 13, FontWeight::semibold},
    {DefaultsKey::pageTitleFont, &ApplicationDefaults::pageTitleFont, 12, FontWeight::semibold},
    {DefaultsKey::paragraphTitleFont, &ApplicationDefaults::paragraphTitleFont, 11, FontWeight::semibold},
    {DefaultsKey::paragraphTextFont, &ApplicationDefaults::paragraphTextFont, 10, FontWeight::regular},
    {DefaultsKey::legendTextFont, &ApplicationDefaults::legendTextFont, 9, FontWeight::regular},
    {DefaultsKey::tableFieldTextFont, &ApplicationDefaults::tableFieldTextFont, 9, FontWeight::regular},
};

} // namespace

TEST_F(ApplicationDefaultsTest, emptyDefaultsGiveTheBuiltInValues)
{
    for (const FontCase &c : fontCases)
        EXPECT_EQ(c.read(defaults), Font::systemFont(c.size, c.weight)) << c.key.toStdString();
    // The comparisons above only set one Font against another, so this checks separately that
    // semibold reaches Qt as DemiBold.
    EXPECT_EQ(Font::systemFont(15, FontWeight::semibold).toQFont().weight(), QFont::DemiBold);
    EXPECT_EQ(defaults.paragraphTextStyle(), ParagraphStyle::defaultStyle());
    EXPECT_EQ(defaults.textLineColorLight(), DesignAssets::redLineColor());
    EXPECT_EQ(defaults.textLineColorDark(), DesignAssets::redLineColor());
    EXPECT_EQ(defaults.backgroundColorLight(), Color::system(SystemColor::textBackground));
    EXPECT_EQ(defaults.backgroundColorDark(), Color::system(SystemColor::textBackground));
    // A missing measure gives the same result as a stored 0 in measuresReplaceOutOfRangeValues: 30
    // for the border, 16 for the header, 0 for the frame and the indent.
    EXPECT_EQ(defaults.pageBorderWidth(), 30);
    EXPECT_EQ(defaults.pageHeaderHeight(), 16);
    EXPECT_EQ(defaults.paragraphItemFrameWidth(), 0);
    EXPECT_EQ(defaults.paragraphIndent(), 0);
}

TEST_F(ApplicationDefaultsTest, eachFontFallsBackFromUserToRegisteredToBuiltIn)
{
    registerLaunchValues();
    for (const FontCase &c : fontCases) {
        // Family and size both differ from the built-in font, so the two cannot be confused: for
        // tocTitleFont the registered size is 16 and the built-in one 15.
        const Font registered = Font(QStringLiteral("DejaVu Serif"), c.size + 1);
        QVariantMap initial = user.initialValues();
        initial.insert(c.key, fontData(registered));
        user.setInitialValues(initial);
        user.registerDefaults({{c.key, fontData(registered)}});

        const Font chosen(QStringLiteral("DejaVu Sans"), 20, FontWeight::bold);
        user.setValue(c.key, fontData(chosen));
        EXPECT_EQ(c.read(defaults), chosen) << c.key.toStdString();
        user.remove(c.key);
        EXPECT_EQ(c.read(defaults), registered) << c.key.toStdString();

        // Data that does not decode, in the user's value and in the registration, falls through.
        user.setValue(c.key, QByteArray("not a font"));
        // Only the initial values are spoiled here; registerDefaults was given a font that
        // decodes. The built-in font is expected all the same, so the fallback for undecodable
        // user data goes by the initial values.
        initial.insert(c.key, QByteArray("not a font either"));
        user.setInitialValues(initial);
        EXPECT_EQ(c.read(defaults), Font::systemFont(c.size, c.weight)) << c.key.toStdString();
    }
}

TEST_F(ApplicationDefaultsTest, registeredParagraphStyleStandsInForAClearedUserStyle)
{
    registerLaunchValues();
    ParagraphStyle mine = ParagraphStyle::defaultStyle();
    mine.headIndent = 7;
    user.setValue(DefaultsKey::paragraphTextStyle, storedvalues::encode(mine, ValueTransformerName::paragraphStyle));
    EXPECT_EQ(defaults.paragraphTextStyle(), mine);
    user.remove(DefaultsKey::paragraphTextStyle);
    // With the user's style gone, 1.3 is the line height of the registered style. Without a
    // registration the getter gives ParagraphStyle::defaultStyle(), as
    // emptyDefaultsGiveTheBuiltInValues shows.
    EXPECT_DOUBLE_EQ(defaults.paragraphTextStyle().lineHeightMultiple, 1.3);
    EXPECT_EQ(defaults.paragraphTextStyle(), defaults.defaultParagraphTextStyle());
}

TEST_F(ApplicationDefaultsTest, textLineColourChoice)
{
    user.setValue(DefaultsKey::textLineColorLight, colorData(Color(0.1, 0.2, 0.3, 1.0)));
    user.setValue(DefaultsKey::textLineColorDark, colorData(Color(0.7, 0.8, 0.9, 0.5)));
    // A custom line colour keeps its red, green and blue but gets alpha 0.3 whatever was stored:
    // the light colour with 1.0 and the dark one with 0.5 both come out at 0.3.
    const Color light(0.1, 0.2, 0.3, 0.3);
    const Color dark(0.7, 0.8, 0.9, 0.3);
    struct Case
    {
        int choice;
        Appearance appearance;
        Color expected;
    };
    // Choices 0 to 2 give fixed colours, 3 picks the custom colour of the appearance, and numbers
    // outside that range, here 4 and -1, fall back to red.
    const Case cases[] = {
        {0, Appearance::light, DesignAssets::redLineColor()},
        {1, Appearance::light, DesignAssets::blueLineColor()},
        {2, Appearance::light, DesignAssets::textColorLineColor()},
        {3, Appearance::light, light},
        {3, Appearance::dark, dark},
        {4, Appearance::light, DesignAssets::redLineColor()},
        {-1, Appearance::dark, DesignAssets::redLineColor()},
    };
    for (const Case &c : cases) {
        user.setValue(DefaultsKey::textLineColor, c.choice);
        EXPECT_EQ(defaults.textLineColor(c.appearance), c.expected) << "choice " << c.choice;
    }
}

TEST_F(ApplicationDefaultsTest, backgroundColoursKeepTheirAlphaUnlessTheStandardBackgroundIsOn)
{
    const Color stored(0.2, 0.4, 0.6, 0.5);
    user.setValue(DefaultsKey::backgroundColorLight, colorData(stored));
    user.setValue(DefaultsKey::backgroundColorDark, colorData(stored));
    EXPECT_EQ(defaults.backgroundColorLight(), stored);
    EXPECT_EQ(defaults.backgroundColorDark(), stored);
    user.setValue(DefaultsKey::backgroundStandard, true);
    EXPECT_EQ(defaults.backgroundColorLight(), Color::system(SystemColor::textBackground));
    EXPECT_EQ(defaults.backgroundColorDark(), Color::system(SystemColor::textBackground));
}

TEST_F(ApplicationDefaultsTest, measuresReplaceOutOfRangeValues)
{
    struct Case
    {
        QString key;
        std::function<qint16(const ApplicationDefaults &)> read;
        // Wider than the getter's qint16, so that a case can store too large a number. 100000 has
        // to be limited to 32767; a plain cut to 16 bits would give -31072.
        qint64 stored;
        qint16 expected;
    };
    // Zero and negative values are judged per measure: the border replaces both with 30, the frame
    // turns -1 into 0, and the indent keeps 0 but replaces -1 with 20.
    const Case cases[] = {
        {DefaultsKey::pageBorderWidth, &ApplicationDefaults::pageBorderWidth, 0, 30},
        {DefaultsKey::pageBorderWidth, &ApplicationDefaults::pageBorderWidth, -5, 30},
        {DefaultsKey::pageBorderWidth, &ApplicationDefaults::pageBorderWidth, 12, 12},
        {DefaultsKey::pageBorderWidth, &ApplicationDefaults::pageBorderWidth, 100000, 32767},
        {DefaultsKey::pageHeaderHeight, &ApplicationDefaults::pageHeaderHeight, 0, 16},
        {DefaultsKey::paragraphItemFrameWidth, &ApplicationDefaults::paragraphItemFrameWidth, -1, 0},
        {DefaultsKey::paragraphItemFrameWidth, &ApplicationDefaults::paragraphItemFrameWidth, 0, 0},
        {DefaultsKey::paragraphIndent, &ApplicationDefaults::paragraphIndent, -1, 20},
        {DefaultsKey::paragraphIndent, &ApplicationDefaults::paragraphIndent, 0, 0},
    };
    for (const Case &c : cases) {
        user.setValue(c.key, c.stored);
        EXPECT_EQ(c.read(defaults), c.expected) << c.key.toStdString() << " " << c.stored;
    }
}

TEST_F(ApplicationDefaultsTest, backgroundImageIsUsedOnlyWithoutStandardOrCustomColour)
{
    struct Case
    {
        bool standard;
        bool custom;
        std::optional<QString> imageName;
        bool expected;
    };
    const Case cases[] = {
        {false, false, QStringLiteral("paper"), true},
        {false, false, QString(), true},
        {false, false, std::nullopt, false},
        {true, false, QStringLiteral("paper"), false},
        {false, true, QStringLiteral("paper"), false},
    };
    for (const Case &c : cases) {
        user.setValue(DefaultsKey::backgroundStandard, c.standard);
        user.setValue(DefaultsKey::backgroundCustomColor, c.custom);
        // The preferences persist from one case to the next, so a case without a name has to
        // remove the one left by the case before it.
        if (c.imageName)
            user.setValue(DefaultsKey::backgroundImageName, *c.imageName);
        else
            user.remove(DefaultsKey::backgroundImageName);
        EXPECT_EQ(defaults.useBackgroundImage(), c.expected);
    }
}
