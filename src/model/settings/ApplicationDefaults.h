#pragma once

#include "model/settings/Appearance.h"
#include "platform/text/Color.h"
#include "platform/text/Font.h"
#include "platform/text/ParagraphStyle.h"

#include <QString>
#include <QVariantMap>

#include <optional>

namespace qw {

class UserDefaults;

// User-defaults keys of the application preferences.
namespace DefaultsKey {
inline const QString tocTitleFont = QStringLiteral("tocTitleFont");
inline const QString sectionTitleFont = QStringLiteral("sectionTitleFont");
inline const QString chapterTitleFont = QStringLiteral("chapterTitleFont");
inline const QString pageTitleFont = QStringLiteral("pageTitleFont");
inline const QString paragraphTitleFont = QStringLiteral("paragraphTitleFont");
inline const QString paragraphTextFont = QStringLiteral("paragraphTextFont");
inline const QString legendTextFont = QStringLiteral("legendTextFont");
inline const QString tableFieldTextFont = QStringLiteral("tableFieldTextFont");
inline const QString paragraphTextStyle = QStringLiteral("paragraphTextStyle");
inline const QString pageBorderWidth = QStringLiteral("pageBorderWidth");
inline const QString pageHeaderHeight = QStringLiteral("pageHeaderHeight");
inline const QString paragraphItemFrameWidth = QStringLiteral("paragraphItemFrameWidth");
inline const QString paragraphIndent = QStringLiteral("paragraphIndent");
inline const QString paragraphItemTextFlow = QStringLiteral("paragraphItemTextFlow");
inline const QString paragraphItemCountPerChapter = QStringLiteral("paragraphItemCountPerChapter");
inline const QString backgroundStandard = QStringLiteral("backgroundStandard");
inline const QString backgroundCustomColor = QStringLiteral("backgroundCustomColor");
inline const QString backgroundColorLight = QStringLiteral("backgroundColorLight");
inline const QString backgroundColorDark = QStringLiteral("backgroundColorDark");
inline const QString backgroundImageName = QStringLiteral("backgroundImageName");
inline const QString textLines = QStringLiteral("textLines");
inline const QString textLineColor = QStringLiteral("textLineColor");
inline const QString textLineColorLight = QStringLiteral("textLineColorLight");
inline const QString textLineColorDark = QStringLiteral("textLineColorDark");
inline const QString dateFormat = QStringLiteral("dateFormat");
inline const QString timeFormat = QStringLiteral("timeFormat");
inline const QString colorScheme = QStringLiteral("colorScheme");
} // namespace DefaultsKey

// The application-wide preferences, read from the user defaults each time (nothing is cached, so what the
// preference windows write shows at the next read). Every read yields a usable value: the user's value,
// else the value registered at launch (the defaults' initial values), else a built-in one.
class ApplicationDefaults
{
public:
    explicit ApplicationDefaults(UserDefaults &userDefaults);

    // The one the application uses: over UserDefaults::standard() unless replaced.
    static ApplicationDefaults &shared();
    // Replaces the shared instance (tests, and the application at launch); null restores the standard one.
    static void setShared(ApplicationDefaults *defaults);

    // The values registered for the keys at launch: the built-in fonts and measures, the paragraph style
    // (line height multiple 1.3), background and text-line settings and the date and time formats.
    static QVariantMap registrationValues();
    // Whether `key` is one of the application preferences above (DefaultsKey), not another user default.
    static bool isPreferenceKey(const QString &key);

    UserDefaults &userDefaults() const { return userDefaults_; }

    Font tocTitleFont() const;
    Font sectionTitleFont() const;
    Font chapterTitleFont() const;
    Font pageTitleFont() const;
    Font paragraphTitleFont() const;
    Font paragraphTextFont() const;
    Font legendTextFont() const;
    Font tableFieldTextFont() const;
    // The registered value, else the built-in one (the system font of each size and weight).
    Font defaultTocTitleFont() const;
    Font defaultSectionTitleFont() const;
    Font defaultChapterTitleFont() const;
    Font defaultPageTitleFont() const;
    Font defaultParagraphTitleFont() const;
    Font defaultParagraphTextFont() const;
    Font defaultLegendTextFont() const;
    Font defaultTableFieldTextFont() const;

    ParagraphStyle paragraphTextStyle() const;
    ParagraphStyle defaultParagraphTextStyle() const;

    // The ruled-line colour by the "textLineColor" choice: 1 blue, 2 text colour, 3 the custom colour of
    // the appearance, anything else red.
    Color textLineColor(Appearance appearance = currentAppearance()) const;
    // The custom line colours, always with alpha 0.3.
    Color textLineColorLight() const;
    Color textLineColorDark() const;

    // The text background colour while "backgroundStandard" is on, else the stored colour as it is.
    Color backgroundColorLight() const;
    Color backgroundColorDark() const;

    // The page and paragraph measures, in points. A stored value out of range is replaced: border width
    // and header height of 0 or less by 30 and 16, frame width and indent below 0 by 0 and 20; values
    // beyond the 16-bit range are clamped to it.
    qint16 pageBorderWidth() const;
    qint16 pageHeaderHeight() const;
    qint16 paragraphItemFrameWidth() const;
    qint16 paragraphIndent() const;
    // True when neither the standard background nor a custom colour is chosen and an image name (even an
    // empty one) is stored.
    bool useBackgroundImage() const;

private:
    Font font(const QString &key, double size, FontWeight weight) const;
    Font registeredFont(const QString &key, double size, FontWeight weight) const;
    Color lineColor(const QString &key) const;
    Color registeredLineColor(const QString &key) const;
    Color backgroundColor(const QString &key) const;
    Color registeredBackgroundColor(const QString &key) const;

    UserDefaults &userDefaults_;
};

} // namespace qw
