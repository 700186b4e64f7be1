/*
 * Serves one document's settings from a single properties row in its object context, with the
 * application preferences behind it for fonts, paragraph style and measures the row lacks. Loading
 * picks the oldest row and deletes the others, or inserts a row and fills it from the preferences.
 * Reads then go through stored() and writes through store(), apart from the font scale factor,
 * which uses the row's typed accessors. Decoded fonts, colours and the style are kept until the
 * row changes, when they are dropped and settingsChanged is emitted. Background changes also ask
 * the document for a redraw.
 */
#include "model/settings/DocumentDefaults.h"

#include "model/DocumentProperties.h"
#include "model/OwningDocument.h"
#include "model/StoredValues.h"
#include "model/settings/ApplicationDefaults.h"
#include "model/settings/DesignAssets.h"
#include "platform/UserDefaults.h"
#include "platform/store/ObjectChangeNotifier.h"
#include "platform/store/ObjectContext.h"

#include <QTextStream>

#include <cmath>

namespace qw {

namespace {

// Attribute names of the properties row. Three differ from the preference they are filled from:
// textLineColor, dateFormat and timeFormat are stored as textLineColorValue, dateFormatTemplate
// and timeFormatTemplate. Attributes without a constant here are addressed by their DefaultsKey
// name.
const QString paragraphIndentKey = QStringLiteral("paragraphIndent");
const QString pageBorderWidthKey = QStringLiteral("pageBorderWidth");
const QString pageHeaderHeightKey = QStringLiteral("pageHeaderHeight");
const QString paragraphItemFrameWidthKey = QStringLiteral("paragraphItemFrameWidth");
const QString textLineColorValueKey = QStringLiteral("textLineColorValue");
const QString initialDisplayableIDKey = QStringLiteral("initialDisplayableID");
const QString dateFormatTemplateKey = QStringLiteral("dateFormatTemplate");
const QString timeFormatTemplateKey = QStringLiteral("timeFormatTemplate");

// Custom line colours of a document are written and read at full alpha, whereas the preferences'
// getters give theirs an alpha of 0.3.
Color opaque(const Color &color)
{
    return color.withAlpha(1.0);
}

} // namespace

// Null means the shared preferences of this moment. Only a reference is kept, so that object must
// outlive this one, and a later ApplicationDefaults::setShared() does not reach it.
DocumentDefaults::DocumentDefaults(ApplicationDefaults *applicationDefaults, QObject *parent)
    : QObject(parent), applicationDefaults_(applicationDefaults ? *applicationDefaults : ApplicationDefaults::shared())
{
    connect(&applicationDefaults_.userDefaults(), &UserDefaults::valueChanged, this,
            &DocumentDefaults::applicationPreferenceChanged);
}

DocumentDefaults::~DocumentDefaults() = default;

// The order matters. Loading returns at once without a context, so that comes first. The document
// comes last because filling a new row runs setters that call refreshContent(), which asks for no
// redraw while there is no document.
std::unique_ptr<DocumentDefaults> DocumentDefaults::loadedFor(ObjectContext *context, OwningDocument *document,
                                                              ApplicationDefaults *applicationDefaults)
{
    auto defaults = std::make_unique<DocumentDefaults>(applicationDefaults);
    defaults->setObjectContext(context);
    defaults->loadDocumentProperties();
    defaults->setDocument(document);
    return defaults;
}

// May leave properties_ unset: without a context, after a failed fetch, for a read-only store
// without a row, or when the insertion fails. The getters then answer from their fallbacks and the
// setters store nothing.
void DocumentDefaults::loadDocumentProperties()
{
    if (!context_)
        return;
    Result<QList<DocumentProperties *>> rows = context_->fetch<DocumentProperties>(DocumentProperties::fetchRequest());
    // A failed fetch says nothing about the file's contents: making a second row then would duplicate the
    // settings, so nothing is made.
    if (!rows)
        return;
    // Opening a document is no user action: neither the clean-up nor a new row becomes an undo step.
    ObjectContext::UndoRegistrationPause pause(context_);
    if (!rows->isEmpty()) {
        // Unsorted fetches come in creation order: the first row is the oldest.
        properties_ = rows->constFirst();
        // Starts at index 1: of three rows, the first is kept and the other two are deleted. No
        // save is made here, so the deletions wait for the context's next one.
        followPropertiesRow();
        for (qsizetype i = 1; i < rows->size(); ++i)
            (void)context_->deleteObject(rows->at(i));
        return;
    }
    // A read-only copy (printing) must neither insert nor save.
    if (context_->store() && context_->store()->isReadOnly())
        return;
    properties_ = context_->insert<DocumentProperties>(DocumentProperties::entityName());
    if (!properties_)
        return;
    // Followed before it is filled, so that the writes of the filling are covered like later
    // changes of the row.
    followPropertiesRow();
    fillDocumentProperties();
    // A failed save is only reported: properties_ stays set, and the settings go on working from
    // the row.
    if (Status saved = context_->save(); !saved)
        QTextStream(stdout) << "Error. Could not save document properties after creating them." << Qt::endl;
}

// Copies what the preferences answer now, so that the document keeps its look when they change
// later. Values that the row ends up without are still answered by the getters' fallbacks.
void DocumentDefaults::fillDocumentProperties()
{
    if (!properties_)
        return;
    const ApplicationDefaults &app = applicationDefaults_;
    const UserDefaults &user = app.userDefaults();
    setTocTitleFont(app.tocTitleFont());
    setSectionTitleFont(app.sectionTitleFont());
    setChapterTitleFont(app.chapterTitleFont());
    setPageTitleFont(app.pageTitleFont());
    setParagraphTitleFont(app.paragraphTitleFont());
    setParagraphTextFont(app.paragraphTextFont());
    setParagraphTextStyle(app.paragraphTextStyle());
    setLegendTextFont(app.legendTextFont());
    setTableFieldTextFont(app.tableFieldTextFont());
    // The measures bypass their setters, since the preferences have already brought them into
    // range. For the indent this makes a difference: the preference can be 0, which
    // setParagraphIndent() ignores but the getter accepts.
    store(pageBorderWidthKey, app.pageBorderWidth());
    store(pageHeaderHeightKey, app.pageHeaderHeight());
    store(paragraphItemFrameWidthKey, app.paragraphItemFrameWidth());
    setParagraphItemTextFlow(user.boolForKey(DefaultsKey::paragraphItemTextFlow));
    setParagraphItemCountPerChapter(user.boolForKey(DefaultsKey::paragraphItemCountPerChapter));
    store(paragraphIndentKey, app.paragraphIndent());
    // Goes through setChangedFlag(), which writes only a difference and counts an absent flag as
    // false. On a new row without the flag, false is thus not written, and reads still give false.
    setBackgroundStandard(user.boolForKey(DefaultsKey::backgroundStandard));
    setBackgroundCustomColor(user.boolForKey(DefaultsKey::backgroundCustomColor));
    // While the standard background is on, the preference getters answer the system's text
    // background, so that colour is what the row receives, not a custom one the user stored
    // earlier.
    store(DefaultsKey::backgroundColorLight, storedvalues::encode(app.backgroundColorLight(), ValueTransformerName::color));
    store(DefaultsKey::backgroundColorDark, storedvalues::encode(app.backgroundColorDark(), ValueTransformerName::color));
    // An absent name is stored as an invalid variant, not as text, because usesBackgroundImage()
    // asks whether there is a name at all.
    const std::optional<QString> imageName = user.stringForKey(DefaultsKey::backgroundImageName);
    store(DefaultsKey::backgroundImageName, imageName ? QVariant(*imageName) : QVariant());
    setTextLines(user.boolForKey(DefaultsKey::textLines));
    store(textLineColorValueKey, user.integerForKey(DefaultsKey::textLineColor));
    // The custom line colours are copied as the user stored them, not normalised.
    for (const QString &key : {DefaultsKey::textLineColorDark, DefaultsKey::textLineColorLight}) {
        // A colour that cannot be decoded is skipped and leaves the attribute as it is;
        // customLineColor() answers red when the row has none. The alpha is copied unchanged and
        // only raised to 1 when read.
        const QVariant data = user.dataForKey(key) ? QVariant(*user.dataForKey(key)) : QVariant();
        if (const std::optional<Color> color = storedvalues::decode<Color>(data, ValueTransformerName::color))
            store(key, storedvalues::encode(*color, ValueTransformerName::color));
    }
    const std::optional<QString> dateFormat = user.stringForKey(DefaultsKey::dateFormat);
    store(dateFormatTemplateKey, dateFormat ? QVariant(*dateFormat) : QVariant());
    const std::optional<QString> timeFormat = user.stringForKey(DefaultsKey::timeFormat);
    store(timeFormatTemplateKey, timeFormat ? QVariant(*timeFormat) : QVariant());
}

// Every line of an outline or a list asks for its fonts, and every painted line for the background
// colour: decoding them from the row each time cost more than drawing the line. The decoded values are
// kept until the row changes in any way (a write here, an undo or redo, a deletion of the row), which the
// row announces.
void DocumentDefaults::followPropertiesRow()
{
    connect(properties_->changeNotifier(), &ObjectChangeNotifier::objectDidChange, this, [this] {
        // The kept values go first: a listener that reads a font in response to the signal would
        // otherwise still get the old one.
        forgetDecodedValues();
        emit settingsChanged();
    });
}

// Reads fall back on the application preferences (a font the row lacks, the appearance): a change of one
// may change what the settings answer. Other keys (the recent documents) change nothing here.
void DocumentDefaults::applicationPreferenceChanged(const QString &key)
{
    if (ApplicationDefaults::isPreferenceKey(key))
        emit settingsChanged();
}

void DocumentDefaults::forgetDecodedValues()
{
    keptFonts_.clear();
    keptColors_.clear();
    keptStyle_.reset();
}

// A value that came from the row may be kept, because the row announces its changes. One that came
// from the preferences is normally decoded anew at each read, since a changed preference does not
// clear the kept values. Setting keepsDecodedValues_ lifts this distinction.
bool DocumentDefaults::keepsDecoded(bool fromTheRow) const
{
    return keepsDecodedValues_ || (fromTheRow && properties_);
}

// The one gate for reading attributes by key. Without a context, without a row or with a deleted
// row it gives an invalid variant, which the getters treat like a missing attribute.
QVariant DocumentDefaults::stored(const QString &key) const
{
    if (!context_ || !properties_ || properties_->isDeleted())
        return {};
    return properties_->value(key);
}

// Drops the kept values itself instead of relying on the row's notification, so a read right after
// a write decodes the new value. Without a usable row the write is silently ignored.
void DocumentDefaults::store(const QString &key, const QVariant &value)
{
    forgetDecodedValues();
    if (context_ && properties_ && !properties_->isDeleted())
        properties_->setValue(key, value);
}

// Accepts only a real boolean. A number 1 or the text "true", which toBool() would convert, gives
// the fallback.
bool DocumentDefaults::storedFlag(const QString &key, bool fallback) const
{
    const QVariant flag = stored(key);
    return flag.typeId() == QMetaType::Bool ? flag.toBool() : fallback;
}

Font DocumentDefaults::font(const QString &key, Font (ApplicationDefaults::*fallback)() const) const
{
    if (const auto kept = keptFonts_.constFind(key); kept != keptFonts_.constEnd())
        return *kept;
    // Reached only when no kept value was found, so the counter shows how often decoding really
    // happened.
    ++decodeCount_;
    const std::optional<Font> decoded = storedvalues::decode<Font>(stored(key), ValueTransformerName::font);
    // The preference getter is called only when the row has no readable font, and it runs through
    // its own chain of fallbacks, so there is a font in any case.
    const Font font = decoded ? *decoded : (applicationDefaults_.*fallback)();
    if (keepsDecoded(decoded.has_value()))
        keptFonts_.insert(key, font);
    return font;
}

// Writes even a font equal to the present one, unlike the background setters, which compare first.
void DocumentDefaults::setFont(const QString &key, const Font &font)
{
    store(key, storedvalues::encode(font, ValueTransformerName::font));
}

// Each getter pairs an attribute with the preference getter of the same name. A wrong pairing
// would go unnoticed as long as the row has its own font.
Font DocumentDefaults::tocTitleFont() const { return font(DefaultsKey::tocTitleFont, &ApplicationDefaults::tocTitleFont); }
Font DocumentDefaults::sectionTitleFont() const { return font(DefaultsKey::sectionTitleFont, &ApplicationDefaults::sectionTitleFont); }
Font DocumentDefaults::chapterTitleFont() const { return font(DefaultsKey::chapterTitleFont, &ApplicationDefaults::chapterTitleFont); }
Font DocumentDefaults::pageTitleFont() const { return font(DefaultsKey::pageTitleFont, &ApplicationDefaults::pageTitleFont); }
Font DocumentDefaults::paragraphTitleFont() const { return font(DefaultsKey::paragraphTitleFont, &ApplicationDefaults::paragraphTitleFont); }
Font DocumentDefaults::paragraphTextFont() const { return font(DefaultsKey::paragraphTextFont, &ApplicationDefaults::paragraphTextFont); }
Font DocumentDefaults::legendTextFont() const { return font(DefaultsKey::legendTextFont, &ApplicationDefaults::legendTextFont); }
Font DocumentDefaults::tableFieldTextFont() const { return font(DefaultsKey::tableFieldTextFont, &ApplicationDefaults::tableFieldTextFont); }
void DocumentDefaults::setTocTitleFont(const Font &font) { setFont(DefaultsKey::tocTitleFont, font); }
void DocumentDefaults::setSectionTitleFont(const Font &font) { setFont(DefaultsKey::sectionTitleFont, font); }
void DocumentDefaults::setChapterTitleFont(const Font &font) { setFont(DefaultsKey::chapterTitleFont, font); }
void DocumentDefaults::setPageTitleFont(const Font &font) { setFont(DefaultsKey::pageTitleFont, font); }
void DocumentDefaults::setParagraphTitleFont(const Font &font) { setFont(DefaultsKey::paragraphTitleFont, font); }
void DocumentDefaults::setParagraphTextFont(const Font &font) { setFont(DefaultsKey::paragraphTextFont, font); }
void DocumentDefaults::setLegendTextFont(const Font &font) { setFont(DefaultsKey::legendTextFont, font); }
void DocumentDefaults::setTableFieldTextFont(const Font &font) { setFont(DefaultsKey::tableFieldTextFont, font); }

ParagraphStyle DocumentDefaults::paragraphTextStyle() const
{
    if (keptStyle_)
        return *keptStyle_;
    ++decodeCount_;
    const std::optional<ParagraphStyle> decoded =
        storedvalues::decode<ParagraphStyle>(stored(DefaultsKey::paragraphTextStyle), ValueTransformerName::paragraphStyle);
    const ParagraphStyle style = decoded ? *decoded : applicationDefaults_.paragraphTextStyle();
    if (keepsDecoded(decoded.has_value()))
        keptStyle_ = style;
    return style;
}

void DocumentDefaults::setParagraphTextStyle(const ParagraphStyle &style)
{
    store(DefaultsKey::paragraphTextStyle, storedvalues::encode(style, ValueTransformerName::paragraphStyle));
}

// The conversion flag is needed because toInt() answers 0 for a value it cannot convert, and 0 is
// a legitimate width or indent.
std::optional<double> DocumentDefaults::storedMeasure(const QString &key) const
{
    const QVariant value = stored(key);
    bool isNumber = false;
    const int measure = value.toInt(&isNumber);
    return value.isValid() && isNumber ? std::optional<double>(measure) : std::nullopt;
}

// Fractions are cut off towards zero: 12.7 is stored as 12 and read back as 12. The finite test
// stops infinity, which passes the setters' range checks; NaN already fails those comparisons.
void DocumentDefaults::storeMeasure(const QString &key, double value)
{
    if (std::isfinite(value))
        store(key, std::trunc(value));
}

double DocumentDefaults::pageBorderWidth() const
{
    const std::optional<double> width = storedMeasure(pageBorderWidthKey);
    // A 0 in the row is a real width here, although the preference getter replaces its own 0 by
    // 30. Only a missing or negative value falls back.
    return width && *width >= 0 ? *width : applicationDefaults_.pageBorderWidth();
}

void DocumentDefaults::setPageBorderWidth(double width)
{
    // A value out of range is ignored, not clamped, so the previous width stays.
    if (width >= 0)
        storeMeasure(pageBorderWidthKey, width);
}

double DocumentDefaults::pageHeaderHeight() const
{
    const std::optional<double> height = storedMeasure(pageHeaderHeightKey);
    // Here 0 falls back too: a header needs a height above 0, in the row as in the preferences.
    return height && *height > 0 ? *height : applicationDefaults_.pageHeaderHeight();
}

void DocumentDefaults::setPageHeaderHeight(double height)
{
    if (height > 0)
        storeMeasure(pageHeaderHeightKey, height);
}

double DocumentDefaults::paragraphItemFrameWidth() const
{
    const std::optional<double> width = storedMeasure(paragraphItemFrameWidthKey);
    return width && *width >= 0 ? *width : applicationDefaults_.paragraphItemFrameWidth();
}

void DocumentDefaults::setParagraphItemFrameWidth(double width)
{
    if (width >= 0)
        storeMeasure(paragraphItemFrameWidthKey, width);
}

double DocumentDefaults::paragraphIndent() const
{
    const std::optional<double> indent = storedMeasure(paragraphIndentKey);
    return indent && *indent >= 0 ? *indent : applicationDefaults_.paragraphIndent();
}

void DocumentDefaults::setParagraphIndent(double indent)
{
    if (indent > 0)
        storeMeasure(paragraphIndentKey, indent);
}

bool DocumentDefaults::paragraphItemTextFlow() const
{
    return storedFlag(DefaultsKey::paragraphItemTextFlow, false);
}

void DocumentDefaults::setParagraphItemTextFlow(bool textFlow)
{
    store(DefaultsKey::paragraphItemTextFlow, textFlow);
}

bool DocumentDefaults::paragraphItemCountPerChapter() const
{
    return storedFlag(DefaultsKey::paragraphItemCountPerChapter, false);
}

void DocumentDefaults::setParagraphItemCountPerChapter(bool perChapter)
{
    store(DefaultsKey::paragraphItemCountPerChapter, perChapter);
}

double DocumentDefaults::fontScaleFactor() const
{
    if (!context_ || !properties_ || properties_->isDeleted())
        return DocumentProperties::defaultFontScaleFactor;
    return properties_->fontScaleFactor();
}

void DocumentDefaults::setFontScaleFactor(double factor)
{
    // The exact comparison keeps an unchanged factor from being written and thus from counting as
    // a change of the row.
    if (!context_ || !properties_ || properties_->isDeleted() || factor == properties_->fontScaleFactor())
        return;
    properties_->setFontScaleFactor(factor);
}

bool DocumentDefaults::backgroundStandard() const
{
    return storedFlag(DefaultsKey::backgroundStandard, false);
}

void DocumentDefaults::setBackgroundStandard(bool standard)
{
    setChangedFlag(DefaultsKey::backgroundStandard, standard);
}

bool DocumentDefaults::backgroundCustomColor() const
{
    return storedFlag(DefaultsKey::backgroundCustomColor, false);
}

void DocumentDefaults::setBackgroundCustomColor(bool custom)
{
    setChangedFlag(DefaultsKey::backgroundCustomColor, custom);
}

// With a deleted row both flags read as false, but the image name reads as absent, so the answer
// is still false.
bool DocumentDefaults::usesBackgroundImage() const
{
    return properties_ && context_ && !backgroundStandard() && !backgroundCustomColor()
           && backgroundImageName().has_value();
}

// The colour scheme preference overrides the appearance passed in: 1 forces light, 2 forces dark,
// anything else keeps it. With scheme 1 on a dark desktop, the light colour of the row is used,
// and without one the light text background.
Color DocumentDefaults::backgroundColor(Appearance systemAppearance) const
{
    Appearance appearance = systemAppearance;
    switch (applicationDefaults_.userDefaults().integerForKey(DefaultsKey::colorScheme)) {
    case 1:
        appearance = Appearance::light;
        break;
    case 2:
        appearance = Appearance::dark;
        break;
    default:
        break;
    }
    const Color textBackground = textBackgroundColor(appearance);
    if (backgroundStandard())
        return textBackground;
    const std::optional<Color> chosen =
        appearance == Appearance::light ? backgroundColorLight() : backgroundColorDark();
    return chosen.value_or(textBackground);
}

// The cache holds optionals, so a hit may itself mean that no colour is stored. Remembering that
// spares a row without colours the decoding at each painted line.
std::optional<Color> DocumentDefaults::storedColor(const QString &key) const
{
    if (const auto kept = keptColors_.constFind(key); kept != keptColors_.constEnd())
        return *kept;
    ++decodeCount_;
    const std::optional<Color> color = storedvalues::decode<Color>(stored(key), ValueTransformerName::color);
    // Without a value the row still answers: no colour stored.
    if (keepsDecoded(true))
        keptColors_.insert(key, color);
    return color;
}

std::optional<Color> DocumentDefaults::backgroundColorLight() const
{
    return storedColor(DefaultsKey::backgroundColorLight);
}

void DocumentDefaults::setBackgroundColorLight(const std::optional<Color> &color)
{
    setBackgroundColor(DefaultsKey::backgroundColorLight, color);
}

std::optional<Color> DocumentDefaults::backgroundColorDark() const
{
    return storedColor(DefaultsKey::backgroundColorDark);
}

void DocumentDefaults::setBackgroundColorDark(const std::optional<Color> &color)
{
    setBackgroundColor(DefaultsKey::backgroundColorDark, color);
}

// Setting the present colour again neither writes nor redraws. No colour clears the attribute,
// after which backgroundColor() answers the text background.
void DocumentDefaults::setBackgroundColor(const QString &key, const std::optional<Color> &color)
{
    if (storedColor(key) == color)
        return;
    store(key, color ? storedvalues::encode(*color, ValueTransformerName::color) : QVariant());
    refreshContent();
}

std::optional<QString> DocumentDefaults::backgroundImageName() const
{
    const QVariant name = stored(DefaultsKey::backgroundImageName);
    return name.typeId() == QMetaType::QString ? std::optional<QString>(name.toString()) : std::nullopt;
}

void DocumentDefaults::setBackgroundImageName(const std::optional<QString> &name)
{
    if (backgroundImageName() == name)
        return;
    store(DefaultsKey::backgroundImageName, name ? QVariant(*name) : QVariant());
    refreshContent();
}

bool DocumentDefaults::textLines() const
{
    // The fallback depends on the row: without one the lines are on, while a row that lacks the
    // flag means off.
    return storedFlag(DefaultsKey::textLines, !properties_);
}

void DocumentDefaults::setTextLines(bool textLines)
{
    store(DefaultsKey::textLines, textLines);
}

// The preset colours have an alpha of 0.3, while a custom colour from the row comes back opaque. A
// missing choice converts to 0 and so ends in the default branch.
Color DocumentDefaults::textLineColor(Appearance appearance) const
{
    // An unknown choice from a damaged or newer file is red, like an absent one.
    switch (stored(textLineColorValueKey).toLongLong()) {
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

// Only a stored colour is made opaque; the red used in its absence keeps its alpha of 0.3.
Color DocumentDefaults::customLineColor(const QString &key) const
{
    if (const std::optional<Color> color = storedColor(key))
        return opaque(*color);
    return DesignAssets::redLineColor();
}

void DocumentDefaults::storeCustomLineColor(const QString &key, const Color &color)
{
    store(key, storedvalues::encode(opaque(color), ValueTransformerName::color));
}

Color DocumentDefaults::textLineColorLight() const { return customLineColor(DefaultsKey::textLineColorLight); }
void DocumentDefaults::setTextLineColorLight(const Color &color) { storeCustomLineColor(DefaultsKey::textLineColorLight, color); }
Color DocumentDefaults::textLineColorDark() const { return customLineColor(DefaultsKey::textLineColorDark); }
void DocumentDefaults::setTextLineColorDark(const Color &color) { storeCustomLineColor(DefaultsKey::textLineColorDark, color); }

std::optional<DisplayableID> DocumentDefaults::initialDisplayableID() const
{
    return storedvalues::decode<DisplayableID>(stored(initialDisplayableIDKey), ValueTransformerName::displayableID);
}

// No id clears the attribute, so that initialDisplayableID() has nothing to decode.
void DocumentDefaults::setInitialDisplayableID(const std::optional<DisplayableID> &id)
{
    store(initialDisplayableIDKey, id ? storedvalues::encode(*id, ValueTransformerName::displayableID) : QVariant());
}

QString DocumentDefaults::dateFormatTemplate() const
{
    return stored(dateFormatTemplateKey).toString();
}

void DocumentDefaults::setDateFormatTemplate(const QString &format)
{
    setTemplate(dateFormatTemplateKey, format);
}

QString DocumentDefaults::timeFormatTemplate() const
{
    return stored(timeFormatTemplateKey).toString();
}

void DocumentDefaults::setTimeFormatTemplate(const QString &format)
{
    setTemplate(timeFormatTemplateKey, format);
}

// Compares the text as the getters return it, where a missing attribute reads as empty. Clearing a
// format twice therefore writes at most once.
void DocumentDefaults::setTemplate(const QString &key, const QString &format)
{
    if (stored(key).toString() == format)
        return;
    store(key, format.isEmpty() ? QVariant() : QVariant(format));
}

// The comparison takes an absent flag for false, just as the getters of both background flags do,
// so skipping the write cannot change what they answer.
void DocumentDefaults::setChangedFlag(const QString &key, bool value)
{
    if (storedFlag(key, false) == value)
        return;
    store(key, value);
    refreshContent();
}

// Called for changes of the background only; other settings announce themselves through
// settingsChanged alone. Without a document, as during loading, nothing is redrawn.
void DocumentDefaults::refreshContent()
{
    if (document_)
        document_->requestContentRedraw();
}

} // namespace qw

#include "moc_DocumentDefaults.cpp"
