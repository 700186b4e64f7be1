/*
 * Holds two copies of the Paragraph tab's choices, the ones shown and the ones last loaded or
 * saved, and writes only where they differ. The constructor fills both from the application
 * preferences, and loadFromDocument refills both from a document's settings. The setters touch
 * only the shown copy, and a save makes the two equal again. When something else changes the
 * document's settings, takeDocumentChanges has to run before the next save, or that save compares
 * with outdated values. A separate flag marks a stored colour that cannot be shown, because
 * comparing the copies would not reveal it.
 */
#include "preferences/ParagraphStyleSelectorState.h"

#include "model/DocumentProperties.h"
#include "model/OwningDocument.h"
#include "model/PageController.h"
#include "model/StoredValues.h"
#include "model/settings/ApplicationDefaults.h"
#include "model/settings/DocumentDefaults.h"
#include "platform/UserDefaults.h"
#include "preferences/AllTextsRestyling.h"
#include "preferences/DocumentUndoStep.h"

#include <algorithm>
#include <cmath>

namespace qw {

namespace {

const QString textLineColorValueKey = QStringLiteral("textLineColorValue");

// Keeps a spacing within 0 to 30: 45 becomes 30 and -2 becomes 0. NaN and the infinities become
// the factory spacing 3 instead. They are tested first because clamping would let NaN through, and
// a NaN never equals itself, so each later comparison would report a change.
double usableLineSpacing(double spacing)
{
    if (!std::isfinite(spacing))
        return ParagraphStyleSelectorState::factoryValues().lineSpacing;
    return std::clamp(spacing, 0.0, ParagraphStyleSelectorState::maximumLineSpacing);
}

ParagraphAlignment alignmentOf(const ParagraphStyle &style)
{
    switch (style.alignment) {
    case TextAlignment::center:
        return ParagraphAlignment::center;
    case TextAlignment::right:
        return ParagraphAlignment::trailing;
    // Left and any alignment the pane does not offer show as leading. Looking at such a style
    // leaves it stored as it is, but a change of spacing alone rebuilds the style and stores left.
    default:
        return ParagraphAlignment::leading;
    }
}

TextAlignment storedAlignment(ParagraphAlignment alignment)
{
    // There is no default label, so a compiler that checks enum switches can point out an
    // alignment added later and not handled here.
    switch (alignment) {
    case ParagraphAlignment::center:
        return TextAlignment::center;
    case ParagraphAlignment::trailing:
        return TextAlignment::right;
    case ParagraphAlignment::leading:
        break;
    }
    return TextAlignment::left;
}

QVariant archivedStyleColor(const Color &color)
{
    const QVariant archived = storedvalues::encode(color, ValueTransformerName::color);
    // If encoding fails, callers get an empty byte array, so what they store is still a valid
    // QVariant.
    return archived.isValid() ? archived : QVariant(QByteArray());
}

// Spacing and alignment are stored together in one paragraph style, so a change to either rewrites
// both. The other choices are stored and compared one by one.
bool styleDiffers(const ParagraphStyleChoice &a, const ParagraphStyleChoice &b)
{
    return a.lineSpacing != b.lineSpacing || a.textAlignment != b.textAlignment;
}

} // namespace

ParagraphStyleSelectorState::ParagraphStyleSelectorState(ApplicationDefaults *applicationDefaults, QObject *parent)
    : PreferenceTabState(applicationDefaults, parent)
{
    const UserDefaults &user = applicationDefaults_.userDefaults();
    const ParagraphStyle style = applicationDefaults_.paragraphTextStyle();
    values_.lineSpacing = usableLineSpacing(style.lineSpacing);
    values_.textAlignment = alignmentOf(style);
    values_.paragraphItemCountPerChapter = user.boolForKey(DefaultsKey::paragraphItemCountPerChapter);
    values_.textLines = user.boolForKey(DefaultsKey::textLines);
    const qint64 rawColor = user.integerForKey(DefaultsKey::textLineColor);
    values_.textLineColor = textLineColorFromRawValue(rawColor);
    // Compares the choice shown with the number read. A stored 7 shows as red, which is 0, so the
    // flag is set; a stored 2 shows as black, which is 2, so it stays clear.
    storedColorUnusable_ = qint64(values_.textLineColor) != rawColor;
    values_.customTextLineColorLight = applicationDefaults_.textLineColorLight();
    values_.customTextLineColorDark = applicationDefaults_.textLineColorDark();
    storedValues_ = values_;
}

TextLineColor ParagraphStyleSelectorState::textLineColorFromRawValue(qint64 value)
{
    // The range is checked on the full 64-bit number before the cast, so a huge value cannot be
    // narrowed into a colour. The upper bound has to grow with the enum.
    return value >= 0 && value <= 3 ? TextLineColor(value) : TextLineColor::red;
}

// Shared by the setters, which pass the value already brought into range. With 30 shown,
// setLineSpacing(50) arrives here as 30, equals the field and emits nothing.
template<typename T>
void ParagraphStyleSelectorState::assign(T &field, const T &value)
{
    if (field == value)
        return;
    field = value;
    emit changed();
}

void ParagraphStyleSelectorState::setLineSpacing(double spacing) { assign(values_.lineSpacing, usableLineSpacing(spacing)); }
void ParagraphStyleSelectorState::setTextAlignment(ParagraphAlignment alignment) { assign(values_.textAlignment, alignment); }
void ParagraphStyleSelectorState::setParagraphItemCountPerChapter(bool perChapter)
{
    assign(values_.paragraphItemCountPerChapter, perChapter);
}
void ParagraphStyleSelectorState::setTextLines(bool textLines) { assign(values_.textLines, textLines); }
void ParagraphStyleSelectorState::setTextLineColor(TextLineColor color) { assign(values_.textLineColor, color); }
void ParagraphStyleSelectorState::setCustomTextLineColorLight(const Color &color)
{
    assign(values_.customTextLineColorLight, color);
}
void ParagraphStyleSelectorState::setCustomTextLineColorDark(const Color &color)
{
    assign(values_.customTextLineColorDark, color);
}

ParagraphStyle ParagraphStyleSelectorState::makeParagraphStyle() const
{
    ParagraphStyle style = ParagraphStyle::defaultStyle();
    style.lineSpacing = values_.lineSpacing;
    style.alignment = storedAlignment(values_.textAlignment);
    return style;
}

void ParagraphStyleSelectorState::revertToDefault()
{
    // Only the shown values change. The stored copy stays behind on purpose, so the next save sees
    // the differences and writes them.
    if (values_ == factoryValues())
        return;
    values_ = factoryValues();
    emit changed();
}

ParagraphStyleChoice ParagraphStyleSelectorState::documentValues(OwningDocument &document) const
{
    // Starting from the shown values matters for a document without settings: the two custom
    // colours then have no other source and stay as they are.
    ParagraphStyleChoice loaded = values_;
    const DocumentDefaults *settings = document.documentDefaults();
    const ParagraphStyle style = settings ? settings->paragraphTextStyle() : applicationDefaults_.paragraphTextStyle();
    loaded.lineSpacing = usableLineSpacing(style.lineSpacing);
    loaded.textAlignment = alignmentOf(style);
    // Without settings, numbering per chapter reads as off and ruled lines as on, which is not the
    // same as the factory values.
    loaded.paragraphItemCountPerChapter = settings && settings->paragraphItemCountPerChapter();
    loaded.textLines = !settings || settings->textLines();
    const DocumentProperties *row = settings ? settings->documentProperties() : nullptr;
    // The raw property is read so that a missing or non-numeric value can be noticed. Either one
    // makes the conversion below report failure, and the choice becomes red.
    const QVariant colorValue = row ? row->value(textLineColorValueKey) : QVariant();
    bool isNumber = false;
    const qint64 rawColor = colorValue.toLongLong(&isNumber);
    loaded.textLineColor = isNumber ? textLineColorFromRawValue(rawColor) : TextLineColor::red;
    if (settings) {
        loaded.customTextLineColorLight = settings->textLineColorLight();
        loaded.customTextLineColorDark = settings->textLineColorDark();
    }
    return loaded;
}

bool ParagraphStyleSelectorState::isUnusableStoredColor(OwningDocument &document)
{
    const DocumentDefaults *settings = document.documentDefaults();
    const DocumentProperties *row = settings ? settings->documentProperties() : nullptr;
    const QVariant colorValue = row ? row->value(textLineColorValueKey) : QVariant();
    // An absent value also shows as red but does not count as unusable, so looking at the tab and
    // saving does not write a colour into the row.
    if (colorValue.isNull())
        return false;
    bool isNumber = false;
    const qint64 rawColor = colorValue.toLongLong(&isNumber);
    // Text that is no number fails the first test. A stored 4 fails the second, because it maps to
    // red, and 0 is not 4.
    return !isNumber || qint64(textLineColorFromRawValue(rawColor)) != rawColor;
}

void ParagraphStyleSelectorState::loadFromDocument(OwningDocument &document)
{
    const ParagraphStyleChoice loaded = documentValues(document);
    // The stored copy and the flag are set before changed() is emitted, so a receiver that saves
    // at once compares with the values just loaded.
    storedValues_ = loaded;
    storedColorUnusable_ = isUnusableStoredColor(document);
    if (values_ != loaded) {
        values_ = loaded;
        emit changed();
    }
}

// Merges three versions of each value: the document's current one, the one last stored and the one
// shown. Say 3 was stored and Undo brings back 1. If 3 is still shown, both copies become 1. If
// the user has entered 5, it stays, and the stored copy becomes 1, so the next save still writes
// 5.
void ParagraphStyleSelectorState::takeDocumentChanges()
{
    // Without settings, documentValues would return fallbacks, and these would be mistaken for
    // changes made in the document.
    if (!document_ || !document_->documentDefaults())
        return;
    const ParagraphStyleChoice current = documentValues(*document_);
    ParagraphStyleChoice shown = values_;
    const auto takeOver = [&](auto ParagraphStyleChoice::*field) {
        if (current.*field == storedValues_.*field)
            return;
        // This test needs the old stored value, so it must come before the stored copy is updated.
        if (shown.*field == storedValues_.*field)
            shown.*field = current.*field;
        storedValues_.*field = current.*field;
    };
    takeOver(&ParagraphStyleChoice::lineSpacing);
    takeOver(&ParagraphStyleChoice::textAlignment);
    takeOver(&ParagraphStyleChoice::paragraphItemCountPerChapter);
    takeOver(&ParagraphStyleChoice::textLines);
    takeOver(&ParagraphStyleChoice::textLineColor);
    takeOver(&ParagraphStyleChoice::customTextLineColorLight);
    takeOver(&ParagraphStyleChoice::customTextLineColorDark);
    if (shown != values_) {
        values_ = shown;
        emit changed();
    }
}

void ParagraphStyleSelectorState::saveToDocument()
{
    DocumentDefaults *settings = document_ ? document_->documentDefaults() : nullptr;
    // Leaving before the undo step begins keeps an unchanged tab from adding a step that does
    // nothing. An unusable stored colour still has to be replaced, even when the copies are equal.
    if (!settings || (values_ == storedValues_ && !storedColorUnusable_))
        return;
    runAsDocumentUndoStep(*document_, QStringLiteral("Change Paragraph Style"), [this, settings] {
        const ParagraphStyleChoice &stored = storedValues_;
        if (styleDiffers(values_, stored))
            settings->setParagraphTextStyle(makeParagraphStyle());
        if (values_.paragraphItemCountPerChapter != stored.paragraphItemCountPerChapter)
            settings->setParagraphItemCountPerChapter(values_.paragraphItemCountPerChapter);
        if (values_.textLines != stored.textLines)
            settings->setTextLines(values_.textLines);
        // With 7 in the row, both copies say red and look unchanged; only the flag gets the 0
        // written over it.
        if (values_.textLineColor != stored.textLineColor || storedColorUnusable_) {
            if (DocumentProperties *row = settings->documentProperties())
                row->setValue(textLineColorValueKey, qint64(values_.textLineColor));
        }
        if (values_.customTextLineColorLight != stored.customTextLineColorLight)
            settings->setTextLineColorLight(values_.customTextLineColorLight);
        if (values_.customTextLineColorDark != stored.customTextLineColorDark)
            settings->setTextLineColorDark(values_.customTextLineColorDark);
    });
    // The comparisons inside the step read the stored copy, so it may be updated only after they
    // have run.
    storedValues_ = values_;
    storedColorUnusable_ = false;
}

// Works like saveToDocument but without an undo step. No early return is needed, since each key
// has its own test and a value that was not changed leaves its key untouched.
void ParagraphStyleSelectorState::saveToUserDefaults()
{
    UserDefaults &user = applicationDefaults_.userDefaults();
    const ParagraphStyleChoice &stored = storedValues_;
    if (styleDiffers(values_, stored)) {
        const QVariant archived = storedvalues::encode(makeParagraphStyle(), ValueTransformerName::paragraphStyle);
        if (archived.isValid())
            user.setValue(DefaultsKey::paragraphTextStyle, archived);
    }
    if (values_.paragraphItemCountPerChapter != stored.paragraphItemCountPerChapter)
        user.setValue(DefaultsKey::paragraphItemCountPerChapter, values_.paragraphItemCountPerChapter);
    if (values_.textLines != stored.textLines)
        user.setValue(DefaultsKey::textLines, values_.textLines);
    if (values_.textLineColor != stored.textLineColor || storedColorUnusable_)
        user.setValue(DefaultsKey::textLineColor, int(values_.textLineColor));
    if (values_.customTextLineColorLight != stored.customTextLineColorLight)
        user.setValue(DefaultsKey::textLineColorLight, archivedStyleColor(values_.customTextLineColorLight));
    if (values_.customTextLineColorDark != stored.customTextLineColorDark)
        user.setValue(DefaultsKey::textLineColorDark, archivedStyleColor(values_.customTextLineColorDark));
    storedValues_ = values_;
    storedColorUnusable_ = false;
}

void ParagraphStyleSelectorState::applyToAllPages()
{
    if (!document_)
        return;
    OwningDocument &document = *document_;
    if (PageController *pageController = document.pageController())
        pageController->showTableOfContent();
    // Spacing and alignment are copied before the step begins, so all texts get the same values
    // whatever happens to this state while it is saving.
    const double spacing = values_.lineSpacing;
    const TextAlignment alignment = storedAlignment(values_.textAlignment);
    runAsDocumentUndoStep(document, QStringLiteral("Apply to All Pages"), [this, &document, spacing, alignment] {
        // Saving opens its own undo step within this one, so the settings and the texts are undone
        // together. When there is nothing to save it returns early, and the texts are restyled all
        // the same.
        saveToDocument();
        restyleAllTexts(document, [spacing, alignment](const AttributedString &text) {
            const QString styleKey = QString::fromLatin1(TextAttributeKey::paragraphStyle);
            AttributedString restyled = text;
            // The runs come from the unchanged original while the attributes go into the copy, so
            // the ranges being walked are not disturbed by the edits.
            for (const AttributedString::AttributeRun &run : text.runsOf(styleKey)) {
                ParagraphStyle style = ParagraphStyle::defaultStyle();
                // A run without a style, or with a value of another type, keeps the default style
                // set above.
                if (run.value) {
                    if (const auto *own = std::get_if<ParagraphStyle>(&*run.value))
                        style = *own;
                }
                style.lineSpacing = spacing;
                style.alignment = alignment;
                restyled.addAttribute(styleKey, style, run.range);
            }
            return restyled;
        });
    });
}

} // namespace qw

#include "moc_ParagraphStyleSelectorState.cpp"
