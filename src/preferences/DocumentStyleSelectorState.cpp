/*
 * Holds the edited page background as six flags and two colours, and decides when there is
 * something to save. The setters ignore equal values and emit changed() otherwise; turning a flag
 * on also runs the exclusive selection, which calls back into setChosen(). storedForm() condenses
 * the values into what a save writes, and stored_ is that form as last loaded or saved. Both saves
 * and takeDocumentChanges() compare the two to tell whether the user has unsaved edits.
 */
#include "preferences/DocumentStyleSelectorState.h"

#include "model/OwningDocument.h"
#include "model/StoredValues.h"
#include "model/settings/ApplicationDefaults.h"
#include "model/settings/DocumentDefaults.h"
#include "platform/UserDefaults.h"
#include "preferences/DocumentUndoStep.h"

namespace qw {

namespace {

constexpr int backgroundTextureCount = 4;

// The texture index of a stored image name; any name that is not one of the four gives the first.
int textureIndexOf(const std::optional<QString> &name)
{
    // "paper3" gives 2. An absent name equals none of the four and so gives 0 as well.
    for (int index = 0; index < backgroundTextureCount; ++index) {
        if (name == DocumentStyleSelectorState::textureName(index))
            return index;
    }
    return 0;
}

QVariant archivedBackgroundColor(const Color &color)
{
    // A colour that cannot be encoded becomes an empty byte array, so the caller gets a valid
    // variant either way.
    const QVariant archived = storedvalues::encode(color, ValueTransformerName::color);
    return archived.isValid() ? archived : QVariant(QByteArray());
}

std::optional<Color> storedBackgroundColor(const UserDefaults &user, const QString &key)
{
    // Missing data and data that does not decode both give no colour, and the constructor then
    // takes the default.
    const std::optional<QByteArray> data = user.dataForKey(key);
    return data ? storedvalues::decode<Color>(*data, ValueTransformerName::color) : std::nullopt;
}

} // namespace

DocumentStyleSelectorState::DocumentStyleSelectorState(ApplicationDefaults *applicationDefaults, QObject *parent)
    : PreferenceTabState(applicationDefaults, parent)
{
    std::vector<ExclusiveBoolArray::Binding> bindings;
    for (int index = 0; index < backgroundChoiceCount; ++index) {
        const auto choice = BackgroundChoice(index);
        // Each binding reads and writes through this object, with the choice captured by value, so
        // the selection keeps no flags that could drift from choices_.
        bindings.push_back({[this, choice] { return isChosen(choice); },
                            [this, choice](bool chosen) { setChosen(choice, chosen); }});
    }
    backgroundSelection_ = ExclusiveBoolArray(std::move(bindings));

    const UserDefaults &user = applicationDefaults_.userDefaults();
    // The order sets the priority when several preferences are on, as a later selection replaces
    // an earlier one: custom colour beats standard, and standard beats the texture. With all three
    // off, no choice is on.
    if (applicationDefaults_.useBackgroundImage())
        backgroundSelection_.select(textureIndexOf(user.stringForKey(DefaultsKey::backgroundImageName)));
    if (user.boolForKey(DefaultsKey::backgroundStandard))
        backgroundSelection_.select(int(BackgroundChoice::textBackground));
    if (user.boolForKey(DefaultsKey::backgroundCustomColor))
        backgroundSelection_.select(int(BackgroundChoice::customColor));
    colorLight_ = storedBackgroundColor(user, DefaultsKey::backgroundColorLight).value_or(defaultDocBackgroundColorLight());
    colorDark_ = storedBackgroundColor(user, DefaultsKey::backgroundColorDark).value_or(defaultDocBackgroundColorDark());
    // Taken last, so that a state nobody has edited compares equal and saves nothing.
    stored_ = storedForm();
}

QString DocumentStyleSelectorState::textureName(int textureIndex)
{
    return QStringLiteral("paper%1").arg(textureIndex + 1);
}

void DocumentStyleSelectorState::setChosen(BackgroundChoice choice, bool chosen)
{
    bool &value = choices_[size_t(choice)];
    // This also ends the recursion: select() comes back here through the bindings, and the flag
    // already set below returns at once.
    if (value == chosen)
        return;
    value = chosen;
    // Emitted before the other choices go off, so a listener can briefly see two on; turning the
    // old one off emits again with the final state.
    emit changed();
    if (chosen)
        backgroundSelection_.select(int(choice));
}

void DocumentStyleSelectorState::setDocBackgroundColorLight(const Color &color)
{
    if (color == colorLight_)
        return;
    colorLight_ = color;
    emit changed();
}

void DocumentStyleSelectorState::setDocBackgroundColorDark(const Color &color)
{
    if (color == colorDark_)
        return;
    colorDark_ = color;
    emit changed();
}

QString DocumentStyleSelectorState::backgroundImageName() const
{
    for (int index = 0; index < backgroundTextureCount; ++index) {
        if (choices_[size_t(index)])
            return textureName(index);
    }
    return textureName(0);
}

// No choice at all and the first texture give the same form, "paper1" with both flags false, so
// going from one to the other does not count as a change to save.
DocumentStyleSelectorState::StoredBackground DocumentStyleSelectorState::storedForm() const
{
    return {backgroundImageName(), isChosen(BackgroundChoice::textBackground), isChosen(BackgroundChoice::customColor),
            colorLight_, colorDark_};
}

void DocumentStyleSelectorState::revertToDefault()
{
    setDocBackgroundColorLight(defaultDocBackgroundColorLight());
    setDocBackgroundColorDark(defaultDocBackgroundColorDark());
    backgroundSelection_.select(int(BackgroundChoice::textBackground));
}

void DocumentStyleSelectorState::loadFromDocument(OwningDocument &document)
{
    const DocumentDefaults *settings = document.documentDefaults();
    const bool hasRow = settings && settings->documentProperties();
    // The texture goes first because turning it on clears the other choices; the flags below then
    // override it. A row with "paper3" and the standard flag ends on textBackground. Without a row
    // the first texture is chosen.
    setChosen(BackgroundChoice(textureIndexOf(hasRow ? settings->backgroundImageName() : std::nullopt)), true);
    setChosen(BackgroundChoice::textBackground, hasRow && settings->backgroundStandard());
    if (hasRow && settings->backgroundCustomColor())
        setChosen(BackgroundChoice::customColor, true);
    if (hasRow) {
        // A colour the row does not have leaves the current one standing, which on the first load
        // is the one from the application preferences.
        if (const std::optional<Color> light = settings->backgroundColorLight())
            setDocBackgroundColorLight(*light);
        if (const std::optional<Color> dark = settings->backgroundColorDark())
            setDocBackgroundColorDark(*dark);
    }
    stored_ = storedForm();
}

void DocumentStyleSelectorState::takeDocumentChanges()
{
    // Equal forms mean there are no unsaved edits that loading would overwrite.
    if (document_ && document_->documentDefaults() && storedForm() == stored_)
        loadFromDocument(*document_);
}

void DocumentStyleSelectorState::saveToDocument()
{
    DocumentDefaults *settings = document_ ? document_->documentDefaults() : nullptr;
    const StoredBackground background = storedForm();
    // One difference among the five values is enough to write them all.
    if (!settings || background == stored_)
        return;
    // The edit runs before this call returns, so it may hold the local background by reference.
    // stored_ is updated only afterwards; until then the forms differ, and a takeDocumentChanges()
    // during the edit would load nothing.
    runAsDocumentUndoStep(*document_, QStringLiteral("Change Background"), [settings, &background] {
        settings->setBackgroundImageName(background.imageName);
        settings->setBackgroundStandard(background.standard);
        settings->setBackgroundCustomColor(background.customColor);
        settings->setBackgroundColorLight(background.light);
        settings->setBackgroundColorDark(background.dark);
    });
    stored_ = background;
}

void DocumentStyleSelectorState::saveToUserDefaults()
{
    const StoredBackground background = storedForm();
    if (background == stored_)
        return;
    UserDefaults &user = applicationDefaults_.userDefaults();
    user.setValue(DefaultsKey::backgroundImageName, background.imageName);
    user.setValue(DefaultsKey::backgroundStandard, background.standard);
    user.setValue(DefaultsKey::backgroundCustomColor, background.customColor);
    // The user defaults take colours in archived form, the one storedBackgroundColor() decodes,
    // whereas the document's setters take a Color directly.
    user.setValue(DefaultsKey::backgroundColorLight, archivedBackgroundColor(background.light));
    user.setValue(DefaultsKey::backgroundColorDark, archivedBackgroundColor(background.dark));
    stored_ = background;
}

} // namespace qw

#include "moc_DocumentStyleSelectorState.cpp"
