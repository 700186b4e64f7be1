/*
 * Turns raw user-defaults entries into fonts, colours, a paragraph style and bounded measures.
 * Archived values go through two steps: a reader decodes the stored bytes and, when that gives
 * nothing, hands over to its registered counterpart, which decodes the initial value and ends in a
 * constant. One table of font sizes and weights feeds both registrationValues() and that last
 * constant, so the two agree. Measures are read as 64-bit numbers and narrowed only after their
 * range check. The shared instance is a replaceable pointer in front of a standard object built on
 * demand.
 */
#include "model/settings/ApplicationDefaults.h"

#include "model/StoredValues.h"
#include "model/settings/DesignAssets.h"
#include "platform/UserDefaults.h"

#include <QSet>

#include <algorithm>
#include <limits>

namespace qw {

namespace {

// Holds the pointer that setShared() writes and shared() tests at each call; null means that
// nothing replaces the standard instance.
ApplicationDefaults *&sharedOverride()
{
    static ApplicationDefaults *defaults = nullptr;
    return defaults;
}

struct BuiltInFont
{
    // Refers to the DefaultsKey constant instead of copying it, which is sound because those
    // constants have static storage.
    const QString &key;
    double size;
    FontWeight weight;
};

const BuiltInFont builtInFonts[] = {
    {DefaultsKey::tocTitleFont, 15, FontWeight::semibold},
    {DefaultsKey::sectionTitleFont, 14, FontWeight::semibold},
    {DefaultsKey::chapterTitleFont, 13, FontWeight::semibold},
    {DefaultsKey::pageTitleFont, 12, FontWeight::semibold},
    {DefaultsKey::paragraphTitleFont, 11, FontWeight::semibold},
    {DefaultsKey::paragraphTextFont, 10, FontWeight::regular},
    {DefaultsKey::legendTextFont, 9, FontWeight::regular},
    {DefaultsKey::tableFieldTextFont, 9, FontWeight::regular},
};

// The key must be one of the table's: the result of the search is dereferenced without a test for
// the end. The font getters below pass only keys that have an entry.
const BuiltInFont &builtIn(const QString &key)
{
    return *std::find_if(std::begin(builtInFonts), std::end(builtInFonts),
                         [&key](const BuiltInFont &font) { return font.key == key; });
}

// Clamps before the cast, because a bare cast would wrap: 40000 becomes 32767 here, but would turn
// into -25536 without the clamp.
qint16 toInt16(qint64 value)
{
    return static_cast<qint16>(std::clamp<qint64>(value, std::numeric_limits<qint16>::min(),
                                                   std::numeric_limits<qint16>::max()));
}

// Absent data becomes an invalid variant, so the readers below can pass both cases to one decode
// call.
QVariant bytesOf(const std::optional<QByteArray> &data)
{
    return data ? QVariant(*data) : QVariant();
}

} // namespace

ApplicationDefaults::ApplicationDefaults(UserDefaults &userDefaults) : userDefaults_(userDefaults) {}

ApplicationDefaults &ApplicationDefaults::shared()
{
    if (ApplicationDefaults *replaced = sharedOverride())
        return *replaced;
    // Built at the first call that finds no replacement, so a program that calls setShared()
    // before that does not reach UserDefaults::standard() from here.
    static ApplicationDefaults standard(UserDefaults::standard());
    return standard;
}

// Keeps the bare pointer and takes no ownership: the object must stay alive until it is replaced
// or reset by null. References that shared() returned earlier still point to the former object.
void ApplicationDefaults::setShared(ApplicationDefaults *defaults)
{
    sharedOverride() = defaults;
}

// Only builds the map; the caller has to hand it to the user defaults. The background colours and
// the image name have no entry, so with these values alone registeredBackgroundColor() ends at the
// system's text background.
QVariantMap ApplicationDefaults::registrationValues()
{
    QVariantMap values;
    for (const BuiltInFont &font : builtInFonts)
        values.insert(font.key, storedvalues::encode(Font::systemFont(font.size, font.weight), ValueTransformerName::font));
    ParagraphStyle style = ParagraphStyle::defaultStyle();
    style.lineHeightMultiple = 1.3;
    style.paragraphSpacing = 0;
    style.paragraphSpacingBefore = 0;
    // A style that cannot be archived is left out rather than registered as an invalid value;
    // defaultParagraphTextStyle() then finds no entry and falls back on the plain default style.
    if (const QVariant archived = storedvalues::encode(style, ValueTransformerName::paragraphStyle); archived.isValid())
        values.insert(DefaultsKey::paragraphTextStyle, archived);
    values.insert(DefaultsKey::pageBorderWidth, 30);
    values.insert(DefaultsKey::pageHeaderHeight, 16);
    values.insert(DefaultsKey::paragraphItemFrameWidth, 0);
    values.insert(DefaultsKey::paragraphIndent, 20);
    values.insert(DefaultsKey::paragraphItemTextFlow, false);
    values.insert(DefaultsKey::paragraphItemCountPerChapter, false);
    values.insert(DefaultsKey::backgroundStandard, true);
    values.insert(DefaultsKey::backgroundCustomColor, false);
    values.insert(DefaultsKey::textLines, true);
    // 0 is none of the choices 1 to 3 that textLineColor() tests, so the lines start out red.
    values.insert(DefaultsKey::textLineColor, 0);
    // Both custom line colours start gray; the preference window's "Revert to Default" gives white for the
    // dark one.
    const QVariant gray = storedvalues::encode(Color::system(SystemColor::gray), ValueTransformerName::color);
    values.insert(DefaultsKey::textLineColorLight, gray.isValid() ? gray : QVariant(QByteArray()));
    values.insert(DefaultsKey::textLineColorDark, gray.isValid() ? gray : QVariant(QByteArray()));
    values.insert(DefaultsKey::dateFormat, QStringLiteral("d.M.yyyy"));
    values.insert(DefaultsKey::timeFormat, QStringLiteral("hh:mm"));
    values.insert(DefaultsKey::colorScheme, 0);
    return values;
}

// DocumentDefaults passes on a preference change only for keys found here. A key added to
// DefaultsKey therefore has to be added to this set as well, or open documents are not told when
// it changes.
bool ApplicationDefaults::isPreferenceKey(const QString &key)
{
    static const QSet<QString> keys = {
        DefaultsKey::tocTitleFont, DefaultsKey::sectionTitleFont, DefaultsKey::chapterTitleFont,
        DefaultsKey::pageTitleFont, DefaultsKey::paragraphTitleFont, DefaultsKey::paragraphTextFont,
        DefaultsKey::legendTextFont, DefaultsKey::tableFieldTextFont, DefaultsKey::paragraphTextStyle,
        DefaultsKey::pageBorderWidth, DefaultsKey::pageHeaderHeight, DefaultsKey::paragraphItemFrameWidth,
        DefaultsKey::paragraphIndent, DefaultsKey::paragraphItemTextFlow, DefaultsKey::paragraphItemCountPerChapter,
        DefaultsKey::backgroundStandard, DefaultsKey::backgroundCustomColor, DefaultsKey::backgroundColorLight,
        DefaultsKey::backgroundColorDark, DefaultsKey::backgroundImageName, DefaultsKey::textLines,
        DefaultsKey::textLineColor, DefaultsKey::textLineColorLight, DefaultsKey::textLineColorDark,
        DefaultsKey::dateFormat, DefaultsKey::timeFormat, DefaultsKey::colorScheme,
    };
    return keys.contains(key);
}

// Bytes that do not decode to a font count as no value, so a damaged entry leads to the registered
// font instead of an error.
Font ApplicationDefaults::font(const QString &key, double size, FontWeight weight) const
{
    if (auto stored = storedvalues::decode<Font>(bytesOf(userDefaults_.dataForKey(key)), ValueTransformerName::font))
        return *stored;
    return registeredFont(key, size, weight);
}

// Skips the user's own value, which is what lets the default getters answer what a preference
// would be without it.
Font ApplicationDefaults::registeredFont(const QString &key, double size, FontWeight weight) const
{
    if (auto registered = storedvalues::decode<Font>(userDefaults_.initialValues().value(key), ValueTransformerName::font))
        return *registered;
    return Font::systemFont(size, weight);
}

// Defines two getters for one font. The first argument names both the method and its DefaultsKey
// constant, so the two must be spelled alike. For tocTitleFont the table gives 15 and semibold:
// tocTitleFont() tries the user's value, then the registered one, then the system font of that
// size and weight, while defaultTocTitleFont() starts at the registered one.
#define QW_FONT_PROPERTY(name, defaultName)                                                                  \
    Font ApplicationDefaults::name() const                                                                   \
    {                                                                                                        \
        const BuiltInFont &spec = builtIn(DefaultsKey::name);                                                \
        return font(spec.key, spec.size, spec.weight);                                                       \
    }                                                                                                        \
    Font ApplicationDefaults::defaultName() const                                                            \
    {                                                                                                        \
        const BuiltInFont &spec = builtIn(DefaultsKey::name);                                                \
        return registeredFont(spec.key, spec.size, spec.weight);                                             \
    }

QW_FONT_PROPERTY(tocTitleFont, defaultTocTitleFont)
QW_FONT_PROPERTY(sectionTitleFont, defaultSectionTitleFont)
QW_FONT_PROPERTY(chapterTitleFont, defaultChapterTitleFont)
QW_FONT_PROPERTY(pageTitleFont, defaultPageTitleFont)
QW_FONT_PROPERTY(paragraphTitleFont, defaultParagraphTitleFont)
QW_FONT_PROPERTY(paragraphTextFont, defaultParagraphTextFont)
QW_FONT_PROPERTY(legendTextFont, defaultLegendTextFont)
QW_FONT_PROPERTY(tableFieldTextFont, defaultTableFieldTextFont)

#undef QW_FONT_PROPERTY

ParagraphStyle ApplicationDefaults::paragraphTextStyle() const
{
    if (auto stored = storedvalues::decode<ParagraphStyle>(bytesOf(userDefaults_.dataForKey(DefaultsKey::paragraphTextStyle)),
                                                           ValueTransformerName::paragraphStyle))
        return *stored;
    return defaultParagraphTextStyle();
}

// Also the second step of paragraphTextStyle(), so both getters agree as long as no readable user
// value is stored.
ParagraphStyle ApplicationDefaults::defaultParagraphTextStyle() const
{
    if (auto registered = storedvalues::decode<ParagraphStyle>(userDefaults_.initialValues().value(DefaultsKey::paragraphTextStyle),
                                                               ValueTransformerName::paragraphStyle))
        return *registered;
    return ParagraphStyle::defaultStyle();
}

Color ApplicationDefaults::textLineColor(Appearance appearance) const
{
    switch (userDefaults_.integerForKey(DefaultsKey::textLineColor)) {
    case 1:
        return DesignAssets::blueLineColor();
    case 2:
        return DesignAssets::textColorLineColor();
    case 3:
        return appearance == Appearance::light ? textLineColorLight() : textLineColorDark();
    default:
        return DesignAssets::redLineColor();
    }
}

Color ApplicationDefaults::lineColor(const QString &key) const
{
    if (auto stored = storedvalues::decode<Color>(bytesOf(userDefaults_.dataForKey(key)), ValueTransformerName::color))
        return stored->withAlpha(DesignAssets::lineAlpha);
    return registeredLineColor(key);
}

Color ApplicationDefaults::registeredLineColor(const QString &key) const
{
    if (auto registered = storedvalues::decode<Color>(userDefaults_.initialValues().value(key), ValueTransformerName::color))
        return registered->withAlpha(DesignAssets::lineAlpha);
    return DesignAssets::redLineColor();
}

Color ApplicationDefaults::textLineColorLight() const { return lineColor(DefaultsKey::textLineColorLight); }
Color ApplicationDefaults::textLineColorDark() const { return lineColor(DefaultsKey::textLineColorDark); }

Color ApplicationDefaults::backgroundColor(const QString &key) const
{
    // Tested before the stored colour is looked up. That colour is left untouched in the user
    // defaults and shows again once the switch is turned off.
    if (userDefaults_.boolForKey(DefaultsKey::backgroundStandard))
        return Color::system(SystemColor::textBackground);
    if (auto stored = storedvalues::decode<Color>(bytesOf(userDefaults_.dataForKey(key)), ValueTransformerName::color))
        return *stored;
    return registeredBackgroundColor(key);
}

Color ApplicationDefaults::registeredBackgroundColor(const QString &key) const
{
    if (auto registered = storedvalues::decode<Color>(userDefaults_.initialValues().value(key), ValueTransformerName::color))
        return *registered;
    return Color::system(SystemColor::textBackground);
}

Color ApplicationDefaults::backgroundColorLight() const { return backgroundColor(DefaultsKey::backgroundColorLight); }
Color ApplicationDefaults::backgroundColorDark() const { return backgroundColor(DefaultsKey::backgroundColorDark); }

// The range test runs on the 64-bit value, before narrowing: -70000 is caught here and gives 30,
// where clamping first would give -32768. Zero counts as no usable width.
qint16 ApplicationDefaults::pageBorderWidth() const
{
    const qint64 stored = userDefaults_.integerForKey(DefaultsKey::pageBorderWidth);
    return stored <= 0 ? qint16(30) : toInt16(stored);
}

qint16 ApplicationDefaults::pageHeaderHeight() const
{
    const qint64 stored = userDefaults_.integerForKey(DefaultsKey::pageHeaderHeight);
    return stored <= 0 ? qint16(16) : toInt16(stored);
}

// Unlike the border width and the header height, 0 is a valid answer here and for the indent; only
// negative numbers are replaced.
qint16 ApplicationDefaults::paragraphItemFrameWidth() const
{
    const qint64 stored = userDefaults_.integerForKey(DefaultsKey::paragraphItemFrameWidth);
    return stored < 0 ? qint16(0) : toInt16(stored);
}

qint16 ApplicationDefaults::paragraphIndent() const
{
    const qint64 stored = userDefaults_.integerForKey(DefaultsKey::paragraphIndent);
    return stored < 0 ? qint16(20) : toInt16(stored);
}

// DocumentDefaults::usesBackgroundImage() applies the same rule to a document's own settings; a
// change to one probably concerns the other.
bool ApplicationDefaults::useBackgroundImage() const
{
    return !userDefaults_.boolForKey(DefaultsKey::backgroundStandard)
           && !userDefaults_.boolForKey(DefaultsKey::backgroundCustomColor)
           && userDefaults_.stringForKey(DefaultsKey::backgroundImageName).has_value();
}

} // namespace qw
